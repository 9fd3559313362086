#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/Sequence.h"

namespace engine {

// A subsystem that lives beside the scene (physics, navigation, audio mixer, ...). The engine
// owns it, creates it on first use and calls it at fixed moments of the frame.
class WorldService {
public:
    virtual ~WorldService() = default;
    // After the fixed-update of every component, once per fixed step.
    virtual void fixedStep(float /*dt*/) {}
    // After the update of every component.
    virtual void frameUpdate(float /*dt*/) {}
    // Before a component is deleted (removed, or its object destroyed).
    virtual void componentDestroyed(Component&) {}
    // Before an object is deleted.
    virtual void objectDestroyed(SceneObject&) {}
    // After a new scene's objects have woken.
    virtual void sceneLoaded() {}
};

// Progress of an asynchronous scene load: holds at 0.9 until the new scene is ready, then
// the scene switches at the end of a frame and the operation is done.
class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    const std::string& sceneName() const { return scene_; }

private:
    friend class Engine;
    std::string scene_;
    float progress_ = 0.0f;
    bool done_ = false;
    int stage_ = 0;
};

struct SceneEntry {
    std::string name;
    int buildIndex = -1;
    std::string file;                        // a scene file, or
    std::function<void(Engine&)> build;      // code that makes the objects
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (the most recently made one that still exists).
    static Engine& current();
    static Engine* tryCurrent();

    // ---- frame ----
    // Advances the world by `realSeconds` of real time: fixed steps, update, sequences and
    // repeated calls, late update, deferred destruction and scene loads.
    void frame(float realSeconds);

    // ---- time ----
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    int maxFixedStepsPerFrame() const { return maxFixedSteps_; }
    void setMaxFixedStepsPerFrame(int n) { maxFixedSteps_ = n < 1 ? 1 : n; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // ---- audio state ----
    bool audioPaused() const { return audioPaused_; }
    void setAudioPaused(bool paused) { audioPaused_ = paused; }
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v) { listenerVolume_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

    // ---- objects ----
    SceneObject* create(std::string name = "GameObject", SceneObject* parent = nullptr);
    // Clones the whole hierarchy with its components. References inside the clone that pointed
    // into the original hierarchy point to the clone's parts; others are kept.
    SceneObject* instantiate(SceneObject* original, const glm::vec3& position, const glm::quat& rotation,
                             SceneObject* parent = nullptr);
    SceneObject* instantiate(SceneObject* original, SceneObject* parent = nullptr);
    // Deferred to the end of the frame; children go too.
    void destroy(SceneObject* object);
    void destroy(Component* component);
    void keepAcrossLoads(SceneObject* object);

    SceneObject* findWithTag(const std::string& tag) const;
    std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;
    SceneObject* find(const std::string& name) const;
    template <class T>
    T* findObjectOfType() const {
        for (const auto& o : objects_)
            if (o->activeInHierarchy_ && !o->destroyPending_)
                if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (const auto& o : objects_)
            if (o->activeInHierarchy_ && !o->destroyPending_)
                for (T* t : o->getComponents<T>()) out.push_back(t);
        return out;
    }
    // Every object, active or not, in creation order.
    std::vector<SceneObject*> allObjects() const;
    std::size_t objectCount() const { return objects_.size(); }

    // ---- scenes ----
    // Adds a scene to the build; its build position is the order of adding.
    int addScene(const std::string& name, const std::string& file);
    int addScene(const std::string& name, std::function<void(Engine&)> build);
    const SceneEntry* sceneByName(const std::string& name) const;
    const SceneEntry* sceneByIndex(int buildIndex) const;
    const std::vector<SceneEntry>& scenes() const { return scenes_; }
    // Takes effect at the end of the frame. Returns false (and logs an error) for a scene that
    // is not in the build.
    bool loadScene(const std::string& name);
    bool loadScene(int buildIndex);
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
    // Loads now, outside a frame (start-up, tests). Throws what a scene file throws.
    void loadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneIndex() const { return activeSceneIndex_; }
    // Builds the objects of a scene file or code into the running scene, all or nothing.
    void buildInto(const SceneEntry& entry);

    // Objects made between beginBuild and endBuild get no lifecycle calls until endBuild, which
    // wakes them in order; abortBuild deletes them without any call.
    void beginBuild();
    void endBuild();
    void abortBuild();
    bool building() const { return building_; }

    // ---- services ----
    template <class S>
    S& service() {
        auto it = serviceIndex_.find(std::type_index(typeid(S)));
        if (it != serviceIndex_.end()) return *static_cast<S*>(services_[it->second].get());
        auto s = std::make_unique<S>(*this);
        S* raw = s.get();
        serviceIndex_[std::type_index(typeid(S))] = services_.size();
        services_.push_back(std::move(s));
        return *raw;
    }
    template <class S>
    S* findService() const {
        auto it = serviceIndex_.find(std::type_index(typeid(S)));
        return it == serviceIndex_.end() ? nullptr : static_cast<S*>(services_[it->second].get());
    }

    // ---- sequences and repeated calls (used through Component) ----
    SequenceHandle startSequence(Component& owner, Sequence sequence);
    void stopSequence(SequenceHandle handle);
    void stopSequencesOf(const Component& owner);
    bool sequenceRunning(SequenceHandle handle) const;
    std::uint64_t invokeRepeating(Component& owner, std::function<void()> fn, float delay, float period,
                                  std::string name);
    void cancelInvokes(const Component& owner, const std::string* name);
    void cancelInvokeId(std::uint64_t id);
    bool isInvoking(const Component& owner, const std::string* name) const;

    // Runs `fn` as a call of `hook` on `c`; a NullReference or other error thrown by game code
    // is logged and ends only this call.
    template <class F>
    void guarded(Component* c, const char* hook, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            reportError(c, hook, e);
        }
    }
    static void reportError(const Component* c, const char* hook, const std::exception& e);

private:
    friend class SceneObject;
    friend class Component;
    struct SequenceSlot;
    struct InvokeSlot;
    struct PendingLoad {
        int buildIndex = -1;
        std::shared_ptr<AsyncLoad> async;
    };

