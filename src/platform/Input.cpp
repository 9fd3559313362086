/*
 * Turns fed axis values and key changes into state the game can poll, and replays timed lists of
 * such changes. Each key holds a down flag and the frame numbers in which its latest press and
 * release read true, so an edge ends by itself once the engine's frame count moves on. Script
 * steps go through the same setAxis and setKey as other feeds.
 */
#include "platform/Input.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Log.h"

namespace engine {

Input::Input(Engine& engine) : engine_(engine) {
    axes_["Horizontal"] = 0.0f;
    axes_["Vertical"] = 0.0f;
}

// Frames are numbered from 1 and the count is raised as a frame begins, so the frame that
// sees a change made now is always the next number.
std::uint64_t Input::edgeFrame() const { return engine_.frameCount() + 1; }

// The enumerator's value is the index, so keys_ needs one slot per KeyCode.
Input::KeyState& Input::state(KeyCode key) { return keys_[static_cast<int>(key)]; }
const Input::KeyState& Input::state(KeyCode key) const { return keys_[static_cast<int>(key)]; }

void Input::setAxis(const std::string& name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        Log::error("Input Axis " + name + " is not setup.");
        return;
    }
    it->second = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
}

void Input::setKey(KeyCode key, bool down) {
    KeyState& k = state(key);
    // A repeated down while the key is held must not stamp a new press frame, or getKeyDown would
    // read true again.
    if (k.down == down) return;
    k.down = down;
    if (down)
        k.pressFrame = edgeFrame();
    else
        k.releaseFrame = edgeFrame();
}

void Input::releaseAll() {
    for (auto& [name, value] : axes_) value = 0.0f;
    // Keys already up get no release edge, as setKey ignores an unchanged state.
    setKey(KeyCode::Escape, false);
    setKey(KeyCode::LeftShift, false);
    setKey(KeyCode::RightShift, false);
}

float Input::getAxis(const std::string& name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) throw std::invalid_argument("Input Axis " + name + " is not setup.");
    return it->second;
}

bool Input::getKey(KeyCode key) const { return state(key).down; }
bool Input::getKeyDown(KeyCode key) const { return state(key).pressFrame == engine_.frameCount(); }
bool Input::getKeyUp(KeyCode key) const { return state(key).releaseFrame == engine_.frameCount(); }

InputScript& InputScript::axis(double time, std::string name, float value) {
    Step s;
    s.time = time;
    s.axis = std::move(name);
    s.value = value;
    if (!steps_.empty() && time < steps_.back().time) sorted_ = false;
    steps_.push_back(std::move(s));
    return *this;
}

InputScript& InputScript::key(double time, KeyCode key, bool down) {
    Step s;
    s.time = time;
    s.isKey = true;
    s.key = key;
    s.value = down ? 1.0f : 0.0f;
    if (!steps_.empty() && time < steps_.back().time) sorted_ = false;
    steps_.push_back(std::move(s));
    return *this;
}

std::size_t InputScript::apply(Input& input, double now) {
    if (!sorted_) {
        // Steps before next_ are already applied and stay put. The stable sort keeps steps of
        // equal time in the order they were added.
        std::stable_sort(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end(),
                         [](const Step& a, const Step& b) { return a.time < b.time; });
        sorted_ = true;
    }
    // The tolerance lets a step at 0.8 run when eight summed steps of 0.1 give 0.7999999999999999.
    while (next_ < steps_.size() && steps_[next_].time <= now + 1e-9) {
        const Step& s = steps_[next_++];
        if (s.isKey)
            input.setKey(s.key, s.value != 0.0f);
        else
            input.setAxis(s.axis, s.value);
    }
    return steps_.size() - next_;
}

}  // namespace engine
