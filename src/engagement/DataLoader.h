#pragma once
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"

namespace engine {
class Image;
}

namespace game {

// Promotion tiles that all show one promoted game, picked at random when the scene starts;
// pressing one opens that game's store link.
class DataLoader : public engine::Component {
    ENGINE_COMPONENT(DataLoader)
public:
    std::vector<std::string> GameLink;
    std::vector<engine::Ref<engine::Image>> cPImage;
    // One per entry of GameLink, in the same order.
    std::vector<engine::Picture> icons;

    void describe(engine::FieldVisitor& v) override;
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
    void start() override;

    void OpenGameLink();

    int shownGame() const { return randomNumber; }

private:
    bool hasGames() const { return !GameLink.empty() && icons.size() >= GameLink.size(); }

    int randomNumber = 0;
};

}  // namespace game
