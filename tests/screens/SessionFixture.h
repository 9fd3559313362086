#pragma once
// A fresh process for the screens' tests: the session, the save record, the promotion counter,
// the advert placements, the app services and the notification queue start anew, in a temporary data folder.
#include <cstdint>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "session/AdManager.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "support/TempApp.h"

namespace testing_support {

class FreshSession {
public:
    static constexpr std::int64_t kNow = 1'700'000'000;  // the clock of the notification queue

    FreshSession() {
        resetProcessState();
        engine::queuedNotifications().setClock([this] { return now; });
    }
    ~FreshSession() {
        engine::queuedNotifications().setClock(engine::QueuedNotificationScheduler::systemNow);
        engine::setNotificationScheduler(nullptr);
        resetProcessState();
    }
    FreshSession(const FreshSession&) = delete;
    FreshSession& operator=(const FreshSession&) = delete;

    const std::string& dir() const { return app_.dir(); }
    std::string savePath() const { return app_.path("SavedGame.json"); }

    std::int64_t now = kNow;

private:
    static void resetProcessState() {
        game::GameManager::Reset();
        game::ShowManager::Reset();
        game::SaveData::Reset();
        game::AdManager::Reset();
    }
    TempApp app_;
};

}  // namespace testing_support
