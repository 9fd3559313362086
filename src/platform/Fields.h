#pragma once
// Authored fields. Every component type and plain record declares the fields that scene data
// sets, once, in a describe(FieldVisitor&) member:
//
//     void describe(engine::FieldVisitor& v) override {
//         engine::field(v, "Speed", Speed);
//         engine::field(v, "Target", Target);
//     }
//
// The same declaration drives the scene-file loader, cloning (values copied, references inside
// the cloned hierarchy pointed at the clone) and the names used in error messages.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <concepts>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Assets.h"
#include "platform/Object.h"

namespace engine {

class SceneObject;
class Component;

struct EnumInfo {
    const char* typeName;
    std::vector<std::pair<std::string, int>> items;

    const std::pair<std::string, int>* byName(const std::string& name) const {
        for (const auto& item : items)
            if (item.first == name) return &item;
        return nullptr;
    }
    const char* nameOf(int value) const {
        for (const auto& item : items)
            if (item.second == value) return item.first.c_str();
        return nullptr;
    }
};

// Specialise with ENGINE_ENUM for every enumeration used as a field.
template <class E>
struct EnumTraits;

#define ENGINE_ENUM(E, ...)                                   \
    template <>                                               \
    struct engine::EnumTraits<E> {                            \
        static const ::engine::EnumInfo& info() {             \
            static const ::engine::EnumInfo i{#E, __VA_ARGS__}; \
            return i;                                         \
        }                                                     \
    };

// Type-erased access to a Ref<T> of some component type T.
class ComponentSlot {
public:
    virtual ~ComponentSlot() = default;
    virtual Component* get() const = 0;
    // Stores `c` if it is of the slot's type (or null); returns false otherwise.
    virtual bool set(Component* c) = 0;
    // The first component of the slot's type on `object`, or null.
    virtual Component* pick(SceneObject* object) const = 0;
    virtual const char* expected() const = 0;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    // `name` is null for the elements of a list.
    virtual void value(const char* name, bool& v) = 0;
    virtual void value(const char* name, int& v) = 0;
    virtual void value(const char* name, float& v) = 0;
    virtual void value(const char* name, std::string& v) = 0;
    virtual void value(const char* name, glm::vec2& v) = 0;
    virtual void value(const char* name, glm::vec3& v) = 0;
    virtual void value(const char* name, glm::vec4& v) = 0;
    virtual void enumeration(const char* name, int& v, const EnumInfo& info) = 0;
    virtual void objectRef(const char* name, Ref<SceneObject>& v) = 0;
    virtual void componentRef(const char* name, ComponentSlot& slot) = 0;
    virtual void asset(const char* name, AssetKind kind, std::string& assetName) = 0;
    // Lists: the visitor answers the size the list must have (a loader answers the file's,
    // a reader the current one); then each element is visited between element() calls.
    virtual std::size_t beginList(const char* name, std::size_t size) = 0;
    virtual void element(std::size_t index) = 0;
    virtual void endList() = 0;
    virtual void beginRecord(const char* name) = 0;
    virtual void endRecord() = 0;
};

// A visitor that does nothing; derive from it to handle only some kinds.
class NullFieldVisitor : public FieldVisitor {
public:
    void value(const char*, bool&) override {}
    void value(const char*, int&) override {}
    void value(const char*, float&) override {}
    void value(const char*, std::string&) override {}
    void value(const char*, glm::vec2&) override {}
    void value(const char*, glm::vec3&) override {}
    void value(const char*, glm::vec4&) override {}
    void enumeration(const char*, int&, const EnumInfo&) override {}
    void objectRef(const char*, Ref<SceneObject>&) override {}
    void componentRef(const char*, ComponentSlot&) override {}
    void asset(const char*, AssetKind, std::string&) override {}
    std::size_t beginList(const char*, std::size_t size) override { return size; }
    void element(std::size_t) override {}
    void endList() override {}
    void beginRecord(const char*) override {}
    void endRecord() override {}
};

template <class T>
concept DescribedRecord = requires(T t, FieldVisitor& v) { t.describe(v); } && !std::derived_from<T, Component>;

inline void field(FieldVisitor& v, const char* name, bool& x) { v.value(name, x); }
inline void field(FieldVisitor& v, const char* name, int& x) { v.value(name, x); }
inline void field(FieldVisitor& v, const char* name, float& x) { v.value(name, x); }
inline void field(FieldVisitor& v, const char* name, std::string& x) { v.value(name, x); }
inline void field(FieldVisitor& v, const char* name, glm::vec2& x) { v.value(name, x); }
inline void field(FieldVisitor& v, const char* name, glm::vec3& x) { v.value(name, x); }
inline void field(FieldVisitor& v, const char* name, glm::vec4& x) { v.value(name, x); }
inline void field(FieldVisitor& v, const char* name, Picture& x) { v.asset(name, AssetKind::Picture, x.name); }
inline void field(FieldVisitor& v, const char* name, SoundClip& x) { v.asset(name, AssetKind::Sound, x.name); }

template <class E>
    requires std::is_enum_v<E>
void field(FieldVisitor& v, const char* name, E& x) {
    int i = static_cast<int>(x);
    v.enumeration(name, i, EnumTraits<E>::info());
    x = static_cast<E>(i);
}

inline void field(FieldVisitor& v, const char* name, Ref<SceneObject>& x) {
    if (name) x.setFieldName(name);
    v.objectRef(name, x);
}

template <class T>
class TypedComponentSlot final : public ComponentSlot {
public:
    explicit TypedComponentSlot(Ref<T>& ref) : ref_(ref) {}
    Component* get() const override { return ref_.get(); }
    bool set(Component* c) override {
        if (!c) {
            ref_ = nullptr;
            return true;
        }
        T* typed = dynamic_cast<T*>(c);
        if (!typed) return false;
        ref_ = typed;
        return true;
    }
    Component* pick(SceneObject* object) const override;
    const char* expected() const override { return T::kTypeName; }

private:
    Ref<T>& ref_;
};

template <class T>
    requires std::derived_from<T, Component>
void field(FieldVisitor& v, const char* name, Ref<T>& x) {
    if (name) x.setFieldName(name);
    TypedComponentSlot<T> slot(x);
    v.componentRef(name, slot);
}

template <DescribedRecord T>
void field(FieldVisitor& v, const char* name, T& record) {
    v.beginRecord(name);
    record.describe(v);
    v.endRecord();
}

template <class T>
void field(FieldVisitor& v, const char* name, std::vector<T>& list) {
    std::size_t n = v.beginList(name, list.size());
    if (n != list.size()) list.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        v.element(i);
        field(v, nullptr, list[i]);
    }
    v.endList();
}

inline void field(FieldVisitor& v, const char* name, std::vector<bool>& list) {
    std::size_t n = v.beginList(name, list.size());
    if (n != list.size()) list.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        v.element(i);
        bool b = list[i];
        v.value(nullptr, b);
        list[i] = b;
    }
    v.endList();
}

// Declares a field whose authored name is the member's own name.
#define FIELD(v, member) ::engine::field(v, #member, member)

}  // namespace engine
