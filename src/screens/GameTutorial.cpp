/*
 * Steps through tutorial messages using two shared values: x, the number of the next message to
 * dismiss, and nextMsg, true while one is showing. A dismissal hides the message and starts a
 * timed sequence that shows the next one or completes the task.
 */
#include "screens/GameTutorial.h"

#include "platform/Engine.h"
#include "session/GameManager.h"

namespace game {

void GameTutorial::describe(engine::FieldVisitor& v) {
    FIELD(v, Instruction);
    FIELD(v, MsgPanel);
}

bool GameTutorial::callAction(const std::string& method, const engine::ActionArg& arg) {
    if (method == "ShowInstruction") { ShowInstruction(arg.i); return true; }
    return false;
}

void GameTutorial::start() {
    MsgPanel->setActive(true);
    Instruction.at(0)->setActive(true);
    nextMsg = true;
    ++x;
}

void GameTutorial::ShowInstruction(int count) {
    // Drops repeated or early presses, including those during the pause.
    if (!nextMsg || x != count) return;
    x = count + 1;
    engine::Time::setTimeScale(1.0f);
    MsgPanel->setActive(false);
    Instruction.at(static_cast<std::size_t>(count - 1))->setActive(false);
    nextMsg = false;
    startSequence(ShowNextMsg(count));
}

engine::Sequence GameTutorial::ShowNextMsg(int shown) {
    co_await engine::waitSeconds(3.0);
    if (shown == static_cast<int>(Instruction.size())) {
        GameManager::Instance().TaskComplete();
        co_return;
    }
    MsgPanel->setActive(true);
    // Numbers start at 1 and indexes at 0, so after message 1 this shows index 1, the second
    // message.
    Instruction.at(static_cast<std::size_t>(shown))->setActive(true);
    nextMsg = true;
}

ENGINE_REGISTER_COMPONENT(GameTutorial)

}  // namespace game
