#pragma once
// The line-specific control buttons. The gameplay scene has one set of transform, fly, land and
// descend buttons but a bus and a robot per bus line; each button carries one component of the
// family, which at scene start subscribes the one handler for the selected line
// (GameManager.CurrentPlayer: 1 office, 2 school, 3 passenger) to its button's click.
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"

namespace game {

// Shared binding: the button on this object gets handler 1, 2 or 3 for the selected line.
class LineButton : public engine::Component {
public:
    void start() override;

protected:
    virtual void handler(int line) = 0;
};

// The three robot-only buttons share their fields.
class RobotLineButton : public LineButton {
public:
    engine::Ref<engine::SceneObject> OfficRobot, SchoolRobot, PassengerRobot;

    void describe(engine::FieldVisitor& v) override {
        FIELD(v, OfficRobot);
        FIELD(v, SchoolRobot);
        FIELD(v, PassengerRobot);
    }

protected:
    engine::Ref<engine::SceneObject>& robotOf(int line);
};

namespace linebuttons {

// The component a handler needs, looked up on the referenced object at the moment of the click.
template <class T>
T& on(engine::Ref<engine::SceneObject>& ref) {
    engine::SceneObject* o = ref.require();
    std::string what = T::kTypeName;
    what += " on ";
    what += ref.fieldName() ? ref.fieldName() : "the object";
    return *engine::require(o->getComponent<T>(), what.c_str());
}

// Runs the handler named `method`, for scene bindings by name.
using Handlers = std::initializer_list<std::pair<const char*, std::function<void()>>>;
inline bool dispatch(const std::string& method, Handlers table) {
    for (const auto& [name, fn] : table)
        if (method == name) {
            fn();
            return true;
        }
    return false;
}

}  // namespace linebuttons
}  // namespace game
