/*
 * Builds a flat list of coloured discs that draws the mini-map, in back-to-front order.
 * buildMiniMapQuads gathers the map, its target and the combined panel opacity, and returns an
 * empty list if the map cannot be shown. Marker positions pass through miniMapScreenPoint, and
 * each disc is added by one helper that applies the opacity. The list order is the draw order, so
 * moving a call changes what covers what.
 */
#include "app/player/MiniMapOverlay.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/UI.h"

namespace busbot {

namespace {

constexpr float kRimWidth = 4.0f;
constexpr float kTargetSize = 16.0f;
constexpr float kNoseSize = 7.0f;

// Multiplies the alpha of enabled groups on the object and up its parents: 0.5 on both the object
// and a parent gives 0.25. With no groups the result is 1.
float groupOpacity(const engine::SceneObject& o) {
    float a = 1.0f;
    for (const engine::SceneObject* p = &o; p; p = p->parent())
        for (const engine::CanvasGroup* g : p->getComponents<engine::CanvasGroup>())
            if (g->enabled()) a *= g->alpha;
    return a;
}

// The colour is a copy, so scaling its alpha leaves the caller's value alone. Discs that would be
// invisible or have no size are dropped.
void disc(std::vector<UIQuad>& out, const glm::vec2& center, float size, glm::vec4 color, float opacity) {
    color.w *= opacity;
    if (color.w <= 0.0f || size <= 0.0f) return;
    UIQuad q;
    q.rect = Rect::around(center, glm::vec2(size));
    q.color = color;
    q.fill = UIQuad::Fill::Disc;
    out.push_back(q);
}

}  // namespace

// Shrinks the usable radius by the rim and half the marker. With radius 85 and size 10 the reach
// is 85 - 4 - 5 = 76, so a marker at length 1 ends at 81, just where the rim begins. An oversized
// marker gets reach 0 and sits at the centre.
glm::vec2 miniMapScreenPoint(const MiniMapLayout& layout, const glm::vec2& mapPosition, float size) {
    const float reach = std::max(layout.radius - kRimWidth - size * 0.5f, 0.0f);
    return layout.center + mapPosition * reach;
}

std::vector<UIQuad> buildMiniMapQuads(const engine::Engine& engine, const MiniMapLayout& layout) {
    std::vector<UIQuad> out;
    const engine::MiniMap* map = engine::MiniMap::find(engine);
    if (!map || !map->isActiveAndEnabled() || map->destroyPending()) return out;
    const engine::SceneObject* target = map->target();
    if (!target || target->destroyPending()) return out;
    const float opacity = groupOpacity(map->sceneObject());
    if (opacity <= 0.0f) return out;

    // The full disc goes first and the smaller one over it, leaving a 4-unit band visible as the
    // rim.
    disc(out, layout.center, layout.radius * 2.0f, {0.92f, 0.92f, 0.95f, 0.85f}, opacity);
    disc(out, layout.center, (layout.radius - kRimWidth) * 2.0f, {0.10f, 0.16f, 0.13f, 0.80f}, opacity);

    for (const engine::MiniMap::Marker& m : map->markers()) {
        const float size = std::max(m.item->IconSize, 1.0f);
        disc(out, miniMapScreenPoint(layout, m.position, size), size, m.item->IconColor, opacity);
    }

    // The target's heading: where a point a little ahead of it lands on the map (straight up
    // while the map turns with it).
    glm::vec2 heading = map->mapPosition(target->transform().position() + target->transform().forward() * map->Range);
    // Normalizing a vector of almost no length would divide by about zero, so such a heading falls
    // back to straight up.
    heading = glm::length(heading) > 1e-4f ? glm::normalize(heading) : glm::vec2(0.0f, 1.0f);
    const glm::vec4 targetColor{0.25f, 0.65f, 1.0f, 1.0f};
    // The nose sits 8 + 2.1 = 10.1 units out and spans 6.6 to 13.6. The white disc drawn next
    // reaches 9.5, so it hides the nose's inner part and leaves the tip showing.
    disc(out, layout.center + heading * (kTargetSize * 0.5f + kNoseSize * 0.3f), kNoseSize, targetColor, opacity);
    disc(out, layout.center, kTargetSize + 3.0f, {1.0f, 1.0f, 1.0f, 1.0f}, opacity);
    disc(out, layout.center, kTargetSize, targetColor, opacity);
    return out;
}

}  // namespace busbot
