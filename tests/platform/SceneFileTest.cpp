/*
 * Loads scenes from JSON and checks the objects, references and fields that result, or the exact
 * message when a scene is refused. The probe components name their fields through FIELD, and those
 * names are what the scene text uses. References are written as object ids and may point forward
 * in the text, so they can be bound only once the objects exist, and this must be finished before
 * the first awake. A refused scene must leave the engine as it was, which expectRefused checks for
 * the tables of bad input.
 */
#include "platform/SceneFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "support/TestSupport.h"

namespace {
enum class Gear { Low, High, Reverse };
}
// Stands at global scope, which is why the anonymous namespace is closed before it and reopened
// after it. The names are the spellings a scene may use, and error messages list them in this
// order; the numbers must agree with the enumerators.
ENGINE_ENUM(Gear, {{"Low", 0}, {"High", 1}, {"Reverse", 2}})

namespace {

using engine::Ref;
using engine::SceneObject;

// A plain struct and not a component, used both as a single field and as a list element. Its
// describe lets errors name a path inside it, such as "Stops[1].Plase".
struct Stop {
    std::string Name;
    glm::vec3 Place{0.0f};
    Ref<SceneObject> Marker;
    int Riders = 0;
    void describe(engine::FieldVisitor& v) {
        FIELD(v, Name);
        FIELD(v, Place);
        FIELD(v, Marker);
        FIELD(v, Riders);
    }
};

// The two probes refer to each other, so one has to be declared ahead.
class LinkProbe;

class FieldProbe : public engine::Component {
    ENGINE_COMPONENT(FieldProbe)
public:
    bool Flag = false;
    // Defaults that are not zero or empty let a test tell a field left alone from one that was
    // reset.
    int Count = 7;
    float Speed = 1.5f;
    std::string Title = "none";
    glm::vec2 V2{0.0f};
    glm::vec3 V3{0.0f};
    glm::vec4 V4{0.0f};
    Gear Mode = Gear::Low;
    Ref<SceneObject> Target;
    Ref<SceneObject> SpawnPoint;
    Ref<LinkProbe> Partner;
    engine::Picture Icon;
    engine::SoundClip Horn;
    // An array in the scene replaces this default instead of extending it: [5, 6, 7] must give
    // three elements, not five.
    std::vector<int> Numbers{1, 2};
    // std::vector<bool> hands out proxy objects instead of bool references, so its elements cannot
    // be visited the way those of Numbers can.
    std::vector<bool> Flags;
    std::vector<Ref<SceneObject>> Waypoints;
    std::vector<Stop> Stops;
    Stop Home;
    // Covers lists inside lists, with an empty inner list and error paths such as "Grid[1][1]".
    std::vector<std::vector<int>> Grid;

    void describe(engine::FieldVisitor& v) override;
};

class LinkProbe : public engine::Component {
    ENGINE_COMPONENT(LinkProbe)
public:
    // Tells apart two LinkProbes on the same object.
    int Value = 0;
    Ref<FieldProbe> Back;
    void describe(engine::FieldVisitor& v) override {
        FIELD(v, Value);
        FIELD(v, Back);
    }
};

// Placed after LinkProbe so that the type behind Partner is complete. The names listed here are
// the ones a scene can set; a key such as "Sped" that matches none is refused.
void FieldProbe::describe(engine::FieldVisitor& v) {
    FIELD(v, Flag);
    FIELD(v, Count);
    FIELD(v, Speed);
    FIELD(v, Title);
    FIELD(v, V2);
    FIELD(v, V3);
    FIELD(v, V4);
    FIELD(v, Mode);
    FIELD(v, Target);
    FIELD(v, SpawnPoint);
    FIELD(v, Partner);
    FIELD(v, Icon);
    FIELD(v, Horn);
    FIELD(v, Numbers);
    FIELD(v, Flags);
    FIELD(v, Waypoints);
    FIELD(v, Stops);
    FIELD(v, Home);
    FIELD(v, Grid);
}

// Global because the loader creates the probes and runs their hooks before a test could pass them
// a list. It keeps growing between loads, so clear it before the part to be measured.
std::vector<std::string> g_events;

// Logs its hooks, and whether its reference was already bound when it woke.
class LifeProbe : public engine::Component {
    ENGINE_COMPONENT(LifeProbe)
public:
    std::string Label;
    Ref<SceneObject> Other;
    void describe(engine::FieldVisitor& v) override {
        FIELD(v, Label);
        FIELD(v, Other);
    }
    // Adds the other object's name only when the reference is bound: "a.awake(B)" proves that
    // Label and Other were both filled in before the hook ran.
    void awake() override { g_events.push_back(Label + ".awake" + (Other ? "(" + Other->name() + ")" : "")); }
    void onEnable() override { g_events.push_back(Label + ".onEnable"); }
    void start() override { g_events.push_back(Label + ".start"); }
};

}  // namespace

