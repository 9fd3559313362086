/*
 * Feeds a complete gameplay level, written as scene JSON, through the scene loader and starts it.
 * The first test compares the loaded fields with the JSON text and then checks what the controller
 * did with them in its first frame. The second retries the level to show that session set-up
 * happens once and survives the reload. Both use the same text, in which short ids such as "spawn"
 * link the objects, so changing an id means changing each field that refers to it.
 */
#include "SessionFixture.h"
#include "platform/MiniMap.h"
#include "platform/SceneFile.h"
#include "platform/UI.h"

using namespace game;
using engine::LogLevel;

namespace session_tests {
namespace {

// A whole gameplay level as the scene files author it: every record kind, enumeration, list,
// reference and asset field of the controller goes through the loader.
const char* kGamePlay = R"({
  "objects": [
    { "id": "gc", "name": "GameController", "tag": "GameController", "components": [ { "type": "GameController", "fields": {
        "PreviousScene": "MainMenu", "NextScene": "GamePlay", "PlayableLevels": 6, "ReasonBased": true,
        "GameWinDelay": 1.5, "GameLooseDelay": 0.5,
        "Players": [ { "PlayerObject": "bus", "PlayerControls": "controls", "camera": "cam" } ],
        "Game_Elements": { "LevelComplete": "panel", "FinalComplete": "panel", "LevelFailed": "panel", "ReasonObject": "panel",
                           "GameOverLogo": "logo", "GameOverText": "label", "GameExit": "panel", "PauseMenu": "panel",
                           "HelpScreen": "panel", "LoadingScreen": "panel", "Timer": "panel", "Timer_txt": "label",
                           "InstructionText": "label" },
        "SFX_Elements": { "BGMusicLoops": ["music"], "LevelCompleteSFX": "win", "LevelFailedSFX": "fail", "CountDown": "music" },
        "States": [ { "Icon": "clock", "Reason": "Time is up" } ],
        "Levels": [ { "LevelObject": "level1", "PrimaryPlayer": { "PlayerIndex": 0, "SpawnPoint": "spawn" },
                      "EnableSecondarySpawns": false, "SecondaryPlayers": [],
                      "Items": [ { "Item": "cone", "SpawnPoint": "spawn" } ],
                      "Objectives": [ { "FinishPoint": "marker", "Instruction": "Pick up the riders\nat the harbour" },
                                      { "FinishPoint": null, "Instruction": "Drive them home" } ],
                      "isTimeBased": true, "Minutes": 2, "Seconds": 30, "GiveReward": true,
                      "RewardLevels": [ { "MinTime": 1, "MaxTime": 100, "RewardInfo": [ { "RewardType": "Other", "RewardAmount": 7 } ] } ],
                      "spawnPoint": [ { "howMany": 2, "startposition": ["spawn", "marker"] } ],
                      "finishPoint": [ { "howMany": 2, "finalPoition": "spawn" } ] } ] } } ] },
    { "id": "ads", "name": "AdManager", "components": [ { "type": "AdManager", "fields": {
        "Android_arrayOfBannerID": ["banner-1"], "Android_arrayOfInterstitialID": ["inter-1", "inter-2"],
        "Android_arrayOfRewardedVideoID": [] } } ] },
    { "id": "sfx", "name": "SFXController" },
    { "id": "map", "name": "MiniMap", "components": [ { "type": "MiniMap" } ] },
    { "id": "panel", "name": "Panel" },
    { "id": "logo", "name": "Logo", "components": [ { "type": "Image" } ] },
    { "id": "label", "name": "Label", "components": [ { "type": "Text" } ] },
    { "id": "music", "name": "Music" },
    { "id": "bus", "name": "Bus" },
    { "id": "controls", "name": "Controls", "components": [ { "type": "CanvasGroup" } ] },
    { "id": "cam", "name": "Camera" },
    { "id": "level1", "name": "Level1", "active": false },
    { "id": "marker", "name": "Marker", "parent": "level1" },
    { "id": "cone", "name": "Cone" },
    { "id": "spawn", "name": "Spawn", "transform": { "position": [5, 0, 9], "rotation": [0, 180, 0] } }
  ]
})";

using SessionSceneFile = SessionTest;

