/*
 * Forwards a component's requests to the engine that holds its object, and keeps the table from
 * type names to factories. Sequences and timed calls are passed on with the component as owner,
 * which lets the engine end them together. Switching a component on or off runs its hooks at once
 * on a registered, active object and is otherwise just recorded.
 */
#include "platform/Component.h"

#include <map>

#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before registration the flag alone is kept; Engine::activateComponent() reads it later.
    if (!object_ || !object_->registered_ || destroyPending_) return;
    if (enabled) {
        if (object_->activeInHierarchy_) object_->engine_.activateComponent(this);
    } else if (live_) {
        object_->engine_.disableComponent(this);
    }
}

SequenceHandle Component::startSequence(Sequence sequence) {
    return object_->engine().startSequence(*this, std::move(sequence));
}
void Component::stopSequence(SequenceHandle handle) { object_->engine().stopSequence(handle); }
void Component::stopAllSequences() { object_->engine().stopSequencesOf(*this); }

std::uint64_t Component::invokeRepeating(std::function<void()> fn, float delay, float period, std::string name) {
    return object_->engine().invokeRepeating(*this, std::move(fn), delay, period, std::move(name));
}
std::uint64_t Component::invoke(std::function<void()> fn, float delay, std::string name) {
    // A period of 0 makes the engine retire the call after it has fired once.
    return object_->engine().invokeRepeating(*this, std::move(fn), delay, 0.0f, std::move(name));
}
// A null name matches all calls of this component, whatever they are named.
void Component::cancelInvoke() { object_->engine().cancelInvokes(*this, nullptr); }
void Component::cancelInvoke(const std::string& name) { object_->engine().cancelInvokes(*this, &name); }
void Component::cancelInvokeId(std::uint64_t id) { object_->engine().cancelInvokeId(id); }
bool Component::isInvoking(const std::string& name) const { return object_->engine().isInvoking(*this, &name); }
bool Component::isInvoking() const { return object_->engine().isInvoking(*this, nullptr); }

namespace {
std::map<std::string, ComponentRegistry::Factory>& factories() {
    // Registrations run during static initialisation of several source files, in no fixed order. A
    // local static exists from its first use, while a namespace-scope map might not be built yet.
    static std::map<std::string, ComponentRegistry::Factory> f;
    return f;
}
}  // namespace

bool ComponentRegistry::add(const std::string& name, Factory factory) {
    // A later registration under the same name replaces the earlier one.
    factories()[name] = std::move(factory);
    return true;
}

std::unique_ptr<Component> ComponentRegistry::create(const std::string& name) {
    auto it = factories().find(name);
    if (it == factories().end()) return nullptr;
    return it->second();
}

bool ComponentRegistry::has(const std::string& name) { return factories().count(name) != 0; }

}  // namespace engine