// Makes the class names usable as "type" in a scene. "Flyer" below has no registration and is
// refused as unknown.
ENGINE_REGISTER_COMPONENT(FieldProbe)
ENGINE_REGISTER_COMPONENT(LinkProbe)
ENGINE_REGISTER_COMPONENT(LifeProbe)

namespace {

// Stands in messages as the file's name. loadSceneText receives the text itself, so nothing is
// read from this path.
const char* kLabel = "assets/scenes/test.json";

// Rotated directions carry rounding errors, so vectors are compared to within 0.0001.
void expectVec(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Goes through allObjects because inactive objects such as "Stop" must be found too. The first
// match wins, and null means there is none.
SceneObject* byName(engine::Engine& eng, const std::string& name) {
    for (SceneObject* o : eng.allObjects())
        if (o->name() == name) return o;
    return nullptr;
}

TEST(SceneFile, BuildsObjectsTransformsAndEveryFieldKind) {
    engine::Engine eng;
    // The bus comes first and points forward at objects and components defined later.
    engine::loadSceneText(eng, R"({
      "objects": [
        {"id": "bus", "name": "Bus", "tag": "Player", "layer": 8, "parent": "city",
         "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
         "components": [
           {"type": "FieldProbe", "fields": {
              "Flag": true, "Count": -4, "Speed": 2.25, "Title": "Route 9",
              "V2": [1, 2], "V3": [1, 2, 3], "V4": [1, 2, 3, 4], "Mode": "Reverse",
              "Target": "stop", "SpawnPoint": "spawn", "Partner": "stop",
              "Icon": "bus_icon", "Horn": "horn_short",
              "Numbers": [5, 6, 7], "Flags": [true, false],
              "Waypoints": ["stop", "spawn", null],
              "Stops": [{"Name": "Harbour", "Place": [0, 0, 5], "Marker": "stop", "Riders": 3}, {"Name": "Mill"}],
              "Home": {"Name": "Depot", "Riders": 2},
              "Grid": [[1], [], [2, 3]]}},
           {"type": "LinkProbe", "enabled": false}]},
        {"id": "city", "name": "City", "transform": {"position": [10, 0, 0]}},
        {"id": "stop", "name": "Stop", "active": false, "parent": "city",
         "components": [{"type": "FieldProbe"}, {"type": "LinkProbe", "fields": {"Value": 1, "Back": "bus"}},
                        {"type": "LinkProbe", "fields": {"Value": 2}}]},
        {"id": "spawn", "transform": {"position": [0, 0, -20], "rotation": [0, 180, 0]}}
      ]})",
                          kLabel);

    ASSERT_EQ(eng.objectCount(), 4u);
    SceneObject* bus = byName(eng, "Bus");
    SceneObject* city = byName(eng, "City");
    SceneObject* stop = byName(eng, "Stop");
    SceneObject* spawn = byName(eng, "spawn");  // no name given: the id
    ASSERT_TRUE(bus && city && stop && spawn);

    EXPECT_EQ(bus->tag(), "Player");
    EXPECT_EQ(bus->layer(), 8);
    EXPECT_EQ(city->tag(), "Untagged");
    EXPECT_EQ(city->layer(), 0);
    EXPECT_TRUE(bus->activeInHierarchy());
    EXPECT_FALSE(stop->activeSelf());
    EXPECT_EQ(bus->parent(), city);
    EXPECT_EQ(stop->parent(), city);
    // The bus was read before its parent existed, yet the children still stand in the order of the
    // text.
    EXPECT_EQ(city->children(), (std::vector<SceneObject*>{bus, stop}));
    expectVec(bus->transform().localPosition(), {1, 2, 3});
    // City sits at x = 10 without rotation or scale, so the world position is 10 + 1 = 11 in x and
    // unchanged otherwise.
    expectVec(bus->transform().position(), {11, 2, 3});
    expectVec(bus->transform().localEulerAngles(), {0, 90, 0});
    expectVec(bus->transform().localScale(), {2, 2, 2});
    expectVec(city->transform().localScale(), {1, 1, 1});