TEST_F(SessionSceneFile, AnAuthoredLevelLoadsAndStarts) {
    // The scene is registered as a builder that parses the text, so each load of "GamePlay"
    // creates its objects anew from the same JSON.
    eng.addScene("GamePlay", [](engine::Engine& e) { engine::loadSceneText(e, kGamePlay, "GamePlay.json"); });
    eng.loadSceneNow("GamePlay");
    // Loading only creates the objects. This frame lets the components start, and the checks from
    // the timer label onwards depend on it.
    eng.frame(0.1f);
    // Loader problems are logged as errors. Stopping here prints them, where the lines below would
    // dereference a controller that may not exist.
    ASSERT_EQ(log.countLevel(LogLevel::Error), 0) << log.dump();
    GameController& gc = *eng.findObjectOfType<GameController>();
    EXPECT_EQ(gc.PreviousScene, Scenes::MainMenu);
    // 1.5 has an exact binary form, so plain equality is enough and no tolerance is needed.
    EXPECT_EQ(gc.GameWinDelay, 1.5f);
    const Level_Data& l = gc.Levels.at(0);
    // Inside the raw string the \n is two characters, a JSON escape. The parser turns it into the
    // real line break expected here.
    EXPECT_EQ(l.Objectives.at(0).Instruction, "Pick up the riders\nat the harbour");
    EXPECT_EQ(l.RewardLevels.at(0).RewardInfo.at(0).RewardType, RewardTypes::Other);
    EXPECT_EQ(l.spawnPoint.at(0).startposition.size(), 2u);
    // The id "spawn" has to resolve to the very object in the scene, not to a copy, hence the
    // pointer comparison.
    EXPECT_EQ(l.finishPoint.at(0).finalPoition.get(), eng.find("Spawn"));
    EXPECT_EQ(gc.SFX_Elements.LevelFailedSFX.name, "fail");
    EXPECT_EQ(gc.States.at(0).Icon.name, "clock");

    // The level is authored with 2 minutes 30 seconds, or 150 s. After the first 0.1 s frame the
    // label already shows 149 s, as 02:29.
    EXPECT_EQ(gc.Game_Elements.Timer_txt->text, "02:29");
    // The bus has no transform in the JSON, so this position can only come from the level's
    // SpawnPoint. The same holds for the cone, which is placed as an item.
    EXPECT_EQ(eng.find("Bus")->transform().position(), glm::vec3(5, 0, 9));
    EXPECT_EQ(eng.find("Cone")->transform().position(), glm::vec3(5, 0, 9));
    // The marker is a child of a level authored as inactive, so this holds only after the
    // controller has switched the level on.
    EXPECT_TRUE(eng.find("Marker")->activeInHierarchy());
    EXPECT_EQ(engine::MiniMap::find()->target(), eng.find("Bus"));
    // Both authored objectives are counted, including the second one, whose FinishPoint is null.
    EXPECT_EQ(GameManager::Instance().Objectives, 2);

    // The lists are static members of AdManager, so they are read without an instance. The count
    // below shows that the manager started the SDK once.
    EXPECT_EQ(AdManager::arrayOfInterstitialID, (std::vector<std::string>{"inter-1", "inter-2"}));
    EXPECT_EQ(sdk->initializeCalls(), 1);
}

TEST_F(SessionSceneFile, TheSessionStartsOncePerProcess) {
    eng.addScene("GamePlay", [](engine::Engine& e) { engine::loadSceneText(e, kGamePlay, "GamePlay.json"); });
    eng.loadSceneNow("GamePlay");
    eng.frame(0.1f);
    EXPECT_EQ(count(LogLevel::Info, "New Game Creation Successful --> " + app.path("SavedGame.json")), 1);
    // Any value other than the initial 0 would do; it marks the session so that a reset during the
    // retry would show.
    GameManager::Instance().SessionStatus = 1;
    eng.findObjectOfType<GameController>()->RetryLevel();
    // Two frames give the retry time to change the scene and then let the new controller start.
    eng.frame(0.1f);
    eng.frame(0.1f);
    // Both the creation and the load message name the file. The single match is the creation
    // counted above, so the retry neither loaded nor created a game.
    EXPECT_EQ(log.countContaining(LogLevel::Info, "SavedGame.json"), 1) << "no second load or save";
    EXPECT_TRUE(GameManager::Instance().Initialized);
    EXPECT_EQ(GameManager::Instance().SessionStatus, 1);
}

}  // namespace
}  // namespace session_tests
