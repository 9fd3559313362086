/*
 * Checks how a mini map turns world positions into map positions around a target, and which items
 * it lists as markers. Map positions are offsets from the target divided by Range, with the rim at
 * length 1. Without a target there are no markers.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/Engine.h"
#include "platform/MiniMap.h"

using namespace engine;

namespace {

bool near(glm::vec2 a, glm::vec2 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

TEST(MiniMapOverlay, MarkersFollowTheTargetAndCanBeHiddenOrDestroyed) {
    Engine eng;
    MiniMap* map = eng.create("MiniMap")->addComponent<MiniMap>();
    // With a range of 120, an item 60 away sits at 0.5, halfway to the rim.
    map->Range = 120.0f;
    SceneObject* bus = eng.create("Bus");
    auto item = [&](const char* name, glm::vec3 at) {
        SceneObject* o = eng.create(name);
        o->transform().setPosition(at);
        return o->addComponent<MiniMapItem>();
    };
    MiniMapItem* ahead = item("Ahead", {0, 0, 60});
    MiniMapItem* right = item("Right", {60, 0, 0});
    MiniMapItem* far = item("Far", {0, 0, -600});
    EXPECT_TRUE(map->markers().empty()) << "no target, no map";
    EXPECT_EQ(MiniMap::find(), map);

    map->SetTarget(bus);
    const struct {
        float yaw;
        bool rotate;
        glm::vec2 ahead, right;
    } cases[] = {
        {0.0f, true, {0.0f, 0.5f}, {0.5f, 0.0f}},
        {90.0f, true, {-0.5f, 0.0f}, {0.0f, 0.5f}},  // facing +x: what lies at +x is straight up
        {90.0f, false, {0.0f, 0.5f}, {0.5f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        bus->transform().setEulerAngles({0.0f, c.yaw, 0.0f});
        // With rotation on, the map turns against the target's yaw; with it off, +z stays up
        // whatever the heading.
        map->RotateWithTarget = c.rotate;
        EXPECT_TRUE(near(map->mapPosition(ahead->transform().position()), c.ahead));
        EXPECT_TRUE(near(map->mapPosition(right->transform().position()), c.right));
    }
    // The last case leaves rotation off, so the item at z = -600 lies straight down. Its -600 /
    // 120 = -5 is pulled back to -1 and flagged as on the rim.
    auto markers = map->markers();
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_TRUE(markers[2].onRim);
    EXPECT_TRUE(near(markers[2].position, {0.0f, -1.0f}));

    // An item out of range is dropped instead of held at the rim once OffScreen is false. With the
    // right one hidden as well, one marker is left.
    far->OffScreen = false;
    right->HideItem();
    EXPECT_EQ(map->markers().size(), 1u);
    right->ShowItem();
    ahead->DestroyItem();
    // A second call must do no harm. The marker leaves the list at once; the component is looked
    // up after a frame has run.
    ahead->DestroyItem();
    ASSERT_EQ(map->markers().size(), 1u);
    EXPECT_EQ(map->markers()[0].item, right);
    eng.frame(0.02f);
    EXPECT_EQ(eng.find("Ahead")->getComponent<MiniMapItem>(), nullptr);
    EXPECT_NE(eng.find("Ahead"), nullptr) << "only the marker goes, not its object";
}

}  // namespace
