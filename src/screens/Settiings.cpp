/*
 * Reacts to named button actions by showing or hiding three panel objects together, or by setting
 * the engine-wide listener volume to 0 or 1. The panel and the volume are independent, so closing
 * the panel leaves the chosen volume in force.
 */
#include "screens/Settiings.h"

#include "platform/Engine.h"
#include "platform/Log.h"

namespace game {

void Settiings::describe(engine::FieldVisitor& v) {
    FIELD(v, setingvol);
    FIELD(v, cross);
    FIELD(v, s);
}

// Returns false for a name it does not handle, and the argument is ignored.
bool Settiings::callAction(const std::string& method, const engine::ActionArg&) {
    if (method == "Setvol") { Setvol(); return true; }
    if (method == "Crosvol") { Crosvol(); return true; }
    if (method == "Volumelow") { Volumelow(); return true; }
    if (method == "Volumeup") { Volumeup(); return true; }
    return false;
}

void Settiings::Setvol() {
    setingvol->setActive(true);
    cross->setActive(true);
    s->setActive(true);
    engine::Log::info("settings panel opened");
}

void Settiings::Crosvol() {
    setingvol->setActive(false);
    cross->setActive(false);
    s->setActive(false);
    engine::Log::info("settings panel closed");
}

// Mutes at the listener, so no sound source has its own volume changed.
void Settiings::Volumelow() {
    engine::Engine::current().setListenerVolume(0.0f);
    engine::Log::info("vol button pressed");
}

void Settiings::Volumeup() {
    engine::Engine::current().setListenerVolume(1.0f);
    engine::Log::info("vol button pressed");
}

ENGINE_REGISTER_COMPONENT(Settiings)

}  // namespace game
