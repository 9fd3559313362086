/*
 * Checks on which frame a scene change takes effect, what it destroys and what survives it. The
 * fixture registers two scenes whose builders each add one Marker, a component that counts its
 * lifecycle calls in static counters. Each test enters First with an immediate load, then requests
 * a further load and steps 0.02 s frames to see when the switch happens.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Log.h"

using namespace engine;

namespace {

class Marker : public Component {
    ENGINE_COMPONENT(Marker)
public:
    static inline int awakes = 0;
    static inline int starts = 0;
    static inline int destroys = 0;
    void awake() override { ++awakes; }
    void start() override { ++starts; }
    void onDestroy() override { ++destroys; }
};
ENGINE_REGISTER_COMPONENT(Marker)

struct Scenes : ::testing::Test {
    Engine eng;
    void SetUp() override {
        // The counters are static and outlive the Engine, so without this reset one test's counts
        // would carry into the next.
        Marker::awakes = Marker::starts = Marker::destroys = 0;
        eng.addScene("First", [](Engine& e) { e.create("InFirst")->addComponent<Marker>(); });
        eng.addScene("Second", [](Engine& e) {
            SceneObject* root = e.create("InSecond");
            e.create("Child", root)->addComponent<Marker>();
        });
    }
};

TEST_F(Scenes, SynchronousLoadTakesEffectAtTheEndOfTheFrame) {
    eng.loadSceneNow("First");
    EXPECT_EQ(eng.activeSceneName(), "First");
    EXPECT_EQ(Marker::awakes, 1);
    eng.frame(0.02f);
    EXPECT_EQ(Marker::starts, 1);
    ASSERT_TRUE(eng.loadScene("Second"));
    EXPECT_NE(eng.find("InFirst"), nullptr) << "nothing changes before the frame ends";
    eng.frame(0.02f);
    EXPECT_EQ(eng.find("InFirst"), nullptr);
    EXPECT_NE(eng.find("Child"), nullptr);
    EXPECT_EQ(eng.activeSceneName(), "Second");
    EXPECT_EQ(eng.activeSceneIndex(), 1);
    EXPECT_EQ(Marker::destroys, 1);
    EXPECT_EQ(Marker::awakes, 2);
    eng.frame(0.02f);
    EXPECT_EQ(Marker::starts, 2);
}

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentThenCompletes) {
    eng.loadSceneNow("First");
    auto op = eng.loadSceneAsync("Second");
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    eng.frame(0.02f);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(eng.activeSceneName(), "First");
    eng.frame(0.02f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(eng.activeSceneName(), "Second");
}

TEST_F(Scenes, ReloadByBuildIndexAndKeptObjectsSurvive) {
    eng.loadSceneNow("First");
    SceneObject* keeper = eng.create("Keeper");
    eng.create("KeeperChild", keeper);
    // Only the root is marked; KeeperChild is expected to survive through its parent.
    eng.keepAcrossLoads(keeper);
    // The reload makes a new object of the same name, so a Ref, which tests false once its object
    // is gone, tells the two instances apart.
    Ref<SceneObject> firstInstance = eng.find("InFirst");
    ASSERT_TRUE(eng.loadScene(eng.activeSceneIndex()));
    eng.frame(0.02f);
    EXPECT_FALSE(firstInstance);
    EXPECT_NE(eng.find("InFirst"), nullptr);
    EXPECT_NE(eng.find("Keeper"), nullptr);
    EXPECT_NE(eng.find("KeeperChild"), nullptr);
}

TEST_F(Scenes, UnknownSceneIsRefusedWithAnError) {
    LogCapture log;
    eng.loadSceneNow("First");
    EXPECT_FALSE(eng.loadScene("Nowhere"));
    // Two scenes are registered, with indices 0 and 1, so 7 is out of range; each refused call
    // logs one error.
    EXPECT_FALSE(eng.loadScene(7));
    eng.frame(0.02f);
    EXPECT_EQ(eng.activeSceneName(), "First");
    EXPECT_EQ(log.countLevel(LogLevel::Error), 2);
}

}  // namespace
