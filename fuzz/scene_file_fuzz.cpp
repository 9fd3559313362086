// Fuzz target for the scene-file loader: any input is either built or refused with a
// SceneFileError; anything else (a crash, a sanitizer report, another exception) is a finding.
// Build and run with fuzz/run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneFile.h"

namespace {
enum class Weather { Sun, Rain, Fog };
}
ENGINE_ENUM(Weather, {{"Sun", 0}, {"Rain", 1}, {"Fog", 2}})

namespace {

struct Leg {
    std::string Name;
    glm::vec3 At{0.0f};
    engine::Ref<engine::SceneObject> Point;
    std::vector<float> Times;
    void describe(engine::FieldVisitor& v) {
        FIELD(v, Name);
        FIELD(v, At);
        FIELD(v, Point);
        FIELD(v, Times);
    }
};

struct Route {
    int Number = 0;
    std::vector<Leg> Legs;
    Leg Spare;
    void describe(engine::FieldVisitor& v) {
        FIELD(v, Number);
        FIELD(v, Legs);
        FIELD(v, Spare);
    }
};

class FuzzPeer;

class FuzzAll : public engine::Component {
    ENGINE_COMPONENT(FuzzAll)
public:
    bool On = false;
    int Count = 0;
    float Speed = 0.0f;
    std::string Text;
    glm::vec2 A{0.0f};
    glm::vec3 B{0.0f};
    glm::vec4 C{0.0f};
    Weather Sky = Weather::Sun;
    engine::Ref<engine::SceneObject> Target;
    engine::Ref<FuzzPeer> Peer;
    engine::Picture Icon;
    engine::SoundClip Clip;
    std::vector<bool> Flags;
    std::vector<Weather> Skies;
    std::vector<engine::Ref<engine::SceneObject>> Points;
    std::vector<engine::Ref<FuzzPeer>> Peers;
    std::vector<std::vector<int>> Grid;
    Route Main;
    std::vector<Route> Routes;
    void describe(engine::FieldVisitor& v) override;
};

class FuzzPeer : public engine::Component {
    ENGINE_COMPONENT(FuzzPeer)
public:
    int Value = 0;
    engine::Ref<FuzzAll> Back;
    std::vector<std::string> Names;
    void describe(engine::FieldVisitor& v) override {
        FIELD(v, Value);
        FIELD(v, Back);
        FIELD(v, Names);
    }
    // Touches what the file bound, so a bad binding shows up under the sanitizers.
    void update() override {
        if (Back) Value += Back->Count;
    }
};

void FuzzAll::describe(engine::FieldVisitor& v) {
    FIELD(v, On);
    FIELD(v, Count);
    FIELD(v, Speed);
    FIELD(v, Text);
    FIELD(v, A);
    FIELD(v, B);
    FIELD(v, C);
    FIELD(v, Sky);
    FIELD(v, Target);
    FIELD(v, Peer);
    FIELD(v, Icon);
    FIELD(v, Clip);
    FIELD(v, Flags);
    FIELD(v, Skies);
    FIELD(v, Points);
    FIELD(v, Peers);
    FIELD(v, Grid);
    FIELD(v, Main);
    FIELD(v, Routes);
}

}  // namespace

ENGINE_REGISTER_COMPONENT(FuzzAll)
ENGINE_REGISTER_COMPONENT(FuzzPeer)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::MemorySink quiet;
    engine::Log::setSink(&quiet);
    quiet.lines.clear();

    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Engine eng;
    eng.create("Existing");
    try {
        engine::loadSceneText(eng, text, "fuzz.json");
    } catch (const engine::SceneFileError&) {
        if (eng.objectCount() != 1 || eng.building()) __builtin_trap();  // a refused file left objects behind
        return 0;
    }
    // A built scene runs a frame and clones its first object, which records every bound field.
    eng.frame(0.02f);
    std::vector<engine::SceneObject*> all = eng.allObjects();
    if (all.size() > 1) eng.instantiate(all[1]);
    eng.frame(0.02f);
    return 0;
}
