/*
 * Rotates a promotion tile: start picks an index and launches a sequence that draws the icon at
 * that index, waits and picks again, while a press opens the link at the same index. That shared
 * index ties picture and link together.
 */
#include "engagement/PromoUpdater.h"

#include "platform/App.h"
#include "platform/Log.h"
#include "platform/UI.h"

namespace game {

void PromoUpdater::describe(engine::FieldVisitor& v) {
    FIELD(v, GameLink);
    FIELD(v, cPImage);
    FIELD(v, icons);
}

bool PromoUpdater::callAction(const std::string& method, const engine::ActionArg&) {
    if (method == "OpenGameLink") { OpenGameLink(); return true; }
    return false;
}

void PromoUpdater::start() {
    if (!hasGames()) {
        engine::Log::warning("Promoted games need a link and an icon each in the inspector !");
        return;
    }
    randomNumber = engine::app().randomRange(0, static_cast<int>(GameLink.size()));
    updateInfo = startSequence(UpdateInfo());
}

void PromoUpdater::onDisable() { stopSequence(updateInfo); }

engine::Sequence PromoUpdater::UpdateInfo() {
    for (;;) {
        cPImage->sprite = icons[static_cast<std::size_t>(randomNumber)];
        co_await engine::waitSeconds(20.0);
        // Nothing suspends between this pick and the redraw at the top of the loop, so a press
        // cannot open the new link under the old picture.
        randomNumber = engine::app().randomRange(0, static_cast<int>(GameLink.size()));
    }
}

void PromoUpdater::OpenGameLink() {
    if (!hasGames()) return;
    const std::string& link = GameLink[static_cast<std::size_t>(randomNumber)];
    engine::Log::info("Opening promoted game " + link);
    engine::app().openLink(link);
}

ENGINE_REGISTER_COMPONENT(PromoUpdater)

}  // namespace game
