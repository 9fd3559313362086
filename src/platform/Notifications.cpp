/*
 * Keeps a queue of reminders in a JSON file and reaches it through a replaceable scheduler. No
 * queue stays in memory between calls: cancelAll, schedule and pending each start with read(),
 * which checks the file, drops the entries already due and returns a Queue. The first two then
 * change that Queue and rewrite the whole file through write(). Identifiers come from the nextId
 * stored beside the entries, so the count carries on after a restart.
 */
#include "platform/Notifications.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/App.h"
#include "platform/Log.h"

namespace engine {

namespace {

using nlohmann::json;

// iconByName searches this list, so an icon left out of it could be written to the file but would
// make its entry malformed when read back.
constexpr NotificationIcon kIcons[] = {NotificationIcon::Bell, NotificationIcon::Clock, NotificationIcon::Star,
                                       NotificationIcon::Gift};

// The unsigned case is tested first because is_number_integer is also true for unsigned values,
// and a huge one would wrap when read as int64. For example 3000000000 is refused, as are
// fractions and non-numbers.
bool fitsInt(const json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        return n >= INT_MIN && n <= INT_MAX;
    }
    return false;
}

// Compares against notificationIconName, so reading and writing share one spelling; `out` keeps
// its value when nothing matches.
bool iconByName(const std::string& name, NotificationIcon& out) {
    for (NotificationIcon icon : kIcons)
        if (name == notificationIconName(icon)) {
            out = icon;
            return true;
        }
    return false;
}

// One entry of the file; false for an entry that is not the right shape.
bool parseEntry(const json& e, ScheduledNotification& n) {
    if (!e.is_object()) return false;
    auto has = [&](const char* key, json::value_t type) {
        auto it = e.find(key);
        return it != e.end() && it->type() == type;
    };
    if (auto it = e.find("id"); it == e.end() || !fitsInt(*it)) return false;
    // The parser stores non-negative integers as unsigned and negative ones as signed, so both
    // types count; 1.5 is a float and fails.
    if (!has("due", json::value_t::number_integer) && !has("due", json::value_t::number_unsigned)) return false;
    if (!has("title", json::value_t::string) || !has("text", json::value_t::string)) return false;
    n.id = e["id"].get<int>();
    n.due = e["due"].get<std::int64_t>();
    n.title = e["title"].get<std::string>();
    n.text = e["text"].get<std::string>();
    // The colour and both icons are optional: a missing key keeps the struct's default, while a
    // key with a wrong value rejects the entry.
    if (auto it = e.find("smallIconColor"); it != e.end()) {
        if (!it->is_array() || it->size() != 4) return false;
        // A channel beyond float range would be written back as null and spoil the file.
        for (const auto& c : *it)
            if (!c.is_number() || std::abs(c.get<double>()) > FLT_MAX) return false;
        n.smallIconColor = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
    }
    if (auto it = e.find("smallIcon"); it != e.end()) {
        if (!it->is_string() || !iconByName(it->get<std::string>(), n.smallIcon)) return false;
    }
    if (auto it = e.find("largeIcon"); it != e.end()) {
        if (!it->is_string()) return false;
        n.largeIcon = it->get<std::string>();
    }
    return true;
}

NotificationScheduler* g_override = nullptr;

}  // namespace

