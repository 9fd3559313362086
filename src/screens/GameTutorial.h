#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Sequence.h"

namespace game {

// Tutorial messages, dismissed one after another with 3 seconds between them; dismissing the
// last one counts as one completed objective of the level.
class GameTutorial : public engine::Component {
    ENGINE_COMPONENT(GameTutorial)
public:
    std::vector<engine::Ref<engine::SceneObject>> Instruction;
    engine::Ref<engine::SceneObject> MsgPanel;

    void describe(engine::FieldVisitor& v) override;
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
    void start() override;

    // Dismisses message number `count` (from 1), if it is the one showing.
    void ShowInstruction(int count);
    engine::Sequence ShowNextMsg(int x);

    bool waitingForDismiss() const { return nextMsg; }
    int nextToDismiss() const { return x; }

private:
    bool nextMsg = false;
    int x = 0;
};

}  // namespace game
