// Fuzz target for the notification queue: the input is "notifications.json" in a fresh data
// folder. Reading it must never crash; what is pending is not yet due and soonest first; a newly
// scheduled notification gets an identifier no pending one has, and the rewritten file reads
// back whole with no warning.
// Build and run with fuzz/run notifications.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/App.h"
#include "platform/Notifications.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::MemorySink& log = fuzz::quietLog();
    fuzz::freshDataFolderWith("notifications.json", std::string_view(reinterpret_cast<const char*>(data), size));
    constexpr std::int64_t kNow = 1'700'000'000;
    engine::QueuedNotificationScheduler queue("notifications.json", [] { return kNow; });

    const std::vector<engine::ScheduledNotification> before = queue.pending();
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].due <= kNow) __builtin_trap();
        if (i > 0 && before[i - 1].due > before[i].due) __builtin_trap();
    }
    (void)engine::formatPendingNotifications(before);

    const int id = queue.schedule(std::chrono::seconds(60), "Come back", "The bus is waiting",
                                  engine::NotificationColor{}, engine::NotificationIcon::Star,
                                  engine::kApplicationIcon);
    if (id != 0)
        for (const auto& n : before)
            if (n.id == id) __builtin_trap();

    log.lines.clear();
    const std::vector<engine::ScheduledNotification> after = queue.pending();
    if (!log.lines.empty()) __builtin_trap();
    if (after.size() != before.size() + (id != 0 ? 1 : 0)) __builtin_trap();
    queue.cancelAll();
    if (!queue.pending().empty() || !log.lines.empty()) __builtin_trap();
    engine::app().reset();
    return 0;
}
