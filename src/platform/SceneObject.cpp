/*
 * Keeps an object's place in the tree and its effective active state in step. Changes to the
 * active flag or the parent both end in refreshHierarchyState, which compares the wanted state
 * with the stored one, has the engine activate or disable components, then recurses into the
 * children.
 */
#include "platform/SceneObject.h"

#include <algorithm>

#include "platform/Engine.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshHierarchyState();
}

void SceneObject::refreshHierarchyState() {
    // An object waiting for destruction can still be switched off, but not on again.
    if (!registered_ || (destroyPending_ && !activeInHierarchy_)) return;
    const bool want = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (want == activeInHierarchy_) return;
    activeInHierarchy_ = want;
    if (want) {
        // Indexing and reading size() on each pass keep the loop valid if a callback adds a
        // component; activeInHierarchy_ is retested in case one deactivates this object.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!c->destroyPending_ && activeInHierarchy_) engine_.activateComponent(c);
        }
    } else {
        engine_.objectBecameInactive(this);
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->live_) engine_.disableComponent(c);
        }
    }
    // Iterates over a copy, since callbacks may reparent children and alter children_.
    std::vector<SceneObject*> kids = children_;
    for (SceneObject* child : kids) child->refreshHierarchyState();
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPlacement) {
    if (parent == parent_ || parent == this) return;
    // Refuses a cycle, which would make the parent walks and the recursion endless.
    if (parent && parent->isChildOf(this)) return;
    // World values must be read before relinking changes what they are relative to.
    const glm::vec3 pos = transform_.position();
    const glm::quat rot = transform_.rotation();
    const glm::vec3 scale = transform_.lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPlacement) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        // World scale 6 under a parent scale of 2 gives local 3; an axis with parent scale 0 keeps
        // the world value, avoiding division by zero.
        const glm::vec3 ps = parent_ ? parent_->transform_.lossyScale() : glm::vec3(1.0f);
        transform_.setLocalScale(glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                           ps.z != 0 ? scale.z / ps.z : scale.z));
    }
    refreshHierarchyState();
}

// Searches direct children only; the first match wins.
SceneObject* SceneObject::findChild(const std::string& name) const {
    for (SceneObject* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

bool SceneObject::isChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

namespace {
// Gives every reference field its authored name, so a missing reference can be named in errors.
class NameBinder final : public NullFieldVisitor {};
}  // namespace

Component* SceneObject::addComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->object_ = this;
    NameBinder binder;
    c->describe(binder);
    components_.push_back(std::move(component));
    engine_.guarded(c, "OnAdded", [&] { c->onAdded(); });
    // While a scene is being built registered_ is false, so the component is not activated here.
    if (registered_ && activeInHierarchy_) engine_.activateComponent(c);
    return c;
}

void SceneObject::removeComponent(Component* component) { engine_.destroy(component); }

}  // namespace engine
