#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/Fields.h"
#include "platform/Object.h"
#include "platform/Sequence.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class Engine;

// Declares a component type: its name (the name scene files use) and how to make an empty one.
#define ENGINE_COMPONENT(Class)                                                              \
public:                                                                                      \
    static constexpr const char* kTypeName = #Class;                                         \
    const char* typeName() const override { return kTypeName; }                               \
    std::unique_ptr<::engine::Component> createEmpty() const override {                      \
        return std::make_unique<Class>();                                                    \
    }                                                                                        \
                                                                                             \
private:

// Registers a component type by name for scene files; put it in the type's source file.
#define ENGINE_REGISTER_COMPONENT(Class)                                                     \
    namespace {                                                                              \
    const bool registered_##Class = ::engine::ComponentRegistry::add(                       \
        Class::kTypeName, [] { return std::unique_ptr<::engine::Component>(new Class()); }); \
    }

// An argument passed to an operation bound by name (a button's authored click call).
struct ActionArg {
    enum class Kind { None, Int, Float, Text, Bool };
    Kind kind = Kind::None;
    int i = 0;
    float f = 0.0f;
    std::string s;
    bool b = false;
    static ActionArg none() { return {}; }
    static ActionArg ofInt(int v) { ActionArg a; a.kind = Kind::Int; a.i = v; return a; }
    static ActionArg ofFloat(float v) { ActionArg a; a.kind = Kind::Float; a.f = v; return a; }
    static ActionArg ofText(std::string v) { ActionArg a; a.kind = Kind::Text; a.s = std::move(v); return a; }
    static ActionArg ofBool(bool v) { ActionArg a; a.kind = Kind::Bool; a.b = v; return a; }
};

// A behaviour attached to a scene object. The engine calls the hooks:
//   onAdded      once, when the component is put on its object (added, loaded or cloned), active or not
//   awake        once, when the object is first active in the hierarchy
//   onEnable     whenever the component becomes enabled on an active object
//   start        once, before the first update, only while enabled and active
//   update, fixedUpdate, lateUpdate   every frame / fixed step, while enabled and active
//   onDisable    when it stops being enabled and active
//   onDestroy    when it or its object is destroyed (if it had woken)
//   onTriggerEnter/Stay/Exit, onCollisionEnter   from the physics service
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual const char* typeName() const = 0;
    virtual std::unique_ptr<Component> createEmpty() const = 0;
    virtual void describe(FieldVisitor&) {}
    // Runs the operation `method` that scene data binds by name (button clicks, slider changes).
    // Returns false when this type has no such operation. Override with a chain of
    //     if (method == "PauseGame") { PauseGame(); return true; }
    virtual bool callAction(const std::string& /*method*/, const ActionArg& /*arg*/) { return false; }

    SceneObject& sceneObject() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_; }
    // Destroy has been asked for; the component goes at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    template <class T>
    T* getComponent() const;

    // Sequences and repeated calls owned by this component.
    SequenceHandle startSequence(Sequence sequence);
    void stopSequence(SequenceHandle handle);
    void stopAllSequences();
    // Calls `fn` after `delay` seconds of game time, then every `period` seconds (period <= 0:
    // only once). Never fires while the time scale is 0. Returns an id for cancelInvoke.
    std::uint64_t invokeRepeating(std::function<void()> fn, float delay, float period, std::string name = {});
    std::uint64_t invoke(std::function<void()> fn, float delay, std::string name = {});
    void cancelInvoke();
    void cancelInvoke(const std::string& name);
    void cancelInvokeId(std::uint64_t id);
    bool isInvoking(const std::string& name) const;
    bool isInvoking() const;

    virtual void onAdded() {}
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}

private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;          // onEnable has run and onDisable has not
    bool destroyPending_ = false;
    bool startQueued_ = false;
    std::size_t slot_ = static_cast<std::size_t>(-1);  // index in the engine's dispatch list
};

using Behaviour = Component;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static bool add(const std::string& name, Factory factory);
    static std::unique_ptr<Component> create(const std::string& name);
    static bool has(const std::string& name);
};

}  // namespace engine
