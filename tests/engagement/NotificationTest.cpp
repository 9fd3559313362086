/*
 * Plays starts of a scene holding MyNotification against a clock the tests move by hand,
 * session.now, and reads what ends up in the notification queue. Each start builds and drops its
 * own Engine, so what carries over to the next is the queue, the SaveData record and the save
 * file. A start that finds the record marked as notified adds nothing, while a reset through
 * MainMenu leads to a new batch.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engagement/MyNotification.h"
#include "platform/Engine.h"
#include "platform/Notifications.h"
#include "screens/SessionFixture.h"
#include "session/MainMenu.h"
#include "session/SaveData.h"

using namespace engine;
using game::SaveData;

namespace {

struct Reminders : ::testing::Test {
    testing_support::FreshSession session;

    // One start of the scene that holds the reminders.
    void startScene() {
        Engine eng;
        eng.create("Notifications")->addComponent<game::MyNotification>();
        eng.frame(0.02f);
    }
    std::vector<ScheduledNotification> pending() { return queuedNotifications().pending(); }
};

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;

// Due times are counted from `from`, in seconds, and the queue is expected in order of delay. The
// first note has its own wording; the other five share theirs.
void expectTheSix(const std::vector<ScheduledNotification>& pending, std::int64_t from) {
    ASSERT_EQ(pending.size(), 6u);
    const std::int64_t delays[] = {6 * kHour, kDay, 3 * kDay, 5 * kDay, 7 * kDay, 9 * kDay};
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pending[i].due, from + delays[i]);
        EXPECT_EQ(pending[i].title, i == 0 ? "Thanks for Downloading" : "Call to Captain");
        EXPECT_EQ(pending[i].text, i == 0 ? "Keep supporting us. Click Here to Play"
                                          : "Passengers are waiting for you. Click Here to Play");
        EXPECT_EQ(pending[i].smallIconColor, (NotificationColor{0.0f, 0.6f, 1.0f, 1.0f}));
        EXPECT_EQ(pending[i].smallIcon, NotificationIcon::Bell);
        EXPECT_EQ(pending[i].largeIcon, kApplicationIcon);
    }
}

TEST_F(Reminders, FirstStartSchedulesSixOnceAndRecordsIt) {
    startScene();
    expectTheSix(pending(), session.now);
    EXPECT_TRUE(SaveData::Instance->Notified);
    // The live record is thrown away and a blank one loaded from disk, so the flag seen next can
    // come from the save file only.
    SaveData::Reset();
    SaveData::Instance = std::make_shared<SaveData>();
    game::SaveLoad::LoadProgress();
    EXPECT_TRUE(SaveData::Instance->Notified) << "the save file records it";

    const auto first = pending();
    // Two hours is short of the first delay of six, so no note has fallen due and six must still
    // be pending.
    session.now += 2 * kHour;  // playing on neither moves nor cancels them
    startScene();
    const auto second = pending();
    ASSERT_EQ(second.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(second[i].id, first[i].id);
        EXPECT_EQ(second[i].due, first[i].due);
    }
}

TEST_F(Reminders, AfterAResetAllAreCancelledAndScheduledAgainFromThen) {
    startScene();
    const auto first = pending();
    // Seven hours lies between the first delay of six hours and the second of a day, which leaves
    // five.
    session.now += 7 * kHour;  // the thank-you note has been shown
    EXPECT_EQ(pending().size(), 5u);
    {
        Engine eng;
        SceneObject* menuHolder = eng.create("Menu");
        menuHolder->addComponent<game::MainMenu>()->ResetSaveData();
    }
    startScene();
    const auto again = pending();
    // Counted from the moved clock: the new first note is due 13 hours after the first start, 7 +
    // 6.
    expectTheSix(again, session.now);
    for (const auto& n : again)
        for (const auto& old : first) EXPECT_NE(n.id, old.id) << "the old ones were cancelled";
}

TEST_F(Reminders, ReplacesTheLiveRecordWithTheSaveFileEvenInAStartedSession) {
    game::InitializeGame();
    // Changed in memory only. Starting the reminders loads the file over it, so progress must be
    // saved before such a scene starts.
    SaveData::Instance->Level = 12;  // not saved
    startScene();
    EXPECT_EQ(SaveData::Instance->Level, 1);
}

}  // namespace
