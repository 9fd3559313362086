/*
 * Holds the live values of named, typed parameters and a list of layer weights, with no blending
 * or playback of its own. The accessors that need this state call ensureState first, directly or
 * through find, so they work even before awake has run. ensureState builds values_ once from the
 * declared parameters_, and setters then change values_ only, leaving the declared defaults as
 * they were. The typed getters and setters go through find, which matches both name and type.
 */
#include "platform/Animator.h"

#include <algorithm>

#include "platform/Log.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator)

namespace {
const char* typeWord(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float: return "Float";
    case AnimatorParameterType::Int: return "Int";
    case AnimatorParameterType::Bool: return "Bool";
    case AnimatorParameterType::Trigger: return "Trigger";
    }
    return "?";
}
}  // namespace

// Visits the authored settings only. values_ and stateReady_ are left out because ensureState
// derives the live values from parameters_.
void Animator::describe(FieldVisitor& v) {
    field(v, "controller", controller_);
    field(v, "parameters", parameters_);
    field(v, "layers", layers_);
    field(v, "applyRootMotion", applyRootMotion_);
    field(v, "speed", speed_);
}

void Animator::awake() { ensureState(); }

void Animator::ensureState() {
    // The layer repair sits above the stateReady_ check, so it runs on every call and layers_[0]
    // exists for the code below and for callers.
    if (layers_.empty()) layers_.push_back({"Base Layer", 1.0f});
    layers_[0].weight = 1.0f;
    for (auto& l : layers_) l.weight = std::clamp(l.weight, 0.0f, 1.0f);
    if (stateReady_) return;
    stateReady_ = true;
    values_.clear();
    for (const auto& p : parameters_) {
        bool known = false;
        // The first declaration of a name wins: with "Speed" as Float and then "Speed" as Int,
        // only the Float gets a value.
        for (const auto& existing : values_) known = known || existing.first == p.name;
        if (known) continue;
        Value val{p.type};
        // All three defaults are copied whatever the type, and the type decides which one is read.
        // A Trigger uses b, so one declared with defaultBool true starts out set.
        val.f = p.defaultFloat;
        val.i = p.defaultInt;
        val.b = p.defaultBool;
        values_.emplace_back(p.name, val);
    }
}

Animator::Value* Animator::find(const std::string& name, AnimatorParameterType type, bool warn) {
    return const_cast<Value*>(static_cast<const Animator*>(this)->find(name, type, warn));
}

// The result points into values_, so use it at once: addParameter may reallocate the vector and
// leave it dangling.
const Animator::Value* Animator::find(const std::string& name, AnimatorParameterType type, bool warn) const {
    const_cast<Animator*>(this)->ensureState();
    for (const auto& [n, v] : values_) {
        if (n != name) continue;
        if (v.type == type) return &v;
        if (warn)
            Log::warning("Parameter '" + name + "' is a " + typeWord(v.type) + ", not a " + typeWord(type) + ".");
        // Names in values_ are unique, so a type mismatch ends the search.
        return nullptr;
    }
    if (warn) Log::warning("Parameter '" + name + "' does not exist.");
    return nullptr;
}

void Animator::setInteger(const std::string& name, int value) {
    if (Value* v = find(name, AnimatorParameterType::Int, true)) v->i = value;
}
int Animator::getInteger(const std::string& name) const {
    const Value* v = find(name, AnimatorParameterType::Int, true);
    return v ? v->i : 0;
}
void Animator::setFloat(const std::string& name, float value) {
    if (Value* v = find(name, AnimatorParameterType::Float, true)) v->f = value;
}
float Animator::getFloat(const std::string& name) const {
    const Value* v = find(name, AnimatorParameterType::Float, true);
    return v ? v->f : 0.0f;
}
void Animator::setBool(const std::string& name, bool value) {
    if (Value* v = find(name, AnimatorParameterType::Bool, true)) v->b = value;
}
bool Animator::getBool(const std::string& name) const {
    const Value* v = find(name, AnimatorParameterType::Bool, true);
    return v && v->b;
}
void Animator::setTrigger(const std::string& name) {
    if (Value* v = find(name, AnimatorParameterType::Trigger, true)) v->b = true;
}
void Animator::resetTrigger(const std::string& name) {
    if (Value* v = find(name, AnimatorParameterType::Trigger, true)) v->b = false;
}
bool Animator::getTrigger(const std::string& name) const {
    const Value* v = find(name, AnimatorParameterType::Trigger, true);
    return v && v->b;
}
// Gives true once per set trigger: two setTrigger calls before one consume still yield a single
// true. An undeclared name or wrong type returns false without a warning.
bool Animator::consumeTrigger(const std::string& name) {
    Value* v = find(name, AnimatorParameterType::Trigger, false);
    if (!v || !v->b) return false;
    v->b = false;
    return true;
}

bool Animator::hasParameter(const std::string& name) const {
    const_cast<Animator*>(this)->ensureState();
    return std::any_of(values_.begin(), values_.end(), [&](const auto& p) { return p.first == name; });
}
bool Animator::hasParameter(const std::string& name, AnimatorParameterType type) const {
    return find(name, type, false) != nullptr;
}

void Animator::addParameter(const std::string& name, AnimatorParameterType type) {
    // Building the state first means values_ already mirrors parameters_, so appending to both
    // below keeps them in step.
    ensureState();
    for (auto& p : parameters_)
        if (p.name == name) return;
    AnimatorParameter p;
    p.name = name;
    p.type = type;
    parameters_.push_back(p);
    values_.emplace_back(name, Value{type});
}

void Animator::setLayerWeight(int layer, float weight) {
    ensureState();
    if (layer < 0 || layer >= layerCount()) {
        Log::warning("Invalid Layer Index '" + std::to_string(layer) + "'");
        return;
    }
    // The base layer's weight is fixed, so this request is dropped without a warning.
    if (layer == 0) return;
    layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::getLayerWeight(int layer) const {
    const_cast<Animator*>(this)->ensureState();
    if (layer < 0 || layer >= layerCount()) {
        Log::warning("Invalid Layer Index '" + std::to_string(layer) + "'");
        return 0.0f;
    }
    return layers_[static_cast<std::size_t>(layer)].weight;
}

int Animator::addLayer(const std::string& name, float weight) {
    // The base layer is created first, so the first layer added to an empty list gets index 1, not
    // 0.
    ensureState();
    layers_.push_back({name, std::clamp(weight, 0.0f, 1.0f)});
    return layerCount() - 1;
}

const std::string& Animator::layerName(int layer) const {
    const_cast<Animator*>(this)->ensureState();
    // Static so that the reference returned for a bad index outlives the call.
    static const std::string none;
    if (layer < 0 || layer >= layerCount()) return none;
    return layers_[static_cast<std::size_t>(layer)].name;
}

}  // namespace engine