    auto* f = bus->getComponent<FieldProbe>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Flag);
    EXPECT_EQ(f->Count, -4);
    EXPECT_FLOAT_EQ(f->Speed, 2.25f);
    EXPECT_EQ(f->Title, "Route 9");
    EXPECT_EQ(f->V2, glm::vec2(1, 2));
    EXPECT_EQ(f->V3, glm::vec3(1, 2, 3));
    EXPECT_EQ(f->V4, glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(f->Mode, Gear::Reverse);
    EXPECT_EQ(f->Target.get(), stop);
    expectVec(f->SpawnPoint->transform().position(), {0, 0, -20});
    // A turn of 180 degrees about y points forward from +z to -z.
    expectVec(f->SpawnPoint->transform().forward(), {0, 0, -1});
    // The first LinkProbe on the stop, although a FieldProbe comes before it.
    EXPECT_EQ(f->Partner.get(), stop->getComponent<LinkProbe>());
    EXPECT_EQ(f->Partner->Value, 1);
    EXPECT_EQ(f->Icon.name, "bus_icon");
    EXPECT_EQ(f->Horn.name, "horn_short");
    EXPECT_EQ(f->Numbers, (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(f->Flags, (std::vector<bool>{true, false}));
    ASSERT_EQ(f->Waypoints.size(), 3u);
    EXPECT_EQ(f->Waypoints[0].get(), stop);
    EXPECT_EQ(f->Waypoints[1].get(), spawn);
    // A null entry keeps its place in the list as an unbound reference; the list is not shortened.
    EXPECT_EQ(f->Waypoints[2].get(), nullptr);
    ASSERT_EQ(f->Stops.size(), 2u);
    EXPECT_EQ(f->Stops[0].Name, "Harbour");
    EXPECT_EQ(f->Stops[0].Place, glm::vec3(0, 0, 5));
    EXPECT_EQ(f->Stops[0].Marker.get(), stop);
    EXPECT_EQ(f->Stops[0].Riders, 3);
    EXPECT_EQ(f->Stops[1].Name, "Mill");
    EXPECT_EQ(f->Stops[1].Riders, 0);
    EXPECT_EQ(f->Home.Name, "Depot");
    EXPECT_EQ(f->Home.Riders, 2);
    EXPECT_EQ(f->Grid, (std::vector<std::vector<int>>{{1}, {}, {2, 3}}));

    EXPECT_FALSE(bus->getComponent<LinkProbe>()->enabled());
    auto links = stop->getComponents<LinkProbe>();
    ASSERT_EQ(links.size(), 2u);
    // The scene gives only the object id "bus". The field's type decides which component on that
    // object is bound.
    EXPECT_EQ(links[0]->Back.get(), f);
    EXPECT_EQ(links[1]->Value, 2);
    EXPECT_TRUE(links[1]->enabled());

    // Fields the file leaves out keep the component's defaults.
    auto* plain = stop->getComponent<FieldProbe>();
    EXPECT_EQ(plain->Count, 7);
    EXPECT_FLOAT_EQ(plain->Speed, 1.5f);
    EXPECT_EQ(plain->Title, "none");
    EXPECT_EQ(plain->Numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(plain->Target.get(), nullptr);
}

TEST(SceneFile, LoadedSceneWakesInTheUsualWayAndReplacesTheOldOne) {
    const std::string dir = testing_support::makeTempDir("scenefile");
    const std::string path = dir + "/depot.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the engine opens it.
    std::ofstream(path) << R"({"objects": [
        {"id": "a", "name": "A", "components": [{"type": "LifeProbe", "fields": {"Label": "a", "Other": "b"}}]},
        {"id": "b", "name": "B", "components": [{"type": "LifeProbe", "enabled": false, "fields": {"Label": "b"}}]},
        {"id": "c", "name": "C", "active": false, "components": [{"type": "LifeProbe", "fields": {"Label": "c"}}]}
    ]})";

    engine::Engine eng;
    // A scene can be registered with a function that builds it or with a path to a file. Using
    // both shows that one kind replaces the other cleanly.
    eng.addScene("Old", [](engine::Engine& e) { e.create("Leftover"); });
    eng.addScene("Depot", path);
    eng.loadSceneNow("Old");
    // The whole list is compared below, so it has to be empty before the load.
    g_events.clear();
    eng.loadSceneNow("Depot");

    EXPECT_EQ(eng.activeSceneName(), "Depot");
    EXPECT_EQ(byName(eng, "Leftover"), nullptr);
    EXPECT_EQ(eng.objectCount(), 3u);
    // References are bound before anything wakes; the disabled one wakes but is not enabled;
    // the inactive object gets nothing.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.awake(B)", "a.onEnable", "b.awake"}));
    // start waits for the first frame. Only "a" is both active and enabled, so the three earlier
    // events become four.
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(g_events.back(), "a.start");
    EXPECT_EQ(g_events.size(), 4u);
    std::filesystem::remove_all(dir);
}

