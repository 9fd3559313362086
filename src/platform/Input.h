#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Engine.h"

namespace engine {

// Keys the game reads. Escape also carries the phone's back key.
enum class KeyCode { Escape, LeftShift, RightShift };

// The engine's own input: named axes ("Horizontal", "Vertical") and keys, fed by whatever drives
// the game (keyboard and game controller in the player, a script in tests and autoplay).
//
// An edge (a press or a release) reads true during exactly one frame: the next frame to begin
// after the feed, so the player feeds its events between frames. Held state and axis values
// change at once. Nothing needs clearing at the end of a frame.
class Input : public WorldService {
public:
    explicit Input(Engine& engine);

    // ---- feeding ----
    // Values are clamped to -1..1. Unknown names are refused with an error in the log.
    void setAxis(const std::string& name, float value);
    void setKey(KeyCode key, bool down);
    // All axes to 0, all keys up (with release edges), for example when the window loses focus.
    void releaseAll();

    // ---- reading ----
    // Throws std::invalid_argument for an axis that is not set up.
    float getAxis(const std::string& name) const;
    bool getKey(KeyCode key) const;
    bool getKeyDown(KeyCode key) const;
    bool getKeyUp(KeyCode key) const;

    // Shorthands for game code: the current engine's input.
    static Input& get() { return Engine::current().service<Input>(); }
    static float axis(const std::string& name) { return get().getAxis(name); }
    static bool key(KeyCode k) { return get().getKey(k); }
    static bool keyDown(KeyCode k) { return get().getKeyDown(k); }
    static bool keyUp(KeyCode k) { return get().getKeyUp(k); }

private:
    struct KeyState {
        bool down = false;
        std::uint64_t pressFrame = 0;    // frame in which the press edge reads true
        std::uint64_t releaseFrame = 0;  // frame in which the release edge reads true
    };
    std::uint64_t edgeFrame() const;
    KeyState& state(KeyCode key);
    const KeyState& state(KeyCode key) const;

    Engine& engine_;
    std::unordered_map<std::string, float> axes_;
    KeyState keys_[3];
};

// A timed list of input changes for autoplay and tests: each entry takes effect once the game
// time reaches its time. apply() is called before each frame.
class InputScript {
public:
    struct Step {
        double time = 0.0;
        bool isKey = false;
        std::string axis;
        KeyCode key = KeyCode::Escape;
        float value = 0.0f;  // axis value, or key down (non-zero) / up (zero)
    };
    InputScript& axis(double time, std::string name, float value);
    InputScript& key(double time, KeyCode key, bool down);
    // Applies every step whose time is due at game time `now`; returns how many are left.
    std::size_t apply(Input& input, double now);
    bool finished() const { return next_ >= steps_.size(); }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool sorted_ = true;
};

}  // namespace engine
