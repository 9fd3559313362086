// The bus selection and level selection scenes, played from the splash screen to a level.
#include <gtest/gtest.h>

#include <memory>

#include "content/ContentFixture.h"
#include "platform/UI.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

using namespace engine;
using content_test::ContentScenes;
using game::GameManager;

namespace {

// GoogleTest builds a new fixture for each TEST_F, so each walk through the screens begins with
// its own ContentScenes.
struct Selection : ::testing::Test {
    ContentScenes c;

    // Runs until `scene` is the active one (asynchronous loads take a few frames).
    bool reach(const std::string& scene, int frames = 120) {
        // Stops at the first frame on which the scene is active, or gives up after `frames`. The
        // extra frame afterwards lets the new scene run once before a test looks at it, and the
        // result is read after that frame, so a scene that moves straight on counts as not
        // reached.
        for (int i = 0; i < frames && c.eng.activeSceneName() != scene; ++i) c.run(1);
        c.run(1);
        return c.eng.activeSceneName() == scene;
    }
    std::string text(const std::string& name) const { return c.eng.find(name)->getComponent<Text>()->text; }
    // False both for a button that is not there and for one that is there but locked; where the
    // difference matters, a test checks the object as well.
    bool open(const std::string& button) const {
        SceneObject* o = c.object(button);
        return o && o->getComponent<Button>()->interactable;
    }
    // A session that has won `levels` levels in a row.
    void progress(int levels) {
        // The session has to be initialised first, because the record edited here is a copy of the
        // live one and replaces it at the end.
        game::InitializeGame();
        auto save = std::make_shared<game::SaveData>(*game::SaveData::Instance);
        save->Level = levels + 1;
        // Winning a level opens the one after it, hence `<=`: with levels = 4 the flags 0 to 4 are
        // cleared and Level becomes 5. The bound of 18 keeps the index inside the list when the
        // last level has been won.
        for (int k = 0; k <= levels && k < 18; ++k) save->Locked[static_cast<std::size_t>(k)] = false;
        game::SaveData::Instance = save;
    }
};

TEST_F(Selection, FromTheSplashScreenToTheFirstSchoolLevel) {
    c.eng.loadSceneNow("SplashScreen");
    ASSERT_TRUE(reach("MainMenu", 240));
    ASSERT_TRUE(c.press("PlayButton"));
    ASSERT_TRUE(reach("PlayerSelection"));

    // The screen opens on the school bus; the other two wait for progress.
    EXPECT_NE(c.shown("SchoolBusDisplay"), nullptr);
    EXPECT_EQ(c.shown("OfficeBusDisplay"), nullptr);
    EXPECT_EQ(text("InfoText"), "");
    EXPECT_TRUE(open("PlayButton"));
    EXPECT_FLOAT_EQ(c.eng.find("SpeedBar")->getComponent<Image>()->fillAmount(), 0.6f);
    // The buses stand in the order office, school, passenger, so one step back from the school bus
    // reaches the first.
    ASSERT_TRUE(c.press("PrevButton"));
    EXPECT_NE(c.shown("OfficeBusDisplay"), nullptr);
    EXPECT_EQ(text("InfoText"), "Win two levels to unlock the office bus.");
    EXPECT_FALSE(c.press("PlayButton")) << "a locked bus cannot be played";
    EXPECT_EQ(c.shown("PrevButton"), nullptr) << "the first bus";
    ASSERT_TRUE(c.press("NextButton"));
    // Two steps, since the walk is at the office bus: the first returns to the school bus, the
    // second reaches the passenger bus.
    ASSERT_TRUE(c.press("NextButton"));
    EXPECT_NE(c.shown("PassengerBusDisplay"), nullptr);
    EXPECT_EQ(text("InfoText"), "Win four levels to unlock the passenger bus.");
    EXPECT_EQ(c.shown("NextButton"), nullptr) << "the last bus";
    // Back to the school bus, the one that is unlocked in a new session, so that Play is accepted.
    ASSERT_TRUE(c.press("PrevButton"));
    ASSERT_TRUE(c.press("PlayButton"));
    // Looked for before reach() runs the frames that bring in the next scene.
    EXPECT_NE(c.shown("LoadingScreen"), nullptr);
    ASSERT_TRUE(reach("LevelSelection"));
    // Buses are numbered from 1 in their display order, so the school bus is 2.
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 2);

    // The school line's panel: its first level open, the others closed behind their badges.
    EXPECT_NE(c.shown("SchoolLineLevels"), nullptr);
    EXPECT_EQ(c.shown("OfficeLineLevels"), nullptr);
    EXPECT_EQ(c.shown("PassengerLineLevels"), nullptr);
    EXPECT_NE(c.shown("SchoolLineBanner"), nullptr);
    EXPECT_EQ(c.shown("OfficeLineBanner"), nullptr);
    EXPECT_TRUE(open("Level1Button"));
    EXPECT_EQ(c.object("Level1Button/LockBadge"), nullptr);
    for (int n = 2; n <= 6; ++n) {
        EXPECT_FALSE(open("Level" + std::to_string(n) + "Button")) << n;
        EXPECT_NE(c.object("Level" + std::to_string(n) + "Button/LockBadge"), nullptr) << n;
    }
    ASSERT_TRUE(c.press("SkipButton"));
    EXPECT_EQ(c.shown("DialogueBox"), nullptr);
    ASSERT_TRUE(c.press("Level1Button"));
    ASSERT_TRUE(reach("GamePlay"));
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 1);
    EXPECT_EQ(GameManager::Instance().SessionStatus, 1);
    ASSERT_NE(c.eng.findWithTag("bus"), nullptr);
    EXPECT_EQ(c.eng.findWithTag("bus")->name(), "SchoolBus");
    EXPECT_EQ(c.log.countLevel(LogLevel::Error), 0) << c.log.dump();
}

TEST_F(Selection, ProgressOpensTheOtherBusesAndTheirLevels) {
    progress(4);  // levels 1 to 4 won
    c.eng.loadSceneNow("PlayerSelection");
    c.run(1);
    ASSERT_TRUE(c.press("NextButton"));
    EXPECT_EQ(text("InfoText"), "") << "the passenger bus needs four won levels";
    ASSERT_TRUE(c.press("PlayButton"));
    ASSERT_TRUE(reach("LevelSelection"));
    EXPECT_NE(c.shown("PassengerLineLevels"), nullptr);
    // The lock flags count places within a line, not level numbers: the five flags cleared by
    // progress(4) open 13 to 17, the first five of this line's six, and 18 stays closed.
    for (int n = 13; n <= 18; ++n) EXPECT_EQ(open("Level" + std::to_string(n) + "Button"), n <= 17) << n;
    ASSERT_TRUE(c.press("Level15Button"));
    ASSERT_TRUE(reach("GamePlay"));
    EXPECT_EQ(c.eng.findWithTag("bus")->name(), "PassengerBus");
    // The level keeps its number across the whole game: the third button of this line starts 15,
    // not 3.
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 15);
}

TEST_F(Selection, BackButtonsStepTowardsTheMainMenu) {
    // Loading this scene directly shows that the way back does not depend on having come through
    // the earlier screens.
    c.eng.loadSceneNow("LevelSelection");
    c.run(1);
    ASSERT_TRUE(c.press("BackButton"));
    ASSERT_TRUE(reach("PlayerSelection"));
    ASSERT_TRUE(c.press("BackButton"));
    ASSERT_TRUE(reach("MainMenu"));
}

}  // namespace