struct BadFile {
    const char* what;
    // A std::string because some texts are put together at run time, such as the 200 brackets of
    // the nesting case.
    std::string text;
    const char* message;  // after "<file>: "; a trailing "..." compares only the start
};

// An object "Bus" with one FieldProbe whose fields are `fields`, and a stop with a FieldProbe.
std::string busWith(const std::string& fields) {
    // The text is pasted in without quotes, so it may be any JSON value: "[]" gives a valid
    // document whose fields have the wrong type. The stop carries no LinkProbe, which the bad
    // Partner case relies on.
    return R"({"objects": [{"id": "bus", "name": "Bus", "components": [{"type": "FieldProbe", "fields": )" + fields +
           R"(}]}, {"id": "stop", "name": "Stop", "components": [{"type": "FieldProbe"}]}]})";
}

// An object without a usable id is named by its place, "objects[0]", and later by name and id.
// Columns count from 1: the first text has 13 characters and ends too early, so the error is at
// column 14. A newline inside a member name must appear escaped, which keeps the message on one
// line. Where a message ends in dots, the wording after them is not compared.
const BadFile kBadFiles[] = {
    {"not JSON", R"({"objects": [)", "not valid JSON (line 1, column 14): ..."},
    {"trailing text", R"({"objects": []} x)", "not valid JSON (line 1, column 17): ..."},
    {"empty", "", "not valid JSON..."},
    {"top is an array", "[]", "expected a JSON object at the top, got an array of 0 elements"},
    {"unknown top member", R"({"objects": [], "objets": []})", R"(unknown member "objets" (expected objects))"},
    {"no objects", "{}", R"(member "objects" is missing)"},
    {"control character in a name", "{\"objects\": [], \"ob\\njects\": 1}", R"(unknown member "ob\u000ajects" (expected objects))"},
    {"nested too deep", std::string(100, '[') + std::string(100, ']'), "not valid JSON: nested deeper than 64 levels"},
    {"objects given twice", R"({"objects": [], "objects": []})", R"(member "objects" is given more than once)"},
    {"missing id", R"({"objects": [{"name": "Bus"}]})", R"(objects[0]: member "id" is missing)"},
    {"id not a string", R"({"objects": [{"id": 4}]})", R"(objects[0]: member "id": expected a string, got the number 4)"},
    {"duplicate id", R"({"objects": [{"id": "bus", "name": "Bus"}, {"id": "bus", "name": "Bus 2"}]})",
     R"(object "Bus 2" (id bus): member "id": the id "bus" is already used by object "Bus" (id bus))"},
    {"unknown object member", R"({"objects": [{"id": "bus", "name": "Bus", "tagg": "Player"}]})",
     R"(object "Bus" (id bus): unknown member "tagg" (expected id, name, tag, layer, active, parent, transform, components))"},
    {"layer out of range", R"({"objects": [{"id": "bus", "name": "Bus", "layer": 40}]})",
     R"(object "Bus" (id bus): member "layer": expected an integer from 0 to 31, got the number 40)"},
    {"active not a flag", R"({"objects": [{"id": "bus", "name": "Bus", "active": 1}]})",
     R"(object "Bus" (id bus): member "active": expected true or false, got the number 1)"},
    {"short position", R"({"objects": [{"id": "bus", "name": "Bus", "transform": {"position": [1, 2]}}]})",
     R"(object "Bus" (id bus): member "transform.position": expected an array of 3 numbers, got an array of 2 elements)"},
    {"unknown transform member", R"({"objects": [{"id": "bus", "name": "Bus", "transform": {"rotaton": [0, 0, 0]}}]})",
     R"(object "Bus" (id bus): member "transform": unknown member "rotaton" (expected position, rotation, scale))"},
    {"dangling parent", R"({"objects": [{"id": "bus", "name": "Bus", "parent": "depot"}]})",
     R"(object "Bus" (id bus): member "parent": no object has the id "depot")"},
    {"parent loop",
     R"({"objects": [{"id": "a", "name": "A", "parent": "b"}, {"id": "b", "name": "B", "parent": "a"}]})",
     R"(object "A" (id a): member "parent": "b" makes the object its own ancestor)"},
    {"unknown component", R"({"objects": [{"id": "bus", "name": "Bus", "components": [{"type": "Flyer"}]}]})",
     R"(object "Bus" (id bus), components[0]: unknown component type "Flyer")"},
    {"component without type", R"({"objects": [{"id": "bus", "name": "Bus", "components": [{"fields": {}}]}]})",
     R"(object "Bus" (id bus), components[0]: member "type" is missing)"},
    {"enabled not a flag",
     R"({"objects": [{"id": "bus", "name": "Bus", "components": [{"type": "LinkProbe", "enabled": "no"}]}]})",
     R"(object "Bus" (id bus), component LinkProbe: member "enabled": expected true or false, got a string ("no"))"},
    {"fields not an object", busWith("[]"),
     R"(object "Bus" (id bus), component FieldProbe: member "fields": expected an object, got an array of 0 elements)"},
};

