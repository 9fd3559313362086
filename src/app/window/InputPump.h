#pragma once
// Turns SDL's events into the game's input: the keyboard and game controllers feed the named
// axes and keys, the mouse and fingers press the UI.
#include <map>
#include <vector>

#include <SDL.h>

#include "app/player/ScreenUI.h"
#include "platform/Engine.h"

namespace busbot {

class InputPump {
public:
    InputPump() = default;
    ~InputPump();
    InputPump(const InputPump&) = delete;
    InputPump& operator=(const InputPump&) = delete;

    // `window` is the window's size in its own coordinates (mouse and touch positions use them).
    void handle(const SDL_Event& event, engine::Engine& engine, PointerRouter& router, const glm::vec2& window);
    bool quitRequested() const { return quit_; }

private:
    enum Held { Left, Right, Up, Down, Escape, LeftShift, RightShift, HeldCount };
    void feed(engine::Engine& engine);
    void releaseAll(engine::Engine& engine, PointerRouter& router);
    int fingerPointer(SDL_FingerID finger);

    bool keys_[HeldCount] = {};  // keyboard
    bool pad_[HeldCount] = {};   // controller buttons
    glm::vec2 stick_{0.0f};      // controller left stick, y up
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
    bool quit_ = false;
};

}  // namespace busbot
