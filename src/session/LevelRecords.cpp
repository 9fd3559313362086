/*
 * Presents the authored level records to an engine field visitor, with one describe method per
 * record type. Level_Data is the outermost of the level records: its spawns, items, objectives,
 * rewards and stop groups are records with describe methods of their own. The two IncrementIndex
 * methods work differently, leaving their record alone and advancing cursors in the GameManager
 * session.
 */
#include "session/LevelRecords.h"

#include "session/GameManager.h"

namespace game {

void PlayerSpawn::describe(engine::FieldVisitor& v) {
    FIELD(v, PlayerIndex);
    FIELD(v, SpawnPoint);
}

void ItemSpawner::describe(engine::FieldVisitor& v) {
    FIELD(v, Item);
    FIELD(v, SpawnPoint);
}

void SP::describe(engine::FieldVisitor& v) {
    FIELD(v, howMany);
    FIELD(v, startposition);
}

// Can be const because the cursor lives in the session and is shared by all records: two calls, on
// the same record or on different ones, take it from 0 to 2.
void SP::IncrementIndex() const { GameManager::Instance().SPIndex += 1; }

void FP::describe(engine::FieldVisitor& v) {
    FIELD(v, howMany);
    FIELD(v, finalPoition);
}

// Counts separately from SPIndex, so advancing one cursor leaves the other where it was.
void FP::IncrementIndex() const { GameManager::Instance().FPIndex += 1; }

void Objectives_Info::describe(engine::FieldVisitor& v) {
    FIELD(v, FinishPoint);
    FIELD(v, Instruction);
}

void Reward_Info::describe(engine::FieldVisitor& v) {
    FIELD(v, RewardType);
    FIELD(v, RewardAmount);
}

void Reward_Data::describe(engine::FieldVisitor& v) {
    FIELD(v, MinTime);
    FIELD(v, MaxTime);
    FIELD(v, RewardInfo);
}

// A member added to the struct needs a line here as well, or the visitor is never handed it.
void Level_Data::describe(engine::FieldVisitor& v) {
    FIELD(v, LevelObject);
    FIELD(v, PrimaryPlayer);
    FIELD(v, EnableSecondarySpawns);
    // Visited whatever EnableSecondarySpawns says, so a record can carry entries while the flag is
    // off.
    FIELD(v, SecondaryPlayers);
    FIELD(v, Items);
    FIELD(v, Objectives);
    FIELD(v, isTimeBased);
    FIELD(v, Minutes);
    FIELD(v, Seconds);
    FIELD(v, GiveReward);
    FIELD(v, RewardLevels);
    FIELD(v, spawnPoint);
    FIELD(v, finishPoint);
}

void Player_Attributes::describe(engine::FieldVisitor& v) {
    FIELD(v, PlayerObject);
    FIELD(v, PlayerControls);
    FIELD(v, camera);
}

void Game_Dialogues::describe(engine::FieldVisitor& v) {
    FIELD(v, LevelComplete);
    FIELD(v, FinalComplete);
    FIELD(v, LevelFailed);
    FIELD(v, ReasonObject);
    FIELD(v, GameOverLogo);
    FIELD(v, GameOverText);
    FIELD(v, GameExit);
    FIELD(v, PauseMenu);
    FIELD(v, HelpScreen);
    FIELD(v, LoadingScreen);
    FIELD(v, Timer);
    FIELD(v, Timer_txt);
    FIELD(v, InstructionText);
}

void SFX_Objects::describe(engine::FieldVisitor& v) {
    FIELD(v, BGMusicLoops);
    FIELD(v, LevelCompleteSFX);
    FIELD(v, LevelFailedSFX);
    FIELD(v, CountDown);
}

void GameOver::describe(engine::FieldVisitor& v) {
    FIELD(v, Icon);
    FIELD(v, Reason);
}

}  // namespace game
