/*
 * Start reloads the save and stops there if its Notified flag is set. Otherwise it clears the
 * notifications already queued, books the thank-you note and the reminders, and stores the flag
 * for later starts.
 */
#include "engagement/MyNotification.h"

#include <chrono>

#include "platform/Notifications.h"
#include "session/SaveData.h"

namespace game {

namespace {
using namespace std::chrono_literals;
// A light blue small icon.
constexpr engine::NotificationColor kIconColor{0.0f, 0.6f, 1.0f, 1.0f};

void scheduleOne(std::chrono::seconds delay, const char* title, const char* text) {
    engine::notifications().schedule(delay, title, text, kIconColor, engine::NotificationIcon::Bell,
                                     engine::kApplicationIcon);
}
}  // namespace

void MyNotification::start() {
    // The save file decides, whatever the session already holds.
    SaveData::Instance = std::make_shared<SaveData>();
    SaveLoad::LoadProgress();
    if (SaveData::Instance->Notified) return;
    engine::notifications().cancelAll();
    ScheduleNormal();
    ScheduleAdvance();
    // The flag is set and saved only after the scheduling, so a start cut short earlier runs again
    // next time, and cancelAll clears whatever it had already booked.
    SaveData::Instance->Notified = true;
    SaveLoad::SaveProgress();
}

void MyNotification::ScheduleNormal() {
    scheduleOne(6h, "Thanks for Downloading", "Keep supporting us. Click Here to Play");
}

void MyNotification::ScheduleAdvance() {
    for (auto days : {24h, 3 * 24h, 5 * 24h, 7 * 24h, 9 * 24h})
        scheduleOne(days, "Call to Captain", "Passengers are waiting for you. Click Here to Play");
}

ENGINE_REGISTER_COMPONENT(MyNotification)

}  // namespace game
