#pragma once
#include "platform/Component.h"

namespace game {

// Schedules the reminder notifications once per save file: a thank-you note after 6 hours and
// five "Call to Captain" reminders after 1, 3, 5, 7 and 9 days.
class MyNotification : public engine::Component {
    ENGINE_COMPONENT(MyNotification)
public:
    void start() override;

    void ScheduleNormal();
    void ScheduleAdvance();
};

}  // namespace game
