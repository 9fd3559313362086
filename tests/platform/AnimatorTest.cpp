/*
 * Checks the animator's parameters, layer weights and cloning, and the two switches of the vehicle
 * controller. The animator tests share one helper that authors the same parameters and extra
 * layer, so the expected names, types and layer indices below all depend on it. Misuse is checked
 * through the captured log, since a bad name, type or index gives a warning and the test carries
 * on.
 */
#include <gtest/gtest.h>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/VehicleController.h"

using namespace engine;

namespace {

// The added layer gets index 1, because an animator already has a layer 0; that is why the tests
// expect a count of 2.
Animator* riderAnimator(Engine& eng) {
    auto* a = eng.create("Rider")->addComponent<Animator>();
    a->addParameter("Walk", AnimatorParameterType::Int);
    a->addParameter("Sit", AnimatorParameterType::Int);
    a->addParameter("Idle", AnimatorParameterType::Bool);
    a->addParameter("Speed", AnimatorParameterType::Float);
    a->addParameter("Jump", AnimatorParameterType::Trigger);
    a->addLayer("Seated");
    return a;
}

TEST(Animator, ParametersKeepTheirValuesByType) {
    Engine eng;
    LogCapture log;
    Animator* a = riderAnimator(eng);
    a->setInteger("Walk", 1);
    a->setInteger("Sit", 2);
    a->setBool("Idle", true);
    a->setFloat("Speed", 0.5f);
    a->setTrigger("Jump");
    EXPECT_EQ(a->getInteger("Walk"), 1);
    EXPECT_EQ(a->getInteger("Sit"), 2);
    EXPECT_TRUE(a->getBool("Idle"));
    EXPECT_FLOAT_EQ(a->getFloat("Speed"), 0.5f);
    // Consuming reports the trigger and clears it in one step, so the getTrigger that follows must
    // come after it and see false.
    EXPECT_TRUE(a->consumeTrigger("Jump"));
    EXPECT_FALSE(a->getTrigger("Jump"));
    EXPECT_EQ(log.countLevel(LogLevel::Warning), 0);
}

TEST(Animator, UnknownOrMistypedParameterWarnsAndChangesNothing) {
    Engine eng;
    LogCapture log;
    Animator* a = riderAnimator(eng);
    a->setInteger("Run", 2);
    EXPECT_TRUE(log.has(LogLevel::Warning, "Parameter 'Run' does not exist."));
    // The name exists but as an Int, so the call is refused with a different warning and Walk
    // stays at its starting 0.
    a->setBool("Walk", true);
    EXPECT_TRUE(log.has(LogLevel::Warning, "Parameter 'Walk' is a Int, not a Bool."));
    EXPECT_EQ(a->getInteger("Walk"), 0);
}

TEST(Animator, LayerWeightsAndRootMotion) {
    Engine eng;
    LogCapture log;
    Animator* a = riderAnimator(eng);
    ASSERT_EQ(a->layerCount(), 2);
    a->setLayerWeight(1, 0.48f);
    EXPECT_FLOAT_EQ(a->getLayerWeight(1), 0.48f);
    // Weights are limited to 1, so 1.04 is stored as 1.0. Layer 0 ignores the 0.2 set below and
    // stays at full weight.
    a->setLayerWeight(1, 1.04f);
    EXPECT_FLOAT_EQ(a->getLayerWeight(1), 1.0f);
    a->setLayerWeight(0, 0.2f);
    EXPECT_FLOAT_EQ(a->getLayerWeight(0), 1.0f);
    a->setLayerWeight(2, 1.0f);
    EXPECT_TRUE(log.has(LogLevel::Warning, "Invalid Layer Index '2'"));
    a->setApplyRootMotion(true);
    EXPECT_TRUE(a->applyRootMotion());
}

TEST(Animator, CloneStartsFromAuthoredDefaults) {
    Engine eng;
    Animator* a = riderAnimator(eng);
    // Changes the running value on the source only. The copy must have the parameters and layers
    // but read 0 for Walk, not 1.
    a->setInteger("Walk", 1);
    SceneObject* copy = eng.instantiate(&a->sceneObject(), glm::vec3(0), glm::quat(1, 0, 0, 0));
    Animator* b = copy->getComponent<Animator>();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->hasParameter("Sit", AnimatorParameterType::Int));
    EXPECT_EQ(b->getInteger("Walk"), 0);
    EXPECT_EQ(b->layerCount(), 2);
}

TEST(VehicleController, FlagsAreAuthoredAndSwitchable) {
    Engine eng;
    auto* v = eng.create("Bus")->addComponent<VehicleController>();
    v->setEngineRunning(false);
    v->setCanControl(false);
    EXPECT_FALSE(v->engineRunning());
    EXPECT_FALSE(v->canControl());
    v->setEngineRunning(true);
    EXPECT_TRUE(v->engineRunning());
}

}  // namespace
