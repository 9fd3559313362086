/*
 * Projects scene objects onto a round map centred on a target. On each call, markers() looks up
 * the scene's items, skips disabled, hidden and destroyed ones, and places the rest with
 * mapPosition(), so no marker list is stored. Offsets are taken in the xz plane; height is
 * ignored.
 */
#include "platform/MiniMap.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/Engine.h"

namespace engine {

void MiniMapItem::describe(FieldVisitor& v) {
    FIELD(v, Icon);
    FIELD(v, IconColor);
    FIELD(v, IconSize);
    FIELD(v, OffScreen);
}

void MiniMapItem::DestroyItem() {
    if (destroyed_) return;
    // markers() tests this flag, so the item leaves the map without waiting for the component's
    // removal.
    destroyed_ = true;
    sceneObject().removeComponent(this);
}

void MiniMap::describe(FieldVisitor& v) {
    FIELD(v, Target);
    FIELD(v, Range);
    FIELD(v, RotateWithTarget);
}

glm::vec2 MiniMap::mapPosition(const glm::vec3& world) const {
    const SceneObject* t = Target.get();
    if (!t || Range <= 0.0f) return glm::vec2(0.0f);
    const glm::vec3 d = world - t->transform().position();
    glm::vec2 flat(d.x, d.z);
    if (RotateWithTarget) {
        const glm::vec3 f = t->transform().forward();
        const float heading = std::atan2(f.x, f.z);  // 0 when the target faces +z
        const float c = std::cos(heading), s = std::sin(heading);
        // Turns the offset so that the target's forward becomes +y. Facing +x, the heading is 90
        // degrees and a point at (10, 0) moves to (0, 10), straight up.
        flat = glm::vec2(c * flat.x - s * flat.y, s * flat.x + c * flat.y);
    }
    return flat / Range;
}

std::vector<MiniMap::Marker> MiniMap::markers() const {
    std::vector<Marker> out;
    const SceneObject* t = Target.get();
    if (!t) return out;
    for (const MiniMapItem* item : sceneObject().engine().findObjectsOfType<MiniMapItem>()) {
        if (!item->enabled() || item->hidden() || item->destroyed()) continue;
        Marker m;
        m.item = item;
        m.position = mapPosition(item->transform().position());
        const float len = glm::length(m.position);
        if (len > 1.0f) {
            if (!item->OffScreen) continue;
            // Keeps the direction but pulls the marker to the rim: (3, 4) has length 5 and becomes
            // (0.6, 0.8).
            m.position /= len;
            m.onRim = true;
        }
        out.push_back(m);
    }
    return out;
}

MiniMap* MiniMap::find(const Engine& engine) { return engine.findObjectOfType<MiniMap>(); }

MiniMap* MiniMap::find() {
    Engine* e = Engine::tryCurrent();
    return e ? find(*e) : nullptr;
}

ENGINE_REGISTER_COMPONENT(MiniMapItem)
ENGINE_REGISTER_COMPONENT(MiniMap)

}  // namespace engine
