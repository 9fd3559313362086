/*
 * Picks one index at start and uses it for both the icon on every tile and the link opened on a
 * press, so the two always match. hasGames() guards both uses by requiring at least as many icons
 * as links.
 */
#include "engagement/DataLoader.h"

#include "platform/App.h"
#include "platform/Log.h"
#include "platform/UI.h"

namespace game {

void DataLoader::describe(engine::FieldVisitor& v) {
    FIELD(v, GameLink);
    FIELD(v, cPImage);
    FIELD(v, icons);
}

bool DataLoader::callAction(const std::string& method, const engine::ActionArg&) {
    if (method == "OpenGameLink") { OpenGameLink(); return true; }
    return false;
}

void DataLoader::start() {
    if (!hasGames()) {
        engine::Log::warning("Promoted games need a link and an icon each in the inspector !");
        return;
    }
    randomNumber = engine::app().randomRange(0, static_cast<int>(GameLink.size()));
    for (auto& image : cPImage) image->sprite = icons[static_cast<std::size_t>(randomNumber)];
}

// Does nothing when the lists are unusable; start() has already logged the warning.
void DataLoader::OpenGameLink() {
    if (!hasGames()) return;
    const std::string& link = GameLink[static_cast<std::size_t>(randomNumber)];
    engine::Log::info("Opening promoted game " + link);
    engine::app().openLink(link);
}

ENGINE_REGISTER_COMPONENT(DataLoader)

}  // namespace game
