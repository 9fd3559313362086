// The mini-map overlay's quads, built without a display.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "app/player/MiniMapOverlay.h"
#include "platform/MiniMap.h"
#include "platform/UI.h"

using namespace engine;
using busbot::MiniMapLayout;
using busbot::UIQuad;

namespace {

// A map of range 100 following a car at the origin facing +z, with three markers: one ahead,
// one far off to the right (pinned to the rim) and one far behind that is dropped off the map.
struct Map {
    Engine eng;
    MiniMapLayout layout;
    SceneObject* hud;
    MiniMap* map;
    SceneObject* car;
    MiniMapItem* ahead;
    MiniMapItem* right;
    MiniMapItem* behind;
    Map() {
        hud = eng.create("HUD");
        SceneObject* m = eng.create("MiniMap", hud);
        map = m->addComponent<MiniMap>();
        map->Range = 100.0f;
        car = eng.create("Car");
        ahead = marker("StopAhead", {0, 0, 50}, {1, 0.85f, 0.1f, 1});
        right = marker("FarRight", {500, 0, 0}, {0.2f, 1, 0.2f, 1});
        behind = marker("FarBehind", {0, 0, -500}, {1, 0, 0, 1});
        behind->OffScreen = false;
        eng.frame(0.016f);
    }
    MiniMapItem* marker(const char* name, glm::vec3 at, glm::vec4 color) {
        SceneObject* o = eng.create(name);
        o->transform().setPosition(at);
        auto* item = o->addComponent<MiniMapItem>();
        item->IconColor = color;
        item->IconSize = 10.0f;
        return item;
    }
    std::vector<UIQuad> quads() { return busbot::buildMiniMapQuads(eng, layout); }
};

const UIQuad* withColor(const std::vector<UIQuad>& quads, glm::vec4 color) {
    for (const UIQuad& q : quads)
        if (glm::length(q.color - color) < 1e-4f) return &q;
    return nullptr;
}

}  // namespace

TEST(MiniMapOverlay, DrawsTheFollowedTargetAtTheCentreAndADotPerVisibleMarker) {
    Map m;
    EXPECT_TRUE(m.quads().empty()) << "no target, no map";

    m.map->SetTarget(m.car);
    std::vector<UIQuad> q = m.quads();
    ASSERT_FALSE(q.empty());
    // The backdrop is the first quad: the whole disc, in the top-left corner clear of the pause
    // button (which reaches down to y = 640).
    EXPECT_EQ(q.front().fill, UIQuad::Fill::Disc);
    EXPECT_NEAR(q.front().rect.size().x, m.layout.radius * 2.0f, 1e-3f);
    EXPECT_LT(q.front().rect.max.y, 640.0f);
    EXPECT_GE(q.front().rect.min.x, 0.0f);
    // The target is last, on top, at the centre.
    EXPECT_EQ(q.back().fill, UIQuad::Fill::Disc);
    EXPECT_NEAR(glm::length(q.back().rect.center() - m.layout.center), 0.0f, 1e-3f);

    // The marker ahead is halfway up from the centre; the one to the right sits inside the rim;
    // the one behind, which stays off the map when out of range, is not drawn.
    const UIQuad* ahead = withColor(q, m.ahead->IconColor);
    const UIQuad* right = withColor(q, m.right->IconColor);
    ASSERT_TRUE(ahead && right);
    EXPECT_FALSE(withColor(q, m.behind->IconColor));
    EXPECT_NEAR(ahead->rect.center().x, m.layout.center.x, 1e-3f);
    EXPECT_GT(ahead->rect.center().y, m.layout.center.y + m.layout.radius * 0.35f);
    EXPECT_LT(ahead->rect.center().y, m.layout.center.y + m.layout.radius * 0.5f);
    EXPECT_NEAR(ahead->rect.size().x, 10.0f, 1e-3f);
    EXPECT_NEAR(right->rect.center().y, m.layout.center.y, 1e-3f);
    EXPECT_GT(right->rect.center().x, m.layout.center.x + m.layout.radius * 0.8f);
    EXPECT_LE(right->rect.max.x, m.layout.center.x + m.layout.radius);

    // Turning the car a quarter to the right puts what was ahead on its left.
    m.car->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    const std::vector<UIQuad> turned = m.quads();
    ahead = withColor(turned, m.ahead->IconColor);
    ASSERT_TRUE(ahead);
    EXPECT_LT(ahead->rect.center().x, m.layout.center.x - m.layout.radius * 0.35f);
    EXPECT_NEAR(ahead->rect.center().y, m.layout.center.y, 1e-3f);
}

TEST(MiniMapOverlay, HiddenAndDestroyedMarkersAndAHiddenMapAreNotDrawn) {
    Map m;
    m.map->SetTarget(m.car);
    const size_t all = m.quads().size();
    m.ahead->HideItem();
    EXPECT_FALSE(withColor(m.quads(), m.ahead->IconColor));
    m.ahead->ShowItem();
    m.right->DestroyItem();
    EXPECT_FALSE(withColor(m.quads(), m.right->IconColor));
    m.eng.frame(0.016f);
    EXPECT_EQ(m.quads().size(), all - 1);

    // The HUD's panel group fades the map with it; hiding the HUD or losing the target hides it.
    auto* group = m.hud->addComponent<CanvasGroup>();
    group->alpha = 0.5f;
    const std::vector<UIQuad> faded = m.quads();
    ASSERT_FALSE(faded.empty());
    EXPECT_NEAR(faded.back().color.w, 0.5f, 1e-4f);
    m.hud->setActive(false);
    EXPECT_TRUE(m.quads().empty());
    m.hud->setActive(true);
    m.eng.destroy(m.car);
    m.eng.frame(0.016f);
    EXPECT_TRUE(m.quads().empty());
}
