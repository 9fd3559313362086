/*
 * Owns the scene objects and drives their lifetime, cloning, timed work and scene loading. frame()
 * moves the clocks, then runs fixed steps, updates, sequences and repeated calls, late updates,
 * and lastly the queued destruction and scene load. destroy() and loadScene() only queue their
 * work, so hooks may call them while the lists are being walked. Objects made during a build stay
 * unregistered until it ends, and are then registered as one batch.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <unordered_set>
#include <variant>

#include "platform/Log.h"
#include "platform/SceneFile.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
// Slack for rounding in summed times, so that a deadline reached by adding up frames is not missed
// by a tiny error and put off to the next one.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// A started sequence. The slot owns the coroutine until the handle is destroyed and dead is set;
// the handle must not be touched after that. A coroutine cannot be destroyed while it executes, so
// a stop that arrives while running is set only raises stopRequested, and resumeSequence()
// finishes the job.
struct Engine::SequenceSlot {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Sequence::Handle handle;
    double wake = 0.0;
    std::uint64_t lastResumed = 0;
    bool running = false;
    bool stopRequested = false;
    bool dead = false;
};

// A delayed or repeated call. Cancelling sets dead and leaves the slot in the list, so a loop that
// is walking the list keeps valid indices and pointers.
struct Engine::InvokeSlot {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    std::function<void()> fn;
    double next = 0.0;
    double period = 0.0;
    std::string name;
    bool dead = false;
};

// Engines nest: the new one becomes current, and its destructor puts the previous one back.
Engine::Engine() : previousCurrent_(g_current) { g_current = this; }

Engine::~Engine() {
    pendingLoad_ = {};
    std::vector<SceneObject*> roots;
    for (const auto& o : objects_)
        if (!o->parent_) roots.push_back(o.get());
    // Destroy in one batch so every component sees onDisable and onDestroy.
    for (SceneObject* r : roots) destroyQueue_.push_back(r);
    // Runs while the services still exist, because onDisable() hooks and componentDestroyed()
    // reach them.
    processDestroyed();
    // A coroutine handle does not free its frame by itself, so sequences left over are destroyed
    // by hand.
    for (auto& s : sequences_)
        if (!s->dead && s->handle) s->handle.destroy();
    sequences_.clear();
    invokes_.clear();
    // Objects go before the services, which are then removed newest first.
    objects_.clear();
    while (!services_.empty()) services_.pop_back();
    if (g_current == this) g_current = previousCurrent_;
}

Engine& Engine::current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}
Engine* Engine::tryCurrent() { return g_current; }

void Engine::reportError(const Component* c, const char* hook, const std::exception& e) {
    // The line reads like: Exception: no route at Door.Update on "Gate".
    std::string text = dynamic_cast<const NullReference*>(&e) ? "NullReferenceException: " : "Exception: ";
    text += e.what();
    if (c) {
        text += " at ";
        text += c->typeName();
        text += ".";
        text += hook;
        if (c->object_) {
            text += " on \"";
            text += c->object_->name();
            text += "\"";
        }
    }
    Log::error(text);
}

// ---------------------------------------------------------------- objects

SceneObject* Engine::create(std::string name, SceneObject* parent) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject* o = owned.get();
    objects_.push_back(std::move(owned));
    if (parent) o->setParent(parent, false);
    // While building, the object waits in a list, so no awake() runs until endBuild() has the
    // whole batch.
    if (building_)
        building_objects_.push_back(o);
    else
        registerObject(o);
    return o;
}

void Engine::registerObject(SceneObject* o) {
    if (o->registered_) return;
    // Raised before the refresh, since setEnabled() only stores its flag while the object is
    // unregistered.
    o->registered_ = true;
    o->refreshHierarchyState();
}

void Engine::activateComponent(Component* c) {
    if (!c->awoken_) {
        // Set before the hook, so that a nested activation does not wake the component twice.
        // awake() also runs for a disabled component.
        c->awoken_ = true;
        addToDispatch(c);
        guarded(c, "Awake", [&] { c->awake(); });
    }
    // Checked after awake(), which may itself have disabled the component, deactivated its object
    // or asked for destruction.
    if (c->enabled_ && !c->live_ && !c->destroyPending_ && c->object_->activeInHierarchy_) enableComponent(c);
}

void Engine::enableComponent(Component* c) {
    // Raised before the hook, so that setEnabled(false) inside onEnable() finds a live component
    // and runs onDisable().
    c->live_ = true;
    guarded(c, "OnEnable", [&] { c->onEnable(); });
    // startQueued_ keeps a component that is switched off and on again from being queued twice.
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        pendingStarts_.push_back(c);
    }
}

void Engine::disableComponent(Component* c) {
    // Lowered before the hook, so isActiveAndEnabled() already reads false inside onDisable().
    c->live_ = false;
    guarded(c, "OnDisable", [&] { c->onDisable(); });
}

void Engine::objectBecameInactive(SceneObject* o) {
    // Deactivating an object ends its sequences; disabling a single component, through
    // disableComponent(), does not.
    for (const auto& c : o->components_) stopSequencesOf(*c);
}

void Engine::addToDispatch(Component* c) {
    if (c->slot_ != static_cast<std::size_t>(-1)) return;
    c->slot_ = dispatch_.size();
    dispatch_.push_back(c);
}

void Engine::removeFromDispatch(Component* c) {
    if (c->slot_ == static_cast<std::size_t>(-1)) return;
    // Leaves a hole instead of erasing, so loops that walk the list by index neither skip nor
    // repeat a component.
    dispatch_[c->slot_] = nullptr;
    c->slot_ = static_cast<std::size_t>(-1);
    ++dispatchHoles_;
}

void Engine::compactDispatch() {
    if (dispatchHoles_ == 0) return;
    // Closes the holes and keeps the order: [A, null, B] becomes [A, B], and B's slot changes from
    // 2 to 1. The slots must follow, since removal finds a component by them.
    std::size_t w = 0;
    for (std::size_t r = 0; r < dispatch_.size(); ++r) {
        if (Component* c = dispatch_[r]) {
            c->slot_ = w;
            dispatch_[w++] = c;
        }
    }
    dispatch_.resize(w);
    dispatchHoles_ = 0;
}

// Marks the whole subtree at once, which hides it from the tag and name lookups, but queues just
// its root; processDestroyed() collects the children again at the end of the frame.
void Engine::destroy(SceneObject* object) {
    if (!object || object->destroyPending_) return;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroyPending_ = true;
        for (SceneObject* child : o->children_) stack.push_back(child);
    }
    destroyQueue_.push_back(object);
}

void Engine::destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    componentDestroyQueue_.push_back(component);
}

void Engine::keepAcrossLoads(SceneObject* object) {
    if (!object) return;
    // unloadScene() looks at roots alone, so the mark goes on the root, and keeping a child keeps
    // its whole tree.
    SceneObject* root = object;
    while (root->parent_) root = root->parent_;
    root->keepAcrossLoads_ = true;
}

SceneObject* Engine::findWithTag(const std::string& tag) const {
    // Searches in creation order, so the oldest active match is returned.
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

SceneObject* Engine::find(const std::string& name) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->name_ == name) return o.get();
    return nullptr;
}

// Unlike the lookups above, this includes inactive objects and those waiting to be destroyed.
std::vector<SceneObject*> Engine::allObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_) out.push_back(o.get());
    return out;
}

void Engine::processDestroyed() {
    // Hooks run below may destroy more things and refill the queues, so this repeats until both
    // are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Ref<Component>> comps(componentDestroyQueue_.begin(), componentDestroyQueue_.end());
        // Cleared before the hooks run, so that what they add is kept for the next round.
        componentDestroyQueue_.clear();
        for (auto& c : comps)
            if (Component* raw = c.get()) removeComponentNow(raw, true);

        std::vector<Ref<SceneObject>> roots(destroyQueue_.begin(), destroyQueue_.end());
        destroyQueue_.clear();
        if (roots.empty()) continue;

        // Whole subtrees, parents before children.
        std::vector<SceneObject*> doomed;
        for (auto& r : roots) {
            SceneObject* root = r.get();
            if (!root) continue;
            std::vector<SceneObject*> stack{root};
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                // Destroying a child and then its parent queues both roots; the mark keeps the
                // child from being listed twice.
                if (o->deleting_) continue;
                o->deleting_ = true;
                o->destroyPending_ = true;
                doomed.push_back(o);
                // Pushed in reverse, so the stack hands the children out in their stored order.
                for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
            }
        }
        // The passes are separate so that the live components of the batch are disabled before the
        // first onDestroy() runs, and none is freed while those hooks may still refer to another.
        for (SceneObject* o : doomed) {
            if (o->activeInHierarchy_) {
                objectBecameInactive(o);
                // By index, because a hook may add a component and move the vector's storage.
                for (std::size_t i = 0; i < o->components_.size(); ++i) {
                    Component* c = o->components_[i].get();
                    if (c->live_) disableComponent(c);
                }
            }
        }
        for (SceneObject* o : doomed) {
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                stopSequencesOf(*c);
                cancelInvokes(*c, nullptr);
                if (c->awoken_) {
                    // Cleared first, so onDestroy() runs once. A component that never woke does
                    // not get it.
                    c->awoken_ = false;
                    guarded(c, "OnDestroy", [&] { c->onDestroy(); });
                }
            }
        }
        for (SceneObject* o : doomed) {
            for (const auto& c : o->components_) {
                // Late additions made by onDestroy hooks lose their sequences too.
                stopSequencesOf(*c);
                cancelInvokes(*c, nullptr);
                // Services are told while the component still exists, so they can drop their
                // pointers to it.
                for (auto& s : services_) s->componentDestroyed(*c);
                removeFromDispatch(c.get());
            }
            for (auto& s : services_) s->objectDestroyed(*o);
        }
        for (SceneObject* o : doomed) {
            // Links inside the doomed set need no repair, since both ends go together; a surviving
            // parent must forget the child.
            if (o->parent_ && !o->parent_->deleting_) {
                auto& siblings = o->parent_->children_;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
            }
            o->activeInHierarchy_ = false;
        }
        // These lists hold raw pointers, and the test reads through them, so they are purged
        // before objects_ frees the memory.
        pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(),
                                            [](Component* c) { return c->object_->deleting_; }),
                             pendingStarts_.end());
        building_objects_.erase(std::remove_if(building_objects_.begin(), building_objects_.end(),
                                               [](SceneObject* o) { return o->deleting_; }),
                                building_objects_.end());
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                      [](const std::unique_ptr<SceneObject>& o) { return o->deleting_; }),
                       objects_.end());
    }
    // Renumbers the slots, so it waits until the removals are over.
    compactDispatch();
}

void Engine::removeComponentNow(Component* c, bool callHooks) {
    SceneObject* o = c->object_;
    if (callHooks) {
        if (c->live_) disableComponent(c);
        stopSequencesOf(*c);
        cancelInvokes(*c, nullptr);
        if (c->awoken_) {
            c->awoken_ = false;
            guarded(c, "OnDestroy", [&] { c->onDestroy(); });
        }
    }
    // Done again because onDestroy() may have scheduled new calls. Without callHooks this is the
    // one pass that ends them.
    stopSequencesOf(*c);
    cancelInvokes(*c, nullptr);
    for (auto& s : services_) s->componentDestroyed(*c);
    removeFromDispatch(c);
    pendingStarts_.erase(std::remove(pendingStarts_.begin(), pendingStarts_.end(), c), pendingStarts_.end());
    auto& list = o->components_;
    // Frees the component, so c must not be used after this.
    list.erase(std::remove_if(list.begin(), list.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
               list.end());
}

// ---------------------------------------------------------------- cloning

namespace {
using TapeValue = std::variant<bool, int, float, std::string, glm::vec2, glm::vec3, glm::vec4, const Object*, std::size_t>;

// Records every authored value of a component in visiting order.
class TapeRecorder final : public FieldVisitor {
public:
    // Values are stored by position, without names, so playback relies on describe() visiting the
    // same fields in the same order. A list puts its size first: two ints 5 and 7 give 2, 5, 7.
    std::vector<TapeValue> tape;
    void value(const char*, bool& v) override { tape.emplace_back(v); }
    void value(const char*, int& v) override { tape.emplace_back(v); }
    void value(const char*, float& v) override { tape.emplace_back(v); }
    void value(const char*, std::string& v) override { tape.emplace_back(v); }
    void value(const char*, glm::vec2& v) override { tape.emplace_back(v); }
    void value(const char*, glm::vec3& v) override { tape.emplace_back(v); }
    void value(const char*, glm::vec4& v) override { tape.emplace_back(v); }
    void enumeration(const char*, int& v, const EnumInfo&) override { tape.emplace_back(v); }
    // Stored as an Object pointer, the key type of the clone map, so that objects and components
    // share one lookup.
    void objectRef(const char*, Ref<SceneObject>& v) override { tape.emplace_back(static_cast<const Object*>(v.get())); }
    void componentRef(const char*, ComponentSlot& s) override { tape.emplace_back(static_cast<const Object*>(s.get())); }
    void asset(const char*, AssetKind, std::string& n) override { tape.emplace_back(n); }
    std::size_t beginList(const char*, std::size_t size) override {
        tape.emplace_back(size);
        return size;
    }
    void element(std::size_t) override {}
    void endList() override {}
    void beginRecord(const char*) override {}
    void endRecord() override {}
};

// Writes a recorded tape into a fresh component of the same type, pointing references that
// went into the original hierarchy at the clone's parts.
class TapePlayer final : public FieldVisitor {
public:
    // Keeps references to both arguments, so they must outlive the player.
    TapePlayer(const std::vector<TapeValue>& tape, const std::unordered_map<const Object*, Object*>& map)
        : tape_(tape), map_(map) {}
    void value(const char*, bool& v) override { v = next<bool>(); }
    void value(const char*, int& v) override { v = next<int>(); }
    void value(const char*, float& v) override { v = next<float>(); }
    void value(const char*, std::string& v) override { v = next<std::string>(); }
    void value(const char*, glm::vec2& v) override { v = next<glm::vec2>(); }
    void value(const char*, glm::vec3& v) override { v = next<glm::vec3>(); }
    void value(const char*, glm::vec4& v) override { v = next<glm::vec4>(); }
    void enumeration(const char*, int& v, const EnumInfo&) override { v = next<int>(); }
    void objectRef(const char*, Ref<SceneObject>& v) override {
        v = static_cast<SceneObject*>(const_cast<Object*>(mapped(next<const Object*>())));
    }
    void componentRef(const char*, ComponentSlot& s) override {
        s.set(static_cast<Component*>(const_cast<Object*>(mapped(next<const Object*>()))));
    }
    void asset(const char*, AssetKind, std::string& n) override { n = next<std::string>(); }
    // Answers with the recorded size, so the copy's list follows the original and not the size it
    // was created with.
    std::size_t beginList(const char*, std::size_t) override { return next<std::size_t>(); }
    void element(std::size_t) override {}
    void endList() override {}
    void beginRecord(const char*) override {}
    void endRecord() override {}

private:
    template <class T>
    T next() {
        // Past the end of the tape a default value is returned. A type mismatch gives a default
        // too, but still uses up its entry.
        if (pos_ >= tape_.size()) return T{};
        const TapeValue& v = tape_[pos_++];
        if (const T* t = std::get_if<T>(&v)) return *t;
        return T{};
    }
    const Object* mapped(const Object* o) const {
        if (!o) return nullptr;
        auto it = map_.find(o);
        // A target outside the cloned hierarchy has no copy, so the clone refers to the same one
        // as the original.
        return it == map_.end() ? o : it->second;
    }
    const std::vector<TapeValue>& tape_;
    const std::unordered_map<const Object*, Object*>& map_;
    std::size_t pos_ = 0;
};
}  // namespace

SceneObject* Engine::cloneHierarchy(SceneObject* original, SceneObject* parent,
                                    std::unordered_map<const Object*, Object*>& map,
                                    std::vector<std::pair<Component*, Component*>>& pairs) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, original->name_));
    SceneObject* copy = owned.get();
    objects_.push_back(std::move(owned));
    copy->tag_ = original->tag_;
    copy->layer_ = original->layer_;
    copy->activeSelf_ = original->activeSelf_;
    if (parent) {
        copy->parent_ = parent;
        parent->children_.push_back(copy);
    }
    copy->transform_.setLocalPosition(original->transform_.localPosition());
    copy->transform_.setLocalRotation(original->transform_.localRotation());
    copy->transform_.setLocalScale(original->transform_.localScale());
    map[original] = copy;
    for (const auto& c : original->components_) {
        // Parts waiting for destruction are not cloned and so do not enter the map.
        if (c->destroyPending_) continue;
        std::unique_ptr<Component> fresh = c->createEmpty();
        Component* raw = fresh.get();
        raw->object_ = copy;
        raw->enabled_ = c->enabled_;
        copy->components_.push_back(std::move(fresh));
        map[c.get()] = raw;
        // Field values are not copied yet: a reference may lead to a part that has no clone so
        // far. instantiate() replays the pairs once the map is complete.
        pairs.emplace_back(c.get(), raw);
    }
    for (SceneObject* child : original->children_)
        if (!child->destroyPending_) cloneHierarchy(child, copy, map, pairs);
    return copy;
}

SceneObject* Engine::instantiate(SceneObject* original, const glm::vec3& position, const glm::quat& rotation,
                                 SceneObject* parent) {
    if (!original) throw NullReference("The object you want to instantiate is null.");
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<Component*, Component*>> pairs;
    SceneObject* root = cloneHierarchy(original, nullptr, map, pairs);
    root->name_ += "(Clone)";
    for (const auto& pair : pairs) {
        Component* to = pair.second;
        TapeRecorder rec;
        pair.first->describe(rec);
        TapePlayer player(rec.tape, map);
        to->describe(player);
        // onAdded() sees its own component's copied values, but components later in the list still
        // hold their defaults.
        guarded(to, "OnAdded", [to] { to->onAdded(); });
    }
    if (parent) root->setParent(parent, false);
    // Position and rotation are in world space, so they are set after parenting, which would
    // otherwise shift them.
    root->transform_.setPosition(position);
    root->transform_.setRotation(rotation);
    std::vector<SceneObject*> order{root};
    // The list grows while it is walked, giving breadth-first order: the root, its children, then
    // theirs. Parents are therefore registered before their children.
    for (std::size_t i = 0; i < order.size(); ++i)
        for (SceneObject* child : order[i]->children_) order.push_back(child);
    if (building_) {
        building_objects_.insert(building_objects_.end(), order.begin(), order.end());
    } else {
        for (SceneObject* o : order) registerObject(o);
    }
    return root;
}

SceneObject* Engine::instantiate(SceneObject* original, SceneObject* parent) {
    if (!original) throw NullReference("The object you want to instantiate is null.");
    return instantiate(original, original->transform().position(), original->transform().rotation(), parent);
}

// ---------------------------------------------------------------- sequences and invokes

SequenceHandle Engine::startSequence(Component& owner, Sequence sequence) {
    // The object must be active in the hierarchy, but the component itself may be disabled. On
    // refusal an error is logged and the sequence never runs.
    if (!owner.object_ || !owner.object_->activeInHierarchy_ || owner.destroyPending_) {
        Log::error("Coroutine couldn't be started because the the game object '" +
                   (owner.object_ ? owner.object_->name() : std::string()) + "' is inactive!");
        return {};
    }
    auto slot = std::make_unique<SequenceSlot>();
    slot->id = nextId_++;
    slot->owner = &owner;
    // The slot takes over the coroutine and from here on is responsible for destroying it.
    slot->handle = sequence.release();
    SequenceSlot* raw = slot.get();
    sequences_.push_back(std::move(slot));
    const SequenceHandle handle{raw->id};
    // Runs the body up to its first wait before returning. The body may start more sequences and
    // grow the list; raw stays valid because the slots are held by pointer.
    resumeSequence(*raw);
    return handle;
}

void Engine::resumeSequence(SequenceSlot& slot) {
    slot.running = true;
    slot.lastResumed = frameCount_;
    auto& promise = slot.handle.promise();
    // Clears the previous wait, so that an old one is not taken for the new.
    promise.wait = WaitKind::None;
    slot.handle.resume();
    slot.running = false;
    if (slot.handle.done()) {
        // The promise lives in the coroutine's frame, so the error is read before destroy() frees
        // it. A throwing sequence ends alone and does not break the frame.
        if (promise.error) {
            try {
                std::rethrow_exception(promise.error);
            } catch (const std::exception& e) {
                reportError(slot.owner, "sequence", e);
            } catch (...) {
            }
        }
        slot.handle.destroy();
        slot.dead = true;
        return;
    }
    // The body was stopped while it ran; now that it is suspended, it can be destroyed.
    if (slot.stopRequested) {
        slot.handle.destroy();
        slot.dead = true;
        return;
    }
    // Counted in game time, so time scale 0 holds it. At time 10, a wait of 2.5 seconds wakes at
    // 12.5.
    if (promise.wait == WaitKind::Seconds) slot.wake = time_ + promise.waitSeconds;
}

void Engine::stopSequence(SequenceHandle handle) {
    if (!handle.valid()) return;
    for (auto& s : sequences_) {
        if (s->id != handle.id || s->dead) continue;
        if (s->running) {
            s->stopRequested = true;
        } else {
            s->handle.destroy();
            s->dead = true;
        }
    }
}

void Engine::stopSequencesOf(const Component& owner) {
    for (auto& s : sequences_) {
        if (s->owner != &owner || s->dead) continue;
        if (s->running) {
            s->stopRequested = true;
        } else {
            s->handle.destroy();
            s->dead = true;
        }
    }
}

bool Engine::sequenceRunning(SequenceHandle handle) const {
    if (!handle.valid()) return false;
    // An id that is no longer listed has ended and been swept, so it counts as not running;
    // sequences waiting for it can then go on.
    for (const auto& s : sequences_)
        if (s->id == handle.id) return !s->dead && !s->stopRequested;
    return false;
}

std::uint64_t Engine::invokeRepeating(Component& owner, std::function<void()> fn, float delay, float period,
                                      std::string name) {
    auto slot = std::make_unique<InvokeSlot>();
    slot->id = nextId_++;
    slot->owner = &owner;
    slot->fn = std::move(fn);
    // A negative delay counts as zero.
    slot->next = time_ + std::max(0.0f, delay);
    slot->period = period;
    slot->name = std::move(name);
    const std::uint64_t id = slot->id;
    invokes_.push_back(std::move(slot));
    return id;
}

void Engine::cancelInvokes(const Component& owner, const std::string* name) {
    for (auto& s : invokes_)
        if (s->owner == &owner && (!name || s->name == *name)) s->dead = true;
}

void Engine::cancelInvokeId(std::uint64_t id) {
    for (auto& s : invokes_)
        if (s->id == id) s->dead = true;
}

bool Engine::isInvoking(const Component& owner, const std::string* name) const {
    for (const auto& s : invokes_)
        if (!s->dead && s->owner == &owner && (!name || s->name == *name)) return true;
    return false;
}

void Engine::runSequencesAndInvokes() {
    // The count is taken first: sequences started during this pass have already run to their first
    // wait.
    const std::size_t n = sequences_.size();
    for (std::size_t i = 0; i < n; ++i) {
        SequenceSlot* s = sequences_[i].get();
        // A sequence resumed or started earlier in this frame is left alone, so waiting for the
        // next frame really takes one.
        if (s->dead || s->running || s->lastResumed == frameCount_) continue;
        const auto& promise = s->handle.promise();
        bool due = false;
        switch (promise.wait) {
        case WaitKind::NextFrame: due = true; break;
        case WaitKind::Seconds: due = time_ + kTimeEpsilon >= s->wake; break;
        // If the awaited sequence ends earlier in this pass, the waiter goes on in the same frame;
        // if it comes later in the list, the waiter goes on a frame later.
        case WaitKind::Sequence: due = !sequenceRunning(SequenceHandle{promise.waitFor}); break;
        case WaitKind::None: due = true; break;
        }
        if (due) resumeSequence(*s);
    }
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                    [](const std::unique_ptr<SequenceSlot>& s) { return s->dead; }),
                     sequences_.end());

    // Time scale 0 holds back even calls that are already due.
    if (timeScale_ > 0.0f) {
        const std::size_t m = invokes_.size();
        for (std::size_t i = 0; i < m; ++i) {
            InvokeSlot* s = invokes_[i].get();
            int guard = 0;
            // Catches up after a long frame: with next 1.0, period 0.5 and time 2.2, the call
            // fires for 1.0, 1.5 and 2.0, leaving next at 2.5. The guard caps this at 1000 calls
            // per slot, so a tiny period cannot hang the frame.
            while (!s->dead && time_ + kTimeEpsilon >= s->next && guard++ < 1000) {
                // Settled before the call, so isInvoking() no longer counts a one-time call from
                // inside its own function.
                if (s->period <= 0.0) s->dead = true;
                else s->next += s->period;
                auto fn = s->fn;  // the call may cancel and overwrite the slot
                guarded(s->owner, s->name.empty() ? "Invoke" : s->name.c_str(), [&] { fn(); });
            }
        }
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const std::unique_ptr<InvokeSlot>& s) { return s->dead; }),
                   invokes_.end());
}

// ---------------------------------------------------------------- frame

void Engine::runPendingStarts() {
    // The size is read on each turn, so components enabled by a start() hook are started in the
    // same pass.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        c->startQueued_ = false;
        // A component disabled before its turn leaves the queue unstarted; as startQueued_ is now
        // clear, enabling it queues it again.
        if (c->started_ || !c->live_ || c->destroyPending_) continue;
        c->started_ = true;
        guarded(c, "Start", [&] { c->start(); });
    }
    pendingStarts_.clear();
}

void Engine::runFixedStep() {
    inFixedStep_ = true;
    // Components must have started before their first fixedUpdate().
    runPendingStarts();
    // Components added during the step wait for the next one.
    const std::size_t n = dispatch_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = dispatch_[i];
        if (c && c->live_ && c->started_) {
            try {
                c->fixedUpdate();
            } catch (const std::exception& e) {
                reportError(c, "FixedUpdate", e);
            }
        }
    }
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->fixedStep(fixedDeltaTime_);
    fixedTime_ += fixedDeltaTime_;
    inFixedStep_ = false;
}

void Engine::frame(float realSeconds) {
    if (realSeconds < 0.0f) realSeconds = 0.0f;
    ++frameCount_;
    unscaledDeltaTime_ = realSeconds;
    // Time scale affects game time alone: 0.02 real seconds at scale 0.5 move time_ by 0.01 and
    // unscaledTime_ by 0.02.
    deltaTime_ = realSeconds * timeScale_;
    unscaledTime_ += realSeconds;
    time_ += deltaTime_;

    // 1. fixed steps
    fixedAccumulator_ += deltaTime_;
    int steps = 0;
    // Leftover time carries over: 0.05 seconds with a step of 0.02 run two steps and keep 0.01.
    // The time scale is read on each turn, so a hook that sets it to 0 stops further steps.
    while (fixedAccumulator_ + kTimeEpsilon >= fixedDeltaTime_ && timeScale_ > 0.0f) {
        // At the limit the remaining time is thrown away; carrying it over would make a slow frame
        // burden the next ones too.
        if (steps == maxFixedSteps_) {
            fixedAccumulator_ = 0.0;
            break;
        }
        fixedAccumulator_ -= fixedDeltaTime_;
        runFixedStep();
        ++steps;
    }
    // The slack in the loop test can let a step run slightly early and leave a tiny negative
    // remainder.
    if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;

    // 2. update
    runPendingStarts();
    // The size is read on each turn, so components added by an update() get their own in the same
    // frame.
    for (std::size_t i = 0; i < dispatch_.size(); ++i) {
        Component* c = dispatch_[i];
        if (c && c->live_) {
            // Enabled during this loop, after the queued starts had run. Its queue entry is
            // skipped later because started_ is set.
            if (!c->started_) {
                c->started_ = true;
                guarded(c, "Start", [&] { c->start(); });
                // start() may have disabled the component, and then it must not be updated.
                if (!c->live_) continue;
            }
            try {
                c->update();
            } catch (const std::exception& e) {
                reportError(c, "Update", e);
            }
        }
    }
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->frameUpdate(deltaTime_);

    // 3. sequences and repeated calls
    runSequencesAndInvokes();

    // 4. late update
    const std::size_t n = dispatch_.size();
    // Components first enabled after the update pass have not started, so they wait for the next
    // frame.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = dispatch_[i];
        if (c && c->live_ && c->started_) {
            try {
                c->lateUpdate();
            } catch (const std::exception& e) {
                reportError(c, "LateUpdate", e);
            }
        }
    }

    // 5. deferred work
    processDestroyed();
    if (pendingLoad_.buildIndex >= 0) {
        // An asynchronous load takes one frame more: the first pass just reports 0.9, which lets a
        // progress display be updated, and the next one loads.
        if (pendingLoad_.async && pendingLoad_.async->stage_ == 0) {
            pendingLoad_.async->stage_ = 1;
            pendingLoad_.async->progress_ = 0.9f;
        } else {
            // Copied and cleared before loading, so a load requested by the new scene's hooks is
            // kept for a later frame.
            PendingLoad load = pendingLoad_;
            pendingLoad_ = {};
            performLoad(load.buildIndex);
            if (load.async) {
                load.async->progress_ = 1.0f;
                load.async->done_ = true;
            }
        }
    }
}

// ---------------------------------------------------------------- scenes

int Engine::addScene(const std::string& name, const std::string& file) {
    SceneEntry e;
    e.name = name;
    e.file = file;
    // The build index is the position in the list, which sceneByIndex() relies on; entries must
    // not be reordered or removed.
    e.buildIndex = static_cast<int>(scenes_.size());
    scenes_.push_back(std::move(e));
    return scenes_.back().buildIndex;
}

int Engine::addScene(const std::string& name, std::function<void(Engine&)> build) {
    SceneEntry e;
    e.name = name;
    e.build = std::move(build);
    e.buildIndex = static_cast<int>(scenes_.size());
    scenes_.push_back(std::move(e));
    return scenes_.back().buildIndex;
}

const SceneEntry* Engine::sceneByName(const std::string& name) const {
    for (const auto& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

const SceneEntry* Engine::sceneByIndex(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) return nullptr;
    return &scenes_[static_cast<std::size_t>(buildIndex)];
}

bool Engine::loadScene(const std::string& name) {
    const SceneEntry* e = sceneByName(name);
    if (!e) {
        Log::error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return false;
    }
    // Replaces a load still pending, so the last request in a frame wins.
    pendingLoad_ = {e->buildIndex, nullptr};
    return true;
}

bool Engine::loadScene(int buildIndex) {
    if (!sceneByIndex(buildIndex)) {
        Log::error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it has not been added to the build settings");
        return false;
    }
    pendingLoad_ = {buildIndex, nullptr};
    return true;
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncLoad>();
    op->scene_ = name;
    const SceneEntry* e = sceneByName(name);
    if (!e) {
        Log::error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return op;
    }
    pendingLoad_ = {e->buildIndex, op};
    return op;
}

void Engine::loadSceneNow(const std::string& name) {
    const SceneEntry* e = sceneByName(name);
    if (!e) throw std::runtime_error("Scene '" + name + "' is not in the build");
    const int index = e->buildIndex;
    // The new scene is built before the old one is unloaded, so a failed build leaves the old one
    // in place.
    beginBuild();
    try {
        if (!e->file.empty())
            loadSceneFile(*this, e->file);
        else if (e->build)
            e->build(*this);
    } catch (...) {
        abortBuild();
        throw;
    }
    // The new objects are still unregistered, which is how unloadScene() tells them from the old
    // ones.
    unloadScene();
    // Set before endBuild(), so that waking components already see the new scene as the active
    // one.
    activeScene_ = scenes_[static_cast<std::size_t>(index)].name;
    activeSceneIndex_ = index;
    endBuild();
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->sceneLoaded();
}

void Engine::performLoad(int buildIndex) {
    try {
        loadSceneNow(scenes_[static_cast<std::size_t>(buildIndex)].name);
    } catch (const std::exception& e) {
        Log::error(e.what());
    }
}

void Engine::buildInto(const SceneEntry& entry) {
    // Inside a running build the objects join that batch, and the outer build decides when to
    // register or discard them.
    const bool nested = building_;
    if (!nested) beginBuild();
    try {
        if (!entry.file.empty())
            loadSceneFile(*this, entry.file);
        else if (entry.build)
            entry.build(*this);
    } catch (...) {
        if (!nested) abortBuild();
        throw;
    }
    if (!nested) endBuild();
}

void Engine::unloadScene() {
    // destroy() only queues, so objects_ does not change while it is walked.
    for (const auto& o : objects_)
        if (!o->parent_ && o->registered_ && !o->keepAcrossLoads_) destroy(o.get());
    processDestroyed();
}

void Engine::beginBuild() {
    building_ = true;
    building_objects_.clear();
}

void Engine::endBuild() {
    // Switched off before registering, so objects created by awake() hooks are registered at once.
    building_ = false;
    std::vector<SceneObject*> made;
    made.swap(building_objects_);
    // A hook may destroy an object later in the batch, so the objects are held by Ref and checked
    // before use.
    std::vector<Ref<SceneObject>> refs(made.begin(), made.end());
    for (auto& r : refs)
        if (SceneObject* o = r.get()) registerObject(o);
}

void Engine::abortBuild() {
    building_ = false;
    std::vector<SceneObject*> made;
    made.swap(building_objects_);
    // The whole batch is marked first, so that the loop below can tell surviving parents from
    // those going too. The objects were never registered, so no onDisable() or onDestroy() is
    // called.
    for (SceneObject* o : made) o->deleting_ = true;
    for (SceneObject* o : made) {
        if (o->parent_ && !o->parent_->deleting_) {
            auto& siblings = o->parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
        }
        // onAdded() may already have made a component known to a service, so the services are told
        // even though it never woke.
        for (const auto& c : o->components_) {
            for (auto& s : services_) s->componentDestroyed(*c);
            removeFromDispatch(c.get());
        }
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<SceneObject>& o) { return o->deleting_; }),
                   objects_.end());
    compactDispatch();
}

}  // namespace engine
