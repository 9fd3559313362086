#pragma once
// UI state components. They hold what the player draws and what game code reads and writes;
// the windowed player lays them out from their transforms and sizes and sends touches to them.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/Assets.h"
#include "platform/Component.h"

namespace engine {

enum class ActionArgKind { None, Int, Float, Text, Bool };

// One authored call of a button or slider: an operation of a component on a scene object,
// looked up by type name and invoked through Component::callAction. The component name
// "GameObject" stands for the object itself: its one operation "SetActive" shows or hides it
// (bool argument), so buttons can open and close panels without code.
struct UICall {
    Ref<SceneObject> target;
    std::string component;
    std::string method;
    ActionArgKind argument = ActionArgKind::None;
    int intArgument = 0;
    float floatArgument = 0.0f;
    std::string textArgument;
    bool boolArgument = false;

    void describe(FieldVisitor& v);
    ActionArg makeArg() const;
    // Logs an error when the target, component or operation does not exist.
    void invoke(const ActionArg* dynamicArg = nullptr) const;
};

// Base of the drawable UI elements: a size in screen units around the object's position.
class UIElement : public Component {
public:
    glm::vec2 size{160.0f, 40.0f};
    void describe(FieldVisitor& v) override;
    // Whether touches can reach this element: active, enabled, and no panel group above it
    // refuses them.
    bool acceptsTouches() const;
    // Opacity after every panel group above it.
    float effectiveOpacity() const;
};

class Text : public UIElement {
    ENGINE_COMPONENT(Text)
public:
    std::string text;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    int fontSize = 24;

    void describe(FieldVisitor& v) override;
    void setText(std::string t) { text = std::move(t); }
    void setColor(const glm::vec4& c) { color = c; }
};

class Image : public UIElement {
    ENGINE_COMPONENT(Image)
public:
    Picture sprite;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};

    void describe(FieldVisitor& v) override;
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void setFillAmount(float f);
    // The shown flag is the component's enabled flag.
    bool shown() const { return enabled(); }
    void setShown(bool shown) { setEnabled(shown); }

private:
    float fillAmount_ = 1.0f;
};

// A control panel group: opacity, interactable and accepts-touches for everything under it.
class CanvasGroup : public Component {
    ENGINE_COMPONENT(CanvasGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    void describe(FieldVisitor& v) override;
    void setShown(bool shown) {
        alpha = shown ? 1.0f : 0.0f;
        interactable = shown;
        blocksRaycasts = shown;
    }
};

class Button : public UIElement {
    ENGINE_COMPONENT(Button)
public:
    bool interactable = true;
    std::vector<UICall> onClick;

    void describe(FieldVisitor& v) override;
    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    // A press by the player: only when the button can take it (interactable, active, touchable).
    // Returns whether it was taken.
    bool click();
    // Runs the authored calls and the listeners, whatever the button's state.
    void invokeClick();

private:
    std::vector<std::function<void()>> listeners_;
};

class Slider : public UIElement {
    ENGINE_COMPONENT(Slider)
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<UICall> onValueChanged;

    void describe(FieldVisitor& v) override;
    float value() const { return value_; }
    // Clamps (and rounds for whole numbers); notifies the listeners when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // 0..1 along the slider.
    float normalizedValue() const;
    void addListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }

private:
    float clampValue(float v) const;
    float value_ = 0.0f;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine
