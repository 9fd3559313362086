/*
 * Shared helpers for screens that reset engine time and audio, test the platform and turn a load's
 * progress into a slider value.
 */
#include "screens/ScreenSupport.h"

#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace game {

void resumeTimeAndAudio() {
    engine::Engine& eng = engine::Engine::current();
    eng.setTimeScale(1.0f);
    eng.setAudioPaused(false);
}

bool onAndroid() { return engine::app().platform() == "Android"; }

// Progress 0.45 stays 0.45, while 0.9 already gives 1.0.
float loadingBarValue(float progress) { return progress >= 0.9f ? 1.0f : progress; }

void showLoadProgress(engine::Slider& bar, const engine::AsyncLoad& load) {
    bar.setValue(loadingBarValue(load.progress()));
}

}  // namespace game
