#pragma once
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"

namespace engine {
class Rigidbody;
class BoxCollider;
}

namespace game {

class GameController;
struct Level_Data;
struct SP;
struct FP;

// The bus's transport component. At start it puts every rider of the level at its stop. In a
// stop zone ("startpoint") a parked bus fills the parking gauge, then the waiting group walks
// to the door and each rider that touches the bus takes the next seat; the group's last
// contact reports the task. In a destination zone ("finishpoint") a parked bus lets the
// current drop-off group off at once and reports the task. RobotSeat / BusSeat move the
// seated riders between the bus's and the robot's seats.
class CollisionEnter : public engine::Component {
    ENGINE_COMPONENT(CollisionEnter)
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    float TotalfillAmount = 0.0f;
    float RemainingFillAmount = 0.0f;
    std::vector<ObjectRef> point;
    engine::Ref<engine::Image> Peking2;
    ObjectRef gate;
    engine::Ref<GameController> gC;
    std::vector<ObjectRef> passengers;
    std::vector<ObjectRef> spawnchilds;
    std::vector<ObjectRef> spawnpassengers;
    std::vector<ObjectRef> spawnemployee;
    std::vector<ObjectRef> spawnpassengertwo;
    std::vector<ObjectRef> passengersBusPositions;
    std::vector<ObjectRef> passengersRobotPositions;
    int sittingCount = 0;
    int sittingIndex = 0;
    bool spawn = false;
    bool sitting = false;
    bool PS = false;
    engine::Ref<engine::AudioSource> footsteps;
    ObjectRef Pcam;
    ObjectRef Rcam;
    ObjectRef enginebutton;

    void describe(engine::FieldVisitor& v) override;
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

    // Bound in scenes to the engine control: frees the bus and hides the control.
    void Engine();
    // Bound in scenes: hands the bus to the player's input.
    void Canbecontrol();
    // Absolute height, keeping the horizontal position.
    void SetTransformMinusY(float n);
    void BusPos();
    void FillParkingImage();
    void RobotSeat();
    void BusSeat();

    // Whether each of the four corner markers lies inside the zone volume's world bounds.
    bool ParkedIn(const engine::Collider& zone) const;

private:
    Level_Data& CurrentLevelData() const;
    // The current group, or null once the cursor has run past the level's last group.
    const SP* CurrentPickup() const;
    const FP* CurrentDropoff() const;
    engine::Rigidbody& Body() const;
    engine::BoxCollider& Gate() const;
    std::vector<ObjectRef>* TemplatesOfLine(int line);

    void DwellAtStop(engine::Collider& zone);
    void DwellAtDestination(engine::Collider& zone);
    void SeatRider(engine::SceneObject& rider);
    void EndPickup();
    void HideGauge();

    bool cursorWarned_ = false;
};

}  // namespace game
