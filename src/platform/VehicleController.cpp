#include "platform/VehicleController.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(VehicleController)

void VehicleController::describe(FieldVisitor& v) {
    field(v, "engineRunning", engineRunning_);
    field(v, "canControl", canControl_);
}

}  // namespace engine
