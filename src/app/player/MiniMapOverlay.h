#pragma once
// The mini-map overlay as UI quads: a round map in the top-left corner of the screen, under the
// pause button and clear of the instruction and briefing boxes, the driving pedals and the
// robot's joystick.
#include <vector>

#include "app/player/ScreenUI.h"
#include "platform/Engine.h"
#include "platform/MiniMap.h"

namespace busbot {

// Where the map sits, in screen units (see UIScreen). It hangs from the left edge, which stays
// put whatever the window's width.
struct MiniMapLayout {
    glm::vec2 center{115.0f, 525.0f};
    float radius = 85.0f;
};

// Where a map position (MiniMap::Marker::position: length 1 the rim) is on screen; a marker of
// `size` units stays inside the disc even when it sits on the rim.
glm::vec2 miniMapScreenPoint(const MiniMapLayout& layout, const glm::vec2& mapPosition, float size);

// The overlay of the scene's live mini-map, back to front: the rim, the map, a dot per visible
// marker (its icon colour and size), and on top a disc for the followed target with a nose
// showing its heading. Nothing while there is no enabled mini-map or it follows nothing. The
// panel-group opacity of the map's object and its parents applies.
std::vector<UIQuad> buildMiniMapQuads(const engine::Engine& engine, const MiniMapLayout& layout = {});

}  // namespace busbot
