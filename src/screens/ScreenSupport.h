#pragma once
#include <memory>

namespace engine {
class AsyncLoad;
class Slider;
}  // namespace engine

namespace game {

// What every screen does first when its scene starts: game time runs at normal speed and the
// audio pause is off.
void resumeTimeAndAudio();

// The device's back key (the Escape key) is handled only on the phone platform.
bool onAndroid();

// The loading bar of an asynchronous scene load: the load's progress, shown full from 0.9 on
// (where the engine waits with a loaded scene for its activation).
float loadingBarValue(float progress);
void showLoadProgress(engine::Slider& bar, const engine::AsyncLoad& load);

}  // namespace game
