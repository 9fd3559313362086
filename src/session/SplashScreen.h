#pragma once
#include "platform/Component.h"
#include "platform/Sequence.h"
#include "session/Scenes.h"

namespace game {

// The first scene of a launch: initialises the session, waits, and moves on (to the main menu).
class SplashScreen : public engine::Component {
    ENGINE_COMPONENT(SplashScreen)
public:
    Scenes NextScene = Scenes::SplashScreen;
    // Seconds of game time the splash screen stays.
    float WaitTime = 0.0f;

    void describe(engine::FieldVisitor& v) override;
    void start() override;

    void InitializeGame();
    engine::Sequence StartGame();
};

}  // namespace game
