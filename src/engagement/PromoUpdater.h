#pragma once
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Sequence.h"

namespace engine {
class Image;
}

namespace game {

// A promotion tile that shows a randomly picked promoted game and picks again every 20 seconds
// of game time; pressing it opens the store link of the game on display.
class PromoUpdater : public engine::Component {
    ENGINE_COMPONENT(PromoUpdater)
public:
    std::vector<std::string> GameLink;
    engine::Ref<engine::Image> cPImage;
    // One per entry of GameLink, in the same order.
    std::vector<engine::Picture> icons;

    void describe(engine::FieldVisitor& v) override;
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
    void start() override;
    void onDisable() override;

    engine::Sequence UpdateInfo();
    void OpenGameLink();

    int shownGame() const { return randomNumber; }

private:
    // Every promoted game needs a link and an icon.
    bool hasGames() const { return !GameLink.empty() && icons.size() >= GameLink.size(); }

    int randomNumber = 0;
    engine::SequenceHandle updateInfo;
};

}  // namespace game