const char* notificationIconName(NotificationIcon icon) {
    switch (icon) {
    case NotificationIcon::Bell: return "Bell";
    case NotificationIcon::Clock: return "Clock";
    case NotificationIcon::Star: return "Star";
    case NotificationIcon::Gift: return "Gift";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Bell";
}

std::int64_t QueuedNotificationScheduler::systemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

QueuedNotificationScheduler::QueuedNotificationScheduler(std::string fileName, Clock clock)
    : fileName_(std::move(fileName)), clock_(std::move(clock)) {}

// A missing file is a normal first start and gives an empty queue without a warning. One malformed
// entry discards the whole queue, not just that entry.
QueuedNotificationScheduler::Queue QueuedNotificationScheduler::read() {
    Queue queue;
    if (!app().fileExists(fileName_)) return queue;
    std::string error;
    const auto text = app().readFile(fileName_, &error);
    const std::string where = "Notification queue " + app().dataPath(fileName_);
    if (!text) {
        Log::warning(where + " could not be read (" + error + "); starting with an empty queue");
        return queue;
    }
    // With exceptions turned off, broken text gives a discarded value, which is not an object, so
    // `good` becomes false.
    const json doc = json::parse(*text, nullptr, false);
    bool good = doc.is_object() && doc.contains("pending") && doc["pending"].is_array() && doc.contains("nextId") &&
                fitsInt(doc["nextId"]);
    if (good) {
        // nextId ends up at least 1 and above each pending id: a stored nextId of 2 with a pending
        // id of 5 gives 6.
        queue.nextId = std::max(1, doc["nextId"].get<int>());
        for (const auto& e : doc["pending"]) {
            ScheduledNotification n;
            // An id of INT_MAX is refused because n.id + 1 below would overflow.
            if (!parseEntry(e, n) || n.id == INT_MAX) {
                good = false;
                break;
            }
            queue.nextId = std::max(queue.nextId, n.id + 1);
            queue.pending.push_back(std::move(n));
        }
        // The identifier after the next must still fit in an int.
        if (queue.nextId == INT_MAX) good = false;
    }
    if (!good) {
        Log::warning(where + " is not a notification queue; starting with an empty queue");
        return {};
    }
    // What is due has been shown: it leaves the queue.
    const std::int64_t now = clock_();
    // Only this copy shrinks; the file keeps the due entries until the next write().
    std::erase_if(queue.pending, [now](const ScheduledNotification& n) { return n.due <= now; });
    return queue;
}

void QueuedNotificationScheduler::write(const Queue& queue) {
    json pendingList = json::array();
    for (const auto& n : queue.pending) {
        pendingList.push_back({{"id", n.id},
                               {"title", n.title},
                               {"text", n.text},
                               {"due", n.due},
                               {"smallIconColor", {n.smallIconColor.r, n.smallIconColor.g, n.smallIconColor.b, n.smallIconColor.a}},
                               {"smallIcon", notificationIconName(n.smallIcon)},
                               {"largeIcon", n.largeIcon}});
    }
    const json doc = {{"nextId", queue.nextId}, {"pending", pendingList}};
    std::string error;
    if (!app().writeFile(fileName_, doc.dump(2), &error))
        Log::error("Notification queue " + app().dataPath(fileName_) + " could not be written: " + error);
}

// Reads before clearing so that nextId survives and cancelled identifiers are not handed out
// again.
void QueuedNotificationScheduler::cancelAll() {
    Queue queue = read();
    queue.pending.clear();
    write(queue);
}

// The due time is absolute: a delay of 60 s at clock 1000 is stored as 1060. A zero or negative
// delay is due at once, so the next read drops it.
int QueuedNotificationScheduler::schedule(std::chrono::seconds delay, const std::string& title, const std::string& text,
                                          NotificationColor smallIconColor, NotificationIcon smallIcon,
                                          const std::string& largeIcon) {
    Queue queue = read();
    ScheduledNotification n;
    n.id = queue.nextId++;
    n.title = title;
    n.text = text;
    n.smallIconColor = smallIconColor;
    n.smallIcon = smallIcon;
    n.largeIcon = largeIcon;
    n.due = clock_() + delay.count();
    queue.pending.push_back(n);
    write(queue);
    return n.id;
}

std::vector<ScheduledNotification> QueuedNotificationScheduler::pending() {
    Queue queue = read();
    // The file holds entries in the order scheduled, and a stable sort keeps that order for equal
    // due times.
    std::stable_sort(queue.pending.begin(), queue.pending.end(),
                     [](const ScheduledNotification& a, const ScheduledNotification& b) { return a.due < b.due; });
    return queue.pending;
}

QueuedNotificationScheduler& queuedNotifications() {
    static QueuedNotificationScheduler scheduler;
    return scheduler;
}

NotificationScheduler& notifications() { return g_override ? *g_override : queuedNotifications(); }

// Only the pointer is kept, so the caller owns the scheduler and must keep it alive until another
// one, or null, is set.
void setNotificationScheduler(NotificationScheduler* scheduler) { g_override = scheduler; }

std::string formatPendingNotifications(const std::vector<ScheduledNotification>& pending) {
    std::string out;
    for (const auto& n : pending) {
        const std::time_t t = static_cast<std::time_t>(n.due);
        std::tm utc{};
        gmtime_r(&t, &utc);
        // A time with a four-digit year takes 20 characters plus the terminator, which fits in 32.
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
        out += when;
        out += '\t';
        out += n.title;
        out += '\t';
        out += n.text;
        out += '\n';
    }
    return out;
}

}  // namespace engine