    void registerObject(SceneObject* o);
    void activateComponent(Component* c);
    void enableComponent(Component* c);
    void disableComponent(Component* c);
    void objectBecameInactive(SceneObject* o);
    void addToDispatch(Component* c);
    void removeFromDispatch(Component* c);
    void runPendingStarts();
    void runFixedStep();
    void runSequencesAndInvokes();
    void resumeSequence(SequenceSlot& slot);
    void processDestroyed();
    void destroyNow(SceneObject* o);
    void removeComponentNow(Component* c, bool callHooks);
    void unloadScene();
    void performLoad(int buildIndex);
    void compactDispatch();
    SceneObject* cloneHierarchy(SceneObject* original, SceneObject* parent,
                                std::unordered_map<const Object*, Object*>& map,
                                std::vector<std::pair<Component*, Component*>>& pairs);

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> dispatch_;
    std::size_t dispatchHoles_ = 0;
    std::vector<Component*> pendingStarts_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<SceneObject*> building_objects_;
    bool building_ = false;

    std::vector<std::unique_ptr<SequenceSlot>> sequences_;
    std::vector<std::unique_ptr<InvokeSlot>> invokes_;
    std::uint64_t nextId_ = 1;

    std::vector<std::unique_ptr<WorldService>> services_;
    std::unordered_map<std::type_index, std::size_t> serviceIndex_;

    std::vector<SceneEntry> scenes_;
    std::string activeScene_;
    int activeSceneIndex_ = -1;
    PendingLoad pendingLoad_;
    std::shared_ptr<AsyncLoad> preparing_;

    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    float timeScale_ = 1.0f;
    int maxFixedSteps_ = 8;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    bool audioPaused_ = false;
    float listenerVolume_ = 1.0f;
    Engine* previousCurrent_ = nullptr;
};

// Shorthands for game code: the current engine's clock.
namespace Time {
inline float deltaTime() { return Engine::current().deltaTime(); }
inline float fixedDeltaTime() { return Engine::current().fixedDeltaTime(); }
inline double time() { return Engine::current().time(); }
inline float timeScale() { return Engine::current().timeScale(); }
inline void setTimeScale(float s) { Engine::current().setTimeScale(s); }
}  // namespace Time

}  // namespace engine
