/*
 * Stores axis values by name: setAxis creates an entry on the first write, while getAxis looks one
 * up without adding it.
 */
#include "platform/OnScreenInput.h"

namespace engine {

void OnScreenInput::setAxis(const std::string& name, float value) {
    axes_[name] = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
}

float OnScreenInput::getAxis(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void OnScreenInput::resetAll() {
    for (auto& [name, value] : axes_) value = 0.0f;
}

}  // namespace engine