struct BadField {
    const char* fields;
    const char* message;  // after "<file>: object "Bus" (id bus), component FieldProbe, "
};

// The numbers sit just past what the types hold: 1e39 exceeds a float's largest value of about
// 3.4e38, and 3000000000 exceeds 2147483647. Indexes in paths count from 0, so "Numbers[2]" is the
// third element. An unknown name inside a Stop is still reported against FieldProbe, the component
// that owns it.
const BadField kBadFields[] = {
    {R"({"Sped": 2})", R"(field "Sped": no such field in FieldProbe)"},
    {R"({"Speed": "fast"})", R"(field "Speed": expected a number, got a string ("fast"))"},
    {R"({"Speed": 1e39})", R"(field "Speed": expected a number, got the number 1e+39, which is out of range)"},
    {R"({"Count": 1.5})", R"(field "Count": expected an integer, got the number 1.5)"},
    {R"({"Count": 3000000000})", R"(field "Count": expected an integer, got the number 3000000000, which is out of range)"},
    {R"({"Flag": "yes"})", R"(field "Flag": expected true or false, got a string ("yes"))"},
    {R"({"Title": null})", R"(field "Title": expected a string, got null)"},
    {R"({"Mode": "Turbo"})", R"(field "Mode": "Turbo" is not a Gear (expected one of Low, High, Reverse))"},
    {R"({"Mode": 1})", R"(field "Mode": expected the name of a Gear (Low, High, Reverse), got the number 1)"},
    {R"({"V3": [1, 2]})", R"(field "V3": expected an array of 3 numbers, got an array of 2 elements)"},
    {R"({"V2": [1, "2"]})", R"(field "V2": expected an array of 2 numbers, but element 1 is a string ("2"))"},
    {R"({"Target": "nowhere"})", R"(field "Target": no object has the id "nowhere")"},
    {R"({"Target": 3})", R"(field "Target": expected an object id (a string) or null, got the number 3)"},
    {R"({"Partner": "stop"})", R"(field "Partner": object "Stop" (id stop) has no LinkProbe component)"},
    {R"({"Icon": 5})", R"(field "Icon": expected the name of a picture (a string), got the number 5)"},
    {R"({"Numbers": [1, 2, "x"]})", R"(field "Numbers[2]": expected an integer, got a string ("x"))"},
    {R"({"Numbers": 4})", R"(field "Numbers": expected an array, got the number 4)"},
    {R"({"Stops": [{}, {"Plase": [0, 0, 0]}]})", R"(field "Stops[1].Plase": no such field in FieldProbe)"},
    {R"({"Stops": [{"Marker": "depot"}]})", R"(field "Stops[0].Marker": no object has the id "depot")"},
    {R"({"Home": [1]})", R"(field "Home": expected an object, got an array of 1 element)"},
    {R"({"Home": {"Riders": true}})", R"(field "Home.Riders": expected an integer, got true)"},
    {R"({"Grid": [[1], [2, "3"]]})", R"(field "Grid[1][1]": expected an integer, got a string ("3"))"},
    {R"({"Speed": 1, "Speed": 2})", R"(field "Speed": given more than once)"},
    {R"({"Home": {"Name": "a", "Name": "b"}})", R"(field "Home.Name": given more than once)"},
};

