#pragma once
// The mini-map overlay: a round map in a corner of the screen, centred on one followed object,
// with item markers for places of interest (stops, destinations). The player draws it from
// markers(); game code only points it at a target and shows, hides or destroys markers.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/Assets.h"
#include "platform/Component.h"

namespace engine {

class Engine;

// A marker on the map for the object it sits on.
class MiniMapItem : public Component {
    ENGINE_COMPONENT(MiniMapItem)
public:
    Picture Icon;
    glm::vec4 IconColor{1.0f, 1.0f, 1.0f, 1.0f};
    float IconSize = 12.0f;
    // Keep the marker on the map's rim when its object lies outside the map's range.
    bool OffScreen = true;

    void describe(FieldVisitor& v) override;

    bool hidden() const { return hidden_; }
    void HideItem() { hidden_ = true; }
    void ShowItem() { hidden_ = false; }
    // Takes the marker off the map at once and removes it at the end of the frame; a second
    // call does nothing.
    void DestroyItem();
    bool destroyed() const { return destroyed_; }

private:
    bool hidden_ = false;
    bool destroyed_ = false;
};

// The overlay itself. One per scene; found with MiniMap::find().
class MiniMap : public Component {
    ENGINE_COMPONENT(MiniMap)
public:
    Ref<SceneObject> Target;
    // World units from the map's centre to its rim.
    float Range = 120.0f;
    // Turn the map with the target's heading, so the target always points up.
    bool RotateWithTarget = true;

    void describe(FieldVisitor& v) override;

    void SetTarget(SceneObject* target) { Target = target; }
    SceneObject* target() const { return Target.get(); }

    struct Marker {
        const MiniMapItem* item = nullptr;
        // Map position: (0, 0) the centre, length 1 the rim; +y is up on the screen.
        glm::vec2 position{0.0f};
        bool onRim = false;
    };
    // The visible markers as they are drawn now; empty while there is no target.
    std::vector<Marker> markers() const;
    // Where a world point lies on the map (see Marker::position), not clamped.
    glm::vec2 mapPosition(const glm::vec3& world) const;

    // The live overlay of the running scene, or null.
    static MiniMap* find();
    static MiniMap* find(const Engine& engine);
};

}  // namespace engine
