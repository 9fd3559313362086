#include <gtest/gtest.h>

#include "app/player/ScreenUI.h"
#include "platform/DrivePedal.h"
#include "platform/Engine.h"
#include "platform/OnScreenInput.h"
#include "platform/OnScreenJoystick.h"
#include "platform/UI.h"

using namespace engine;
using busbot::PointerRouter;
using busbot::UIQuad;

namespace {

template <class T>
T* element(Engine& eng, const char* name, glm::vec2 pos, glm::vec2 size, SceneObject* parent = nullptr) {
    SceneObject* o = eng.create(name, parent);
    o->transform().setPosition({pos.x, pos.y, 0.0f});
    T* e = o->addComponent<T>();
    e->size = size;
    return e;
}

// A menu: a full-screen backdrop, a button with a label in the middle, a second root on top
// holding a small popup image over the button's right edge.
struct Menu {
    Engine eng;
    Image* backdrop;
    Button* play;
    Text* label;
    Image* popup;
    int clicks = 0;
    Menu() {
        backdrop = element<Image>(eng, "Backdrop", {640, 360}, {1280, 720});
        play = element<Button>(eng, "Play", {640, 360}, {200, 60}, &backdrop->sceneObject());
        label = element<Text>(eng, "Label", {640, 360}, {400, 100}, &play->sceneObject());
        popup = element<Image>(eng, "Popup", {740, 360}, {40, 40});
        play->addListener([this] { ++clicks; });
        eng.frame(0.016f);
    }
    void tap(PointerRouter& r, glm::vec2 p) {
        r.down(eng, 0, p);
        r.up(0, p);
    }
};

}  // namespace

TEST(ScreenUI, ElementsDrawInHierarchyOrderAndTheTopMostTouchableOneIsHit) {
    Menu m;
    const auto order = busbot::uiElements(m.eng);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], m.backdrop);
    EXPECT_EQ(order[1], m.play);
    EXPECT_EQ(order[2], m.label);
    EXPECT_EQ(order[3], m.popup);

    // Text lets touches through; the popup on top takes them; outside the button the backdrop does.
    EXPECT_EQ(busbot::hitTest(m.eng, {600, 360}), m.play);
    EXPECT_EQ(busbot::hitTest(m.eng, {735, 360}), m.popup);
    EXPECT_EQ(busbot::hitTest(m.eng, {100, 100}), m.backdrop);
    EXPECT_EQ(busbot::hitTest(m.eng, {2000, 100}), nullptr);

    // A panel group that refuses touches lets them fall to what is under it.
    m.popup->sceneObject().addComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(busbot::hitTest(m.eng, {735, 360}), m.play);
    // A scaled parent scales its children's rectangles around their own positions.
    m.backdrop->transform().setLocalScale({0.5f, 0.5f, 1.0f});
    EXPECT_EQ(busbot::elementRect(*m.play).size(), glm::vec2(100, 30));
}

TEST(ScreenUI, ButtonsClickOnReleaseOverThemAndOnlyWhenTheyCanBeUsed) {
    Menu m;
    PointerRouter r;
    struct Case {
        const char* what;
        glm::vec2 down, up;
        int clicks;
    };
    const Case cases[] = {
        {"tap in the middle", {640, 360}, {640, 360}, 1},
        {"tap on the label's part outside the button", {735, 400}, {735, 400}, 0},
        {"press on the button, release outside", {640, 360}, {900, 360}, 0},
        {"press outside, release on the button", {100, 100}, {640, 360}, 0},
        {"tap the popup over the button", {740, 360}, {740, 360}, 0},
    };
    for (const auto& c : cases) {
        m.clicks = 0;
        r.down(m.eng, 0, c.down);
        r.up(0, c.up);
        EXPECT_EQ(m.clicks, c.clicks) << c.what;
    }

    // An image on the button's own object takes the touch for it.
    Image* face = m.play->sceneObject().addComponent<Image>();
    face->size = {200, 60};
    m.clicks = 0;
    m.tap(r, {600, 360});
    EXPECT_EQ(m.clicks, 1);

    m.clicks = 0;
    m.play->interactable = false;
    m.tap(r, {600, 360});
    m.play->interactable = true;
    CanvasGroup* g = m.backdrop->sceneObject().addComponent<CanvasGroup>();
    g->interactable = false;
    m.tap(r, {600, 360});
    EXPECT_EQ(m.clicks, 0);
    g->interactable = true;

    // The button goes while held: the release does nothing.
    r.down(m.eng, 0, {600, 360});
    EXPECT_TRUE(r.pressed(*m.play));
    m.eng.destroy(&m.play->sceneObject());
    m.eng.frame(0.016f);
    r.up(0, {600, 360});
    EXPECT_EQ(m.clicks, 0);
    EXPECT_FALSE(r.holding(0));
}

