/*
 * Builds a complete gameplay scene in memory and gives tests helpers to start and inspect it. The
 * constructor only registers builders with the engine; the objects come into being when start()
 * loads the scene, which calls build() and, at its end, the test's author hook. One frame then
 * lets the controller start with the session values that start() put into GameManager. The lookup
 * helpers read the live scene by object name, so the names chosen in build() are part of what
 * tests depend on.
 */
#pragma once
#include <functional>
#include <string>

#include "SessionFixture.h"
#include "platform/Audio.h"
#include "platform/MiniMap.h"
#include "platform/UI.h"

namespace session_tests {

// A small gameplay scene built in code: a controller with its panels and labels, the sound
// objects, a mini-map, three buses (with controls and cameras) and two levels of two
// objectives each. Tests change the authoring in `author` before the scene starts.
struct GamePlayTest : SessionTest {
    // Assign this before calling start(), because build() reads it during the scene load. Left
    // empty, it is skipped and the default scene is used.
    std::function<void(engine::Engine&, game::GameController&)> author;

    GamePlayTest() {
        // The lambda keeps `this` and runs at each load of the scene, so a reload during a test
        // builds everything again and applies `author` again.
        eng.addScene("GamePlay", [this](engine::Engine& e) { build(e); });
        eng.addScene("MainMenu", [](engine::Engine& e) { e.create("MenuRoot"); });
    }

    static engine::SceneObject* point(engine::Engine& e, const std::string& name, glm::vec3 at, float yaw = 0.0f,
                                      engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = e.create(name, parent);
        o->transform().setPosition(at);
        o->transform().setEulerAngles({0.0f, yaw, 0.0f});
        return o;
    }

    static game::Level_Data level(engine::Engine& e, int n) {
        game::Level_Data l;
        const std::string tag = "Level" + std::to_string(n);
        l.LevelObject = e.create(tag);
        // Levels begin hidden, which also hides the markers parented to them below. A test can
        // therefore tell the chosen level from the other one by what is active.
        l.LevelObject->setActive(false);
        l.PrimaryPlayer.PlayerIndex = 0;
        // The position depends on the level number so that spawns can be told apart: level 1 gives
        // (10, 0, 5) and level 2 gives (20, 0, 5), both turned 90 degrees.
        l.PrimaryPlayer.SpawnPoint = point(e, tag + "Spawn", {10.0f * n, 0.0f, 5.0f}, 90.0f);
        for (int k = 1; k <= 2; ++k) {
            game::Objectives_Info o;
            o.FinishPoint = e.create(tag + "Marker" + std::to_string(k), l.LevelObject.get());
            o.Instruction = tag + " task " + std::to_string(k);
            l.Objectives.push_back(o);
        }
        return l;
    }

    void build(engine::Engine& e) {
        engine::SceneObject* host = e.create("GameController");
        host->setTag("GameController");
        auto* gc = host->addComponent<game::GameController>();
        gc->PreviousScene = game::Scenes::MainMenu;
        gc->NextScene = game::Scenes::GamePlay;
        game::Game_Dialogues& d = gc->Game_Elements;
        engine::SceneObject* canvas = e.create("Canvas");
        // Each pair binds a dialogue field to its object name. This loop has to come first, since
        // the lines after it use ReasonObject and Timer as parents.
        for (auto [field, name] : {std::pair{&d.LevelComplete, "LevelComplete"}, {&d.FinalComplete, "FinalComplete"},
                                   {&d.LevelFailed, "LevelFailed"}, {&d.ReasonObject, "ReasonObject"},
                                   {&d.GameExit, "GameExit"}, {&d.PauseMenu, "PauseMenu"},
                                   {&d.HelpScreen, "HelpScreen"}, {&d.LoadingScreen, "LoadingScreen"},
                                   {&d.Timer, "Timer"}})
            *field = e.create(name, canvas);
        d.ReasonObject->setActive(false);
        d.GameOverLogo = e.create("GameOverLogo", d.ReasonObject.get())->addComponent<engine::Image>();
        d.GameOverText = e.create("GameOverText", d.ReasonObject.get())->addComponent<engine::Text>();
        d.Timer_txt = e.create("Timer_txt", d.Timer.get())->addComponent<engine::Text>();
        d.InstructionText = e.create("InstructionText", canvas)->addComponent<engine::Text>();

        // Position and yaw are distinctive values, so a test can recognise anything placed at this
        // object.
        point(e, "SFXController", {1.0f, 2.0f, 3.0f}, 45.0f);
        gc->SFX_Elements.BGMusicLoops = {e.create("Music1"), e.create("Music2")};
        gc->SFX_Elements.LevelCompleteSFX.name = "win";
        gc->SFX_Elements.LevelFailedSFX.name = "fail";
        gc->SFX_Elements.CountDown = e.create("CountDownSound");
        gc->SFX_Elements.CountDown->setActive(false);

        e.create("MiniMap")->addComponent<engine::MiniMap>();
        for (int i = 0; i < 3; ++i) {
            game::Player_Attributes p;
            const std::string n = std::to_string(i);
            // Buses stand 10 units apart along z, at 0, -10 and -20, away from both level spawns.
            // A bus that was moved to a spawn is then easy to recognise.
            p.PlayerObject = point(e, "Bus" + n, {0.0f, 0.0f, -10.0f * i});
            p.PlayerControls = e.create("Controls" + n, canvas)->addComponent<engine::CanvasGroup>();
            p.camera = e.create("Camera" + n);
            gc->Players.push_back(p);
        }
        gc->Levels = {level(e, 1), level(e, 2)};
        // Runs last, when all fields are filled but the controller has not had its first frame, so
        // a test can change or clear any of them.
        if (author) author(e, *gc);
    }

    // Loads the gameplay scene and runs its first frame (the controller's start).
    game::GameController& start(int levelNumber = 1, int player = 1, int sessionStatus = 0) {
        // The session values go in before the load, because the controller starts during the frame
        // below. `levelNumber` and `player` count from 1.
        game::GameManager& gm = game::GameManager::Instance();
        gm.CurrentLevel = levelNumber;
        gm.CurrentPlayer = player;
        gm.SessionStatus = sessionStatus;
        eng.loadSceneNow("GamePlay");
        eng.frame(0.25f);
        return controller();
    }

    game::GameController& controller() {
        return *engine::require(eng.findObjectOfType<game::GameController>(), "GameController");
    }
    engine::SceneObject* obj(const std::string& name) { return eng.find(name); }
    bool active(const std::string& name) {
        // Goes through the full object list so that inactive objects are considered too. Objects
        // waiting for destruction are skipped, so a same-named replacement decides the result. A
        // missing name also gives false; use exists() to tell the two apart.
        for (engine::SceneObject* o : eng.allObjects())
            if (o->name() == name && !o->destroyPending()) return o->activeInHierarchy();
        return false;
    }
    bool exists(const std::string& name) {
        for (engine::SceneObject* o : eng.allObjects())
            if (o->name() == name && !o->destroyPending()) return true;
        return false;
    }
    // Every clip the effects player started.
    std::vector<std::string> jingles() {
        engine::SceneObject* fx = obj("FX_AudioSource");
        // No effects object means that no clip has been played yet, so the result is an empty list
        // and not a failure.
        return fx ? fx->getComponent<engine::AudioSource>()->history() : std::vector<std::string>{};
    }
};

}  // namespace session_tests
