#pragma once
#include "platform/Component.h"

namespace engine {

// The bus's vehicle physics controller: for now the two flags the transport component sets.
// Driving on a raycast vehicle builds on this class.
class VehicleController : public Component {
    ENGINE_COMPONENT(VehicleController)
public:
    void describe(FieldVisitor& v) override;

    bool engineRunning() const { return engineRunning_; }
    void setEngineRunning(bool running) { engineRunning_ = running; }
    // Whether player input drives the vehicle.
    bool canControl() const { return canControl_; }
    void setCanControl(bool on) { canControl_ = on; }

private:
    bool engineRunning_ = true;
    bool canControl_ = true;
};

}  // namespace engine
