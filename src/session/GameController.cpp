/*
 * Runs one level from setup to result. start() copies the chosen level and bus from the session,
 * resets the scene, places the buses, opens the level and starts the clock. From then on the
 * session's objective count and status drive it: OnLevelCheck() moves to the next objective or
 * ends the level, and GameTimer() reports a loss when time runs out. Both endings go through
 * OnLevelStatus(), which shows the result and freezes the game. Level numbers count from 1, while
 * the lists count from 0.
 */
#include "session/GameController.h"

#include <cmath>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/MiniMap.h"
#include "platform/UI.h"
#include "session/AdManager.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

namespace game {

using engine::Log;

namespace {
// At least two digits, the sign in front: 5 -> "05", -1 -> "-01".
std::string twoDigits(int v) {
    // Widening before negating keeps the smallest int from overflowing.
    std::string s = std::to_string(v < 0 ? -static_cast<long long>(v) : v);
    if (s.size() < 2) s = std::string(2 - s.size(), '0') + s;
    return v < 0 ? "-" + s : s;
}

// Hides a control group without deactivating its object. All three values change together so that
// invisible controls neither react to touches nor block them.
void setControlsShown(engine::CanvasGroup& group, bool shown) {
    group.alpha = shown ? 1.0f : 0.0f;
    group.interactable = shown;
    group.blocksRaycasts = shown;
}
}  // namespace

void GameController::describe(engine::FieldVisitor& v) {
    FIELD(v, PreviousScene);
    FIELD(v, NextScene);
    FIELD(v, Players);
    FIELD(v, Game_Elements);
    FIELD(v, SFX_Elements);
    FIELD(v, PlayableLevels);
    FIELD(v, Levels);
    FIELD(v, ReasonBased);
    FIELD(v, States);
    FIELD(v, GameWinDelay);
    FIELD(v, GameLooseDelay);
    FIELD(v, StartLevel);
    FIELD(v, StartPlayer);
    FIELD(v, ObjectivesLeft);
    FIELD(v, LevelTime);
}

// An action carries one argument, read as a number or a flag depending on the method.
// DeactivatePlayer ignores its index, so a plain 0 is passed for it.
bool GameController::callAction(const std::string& method, const engine::ActionArg& arg) {
    if (method == "PauseGame") PauseGame();
    else if (method == "ResumeGame") ResumeGame();
    else if (method == "RetryLevel") RetryLevel();
    else if (method == "NextLevel") NextLevel();
    else if (method == "MainMenu") MainMenu();
    else if (method == "ShowAds") ShowAds(arg.i);
    else if (method == "ActivatePlayer") ActivatePlayer(arg.i);
    else if (method == "DeactivatePlayer") DeactivatePlayer(0, arg.b);
    else if (method == "SwitchControls") SwitchControls();
    else return false;
    return true;
}

// Level 1 is entry 0; a number outside the list gives null, which callers must check. The pointer
// refers into Levels, so the list must not be resized while it is in use.
Level_Data* GameController::currentLevelData() {
    const int i = currentLevel - 1;
    if (i < 0 || i >= static_cast<int>(Levels.size())) return nullptr;
    return &Levels[static_cast<std::size_t>(i)];
}

void GameController::start() {
    GameManager& gm = GameManager::Instance();
    engine::Engine& eng = sceneObject().engine();
    // A "Loose" status left from an earlier attempt would stop the clock and make OnLevelCheck()
    // treat the new run as lost.
    gm.GameStatus.clear();
    // The result panels and the pause menu leave the time scale at 0, and a scene loaded from
    // there must run again.
    eng.setTimeScale(1.0f);
    eng.setAudioPaused(false);

    currentLevel = StartLevel = gm.CurrentLevel;
    currentPlayer = StartPlayer = gm.CurrentPlayer;

    Level_Data* level = currentLevelData();
    if (!level) {
        // Without the level's record there is nothing to set up; the session still starts.
        if (!gm.Initialized) InitializeGame();
        Log::error("Level->" + std::to_string(currentLevel) + " has not been defined in the inspector !");
        return;
    }
    if (level->isTimeBased) {
        isTimerEnabled = true;
        Game_Elements.Timer->setActive(true);
    } else {
        isTimerEnabled = false;
        Game_Elements.Timer->setActive(false);
    }
    if (!gm.Initialized) InitializeGame();
    // The order matters from here. InitializeLevel() switches every bus, camera and finish marker
    // off, so it must precede SpawnPlayers() and ActivateFinishPoint(), which switch the needed
    // ones on. ActivateLevel() sets the objective count and the time that the clock reads, so the
    // clock starts last.
    InitializeLevel();
    InitializeAudio("FX_AudioSource");
    FX_AudioSource = eng.find("FX_AudioSource");
    SpawnPlayers();
    ActivateLevel();
    if (!level->Objectives.empty()) ActivateFinishPoint();
    if (isTimerEnabled) invokeRepeating([this] { GameTimer(); }, 0.0f, 1.0f, "GameTimer");
}

void GameController::InitializeGame() { game::InitializeGame(); }

void GameController::InitializeLevel() {
    sceneObject().engine().setTimeScale(1.0f);
    Game_Elements.LevelComplete->setActive(false);
    Game_Elements.FinalComplete->setActive(false);
    Game_Elements.LevelFailed->setActive(false);
    Game_Elements.GameExit->setActive(false);
    Game_Elements.LoadingScreen->setActive(false);
    Game_Elements.PauseMenu->setActive(false);
    Game_Elements.HelpScreen->setActive(false);

    if (Players.empty()) {
        Log::error("no players have been assigned in the inspector !");
    } else {
        for (Player_Attributes& p : Players) {
            p.PlayerObject->setActive(false);
            setControlsShown(*p.PlayerControls, false);
            p.camera->setActive(false);
        }
    }

    Level_Data* level = currentLevelData();
    if (!level) return;
    if (!level->Objectives.empty()) {
        // A finish marker is optional and skipped when unset; a missing instruction only logs a
        // warning, with the objective counted from 1.
        for (std::size_t i = 0; i < level->Objectives.size(); ++i) {
            Objectives_Info& o = level->Objectives[i];
            if (SceneObject* marker = o.FinishPoint.get()) marker->setActive(false);
            if (o.Instruction.empty())
                Log::warning("Please write insctruction for Level->" + std::to_string(GameManager::Instance().CurrentLevel) +
                             " Objective->" + std::to_string(i + 1) + " in the inspector !");
        }
    } else {
        Log::error("No Objectives have been defined in the inspector !");
    }
    for (ItemSpawner& item : level->Items) SetPlayerPosition(item.Item.get(), item.SpawnPoint.get());
    if (level->GiveReward && level->RewardLevels.empty()) Log::error("No Rewards have been defined in the inspector !");
}

void GameController::InitializeAudio(const std::string& name) {
    engine::Engine& eng = sceneObject().engine();
    AudioSource_Parent = eng.find("SFXController");
    SceneObject* parent = AudioSource_Parent.require();
    // This adds a separate source for one-shot sounds, which start() then looks up by the same
    // name and OnLevelCheck() uses for the win and loss sounds.
    SceneObject* player = eng.create(name);
    player->transform().setPositionAndRotation(parent->transform().position(), parent->transform().rotation());
    player->setParent(parent);
    player->addComponent<engine::AudioSource>()->priority = 128;
}

void GameController::SpawnPlayers() {
    if (Players.empty()) return;
    Level_Data* level = currentLevelData();
    if (!level) return;
    const int count = static_cast<int>(Players.size());
    // At this point currentPlayer still counts from 1, so bus 1 is entry 0. A bad number ends the
    // method before any secondary bus is placed.
    if (currentPlayer - 1 >= count || currentPlayer - 1 < 0) {
        Log::error("Player->" + std::to_string(currentPlayer) + " has not been assigned in the inspector !");
        return;
    }
    const int p = level->PrimaryPlayer.PlayerIndex;
    if (p < 0 || p >= count) {
        Log::error("Player at Index->" + std::to_string(p) + " has not been assigned in the inspector !");
    } else if (GameManager::Instance().SessionStatus == 1) {
        const int chosen = currentPlayer - 1;
        SetPlayerPosition(Players[static_cast<std::size_t>(chosen)].PlayerObject.get(), level->PrimaryPlayer.SpawnPoint.get());
        SwitchPlayer(chosen, true);
    } else {
        SetPlayerPosition(Players[static_cast<std::size_t>(p)].PlayerObject.get(), level->PrimaryPlayer.SpawnPoint.get());
        SwitchPlayer(p, true);
    }

    if (!level->EnableSecondarySpawns) return;
    if (level->SecondaryPlayers.empty()) {
        Log::warning("You have not specified any secondary players for Level->" + std::to_string(currentLevel));
        return;
    }
    // Secondary buses are only moved to their spawn points here. A bad or repeated index is logged
    // and the remaining ones are still handled.
    for (PlayerSpawn& s : level->SecondaryPlayers) {
        const int q = s.PlayerIndex;
        if (q == p)
            Log::error("Secondary player at Index->" + std::to_string(q) + " already specified as primary !");
        else if (q < 0 || q >= count)
            Log::error("Player at Index->" + std::to_string(q) + " has not been assigned in the inspector !");
        else
            SetPlayerPosition(Players[static_cast<std::size_t>(q)].PlayerObject.get(), s.SpawnPoint.get());
    }
}

void GameController::ActivateLevel() {
    engine::Engine& eng = sceneObject().engine();
    for (std::size_t i = 0; i < Levels.size(); ++i) {
        Level_Data& l = Levels[i];
        // Only the current level's object and spawn point survive. The other entries stay in
        // Levels, so its indices still match level numbers, but their objects must not be used any
        // more.
        if (static_cast<int>(i) == currentLevel - 1) {
            l.LevelObject->setActive(true);
        } else {
            eng.destroy(l.PrimaryPlayer.SpawnPoint.require());
            eng.destroy(l.LevelObject.require());
        }
    }
    Level_Data* level = currentLevelData();
    if (!level) return;
    GameManager::Instance().Objectives = ObjectivesLeft = static_cast<int>(level->Objectives.size());
    // 2 minutes and 30 seconds give 150.
    LevelTime = static_cast<float>(level->Seconds + level->Minutes * 60);
}

// FinishCount is the number of instructions shown so far, one ahead of the active marker's index.
// With three objectives, the first call lights marker 0 and counts 1; the second swaps marker 0
// for 1, the third swaps 1 for 2, and a fourth switches marker 2 off and stops.
void GameController::ActivateFinishPoint() {
    Level_Data* level = currentLevelData();
    if (!level) return;
    auto& objectives = level->Objectives;
    const int n = static_cast<int>(objectives.size());
    if (FinishCount == 0) {
        if (n == 0) return;
        if (SceneObject* m = objectives[0].FinishPoint.get()) m->setActive(true);
        ShowInstruction();
        return;
    }
    if (FinishCount - 1 < n)
        if (SceneObject* m = objectives[static_cast<std::size_t>(FinishCount - 1)].FinishPoint.get()) m->setActive(false);
    if (FinishCount >= n) return;
    if (SceneObject* m = objectives[static_cast<std::size_t>(FinishCount)].FinishPoint.get()) m->setActive(true);
    ShowInstruction();
}

void GameController::ShowInstruction() {
    Level_Data* level = currentLevelData();
    if (!level || FinishCount < 0 || FinishCount >= static_cast<int>(level->Objectives.size())) return;
    Game_Elements.InstructionText->setText(level->Objectives[static_cast<std::size_t>(FinishCount)].Instruction);
    // This step is what moves the objectives forward, so ActivateFinishPoint() must light the
    // marker before calling here.
    FinishCount += 1;
}

// Copies position and rotation, and also serves the level's items, not only buses.
void GameController::SetPlayerPosition(SceneObject* Player, SceneObject* Position) {
    engine::Transform& from = engine::require(Position, "Position")->transform();
    engine::require(Player, "Player")->transform().setPositionAndRotation(from.position(), from.rotation());
}

void GameController::SwitchPlayer(int PlayerIndex, bool isActive) {
    if (PlayerIndex > static_cast<int>(Players.size()) - 1 || PlayerIndex < 0) {
        Log::error("Player at index-> " + std::to_string(PlayerIndex) + " does not exist !");
        return;
    }
    // The old bus must be switched off now, because ActivatePlayer() overwrites PlayerMain with
    // the new one.
    if (SceneObject* main = PlayerMain.get(); main && isActive) main->setActive(false);
    // From here on currentPlayer is an index from 0, no longer the number from 1 that start()
    // stored. SwitchControls() compares against it, so it is set first.
    currentPlayer = PlayerIndex;
    SwitchControls();
    ActivatePlayer(currentPlayer);
}

void GameController::SwitchControls() {
    for (std::size_t i = 0; i < Players.size(); ++i) {
        Player_Attributes& p = Players[i];
        if (static_cast<int>(i) == currentPlayer) {
            p.PlayerObject->setActive(true);
            setControlsShown(*p.PlayerControls, true);
            p.camera->setActive(true);
        } else {
            setControlsShown(*p.PlayerControls, false);
        }
    }
}

void GameController::ActivatePlayer(int PlayerIndex) {
    if (PlayerIndex < 0 || PlayerIndex >= static_cast<int>(Players.size())) {
        Log::error("Player at index-> " + std::to_string(PlayerIndex) + " does not exist !");
        return;
    }
    PlayerMain = Players[static_cast<std::size_t>(PlayerIndex)].PlayerObject;
    // The mini-map follows one target, so it must be pointed at the new bus on every change.
    engine::require(engine::MiniMap::find(sceneObject().engine()), "mini-map overlay")->SetTarget(PlayerMain.get());
    // This method is also a button action of its own, so it cannot rely on SwitchControls() having
    // activated the bus.
    PlayerMain->setActive(true);
}

void GameController::DeactivatePlayer(int, bool isActive) {
    if (isActive) PlayerMain->setActive(false);
}

void GameController::GameTimer() {
    if (TimerPaused) return;
    GameManager& gm = GameManager::Instance();
    // The clock only falls while the level is undecided. The first tick already takes a second
    // off, so a level of 1:30 first displays 01:29.
    if (LevelTime >= 0.0f && gm.GameStatus != "Loose" && gm.Objectives >= 1) LevelTime -= 1.0f;
    const int s = static_cast<int>(LevelTime);
    // 75 seconds give 1 and 15, shown as 01:15.
    minutes = s / 60;
    seconds = s % 60;
    time = twoDigits(minutes) + ":" + twoDigits(seconds);
    Game_Elements.Timer_txt->setText(time);
    // The last fifteen seconds turn the text red and sound the countdown, unless the objectives
    // are already done.
    if (LevelTime > 0.0f && LevelTime <= 15.0f) {
        Game_Elements.Timer_txt->setColor(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
        SFX_Elements.CountDown->setActive(true);
        if (gm.Objectives <= 0) SFX_Elements.CountDown->setActive(false);
    } else if (LevelTime == 0.0f && gm.GameStatus != "Loose" && gm.Objectives >= 1) {
        // Comparing a float with exactly zero works because the time starts as a whole number and
        // falls by exactly 1.
        SFX_Elements.CountDown->setActive(false);
        gm.GameLoose(0);
    }
}

// Decides from the session's objective count and status. With objectives left, the level either
// moves to the next one or, if lost, fails with the given reason; with none left it is completed.
void GameController::OnLevelCheck(int reasonIndex) {
    GameManager& gm = GameManager::Instance();
    const int n = gm.Objectives;
    const bool lost = gm.GameStatus == "Loose";
    ObjectivesLeft = n;
    Level_Data* level = currentLevelData();
    const bool hasObjectives = level && !level->Objectives.empty();
    if (n >= 1 && !lost) {
        if (hasObjectives)
            ActivateFinishPoint();
        else
            Log::warning("No Objectives have been defined in the inspector !");
    } else if (n != 0 && lost) {
        DisableAudio();
        if (ReasonBased) SetGameOverReason(reasonIndex);
        engine::require(FX_AudioSource->getComponent<engine::AudioSource>(), "FX_AudioSource")
            ->playOneShot(SFX_Elements.LevelFailedSFX);
        startSequence(OnLevelStatus());
    } else if (n == 0) {
        // FinishCount has already passed the last objective, so this call only switches its marker
        // off.
        if (hasObjectives)
            ActivateFinishPoint();
        else
            Log::warning("No Objectives have been defined in the inspector !");
        // With no objectives left the clock no longer falls, so the reward is worked out from the
        // time remaining at the finish.
        if (level && level->GiveReward) GiveRewards();
        DisableAudio();
        engine::require(FX_AudioSource->getComponent<engine::AudioSource>(), "FX_AudioSource")
            ->playOneShot(SFX_Elements.LevelCompleteSFX);
        startSequence(OnLevelStatus());
    }
}

void GameController::SetGameOverReason(int reasonIndex) {
    if (!States.empty() && reasonIndex >= 0 && reasonIndex < static_cast<int>(States.size())) {
        const GameOver& reason = States[static_cast<std::size_t>(reasonIndex)];
        Game_Elements.ReasonObject->setActive(true);
        Game_Elements.GameOverLogo->sprite = reason.Icon;
        Game_Elements.GameOverText->setText(reason.Reason);
    } else {
        Log::error("Game over reason for index " + std::to_string(reasonIndex) + " does not exist !");
    }
}

void GameController::GiveRewards() {
    Level_Data* level = currentLevelData();
    // The first band decides how many rewards there are and of which types; the band matching the
    // remaining time supplies the amounts.
    const std::size_t r = (level && !level->RewardLevels.empty()) ? level->RewardLevels[0].RewardInfo.size() : 0;
    if (r == 0) {
        Log::error("No rewards have been defined in the inspector !");
        return;
    }
    for (std::size_t i = 0; i < r; ++i) {
        const RewardTypes type = level->RewardLevels[0].RewardInfo[i].RewardType;
        const char* typeName = engine::EnumTraits<RewardTypes>::info().nameOf(static_cast<int>(type));
        if (type != RewardTypes::Coins && type != RewardTypes::Other) continue;
        Rewardamount = CalculateRewardAmount(static_cast<int>(i));
        Log::info("Reward # " + std::to_string(i) + "-> " + std::to_string(Rewardamount) + " " + typeName);
    }
}

// Picks the amount by the share of time left. With 45 of 120 seconds left, 37.5 percent is cut to
// 37, which a band from 30 to 40 includes at both ends. If several bands match, the last one wins;
// if none does, the previous reward value is returned. An untimed level never ticks down, so any
// time it defines counts as 100 percent.
int GameController::CalculateRewardAmount(int index) {
    Level_Data* level = currentLevelData();
    if (!level) return reward;
    const float total = static_cast<float>(level->Seconds + level->Minutes * 60);
    TimePerct = LevelTime / total * 100.0f;
    // A level of no time has no percentage, so no band can match.
    if (!std::isfinite(TimePerct)) return reward;
    const int p = static_cast<int>(TimePerct);
    for (const Reward_Data& band : level->RewardLevels) {
        if (band.MinTime <= p && p <= band.MaxTime) {
            // A band listing fewer rewards than the others has no amount for this one.
            if (index < 0 || index >= static_cast<int>(band.RewardInfo.size())) continue;
            reward = band.RewardInfo[static_cast<std::size_t>(index)].RewardAmount;
        }
    }
    return reward;
}

// Waits run on game time, so the time scale may only drop to 0 after the last one; freezing
// earlier would leave the sequence stuck before its panel or advert.
engine::Sequence GameController::OnLevelStatus() {
    GameManager& gm = GameManager::Instance();
    engine::Engine& eng = sceneObject().engine();
    cancelInvoke("GameTimer");
    gm.PauseTimer();
    SFX_Elements.CountDown->setActive(false);
    if (gm.GameStatus == "Loose") {
        co_await engine::waitSeconds(GameLooseDelay);
        Game_Elements.LevelFailed->setActive(true);
        co_await engine::waitSeconds(2.0);
        eng.setTimeScale(0.0f);
        AdManager::ShowInterstitial();
        co_return;
    }
    // Progress is saved before the delay, so leaving during the wait does not lose the win.
    UpdateLevel();
    co_await engine::waitSeconds(GameWinDelay);
    if (currentLevel == PlayableLevels)
        Game_Elements.FinalComplete->setActive(true);
    else
        Game_Elements.LevelComplete->setActive(true);
    co_await engine::waitSeconds(2.0);
    eng.setTimeScale(0.0f);
    AdManager::ShowInterstitial();
}

void GameController::UpdateLevel() {
    SaveData& save = *engine::require(SaveData::Instance.get(), "SaveData.Instance");
    // Only finishing the furthest level raises the progress. With 5 saved, replaying level 3
    // changes nothing, while winning level 5 stores 6.
    if (currentLevel == save.Level) {
        save.Level = currentLevel + 1;
        SaveLoad::SaveProgress();
    }
}

void GameController::DisableAudio() {
    // Only the music loops are switched off; the win or loss sound comes from the separate source.
    for (Ref<SceneObject>& music : SFX_Elements.BGMusicLoops) music->setActive(false);
}

// Pause and resume presses share this counter, so every second press shows an advert: the first
// pause shows none, the resume after it does.
void GameController::countAdvertPress() {
    counter += 1;
    if (counter % 2 == 0) {
        counter = 0;
        AdManager::ShowInterstitial();
    }
}

void GameController::PauseGame() {
    countAdvertPress();
    engine::Engine& eng = sceneObject().engine();
    eng.setTimeScale(0.0f);
    eng.setAudioPaused(true);
}

void GameController::ResumeGame() {
    countAdvertPress();
    engine::Engine& eng = sceneObject().engine();
    eng.setTimeScale(1.0f);
    eng.setAudioPaused(false);
}

void GameController::RetryLevel() {
    Game_Elements.LoadingScreen->setActive(true);
    engine::Engine& eng = sceneObject().engine();
    // The session's current level is unchanged, so the reloaded scene sets up the same level
    // again.
    eng.loadScene(eng.activeSceneIndex());
}

void GameController::NextLevel() {
    if (currentLevel == PlayableLevels) return;
    GameManager& gm = GameManager::Instance();
    SaveData& save = *engine::require(SaveData::Instance.get(), "SaveData.Instance");
    // Past the last level there is nothing to unlock or load.
    const int next = gm.CurrentLevel;  // 0-based entry of level CurrentLevel + 1
    if (next < 0 || next >= static_cast<int>(save.Locked.size()) || next >= static_cast<int>(Levels.size())) return;
    // After level 3, next is 3, which is the entry of level 4. Unlocking and raising CurrentLevel
    // come before the save, and the next scene's start() reads the new number.
    save.Locked[static_cast<std::size_t>(next)] = false;
    gm.CurrentLevel += 1;
    SaveLoad::SaveProgress();
    Log::info("Level " + std::to_string(gm.CurrentLevel) + " Unlocked after Level completion");
    Game_Elements.LoadingScreen->setActive(true);
    loadScene(NextScene);
}

void GameController::MainMenu() {
    AdManager::ShowInterstitial();
    Game_Elements.LoadingScreen->setActive(true);
    loadScene(PreviousScene);
}

ENGINE_REGISTER_COMPONENT(GameController)

}  // namespace game
