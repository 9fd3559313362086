#pragma once
// The plain records a level is authored with, held by the gameplay controller. They carry no
// behaviour except the two cursor operations; every value comes from the scene.
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Fields.h"
#include "platform/Object.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"

namespace game {

using engine::Ref;
using engine::SceneObject;

// A vehicle placement: entry PlayerIndex of the controller's Players, at SpawnPoint.
struct PlayerSpawn {
    int PlayerIndex = 0;
    Ref<SceneObject> SpawnPoint;
    void describe(engine::FieldVisitor& v);
};

struct ItemSpawner {
    Ref<SceneObject> Item;
    Ref<SceneObject> SpawnPoint;
    void describe(engine::FieldVisitor& v);
};

// A pickup group: the riders waiting at one stop.
struct SP {
    int howMany = 0;
    std::vector<Ref<SceneObject>> startposition;
    void describe(engine::FieldVisitor& v);
    // Advances the session's pickup cursor; the record itself is not changed.
    void IncrementIndex() const;
};

// A drop-off group: the riders leaving the bus at one destination.
struct FP {
    int howMany = 0;
    Ref<SceneObject> finalPoition;
    void describe(engine::FieldVisitor& v);
    // Advances the session's drop-off cursor; the record itself is not changed.
    void IncrementIndex() const;
};

struct Objectives_Info {
    Ref<SceneObject> FinishPoint;  // may be empty
    std::string Instruction;
    void describe(engine::FieldVisitor& v);
};

enum class RewardTypes { Coins = 0, Other = 1 };

struct Reward_Info {
    RewardTypes RewardType = RewardTypes::Coins;
    int RewardAmount = 0;
    void describe(engine::FieldVisitor& v);
};

// One reward band: whole percentages of the level time left, both bounds inclusive.
struct Reward_Data {
    int MinTime = 0;
    int MaxTime = 0;
    std::vector<Reward_Info> RewardInfo;
    void describe(engine::FieldVisitor& v);
};

struct Level_Data {
    Ref<SceneObject> LevelObject;
    PlayerSpawn PrimaryPlayer;
    bool EnableSecondarySpawns = false;
    std::vector<PlayerSpawn> SecondaryPlayers;
    std::vector<ItemSpawner> Items;
    std::vector<Objectives_Info> Objectives;
    bool isTimeBased = false;
    int Minutes = 0;
    int Seconds = 0;
    bool GiveReward = false;
    std::vector<Reward_Data> RewardLevels;
    std::vector<SP> spawnPoint;
    std::vector<FP> finishPoint;
    void describe(engine::FieldVisitor& v);
};

// One vehicle of the controller's list, ordered by bus line.
struct Player_Attributes {
    Ref<SceneObject> PlayerObject;
    Ref<engine::CanvasGroup> PlayerControls;
    Ref<SceneObject> camera;
    void describe(engine::FieldVisitor& v);
};

struct Game_Dialogues {
    Ref<SceneObject> LevelComplete;
    Ref<SceneObject> FinalComplete;
    Ref<SceneObject> LevelFailed;
    Ref<SceneObject> ReasonObject;
    Ref<engine::Image> GameOverLogo;
    Ref<engine::Text> GameOverText;
    Ref<SceneObject> GameExit;
    Ref<SceneObject> PauseMenu;
    Ref<SceneObject> HelpScreen;
    Ref<SceneObject> LoadingScreen;
    Ref<SceneObject> Timer;
    Ref<engine::Text> Timer_txt;
    Ref<engine::Text> InstructionText;
    void describe(engine::FieldVisitor& v);
};

struct SFX_Objects {
    std::vector<Ref<SceneObject>> BGMusicLoops;
    engine::SoundClip LevelCompleteSFX;
    engine::SoundClip LevelFailedSFX;
    Ref<SceneObject> CountDown;
    void describe(engine::FieldVisitor& v);
};

// A game-over reason; the controller's States is indexed by the reason number.
struct GameOver {
    engine::Picture Icon;
    std::string Reason;
    void describe(engine::FieldVisitor& v);
};

}  // namespace game

ENGINE_ENUM(game::RewardTypes, {{"Coins", 0}, {"Other", 1}})