TEST(ScreenUI, SlidersFollowThePointerAndJoysticksTakeTheirOwnFinger) {
    Engine eng;
    auto* volume = element<Slider>(eng, "Volume", {200, 100}, {200, 20});
    volume->minValue = 0;
    volume->maxValue = 10;
    volume->wholeNumbers = true;
    std::vector<float> heard;
    volume->addListener([&](float v) { heard.push_back(v); });
    auto* stick = element<OnScreenJoystick>(eng, "Stick", {1000, 150}, {200, 200});
    stick->MovementRange = 50;
    auto* play = element<Button>(eng, "Play", {640, 600}, {100, 50});
    int clicks = 0;
    play->addListener([&] { ++clicks; });
    eng.frame(0.016f);

    PointerRouter r;
    r.down(eng, 1, {150, 100});  // a quarter along
    r.move(1, {260, 140});        // off the slider: it keeps following across
    r.move(1, {500, 100});        // beyond the end: clamped
    r.up(1, {500, 100});
    r.move(1, {100, 100});        // released: no longer moves it
    EXPECT_EQ(heard, (std::vector<float>{3, 8, 10}));

    // A finger on the joystick and another tapping a button at the same time.
    r.down(eng, 7, {1000, 150});
    r.move(7, {1020, 120});
    r.down(eng, 8, {640, 600});
    r.up(8, {640, 600});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(OnScreenInput::get().getAxis("Horizontal"), 0.4f);
    EXPECT_FLOAT_EQ(OnScreenInput::get().getAxis("Vertical"), -0.6f);
    r.cancelAll();
    EXPECT_FLOAT_EQ(OnScreenInput::get().getAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(stick->held());

    volume->interactable = false;
    r.down(eng, 1, {290, 100});
    EXPECT_FLOAT_EQ(volume->value(), 10.0f);
}

TEST(ScreenUI, DrivePedalsHoldTheirAxisWhileTouched) {
    Engine eng;
    auto* gas = element<DrivePedal>(eng, "Gas", {1150, 120}, {120, 120});
    gas->axisName = "Throttle";
    auto* left = element<DrivePedal>(eng, "Left", {120, 120}, {100, 100});
    left->axisName = "Steer";
    left->pressedValue = -1.0f;
    eng.frame(0.016f);

    PointerRouter r;
    r.down(eng, 1, {1150, 120});
    r.down(eng, 2, {120, 120});
    EXPECT_FLOAT_EQ(OnScreenInput::get().getAxis("Throttle"), 1.0f);
    EXPECT_FLOAT_EQ(OnScreenInput::get().getAxis("Steer"), -1.0f);
    r.move(1, {600, 400});  // sliding off keeps it held, as a finger resting on a pedal does
    EXPECT_TRUE(gas->held());
    r.up(1, {600, 400});
    EXPECT_FLOAT_EQ(OnScreenInput::get().getAxis("Throttle"), 0.0f);
    r.cancelAll();
    EXPECT_FLOAT_EQ(OnScreenInput::get().getAxis("Steer"), 0.0f);

    gas->sceneObject().setActive(false);
    r.down(eng, 3, {1150, 120});
    EXPECT_FLOAT_EQ(OnScreenInput::get().getAxis("Throttle"), 0.0f);
}

TEST(ScreenUI, AJoystickThatIsAlsoAButtonTakesTheDrag) {
    Engine eng;
    SceneObject* o = eng.create("GroundJoystick");
    o->transform().setPosition({170, 170, 0});
    o->addComponent<Image>()->size = {220, 220};
    o->addComponent<Button>()->size = {220, 220};
    auto* stick = o->addComponent<OnScreenJoystick>();
    stick->size = {220, 220};
    stick->MovementRange = 90;
    eng.frame(0.016f);

    PointerRouter r;
    r.down(eng, 1, {170, 170});
    r.move(1, {215, 170});
    EXPECT_TRUE(stick->held());
    EXPECT_FLOAT_EQ(OnScreenInput::get().getAxis("Horizontal"), 0.5f);
    r.up(1, {215, 170});
    EXPECT_FALSE(stick->held());
}

TEST(ScreenUI, QuadsShowFillOpacityAndButtonStates) {
    Menu m;
    PointerRouter r;
    m.backdrop->color = {0.2f, 0.4f, 0.6f, 1.0f};
    m.backdrop->setFillAmount(0.25f);
    m.label->text = "GO";
    CanvasGroup* g = m.backdrop->sceneObject().addComponent<CanvasGroup>();
    g->alpha = 0.5f;

    auto quads = busbot::buildUIQuads(m.eng, r);
    ASSERT_EQ(quads.size(), 5u);  // backdrop, the button's plain panel, two glyphs, popup
    EXPECT_FLOAT_EQ(quads[0].rect.size().x, 320.0f);
    EXPECT_FLOAT_EQ(quads[0].rect.min.x, 0.0f);
    EXPECT_FLOAT_EQ(quads[0].color.w, 0.5f);
    EXPECT_EQ(quads[2].fill, UIQuad::Fill::Glyph);
    EXPECT_FLOAT_EQ(quads[2].color.w, 0.5f);
    EXPECT_FLOAT_EQ(quads[4].color.w, 1.0f);  // the popup is outside the group
    const glm::vec4 idle = quads[1].color;

    r.down(m.eng, 0, {600, 360});
    quads = busbot::buildUIQuads(m.eng, r);
    EXPECT_LT(quads[1].color.x, idle.x);
    r.move(0, {900, 100});  // dragged off: no longer shown pressed
    EXPECT_EQ(busbot::buildUIQuads(m.eng, r)[1].color, idle);
    r.cancelAll();

    m.play->interactable = false;
    EXPECT_LT(busbot::buildUIQuads(m.eng, r)[1].color.w, idle.w);

    // Hidden: a shut panel group, a hidden image.
    g->alpha = 0.0f;
    m.popup->setShown(false);
    EXPECT_TRUE(busbot::buildUIQuads(m.eng, r).empty());
}

TEST(ScreenUI, WindowPixelsMapToScreenUnitsByHeight) {
    busbot::UIScreen s;
    s.pixels = {2560, 1440};
    EXPECT_FLOAT_EQ(s.scale(), 2.0f);
    EXPECT_EQ(s.units(), glm::vec2(1280, 720));
    EXPECT_EQ(s.toUnits({0, 0}), glm::vec2(0, 720));
    EXPECT_EQ(s.toUnits({2560, 1440}), glm::vec2(1280, 0));
}
