#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "platform/Adverts.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "session/AdManager.h"
#include "session/GameController.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "support/TempApp.h"

namespace session_tests {

// A fresh process for each test: the session, the save record, the advert manager and its SDK
// (a scripted one), a temporary data folder, an engine and a log capture.
struct SessionTest : ::testing::Test {
    testing_support::TempApp app;
    engine::LogCapture log;
    engine::Engine eng;
    engine::ScriptedAdSdk* sdk = nullptr;

    SessionTest() {
        game::GameManager::Reset();
        game::ShowManager::Reset();
        game::SaveData::Reset();
        game::AdManager::Reset();
        game::GameController::counter = 0;
        auto scripted = std::make_unique<engine::ScriptedAdSdk>();
        sdk = scripted.get();
        engine::AdSdk::install(std::move(scripted));
    }
    ~SessionTest() override {
        game::AdManager::Reset();
        game::GameManager::Reset();
        game::ShowManager::Reset();
        game::SaveData::Reset();
    }

    bool logged(engine::LogLevel level, const std::string& text) const { return log.has(level, text); }
    int count(engine::LogLevel level, const std::string& text) const { return log.count(level, text); }
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) eng.frame(dt);
    }
    // Runs frames until `seconds` of real time have passed.
    void run(double seconds, float dt = 0.1f) {
        const int n = static_cast<int>(seconds / dt + 0.5);
        frames(n, dt);
    }
};

}  // namespace session_tests
