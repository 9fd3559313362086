/*
 * Flattens the scene's object tree into one back-to-front list of UI elements. Drawing reads that
 * list from the start and hit testing from the end, so the element drawn on top is also the first
 * a press can reach. PointerRouter turns a press into a grab of one control, and later moves and
 * the release act on that grabbed control, not on whatever lies under the pointer by then.
 * buildUIQuads asks the router which buttons are pressed, so input handled before it shows in the
 * same set of quads.
 */
#include "app/player/ScreenUI.h"

#include <algorithm>

#include "platform/DrivePedal.h"
#include "platform/OnScreenJoystick.h"

namespace busbot {

using engine::Button;
using engine::Component;
using engine::Image;
using engine::DrivePedal;
using engine::OnScreenJoystick;
using engine::SceneObject;
using engine::Slider;
using engine::Text;
using engine::UIElement;

namespace {

// An inactive or dying object cuts off its whole subtree, while a disabled element drops only
// itself and its object's children are still visited.
void collect(SceneObject* o, std::vector<UIElement*>& out) {
    if (!o->activeInHierarchy() || o->destroyPending()) return;
    for (const auto& c : o->components())
        if (auto* e = dynamic_cast<UIElement*>(c.get()); e && e->isActiveAndEnabled() && !e->destroyPending())
            out.push_back(e);
    for (SceneObject* child : o->children()) collect(child, out);
}

bool takesTouches(const UIElement* e) { return dynamic_cast<const Text*>(e) == nullptr; }

// The control a press on `o` goes to: the first object from `o` upward that has one. On one
// object a held control (joystick, pedal) comes before a button: the robot's joystick is also a
// button that the transformation shows and hides.
Component* controlFor(SceneObject* o) {
    // Climbing to the parents lets a press on a child image reach the button that the image
    // belongs to.
    for (; o; o = o->parent()) {
        Component* clickable = nullptr;
        for (const auto& c : o->components()) {
            if (c->destroyPending() || !c->isActiveAndEnabled()) continue;
            Component* raw = c.get();
            if (dynamic_cast<OnScreenJoystick*>(raw) || dynamic_cast<DrivePedal*>(raw)) return raw;
            // The first button or slider is only remembered: the loop goes on, because a joystick
            // or pedal later in the component list still wins.
            if (!clickable && (dynamic_cast<Button*>(raw) || dynamic_cast<Slider*>(raw))) clickable = raw;
        }
        if (clickable) return clickable;
    }
    return nullptr;
}

glm::vec4 withOpacity(glm::vec4 color, float opacity) {
    color.w *= opacity;
    return color;
}

// How a button colours its object's image: darker while held, faded while it cannot be used.
glm::vec4 buttonTint(const Button& b, const PointerRouter& router) {
    // Tested before the held state, so a button disabled during a press already looks faded.
    if (!b.interactable) return {0.78f, 0.78f, 0.78f, 0.5f};
    if (router.pressed(b)) return {0.78f, 0.78f, 0.78f, 1.0f};
    return glm::vec4(1.0f);
}

void push(std::vector<UIQuad>& out, const Rect& r, const glm::vec4& color, UIQuad::Fill fill = UIQuad::Fill::Solid) {
    // Drops what would not be visible, which also covers an image with fill amount 0 and the
    // filled part of a slider at its minimum.
    if (color.w <= 0.0f || r.size().x <= 0.0f || r.size().y <= 0.0f) return;
    UIQuad q;
    q.rect = r;
    q.color = color;
    q.fill = fill;
    out.push_back(q);
}

}  // namespace

Rect elementRect(const UIElement& e) {
    const engine::Transform& t = e.transform();
    const glm::vec3 pos = t.position();
    const glm::vec3 scale = t.lossyScale();
    // A mirrored object has a negative scale; the absolute value keeps the flip from making the
    // size negative.
    return Rect::around({pos.x, pos.y}, e.size * glm::vec2(std::abs(scale.x), std::abs(scale.y)));
}

std::vector<UIElement*> uiElements(const engine::Engine& engine) {
    std::vector<UIElement*> out;
    // Only roots start a walk. collect reaches the children itself, so starting from each object
    // would list them more than once.
    for (SceneObject* o : engine.allObjects())
        if (!o->parent()) collect(o, out);
    return out;
}

UIElement* hitTest(const engine::Engine& engine, const glm::vec2& p) {
    const auto elements = uiElements(engine);
    // An element that refuses touches at the moment is passed over, and the search goes on with
    // those below it.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (takesTouches(*it) && (*it)->acceptsTouches() && elementRect(**it).contains(p)) return *it;
    return nullptr;
}

float sliderFraction(const Slider& slider, const glm::vec2& p) {
    const Rect r = elementRect(slider);
    const float w = r.size().x;
    // Guards the division for a slider without width. Otherwise, with a rect from x = 100 to 300,
    // a pointer at 150 gives 0.25, and one at 350 is clamped to 1.
    if (w <= 0.0f) return 0.0f;
    return std::clamp((p.x - r.min.x) / w, 0.0f, 1.0f);
}

namespace {
void slideTo(Slider& s, const glm::vec2& p) {
    // With a range of 10 to 50, a fraction of 0.25 sets 20.
    s.setValue(s.minValue + sliderFraction(s, p) * (s.maxValue - s.minValue));
}
}  // namespace

PointerRouter::Grab* PointerRouter::find(int pointer) {
    for (Grab& g : grabs_)
        if (g.pointer == pointer) return &g;
    return nullptr;
}

bool PointerRouter::holding(int pointer) const {
    return std::any_of(grabs_.begin(), grabs_.end(), [&](const Grab& g) { return g.pointer == pointer; });
}

void PointerRouter::down(const engine::Engine& engine, int pointer, const glm::vec2& p) {
    // A pointer that goes down again while it still has a grab never delivered its release. The
    // old grab is dropped without a click, which keeps one grab per pointer.
    if (find(pointer)) release(pointer, nullptr);
    UIElement* hit = hitTest(engine, p);
    if (!hit) return;
    Component* control = controlFor(&hit->sceneObject());
    // The press ends here even if a button lies beneath: a touchable image with no control on it
    // or above it blocks what it covers.
    if (!control) return;
    if (auto* b = dynamic_cast<Button*>(control)) {
        // hitTest checked the element that was hit, which may be a child of this button, so the
        // control's own state is tested as well.
        if (!b->interactable || !b->acceptsTouches()) return;
    } else if (auto* s = dynamic_cast<Slider*>(control)) {
        if (!s->interactable || !s->acceptsTouches()) return;
        // The knob jumps to the press point at once, without waiting for a drag.
        slideTo(*s, p);
    } else if (auto* j = dynamic_cast<OnScreenJoystick*>(control)) {
        j->pointerDown(p);
        // The joystick decides for itself whether it takes the touch. If it does not, no grab is
        // stored and later moves are ignored.
        if (!j->held()) return;
    } else if (auto* pedal = dynamic_cast<DrivePedal*>(control)) {
        if (!pedal->acceptsTouches()) return;
        pedal->pointerDown();
    }
    // The control may be destroyed before the next event, so the grab keeps a Ref, and move and
    // release test it for null before using it.
    grabs_.push_back({pointer, engine::Ref<Component>(control), true});
}

void PointerRouter::move(int pointer, const glm::vec2& p) {
    Grab* g = find(pointer);
    if (!g) return;
    Component* target = g->target.get();
    if (!target) return;
    // Sliding off a held button only ends its pressed look. The grab stays, so sliding back on
    // presses it again.
    if (auto* b = dynamic_cast<Button*>(target)) g->over = elementRect(*b).contains(p);
    else if (auto* s = dynamic_cast<Slider*>(target)) {
        if (s->interactable && s->acceptsTouches()) slideTo(*s, p);
    } else if (auto* j = dynamic_cast<OnScreenJoystick*>(target))
        j->drag(p);
}

void PointerRouter::up(int pointer, const glm::vec2& p) { release(pointer, &p); }

void PointerRouter::release(int pointer, const glm::vec2* at) {
    auto it = std::find_if(grabs_.begin(), grabs_.end(), [&](const Grab& g) { return g.pointer == pointer; });
    if (it == grabs_.end()) return;
    // Copied and erased before the control is called, so whatever click() sets off finds a list
    // that no longer has this grab, and no iterator is in use.
    const Grab g = *it;
    grabs_.erase(it);
    Component* target = g.target.get();
    if (!target) return;
    if (auto* b = dynamic_cast<Button*>(target)) {
        // A cancelled press has no position and so does not click. The release point itself is
        // tested, since the pointer may have moved after the last move event.
        if (at && elementRect(*b).contains(*at)) b->click();
    } else if (auto* j = dynamic_cast<OnScreenJoystick*>(target)) {
        // Unlike a click, letting go also happens on a cancel; otherwise the joystick or pedal
        // would stay held.
        j->pointerUp();
    } else if (auto* pedal = dynamic_cast<DrivePedal*>(target)) {
        pedal->pointerUp();
    }
}

void PointerRouter::cancelAll() {
    while (!grabs_.empty()) release(grabs_.front().pointer, nullptr);
}

bool PointerRouter::pressed(const Button& button) const {
    return std::any_of(grabs_.begin(), grabs_.end(),
                       [&](const Grab& g) { return g.over && g.target.get() == &button; });
}

std::vector<UIQuad> buildUIQuads(const engine::Engine& engine, const PointerRouter& router) {
    std::vector<UIQuad> out;
    for (UIElement* e : uiElements(engine)) {
        const float opacity = e->effectiveOpacity();
        if (opacity <= 0.0f) continue;
        const Rect r = elementRect(*e);
        if (auto* image = dynamic_cast<Image*>(e)) {
            glm::vec4 color = image->color;
            // The tint is applied here because a button that shares its object with an image draws
            // nothing itself.
            if (auto* b = e->sceneObject().getComponent<Button>()) color *= buttonTint(*b, router);
            Rect filled = r;
            // An image starting at x = 100 and 200 wide, with a fill amount of 0.25, ends at x =
            // 150.
            filled.max.x = r.min.x + r.size().x * image->fillAmount();
            push(out, filled, withOpacity(color, opacity));
        } else if (auto* text = dynamic_cast<Text*>(e)) {
            const glm::vec4 color = withOpacity(text->color, opacity);
            if (color.w <= 0.0f) continue;
            for (const GlyphQuad& g : BitmapFont::layout(text->text, r, static_cast<float>(text->fontSize))) {
                UIQuad q;
                q.rect = g.screen;
                q.uv = g.atlas;
                q.color = color;
                q.fill = UIQuad::Fill::Glyph;
                out.push_back(q);
            }
        } else if (auto* button = dynamic_cast<Button*>(e)) {
            if (e->sceneObject().getComponent<Image>()) continue;
            push(out, r, withOpacity(glm::vec4(0.22f, 0.27f, 0.33f, 0.9f) * buttonTint(*button, router), opacity));
        } else if (auto* slider = dynamic_cast<Slider*>(e)) {
            const float h = r.size().y;
            const glm::vec2 c = r.center();
            // The track takes the middle 30% of the height and the knob 80%: a slider 20 high
            // centred at y = 100 has its track from 97 to 103 and a knob 16 across.
            const Rect track{{r.min.x, c.y - h * 0.15f}, {r.max.x, c.y + h * 0.15f}};
            const float x = r.min.x + r.size().x * std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
            const float fade = slider->interactable ? 1.0f : 0.5f;
            push(out, track, withOpacity({0.15f, 0.15f, 0.18f, 0.85f * fade}, opacity));
            push(out, {track.min, {x, track.max.y}}, withOpacity({0.35f, 0.75f, 1.0f, fade}, opacity));
            push(out, Rect::around({x, c.y}, glm::vec2(h * 0.8f)), withOpacity({1.0f, 1.0f, 1.0f, fade}, opacity),
                 UIQuad::Fill::Disc);
        } else if (auto* pedal = dynamic_cast<DrivePedal*>(e)) {
            if (e->sceneObject().getComponent<Image>()) continue;
            push(out, r, withOpacity(pedal->held() ? glm::vec4(0.9f, 0.9f, 0.9f, 0.6f) : glm::vec4(1.0f, 1.0f, 1.0f, 0.3f),
                                     opacity));
        } else if (auto* stick = dynamic_cast<OnScreenJoystick*>(e)) {
            // The shorter side sets the diameter, so the base stays round in an oblong rect. With
            // 200 the knob is 90 across.
            const float d = std::min(r.size().x, r.size().y);
            push(out, Rect::around(r.center(), glm::vec2(d)), withOpacity({1.0f, 1.0f, 1.0f, 0.25f}, opacity),
                 UIQuad::Fill::Disc);
            push(out, Rect::around(r.center() + stick->knobOffset(), glm::vec2(d * 0.45f)),
                 withOpacity({1.0f, 1.0f, 1.0f, stick->held() ? 0.8f : 0.55f}, opacity), UIQuad::Fill::Disc);
        }
    }
    return out;
}

}  // namespace busbot