void expectRefused(const std::string& text, const std::string& expected, const std::string& what) {
    engine::Engine eng;
    // With one object present beforehand, a final count of 1 shows that nothing of the refused
    // scene was added and that the old content was not cleared. Removing it would hide the second
    // kind of mistake.
    eng.create("Existing");
    try {
        engine::loadSceneText(eng, text, kLabel);
        // Reached only when nothing was thrown. It records the failure without leaving the
        // function, so the state checks below still run.
        ADD_FAILURE() << what << ": the file was accepted";
    } catch (const engine::SceneFileError& e) {
        const std::string full = std::string(kLabel) + ": " + expected;
        const std::string msg = e.what();
        // Cuts the three dots off and compares that many leading characters. If the message is
        // shorter, substr returns what there is, and the comparison fails without throwing.
        if (full.size() > 3 && full.compare(full.size() - 3, 3, "...") == 0)
            EXPECT_EQ(msg.substr(0, full.size() - 3), full.substr(0, full.size() - 3)) << what << "\n" << msg;
        else
            EXPECT_EQ(msg, full) << what;
    }
    EXPECT_EQ(eng.objectCount(), 1u) << what;
    // An exception must not leave the engine in its building state, even though the load was
    // broken off halfway.
    EXPECT_FALSE(eng.building()) << what;
}

TEST(SceneFile, BadFilesAreRefusedWholeWithOneMessage) {
    for (const BadFile& bad : kBadFiles) expectRefused(bad.text, bad.message, bad.what);
}

TEST(SceneFile, BadFieldsNameTheObjectComponentAndField) {
    // Puts back the part of the message that is the same for the whole table, and uses the field
    // text itself as the case's label.
    for (const BadField& bad : kBadFields)
        expectRefused(busWith(bad.fields), std::string(R"(object "Bus" (id bus), component FieldProbe, )") + bad.message,
                      bad.fields);
}

TEST(SceneFile, BrokenSceneLoadedDuringAFrameKeepsTheOldScene) {
    const std::string dir = testing_support::makeTempDir("scenefile");
    const std::string path = dir + "/broken.json";
    std::ofstream(path) << busWith(R"({"Speed": "fast"})");

    engine::Engine eng;
    engine::LogCapture log;
    eng.addScene("Old", [](engine::Engine& e) { e.create("Keeper"); });
    eng.addScene("Broken", path);
    // No such file is written, so this scene fails on opening while "Broken" fails on its content.
    eng.addScene("Missing", dir + "/missing.json");
    eng.loadSceneNow("Old");
    for (const char* scene : {"Broken", "Missing"}) {
        // loadScene accepts both names although neither can be built. The switch is attempted
        // during the frame, where the failure must end up in the log instead of leaving frame as
        // an exception.
        ASSERT_TRUE(eng.loadScene(scene));
        eng.frame(1.0f / 60.0f);
        // Checked after both attempts, so the second pass also shows that a failed load does not
        // hinder the next one.
        EXPECT_EQ(eng.activeSceneName(), "Old");
        EXPECT_EQ(eng.objectCount(), 1u);
        EXPECT_NE(eng.find("Keeper"), nullptr);
    }
    // The log must carry the same text a direct load throws, with the real path in front in place
    // of the label.
    EXPECT_TRUE(log.has(engine::LogLevel::Error,
                        path + R"(: object "Bus" (id bus), component FieldProbe, field "Speed": expected a number, got a string ("fast"))"));
    EXPECT_TRUE(log.has(engine::LogLevel::Error, dir + "/missing.json: cannot open the scene file (No such file or directory)"))
        << log.dump();
    std::filesystem::remove_all(dir);
}

}  // namespace
