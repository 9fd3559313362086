#pragma once
// Local notifications: reminders the device shows at a later time, even while the game is not
// running. The game sees the two operations of NotificationScheduler; the scheduler of this
// build keeps its queue in a JSON file in the data folder ("notifications.json"), so what is
// scheduled survives restarts, and `busbot --notifications` lists what is still pending.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Colour of the small icon, each channel 0..1.
struct NotificationColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend bool operator==(const NotificationColor&, const NotificationColor&) = default;
};

// The scheduler's built-in small icons.
enum class NotificationIcon { Bell = 0, Clock = 1, Star = 2, Gift = 3 };
const char* notificationIconName(NotificationIcon icon);

// The large icon that stands for the application's own icon.
inline constexpr const char* kApplicationIcon = "app_icon";

struct ScheduledNotification {
    int id = 0;
    std::string title;
    std::string text;
    NotificationColor smallIconColor;
    NotificationIcon smallIcon = NotificationIcon::Bell;
    std::string largeIcon;
    std::int64_t due = 0;  // seconds since the Unix epoch
};

class NotificationScheduler {
public:
    virtual ~NotificationScheduler() = default;
    // Cancels every notification this application has scheduled and not yet shown.
    virtual void cancelAll() = 0;
    // Schedules one notification `delay` from now; returns its identifier (0 when it could not
    // be kept).
    virtual int schedule(std::chrono::seconds delay, const std::string& title, const std::string& text,
                         NotificationColor smallIconColor, NotificationIcon smallIcon,
                         const std::string& largeIcon) = 0;
};

// The scheduler of this build. File layout:
//     {"nextId": 7, "pending": [{"id": 1, "title": "...", "text": "...", "due": 1700000000,
//       "smallIconColor": [r, g, b, a], "smallIcon": "Bell", "largeIcon": "app_icon"}, ...]}
// Every operation reads the file afresh and drops what is due (it has been shown); an unreadable
// or malformed file counts as an empty queue, with one warning in the log.
class QueuedNotificationScheduler final : public NotificationScheduler {
public:
    using Clock = std::function<std::int64_t()>;
    static std::int64_t systemNow();

    // `fileName` is a name in the data folder or a full path.
    explicit QueuedNotificationScheduler(std::string fileName = "notifications.json", Clock clock = systemNow);

    void cancelAll() override;
    int schedule(std::chrono::seconds delay, const std::string& title, const std::string& text,
                 NotificationColor smallIconColor, NotificationIcon smallIcon, const std::string& largeIcon) override;

    // What is still to be shown, soonest first (entries due at the same time in the order scheduled).
    std::vector<ScheduledNotification> pending();

    void setClock(Clock clock) { clock_ = std::move(clock); }
    const std::string& fileName() const { return fileName_; }

private:
    struct Queue {
        int nextId = 1;
        std::vector<ScheduledNotification> pending;
    };
    Queue read();
    void write(const Queue& queue);

    std::string fileName_;
    Clock clock_;
};

// The scheduler of this process: a QueuedNotificationScheduler on the data folder, unless a test
// put another one in place.
NotificationScheduler& notifications();
QueuedNotificationScheduler& queuedNotifications();
// Null restores the process's own scheduler.
void setNotificationScheduler(NotificationScheduler* scheduler);

// One line per pending notification: due time (UTC, ISO 8601), title and text, tab-separated.
std::string formatPendingNotifications(const std::vector<ScheduledNotification>& pending);

}  // namespace engine
