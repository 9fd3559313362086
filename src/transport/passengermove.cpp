/*
 * Keeps a flag for trigger contact with the object tagged "bus" and, while it is set, starts one
 * approach sequence per frame. onTriggerEnter looks the bus up, so the stay and exit callbacks do
 * nothing until it has found one.
 */
#include "transport/passengermove.h"

#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "transport/Approach.h"

namespace game {

ENGINE_REGISTER_COMPONENT(passengermove)

void passengermove::awake() { busseen = false; }

void passengermove::onTriggerEnter(engine::Collider& other) {
    bus = sceneObject().engine().findWithTag("bus");
    if (&other.sceneObject() == bus.get()) engine::Log::info("triggerenter");
}

void passengermove::onTriggerStay(engine::Collider& other) {
    if (bus && &other.sceneObject() == bus.get()) busseen = true;
}

void passengermove::onTriggerExit(engine::Collider& other) {
    if (bus && &other.sceneObject() == bus.get()) busseen = false;
}

void passengermove::update() {
    if (busseen) startSequence(StepTowardBus());
}

engine::Sequence passengermove::StepTowardBus() {
    // A step already started still runs after onTriggerExit clears the flag, because busseen is
    // not tested again here.
    co_await engine::waitSeconds(0.0);
    approachStep(transform(), bus->transform().position(), moveseed, minDis);
}

}  // namespace game
