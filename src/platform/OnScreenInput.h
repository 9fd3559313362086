#pragma once
#include <string>
#include <unordered_map>

#include "platform/Engine.h"

namespace engine {

// The on-screen axes ("Horizontal", "Vertical", "Turn", "Move"), a registry apart from the
// engine's own input: on-screen joysticks write them, movers read them. An axis that no control
// has written reads 0.
class OnScreenInput : public WorldService {
public:
    explicit OnScreenInput(Engine&) {}

    // Clamped to -1..1.
    void setAxis(const std::string& name, float value);
    float getAxis(const std::string& name) const;
    void resetAll();

    static OnScreenInput& get() { return Engine::current().service<OnScreenInput>(); }
    static float axis(const std::string& name) { return get().getAxis(name); }

    void sceneLoaded() override { resetAll(); }

private:
    std::unordered_map<std::string, float> axes_;
};

}  // namespace engine
