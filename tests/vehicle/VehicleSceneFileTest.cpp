// The vehicle components bind from scene files by their declared field names.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/SceneFile.h"
#include "platform/UI.h"
#include "platform/VehicleController.h"
#include "vehicle/Buttonclick2.h"
#include "vehicle/FollowCamera.h"
#include "vehicle/MyTransformation.h"

using namespace engine;

// Loads a small scene and checks the bound fields without running a frame, so the values seen are
// those the loader left, before any per-frame code could change them.
TEST(VehicleSceneFile, PairRecordsCameraViewpointsAndWheelsBind) {
    // References use ids, and they may point forward: the bus lists its wheels before those
    // objects appear. An object without a name is found by its id, as robotcam is, while the bus
    // has to be looked up as SchoolBus.
    const char* text = R"({
      "objects": [
        { "id": "bus", "name": "SchoolBus", "tag": "bus", "components": [
          { "type": "VehicleController", "fields": { "engineRunning": false, "topSpeed": 9,
            "wheels": ["wfl", "wfr", "wrl", "wrr"] } },
          { "type": "MyTransformation", "fields": {
            "p1": { "obj": "bus", "controls": "busui", "cam": "buscam", "transformobj": "morph" },
            "p2": { "obj": "robot", "cam": "robotcam", "Robotcontrols": "robotui",
                    "fly": "fly", "Joystik": "fly", "trans": "fly" },
            "trans": "sound" } } ] },
        { "id": "wfl", "parent": "bus" }, { "id": "wfr", "parent": "bus" },
        { "id": "wrl", "parent": "bus" }, { "id": "wrr", "parent": "bus" },
        { "id": "busui", "components": [ { "type": "CanvasGroup" } ] },
        { "id": "buscam" }, { "id": "morph", "active": false }, { "id": "robot", "active": false },
        { "id": "robotui" }, { "id": "view1" }, { "id": "view2" },
        { "id": "fly", "components": [ { "type": "Button" }, { "type": "Image" } ] },
        { "id": "sound", "components": [ { "type": "AudioSource" } ] },
        { "id": "robotcam", "components": [
          { "type": "FollowCamera", "fields": { "target": "robot", "distance": 7, "cameraSwitchView": ["view1", "view2"],
            "lineOfSightMask": 256 } },
          { "type": "FollowTransformationcamera", "enabled": false } ] },
        { "id": "back", "components": [ { "type": "Button" },
          { "type": "Buttonclick2", "fields": { "schoolbus": "bus", "schoolrobot": "robot" } } ] }
      ]
    })";
    Engine eng;
    // The lambda copies only the pointer, which stays valid because a string literal lives for the
    // whole program.
    eng.addScene("Test", [text](Engine& e) { loadSceneText(e, text, "test"); });
    eng.loadSceneNow("Test");
    SceneObject* bus = eng.find("SchoolBus");
    // Asserts rather than expects, since the next line would dereference a null pointer.
    ASSERT_NE(bus, nullptr);
    auto* mt = bus->getComponent<game::MyTransformation>();
    ASSERT_NE(mt, nullptr);
    EXPECT_EQ(mt->p1.obj, bus);
    // The scene gives an object id, but the field holds a component on that object, hence the step
    // back through sceneObject().
    EXPECT_EQ(mt->p1.controls->sceneObject().name(), "busui");
    // The object is inactive in the scene, and the reference binds all the same.
    EXPECT_EQ(mt->p1.transformobj->name(), "morph");
    EXPECT_EQ(mt->p2.cam->name(), "robotcam");
    EXPECT_EQ(mt->p2.fly->sceneObject().name(), "fly");
    EXPECT_FALSE(mt->p2.controls) << "left out: stays empty";
    auto* vc = bus->getComponent<VehicleController>();
    EXPECT_FALSE(vc->engineRunning());
    // The scene writes topSpeed directly under fields, yet it lands in the nested setup.
    EXPECT_EQ(vc->setup.topSpeed, 9.0f);
    // The size must hold before index 3 is read; that last entry then shows that the list order is
    // kept.
    ASSERT_EQ(vc->wheels.size(), 4u);
    EXPECT_EQ(vc->wheels[3]->name(), "wrr");
    auto* fc = eng.find("robotcam")->getComponent<game::FollowCamera>();
    EXPECT_EQ(fc->distance, 7.0f);
    // The scene leaves smooth out, so loading the other fields must not disturb it.
    EXPECT_EQ(fc->smooth, 0.3f) << "default kept";
    EXPECT_EQ(fc->cameraSwitchView.size(), 2u);
    EXPECT_EQ(fc->lineOfSightMask, 256);
    auto* back = eng.find("back")->getComponent<game::Buttonclick2>();
    EXPECT_EQ(back->schoolbus, bus);
    // The scene sets no officebus, so the reference stays empty while its neighbour schoolbus
    // binds.
    EXPECT_FALSE(back->officebus);
}
