#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Transform.h"

namespace engine {

class Engine;

// A named object of the scene: tag, layer, active flag, parent and children, a transform and
// the components it owns. Objects are made and destroyed through the Engine.
class SceneObject : public Object {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating and deactivating runs onEnable / onDisable of the enabled components of this
    // object and of its children whose state in the hierarchy changes.
    void setActive(bool active);

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Keeps the world placement by default.
    void setParent(SceneObject* parent, bool keepWorldPlacement = true);
    SceneObject* findChild(const std::string& name) const;
    bool isChildOf(const SceneObject* ancestor) const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T>
    T* addComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        addComponent(std::move(c));
        return raw;
    }
    Component* addComponent(std::unique_ptr<Component> component);
    // Deferred to the end of the frame, like destroying an object.
    void removeComponent(Component* component);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (!c->destroyPending_)
                if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyPending_)
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (SceneObject* child : children_)
            if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool destroyPending() const { return destroyPending_; }
    bool keptAcrossLoads() const { return keepAcrossLoads_; }
    Engine& engine() const { return engine_; }

private:
    friend class Engine;
    friend class Component;
    SceneObject(Engine& engine, std::string name);

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (SceneObject* child : children_) child->collectInChildren<T>(out, includeInactive);
    }
    void refreshHierarchyState();

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool registered_ = false;  // lifecycle calls have begun (false while a scene is being built)
    bool destroyPending_ = false;
    bool deleting_ = false;    // in the batch being deleted at the end of this frame
    bool keepAcrossLoads_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

template <class T>
Component* TypedComponentSlot<T>::pick(SceneObject* object) const {
    return object ? object->getComponent<T>() : nullptr;
}

}  // namespace engine
