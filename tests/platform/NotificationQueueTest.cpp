/*
 * Checks a notification queue that lives in a JSON file, and the text listing made from its
 * entries. A scheduler is opened on a file name with a clock passed in, so the tests move time by
 * changing one number. Entries come back sorted by due time, vanish once due, and survive into a
 * new scheduler on the same file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/App.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "support/TempApp.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

struct Queue : ::testing::Test {
    testing_support::TempApp app;
    std::int64_t now = 1'000'000;
    // Reads now through the fixture at the time of the call, so adding to now also moves time for
    // schedulers that already exist.
    QueuedNotificationScheduler::Clock clock = [this] { return now; };

    // Returns the identifier given by the scheduler. The text is derived from the title, so a
    // mix-up of the two fields would show.
    int add(QueuedNotificationScheduler& q, std::chrono::seconds delay, const std::string& title) {
        return q.schedule(delay, title, title + " text", {0.0f, 0.6f, 1.0f, 1.0f}, NotificationIcon::Bell, kApplicationIcon);
    }
    std::vector<std::string> titles(QueuedNotificationScheduler& q) {
        std::vector<std::string> out;
        for (const auto& n : q.pending()) out.push_back(n.title);
        return out;
    }
};

TEST_F(Queue, KeepsWhatIsScheduledAcrossRestartsSoonestFirst) {
    {
        // The inner scope ends this scheduler before the next one opens, so what the second one
        // knows must come from the file.
        QueuedNotificationScheduler q("notifications.json", clock);
        EXPECT_EQ(add(q, 3h, "later"), 1);
        EXPECT_EQ(add(q, 1h, "sooner"), 2);
    }
    QueuedNotificationScheduler restarted("notifications.json", clock);
    const auto pending = restarted.pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].title, "sooner");
    // Due times are stored as absolute seconds, the clock's value plus the delay, so a restart
    // does not begin the wait again.
    EXPECT_EQ(pending[0].due, now + 3600);
    EXPECT_EQ(pending[0].text, "sooner text");
    EXPECT_EQ(pending[0].smallIconColor, (NotificationColor{0.0f, 0.6f, 1.0f, 1.0f}));
    EXPECT_EQ(pending[0].largeIcon, kApplicationIcon);
    EXPECT_EQ(pending[1].title, "later");
    EXPECT_EQ(add(restarted, 2h, "third"), 3) << "identifiers go on after a restart";
}

TEST_F(Queue, DropsWhatIsDueAndWhatIsCancelled) {
    QueuedNotificationScheduler q("notifications.json", clock);
    add(q, 1h, "one");
    add(q, 2h, "two");
    // Lands exactly on the due time of the first entry, which shows that equality already counts
    // as due.
    now += 3600;
    EXPECT_EQ(titles(q), std::vector<std::string>{"two"}) << "due means shown";
    q.cancelAll();
    EXPECT_TRUE(q.pending().empty());
    add(q, 1h, "fresh");
    EXPECT_EQ(titles(q), std::vector<std::string>{"fresh"});
}

TEST_F(Queue, AnUnusableFileIsAnEmptyQueueWithOneWarning) {
    // From broken syntax through a wrong top level and missing fields to an unknown icon name.
    // 2147483647 is the largest 32-bit int, so no identifier can follow it. 4294967297 is 2^32 + 1
    // and would turn into 1 if cut to 32 bits. 1e300 is beyond the range of a float.
    const char* bad[] = {"not json", "[]", R"({"nextId": 1})", R"({"nextId": 1, "pending": [{"id": 1}]})",
                         R"({"nextId": 1, "pending": [{"id": 1, "title": "t", "text": "x", "due": 5, "smallIcon": "Siren"}]})",
                         // Identifiers that leave no next one, or do not fit; a colour that cannot be written back.
                         R"({"nextId": 2147483647, "pending": []})",
                         R"({"nextId": 1, "pending": [{"id": 2147483647, "title": "t", "text": "x", "due": 9000000}]})",
                         R"({"nextId": 1, "pending": [{"id": 4294967297, "title": "t", "text": "x", "due": 9000000}]})",
                         R"({"nextId": 1, "pending": [{"id": 1, "title": "t", "text": "x", "due": 9000000,
                             "smallIconColor": [1e300, 0, 0, 1]}]})"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        { std::ofstream(app.path("notifications.json")) << text; }
        // The stream above is closed by its own braces, so the text is in the file before the
        // scheduler reads it. Capturing starts before the scheduler is made, to catch a warning
        // raised while loading.
        LogCapture log;
        QueuedNotificationScheduler q("notifications.json", clock);
        EXPECT_TRUE(q.pending().empty());
        EXPECT_EQ(log.countLevel(LogLevel::Warning), 1) << log.dump();
        add(q, 1h, "after");
        EXPECT_EQ(titles(q), std::vector<std::string>{"after"}) << "the file is usable again";
    }
}

TEST(NotificationListing, ShowsDueTimeTitleAndText) {
    ScheduledNotification n;
    n.title = "Call to Captain";
    n.text = "Passengers are waiting for you. Click Here to Play";
    // 86400 seconds are one day after the start of 1970, hence the second of January in UTC.
    n.due = 86400;
    EXPECT_EQ(formatPendingNotifications({n}),
              "1970-01-02T00:00:00Z\tCall to Captain\tPassengers are waiting for you. Click Here to Play\n");
    // An empty list gives an empty string, without a heading or a line break.
    EXPECT_EQ(formatPendingNotifications({}), "");
}

}  // namespace
