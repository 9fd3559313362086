/*
 * Checks the notification listing from end to end: a scheduler with a fake clock writes
 * notifications.json, then the command line reads the same file through the data folder and prints
 * what is still due.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/Options.h"
#include "app/Runner.h"
#include "platform/App.h"
#include "platform/Notifications.h"
#include "support/TempApp.h"

using namespace std::chrono_literals;

namespace {
// Uses EXPECT, not ASSERT, because a function that returns a value can't hold an ASSERT, and the
// capture must be ended in any case.
std::string listWith(const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(busbot::runCommandLine(args), busbot::kExitOk);
    return testing::internal::GetCapturedStdout();
}
}  // namespace

TEST(NotificationListing, ListsWhatIsStillPendingInTheDataFolder) {
    testing_support::TempApp temp;
    const auto parsed = busbot::parseOptions({"--notifications", "--data-dir", temp.dir()});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_TRUE(parsed.options.notifications);
    EXPECT_FALSE(busbot::parseOptions({"--notifications=yes"}).ok());

    std::int64_t scheduledAt = 0;  // long past: shown already
    // The clock captures scheduledAt by reference, so assigning to it later moves this scheduler's
    // time. With 0, the 6h reminder falls due at 1970-01-01T06:00:00Z.
    engine::QueuedNotificationScheduler queue(temp.path("notifications.json"), [&] { return scheduledAt; });
    queue.schedule(6h, "Thanks for Downloading", "Keep supporting us. Click Here to Play", {},
                   engine::NotificationIcon::Bell, engine::kApplicationIcon);
    EXPECT_EQ(listWith({"--notifications", "--data-dir", temp.dir()}), "");

    scheduledAt = 4'102'444'800;  // 2100-01-01T00:00:00Z
    queue.schedule(48h, "Call to Captain", "Passengers are waiting for you. Click Here to Play", {},
                   engine::NotificationIcon::Bell, engine::kApplicationIcon);
    // Scheduled second but due first, so the expected text proves that the listing goes by due
    // time and not by order of scheduling.
    queue.schedule(6h, "Thanks for Downloading", "Keep supporting us. Click Here to Play", {},
                   engine::NotificationIcon::Bell, engine::kApplicationIcon);
    EXPECT_EQ(listWith({"--notifications", "--data-dir", temp.dir()}),
              "2100-01-01T06:00:00Z\tThanks for Downloading\tKeep supporting us. Click Here to Play\n"
              "2100-01-03T00:00:00Z\tCall to Captain\tPassengers are waiting for you. Click Here to Play\n");
}
