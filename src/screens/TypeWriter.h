#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Sequence.h"

namespace engine {
class Text;
}

namespace game {

// The level briefing: shows the driver portrait of the level's bus line and types the level's
// briefing text into the label of its own object, one letter at a time.
class TypeWriter : public engine::Component {
    ENGINE_COMPONENT(TypeWriter)
public:
    // Seconds of game time after each letter, on top of one frame.
    float letterPause = 1.0f;
    engine::Ref<engine::Text> textComp;
    // Entry 0 for levels 1 to 6, 1 for levels 7 to 12, 2 for levels 13 to 18.
    std::vector<engine::Ref<engine::SceneObject>> Driverpic;

    struct Briefing {
        int portrait;
        const char* text;
    };
    // The briefing of level `level` (1 to 18), or nothing.
    static const Briefing* briefingFor(int level);

    void describe(engine::FieldVisitor& v) override;
    void start() override;
    engine::Sequence TypeText();

    const std::optional<std::string>& chosenMessage() const { return message; }

private:
    std::optional<std::string> message;
};

}  // namespace game
