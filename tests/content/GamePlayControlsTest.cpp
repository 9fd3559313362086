// The gameplay scene's buttons and hazards: the pause menu and its dialogues, the bus turning
// into the robot and back through the line buttons, and a level lost in the river.
#include <gtest/gtest.h>

#include "content/ContentFixture.h"
#include "platform/Rigidbody.h"
#include "platform/UI.h"
#include "session/GameManager.h"

using namespace engine;
using content_test::ContentScenes;
using game::GameManager;

namespace {

// GoogleTest builds the fixture anew for each test, so every test has its own engine, session and
// log capture.
struct InLevel : ::testing::Test {
    ContentScenes c;

    // Level 1 with the school bus, chosen on the selection screens; the engine started.
    void startLevelOne() {
        // Both choices are set before the load, so they are in place when the scene starts.
        GameManager::Instance().SessionStatus = 1;
        GameManager::Instance().CurrentPlayer = 2;
        c.eng.loadSceneNow("GamePlay");
        c.run(10);
        ASSERT_TRUE(c.press("SchoolBusControls/EngineButton"));
        c.runSeconds(1.0f);
    }
    // This and height() use the result of find unchecked, so the named object must be active when
    // they are called.
    float controlsAlpha(const char* name) const { return c.eng.find(name)->getComponent<CanvasGroup>()->alpha; }
    float height(const char* name) const { return c.eng.find(name)->transform().position().y; }
};

TEST_F(InLevel, PauseMenuAndItsDialogues) {
    startLevelOne();
    ASSERT_TRUE(c.press("PauseButton"));
    c.run(1);
    EXPECT_NE(c.shown("PauseMenu"), nullptr);
    // Time stands still from here until Resume, yet the buttons below must still work. The help
    // and exit dialogues are checked with no frame in between, so they have to open and close
    // within the click itself.
    EXPECT_EQ(c.eng.timeScale(), 0.0f);
    ASSERT_TRUE(c.press("HelpButton"));
    EXPECT_NE(c.shown("HelpScreen"), nullptr);
    ASSERT_TRUE(c.press("HelpOkButton"));
    EXPECT_EQ(c.shown("HelpScreen"), nullptr);
    ASSERT_TRUE(c.press("MenuButton"));
    EXPECT_NE(c.shown("GameExit"), nullptr);
    ASSERT_TRUE(c.press("ExitNoButton"));
    EXPECT_EQ(c.shown("GameExit"), nullptr);
    ASSERT_TRUE(c.press("ResumeButton"));
    c.run(1);
    EXPECT_EQ(c.shown("PauseMenu"), nullptr);
    EXPECT_EQ(c.eng.timeScale(), 1.0f);

    ASSERT_TRUE(c.press("PauseButton"));
    ASSERT_TRUE(c.press("MenuButton"));
    ASSERT_TRUE(c.press("ExitYesButton"));
    // The scene change is checked after two frames, not straight after the click.
    c.run(2);
    EXPECT_EQ(c.eng.activeSceneName(), "MainMenu");
    EXPECT_EQ(c.log.countLevel(LogLevel::Error), 0) << c.log.dump();
}

TEST_F(InLevel, TheBusTurnsIntoTheRobotFliesLandsAndTurnsBack) {
    startLevelOne();
    ASSERT_TRUE(c.press("SchoolBusControls/RobotButton"));
    // Checked before any frame runs: the press itself must move the bus down, show the morph
    // object and fade out the controls.
    EXPECT_FLOAT_EQ(height("SchoolBus"), -20.0f) << "the bus is hidden below the city";
    EXPECT_NE(c.shown("SchoolBusMorph"), nullptr);
    EXPECT_EQ(controlsAlpha("SchoolBusControls"), 0.0f);
    // 3.1 * 60 + 0.5 is cut to 186 frames. By then the morph object must have given way to the
    // robot.
    c.runSeconds(3.1f);
    ASSERT_NE(c.shown("SchoolRobot"), nullptr);
    EXPECT_EQ(c.shown("SchoolBusMorph"), nullptr);
    EXPECT_NE(c.shown("SchoolRobotCamera"), nullptr);
    EXPECT_NE(c.object("SchoolRobotControls/GroundJoystick"), nullptr);

    ASSERT_TRUE(c.press("SchoolRobotControls/FlyButton"));
    c.run(1);
    for (const char* shown : {"FlightJoystick", "UpButton", "DownButton", "LandButton"})
        EXPECT_NE(c.object(std::string("SchoolRobotControls/") + shown), nullptr) << shown;
    // object() gives null for a missing child as well as for an inactive one, so a misspelt name
    // would also pass here.
    for (const char* hidden : {"FlyButton", "GroundJoystick", "BusButton"})
        EXPECT_EQ(c.object(std::string("SchoolRobotControls/") + hidden), nullptr) << hidden;
    // Taken before the climb, this height is the reference for both the climb and the landing.
    const float ground = height("SchoolRobot");
    ASSERT_TRUE(c.press("SchoolRobotControls/UpButton"));
    c.runSeconds(1.5f);
    EXPECT_GT(height("SchoolRobot"), ground + 1.0f) << "a climb push lifts the robot";
    ASSERT_TRUE(c.press("SchoolRobotControls/DownButton"));
    c.run(2);
    // Two frames pass before the height is noted, then 30 more may shift it by at most 0.05. This
    // shows that the earlier climb has stopped.
    const float held = height("SchoolRobot");
    c.runSeconds(0.5f);
    EXPECT_NEAR(height("SchoolRobot"), held, 0.05f) << "the descend control holds the height";
    ASSERT_TRUE(c.press("SchoolRobotControls/LandButton"));
    c.runSeconds(3.0f);
    EXPECT_NEAR(height("SchoolRobot"), ground, 0.3f) << "landed";

    ASSERT_TRUE(c.press("SchoolRobotControls/BusButton"));
    c.runSeconds(4.5f);
    // The bus stood at -20 while hidden, so a height above 1 shows that it was really brought back
    // up.
    SceneObject* bus = c.eng.findWithTag("bus");
    ASSERT_NE(bus, nullptr);
    EXPECT_GT(bus->transform().position().y, 1.0f) << "the bus is back on the road";
    EXPECT_EQ(controlsAlpha("SchoolBusControls"), 1.0f);
    EXPECT_EQ(c.shown("SchoolRobotControls"), nullptr);
    EXPECT_NE(c.shown("SchoolBusCamera"), nullptr);
    EXPECT_EQ(c.log.countLevel(LogLevel::Error), 0) << c.log.dump();
}

// InLevel already derives from Test, so only the parameter interface is added. The parameter names
// the vehicle that goes into the water.
class IntoTheRiver : public InLevel, public ::testing::WithParamInterface<const char*> {};

TEST_P(IntoTheRiver, LosesTheLevelAndRetryStartsItAgain) {
    startLevelOne();
    SceneObject* vehicle = c.eng.findWithTag("bus");
    // The std::string makes this compare text; two const char pointers would compare addresses.
    if (std::string(GetParam()) == "Robot") {
        ASSERT_TRUE(c.press("SchoolBusControls/RobotButton"));
        c.runSeconds(3.1f);
        // Looked up again because the robot is a separate object, and the bus is now the hidden
        // one.
        vehicle = c.eng.findWithTag("Robot");
    }
    ASSERT_NE(vehicle, nullptr);
    vehicle->transform().setPosition({20.0f, 2.0f, 0.0f});  // over the water, between the bridges
    // 300 frames leave time for the fall and for the loss to be noticed.
    c.runSeconds(5.0f);
    EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
    EXPECT_NE(c.shown("LevelFailed"), nullptr);
    EXPECT_NE(c.shown("GameOverReason"), nullptr);
    EXPECT_EQ(c.eng.find("GameOverText")->getComponent<Text>()->text,
              "The time ran out, or your bus or robot went where it must not go.\nTry again!");
    EXPECT_EQ(c.eng.timeScale(), 0.0f);

    ASSERT_TRUE(c.press("RetryButton"));
    // After two frames the empty status, the three objectives and the running clock together show
    // a new start, not just a closed panel.
    c.run(2);
    EXPECT_EQ(c.shown("LevelFailed"), nullptr);
    EXPECT_EQ(GameManager::Instance().GameStatus, "");
    EXPECT_EQ(GameManager::Instance().Objectives, 3);
    EXPECT_EQ(c.eng.timeScale(), 1.0f);
    EXPECT_EQ(c.log.countLevel(LogLevel::Error), 0) << c.log.dump();
}

// The lambda ends each test's name with Bus or Robot instead of an index. GoogleTest needs these
// endings to be unique and made of letters, digits or underscores, so a new value must keep to
// that.
INSTANTIATE_TEST_SUITE_P(Vehicles, IntoTheRiver, ::testing::Values("Bus", "Robot"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
