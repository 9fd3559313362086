#pragma once
// The 2D layer over the 3D view: where each UI element sits on screen, what it draws, and which
// element a touch or mouse press reaches.
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "app/player/BitmapFont.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace busbot {

// UI positions and sizes are screen units: the screen is 720 units high, y grows upward from
// the bottom-left corner, and an element is centred on its object's position (x, y) with its
// size scaled by the object's scale. The window stretches units by its height.
struct UIScreen {
    static constexpr float kReferenceHeight = 720.0f;
    glm::vec2 pixels{1280.0f, 720.0f};

    float scale() const { return pixels.y > 0.0f ? pixels.y / kReferenceHeight : 1.0f; }
    glm::vec2 units() const { return pixels / scale(); }
    // A window position (pixels from the top-left corner, y down) in screen units.
    glm::vec2 toUnits(const glm::vec2& windowPixel) const {
        return glm::vec2(windowPixel.x, pixels.y - windowPixel.y) / scale();
    }
};

Rect elementRect(const engine::UIElement& element);

// Live UI elements in drawing order: earlier root objects first, each object before its
// children, components in their order on the object. The last one is on top.
std::vector<engine::UIElement*> uiElements(const engine::Engine& engine);

// The top-most element under `p` that takes touches (images, buttons, sliders, joysticks;
// text lets touches through), or null.
engine::UIElement* hitTest(const engine::Engine& engine, const glm::vec2& p);

// Routes presses, drags and releases of any number of pointers (the mouse, each finger) to
// the control under them. A press reaches the top-most element under it and from there the
// first button, slider or joystick on that object or above it. A button clicks when the press
// is released over it; a slider follows the pointer across its length; a joystick gets the
// touch's down, drag and up.
class PointerRouter {
public:
    void down(const engine::Engine& engine, int pointer, const glm::vec2& p);
    void move(int pointer, const glm::vec2& p);
    void up(int pointer, const glm::vec2& p);
    // Lets go of everything without clicking (the window lost focus).
    void cancelAll();

    // A pointer pressed this button and is over it now.
    bool pressed(const engine::Button& button) const;
    bool holding(int pointer) const;

private:
    struct Grab {
        int pointer = 0;
        engine::Ref<engine::Component> target;
        bool over = true;
    };
    Grab* find(int pointer);
    void release(int pointer, const glm::vec2* at);

    std::vector<Grab> grabs_;
};

// Where a slider's knob is for pointer position `p` (0..1 along its length).
float sliderFraction(const engine::Slider& slider, const glm::vec2& p);

struct UIQuad {
    enum class Fill { Solid, Glyph, Disc };
    Rect rect;
    Rect uv{{0.0f, 0.0f}, {1.0f, 1.0f}};
    glm::vec4 color{1.0f};
    Fill fill = Fill::Solid;
};

// Everything the UI shows this frame, back to front, with panel-group opacity applied.
// Images are coloured quads filled from the left by their fill amount; a button without an
// image of its own draws a plain panel; pressed and disabled buttons are tinted.
std::vector<UIQuad> buildUIQuads(const engine::Engine& engine, const PointerRouter& router);

}  // namespace busbot
