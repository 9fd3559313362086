/*
 * Chooses the briefing of the session's current level from a fixed table and types it into a
 * label. start() finds the label, switches on the matching portrait, stores the text and then
 * starts TypeText(), which appends one character per step. The stored message is the only link
 * between the two, so it must be set before the sequence starts.
 */
#include "screens/TypeWriter.h"

#include "platform/SceneObject.h"
#include "platform/UI.h"
#include "session/GameManager.h"

namespace game {

namespace {
// Levels 1-6 are the school line's, 7-12 the office line's and 13-18 the passenger line's. The
// texts are used exactly as written: level 7 starts with a space, level 8 ends with one.
const TypeWriter::Briefing kBriefings[18] = {
    {0, "I Will Pick students From The BusStop And Drop Students at School In time"},
    {0, "I Will Pick You From The School And Drop Back At The BusStop"},
    {0, "I Will Pick the Students From Different BusStops And Drop Them At Schools In Two Different Cities"},
    {0, "Now its Time to PickUp the Students From the Schools And Drop them Back At the BusStops"},
    {0, "PickUp the Students From The BusStops And Leave them At Their Schools In Time And Again PickUp Other "
        "Students From The Busstops And Drop them At their School In Time"},
    {0, "Pick The Students From The Schools And Drop them Back At Their Destination"},
    {1, " I Will Pick Employees From The BusStop And Drop employees at Office In time"},
    {1, "I Will Pick You From The Office And Drop Back At The BusStop "},
    {1, "I Will Pick the employees From Different BusStops And Drop Them At Offices In Two Different Cities"},
    {1, "Now its Time to PickUp the employees From the Offices And Drop them Back At the BusStops"},
    {1, "PickUp the Employees From The BusStops And Leave them At Their Office In Time And Again PickUp Other "
        "Employees From The Busstops And Drop them At their office In Time"},
    {1, "Pick The Employees From The office And Drop them Back At Their Destination"},
    {2, "I Will Pick Passengers From The BusStop And Drop Them at Their destination In time"},
    {2, "I Will Pick You From The BusStop And Drop Back At Another BusStop"},
    {2, "I Will Pick the Passengers From Different BusStops And Drop Them At Their destination In Two Different "
        "Cities"},
    {2, "Now its Time to PickUp the Passengers From the Destination And Drop them Back At the BusStops"},
    {2, "PickUp the Passengers From The BusStops And Leave them At Their Point of Destination In Time And Again "
        "PickUp Other Passengers From The Busstops And Drop them At Thier place In Time"},
    {2, "Pick The Passengers From Their Place And Drop them Back At The BusStop"},
};
}  // namespace

// Levels count from 1 and the table from 0, so level 7 reads entry 6. The result points into a
// constant table and stays valid; callers must handle null for a level outside 1 to 18.
const TypeWriter::Briefing* TypeWriter::briefingFor(int level) {
    if (level < 1 || level > 18) return nullptr;
    return &kBriefings[level - 1];
}

void TypeWriter::describe(engine::FieldVisitor& v) {
    FIELD(v, letterPause);
    FIELD(v, textComp);
    FIELD(v, Driverpic);
}

void TypeWriter::start() {
    textComp = getComponent<engine::Text>();
    if (const Briefing* b = briefingFor(GameManager::Instance().CurrentLevel)) {
        // A portrait list shorter than the bus lines leaves the portrait out; the text still types.
        const auto portrait = static_cast<std::size_t>(b->portrait);
        // This only switches one portrait on; the others keep whatever state the scene gave them.
        if (portrait < Driverpic.size()) Driverpic[portrait]->setActive(true);
        message = b->text;
    }
    // The label is cleared even when the level has no briefing, so text authored in the scene does
    // not remain.
    textComp->setText("");
    startSequence(TypeText());
}

engine::Sequence TypeWriter::TypeText() {
    if (!message) co_return;
    // The copy lives in the sequence itself, so a later change of message cannot disturb the loop
    // while it is suspended.
    const std::string text = *message;
    // This steps by bytes, which matches letters because the briefings are plain ASCII.
    for (char letter : text) {
        textComp->text += letter;
        co_await engine::nextFrame();
        // At a pause of 1 second, a 70-letter text takes 70 seconds plus 70 frames.
        co_await engine::waitSeconds(letterPause);
    }
}

ENGINE_REGISTER_COMPONENT(TypeWriter)

}  // namespace game
