/*
 * Carries out what UI elements do: authored calls, touch and opacity rules inherited from groups,
 * and value limits. Button and Slider follow one path: copy the authored calls and the code
 * listeners, run the calls through UICall::invoke, then run the listeners under the engine's
 * guard. Group settings are looked up from the element's own object to the root on each query, so
 * a change there needs no notification.
 */
#include "platform/UI.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"

// The numbers follow the declaration order of ActionArgKind and have to be kept in step with it.
ENGINE_ENUM(engine::ActionArgKind, {{"None", 0}, {"Int", 1}, {"Float", 2}, {"Text", 3}, {"Bool", 4}})

namespace engine {

void UICall::describe(FieldVisitor& v) {
    FIELD(v, target);
    FIELD(v, component);
    FIELD(v, method);
    FIELD(v, argument);
    FIELD(v, intArgument);
    FIELD(v, floatArgument);
    FIELD(v, textArgument);
    FIELD(v, boolArgument);
}

ActionArg UICall::makeArg() const {
    switch (argument) {
    case ActionArgKind::Int: return ActionArg::ofInt(intArgument);
    case ActionArgKind::Float: return ActionArg::ofFloat(floatArgument);
    case ActionArgKind::Text: return ActionArg::ofText(textArgument);
    case ActionArgKind::Bool: return ActionArg::ofBool(boolArgument);
    case ActionArgKind::None: break;
    }
    return ActionArg::none();
}

void UICall::invoke(const ActionArg* dynamicArg) const {
    SceneObject* o = target.get();
    if (!o) {
        Log::error("UI call " + component + "." + method + ": its target object is missing");
        return;
    }
    // The caller's value is used only when no argument was authored. A slider call authored with
    // Int 3 sends 3, whatever the slider's position.
    const ActionArg arg = dynamicArg && argument == ActionArgKind::None ? *dynamicArg : makeArg();
    // Tested before the component search, because the object itself is not in its component list.
    if (component == "GameObject") {
        if (method == "SetActive")
            o->setActive(arg.b);
        else
            Log::error("UI call: GameObject has no operation \"" + method + "\"");
        return;
    }
    for (const auto& c : o->components()) {
        // The first live component of the type takes the call; a second one of the same type is
        // not tried, even if the first doesn't know the operation.
        if (c->typeName() != component || c->destroyPending()) continue;
        bool known = false;
        // Stays false if callAction throws, which tells a failure apart from an unknown operation.
        bool finished = false;
        o->engine().guarded(c.get(), method.c_str(), [&] {
            known = c->callAction(method, arg);
            finished = true;
        });
        // An operation that threw has had its error logged already.
        if (finished && !known) Log::error("UI call: " + component + " has no operation \"" + method + "\"");
        return;
    }
    Log::error("UI call " + component + "." + method + ": \"" + o->name() + "\" has no " + component);
}

void UIElement::describe(FieldVisitor& v) { FIELD(v, size); }

// Groups on the element's own object count as well. One enabled group with either flag off is
// enough to refuse; a disabled group has no say.
bool UIElement::acceptsTouches() const {
    if (!isActiveAndEnabled()) return false;
    for (const SceneObject* o = &sceneObject(); o; o = o->parent())
        for (const CanvasGroup* g : o->getComponents<CanvasGroup>())
            if (g->enabled() && (!g->blocksRaycasts || !g->interactable)) return false;
    return true;
}

// Nested groups multiply: 0.5 inside 0.5 gives 0.25.
float UIElement::effectiveOpacity() const {
    float a = 1.0f;
    for (const SceneObject* o = &sceneObject(); o; o = o->parent())
        for (const CanvasGroup* g : o->getComponents<CanvasGroup>())
            if (g->enabled()) a *= g->alpha;
    return a;
}

void Text::describe(FieldVisitor& v) {
    UIElement::describe(v);
    FIELD(v, text);
    FIELD(v, color);
    FIELD(v, fontSize);
}

void Image::describe(FieldVisitor& v) {
    UIElement::describe(v);
    FIELD(v, sprite);
    FIELD(v, color);
    field(v, "fillAmount", fillAmount_);
}

void Image::setFillAmount(float f) {
    // NaN would pass through the clamp, since its comparisons are all false.
    if (std::isnan(f)) f = 0.0f;
    fillAmount_ = std::clamp(f, 0.0f, 1.0f);
}

void CanvasGroup::describe(FieldVisitor& v) {
    FIELD(v, alpha);
    FIELD(v, interactable);
    FIELD(v, blocksRaycasts);
}

void Button::describe(FieldVisitor& v) {
    UIElement::describe(v);
    FIELD(v, interactable);
    FIELD(v, onClick);
}

bool Button::click() {
    if (!interactable || !acceptsTouches()) return false;
    invokeClick();
    return true;
}

void Button::invokeClick() {
    // The calls may destroy or deactivate this button; work on copies.
    const std::vector<UICall> calls = onClick;
    const auto listeners = listeners_;
    for (const auto& call : calls) call.invoke();
    // Each listener has its own guard, so one that throws doesn't keep the rest from running.
    for (const auto& fn : listeners) sceneObject().engine().guarded(this, "onClick", [&] { fn(); });
}

void Slider::describe(FieldVisitor& v) {
    UIElement::describe(v);
    FIELD(v, minValue);
    FIELD(v, maxValue);
    FIELD(v, wholeNumbers);
    FIELD(v, interactable);
    field(v, "value", value_);
    FIELD(v, onValueChanged);
}

float Slider::clampValue(float v) const {
    // The bounds may be authored either way round, but std::clamp needs the lower one first. With
    // minValue 10 and maxValue 0, an input of 12 becomes 10.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) {
    const float next = clampValue(v);
    // Compared after clamping, so dragging beyond the end of a full slider notifies nobody, and a
    // listener that writes the same value back doesn't start a loop.
    if (next == value_) return;
    // Stored before anyone is told, so code that reads value() during the notification sees the
    // new one.
    value_ = next;
    const ActionArg arg = ActionArg::ofFloat(value_);
    const std::vector<UICall> calls = onValueChanged;
    const auto listeners = listeners_;
    for (const auto& call : calls) call.invoke(&arg);
    // Reads value_ at each listener's turn: if one sets the slider again, later ones get the newer
    // value, while the authored calls share the arg made above.
    for (const auto& fn : listeners) sceneObject().engine().guarded(this, "onValueChanged", [&] { fn(value_); });
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: from 10 to 0, a value of 2.5
    // gives 0.75.
    if (maxValue == minValue) return 0.0f;
    return (value_ - minValue) / (maxValue - minValue);
}

ENGINE_REGISTER_COMPONENT(Text)
ENGINE_REGISTER_COMPONENT(Image)
ENGINE_REGISTER_COMPONENT(CanvasGroup)
ENGINE_REGISTER_COMPONENT(Button)
ENGINE_REGISTER_COMPONENT(Slider)

}  // namespace engine
