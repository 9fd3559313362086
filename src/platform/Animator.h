#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace engine {

enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

}  // namespace engine

ENGINE_ENUM(engine::AnimatorParameterType,
            {{"Float", 1}, {"Int", 3}, {"Bool", 4}, {"Trigger", 9}})

namespace engine {

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
    void describe(FieldVisitor& v) {
        FIELD(v, name);
        FIELD(v, type);
        FIELD(v, defaultFloat);
        FIELD(v, defaultInt);
        FIELD(v, defaultBool);
    }
};

struct AnimatorLayer {
    std::string name;
    float weight = 0.0f;
    void describe(FieldVisitor& v) {
        FIELD(v, name);
        FIELD(v, weight);
    }
};

// The state of an animation controller: named parameters, layer weights and the root-motion
// switch. The game writes it; the renderer may pose models from it. There is no skeletal
// animation here. Parameters are declared by the authored controller (or addParameter); using
// an undeclared name, or a name as the wrong type, logs a warning and changes nothing. Layer 0
// is the base layer, whose weight is always 1; weights are kept within 0..1.
class Animator : public Component {
    ENGINE_COMPONENT(Animator)
public:
    void describe(FieldVisitor& v) override;
    void awake() override;

    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool getTrigger(const std::string& name) const;
    // Reads and clears a trigger (the player's pose code uses it).
    bool consumeTrigger(const std::string& name);

    bool hasParameter(const std::string& name) const;
    bool hasParameter(const std::string& name, AnimatorParameterType type) const;
    // Declares a parameter for controllers made in code; re-declaring keeps the current value.
    void addParameter(const std::string& name, AnimatorParameterType type);
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }

    // Layers 0..layerCount()-1; there is always a base layer.
    int layerCount() const { return static_cast<int>(layers_.size()); }
    void setLayerWeight(int layer, float weight);
    float getLayerWeight(int layer) const;
    // Adds a layer and returns its index.
    int addLayer(const std::string& name, float weight = 0.0f);
    const std::string& layerName(int layer) const;

    bool applyRootMotion() const { return applyRootMotion_; }
    void setApplyRootMotion(bool on) { applyRootMotion_ = on; }

    const std::string& controller() const { return controller_; }
    void setController(const std::string& name) { controller_ = name; }
    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }

private:
    struct Value {
        AnimatorParameterType type;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    Value* find(const std::string& name, AnimatorParameterType type, bool warn);
    const Value* find(const std::string& name, AnimatorParameterType type, bool warn) const;
    void ensureState();

    std::string controller_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
    bool applyRootMotion_ = false;
    float speed_ = 1.0f;

    std::vector<std::pair<std::string, Value>> values_;
    bool stateReady_ = false;
};

}  // namespace engine
