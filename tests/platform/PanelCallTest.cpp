/*
 * Builds UI calls as plain data, with a target object and names for the component and method, and
 * checks that they take effect through button clicks or a direct invoke(). Failures are expected
 * as log errors, so LogCapture is created before the first call.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/UI.h"

using namespace engine;

namespace {

UICall setActive(SceneObject* target, bool shown) {
    UICall call;
    call.target = target;
    call.component = "GameObject";
    call.method = "SetActive";
    call.argument = ActionArgKind::Bool;
    call.boolArgument = shown;
    return call;
}

TEST(PanelCall, ButtonsShowAndHidePanelsByName) {
    Engine eng;
    LogCapture log;
    SceneObject* help = eng.create("Help");
    help->setActive(false);
    auto* open = eng.create("Open")->addComponent<Button>();
    // Close sits under Help, which starts inactive, so the open click has to come first.
    auto* close = eng.create("Close", help)->addComponent<Button>();
    open->onClick.push_back(setActive(help, true));
    close->onClick.push_back(setActive(help, false));

    EXPECT_TRUE(open->click());
    EXPECT_TRUE(help->activeSelf());
    EXPECT_TRUE(close->click());
    EXPECT_FALSE(help->activeSelf());

    // Help is hidden by now, so a call that still ran SetActive(true) would fail the last check.
    UICall unknown = setActive(help, true);
    unknown.method = "Explode";
    unknown.invoke();
    EXPECT_TRUE(log.has(LogLevel::Error, "UI call: GameObject has no operation \"Explode\""));
    EXPECT_FALSE(help->activeSelf());
}

// An operation that goes through a missing reference.
class Launcher : public Component {
    ENGINE_COMPONENT(Launcher)
public:
    Ref<SceneObject> rocket;
    void describe(FieldVisitor& v) override { FIELD(v, rocket); }
    bool callAction(const std::string& method, const ActionArg&) override {
        if (method != "Launch") return false;
        rocket->setActive(true);
        return true;
    }
};
ENGINE_REGISTER_COMPONENT(Launcher)

TEST(PanelCall, AnOperationThatFailsLogsItsOwnErrorOnly) {
    Engine eng;
    LogCapture log;
    SceneObject* pad = eng.create("Pad");
    // rocket is left unbound: "Launch" is recognised, then the dereference fails. One error in
    // total shows that no "has no operation" message is added.
    pad->addComponent<Launcher>();
    UICall call;
    call.target = pad;
    call.component = "Launcher";
    call.method = "Launch";
    call.invoke();
    EXPECT_EQ(log.countLevel(LogLevel::Error), 1) << log.dump();
    EXPECT_EQ(log.countContaining(LogLevel::Error, "NullReferenceException"), 1);
}

}  // namespace
