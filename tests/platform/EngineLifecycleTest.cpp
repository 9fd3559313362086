/*
 * Tests when the engine calls component hooks, how destruction is put off to the end of a frame,
 * what the lookups find and how cloning treats references. Small components made for the tests
 * record what happens to them: Probe writes its one-off hooks into a shared list and counts the
 * per-frame ones. The fixture connects that list to the running test, which then creates objects,
 * steps frames and compares the list with the expected order. Start, updates and final destruction
 * depend on frame(), while awake, enable and disable already follow from adding or switching
 * something.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"

using namespace engine;

namespace {

// Points at the current test's list and is null between tests, so note() has to check it before
// writing.
std::vector<std::string>* g_calls = nullptr;

void note(const Component& c, const std::string& hook) {
    if (g_calls) g_calls->push_back(c.name() + "." + hook);
}

// Logs the hooks that run on a change of state but merely counts the three per-frame hooks, so the
// expected lists do not grow with the number of frames. Start does both, since its order and its
// count are both tested.
class Probe : public Component {
    ENGINE_COMPONENT(Probe)
public:
    int updates = 0;
    int fixedUpdates = 0;
    int lateUpdates = 0;
    int starts = 0;
    void awake() override { note(*this, "awake"); }
    void onEnable() override { note(*this, "enable"); }
    void start() override {
        ++starts;
        note(*this, "start");
    }
    void update() override { ++updates; }
    void fixedUpdate() override { ++fixedUpdates; }
    void lateUpdate() override { ++lateUpdates; }
    void onDisable() override { note(*this, "disable"); }
    void onDestroy() override { note(*this, "destroy"); }
};
ENGINE_REGISTER_COMPONENT(Probe)

// Points at another object and another component; used to check cloning.
class Linker : public Component {
    ENGINE_COMPONENT(Linker)
public:
    Ref<SceneObject> target;
    Ref<Probe> probe;
    int count = 0;
    std::vector<Ref<SceneObject>> list;
    // Names the fields for the engine. The clone test expects all four to arrive in the copy, with
    // references handled inside the vector as well as on their own.
    void describe(FieldVisitor& v) override {
        FIELD(v, target);
        FIELD(v, probe);
        FIELD(v, count);
        FIELD(v, list);
    }
};
ENGINE_REGISTER_COMPONENT(Linker)

class Faulty : public Component {
    ENGINE_COMPONENT(Faulty)
public:
    Ref<SceneObject> missing;
    int reached = 0;
    void describe(FieldVisitor& v) override { FIELD(v, missing); }
    // The reference is never set, so using it ends this call and the counter after it must stay at
    // 0.
    void update() override {
        missing->setActive(false);
        ++reached;
    }
};
ENGINE_REGISTER_COMPONENT(Faulty)

struct Fixture : ::testing::Test {
    std::vector<std::string> calls;
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
};

using Lifecycle = Fixture;

TEST_F(Lifecycle, HooksRunInOrderAndStartOnceBeforeFirstUpdate) {
    Engine eng;
    SceneObject* a = eng.create("A");
    Probe* p = a->addComponent<Probe>();
    // Both hooks have run inside addComponent, before any frame; start is still to come.
    EXPECT_EQ(calls, (std::vector<std::string>{"A.awake", "A.enable"}));
    eng.frame(0.02f);
    eng.frame(0.02f);
    EXPECT_EQ(p->starts, 1);
    EXPECT_EQ(p->updates, 2);
    EXPECT_EQ(p->lateUpdates, 2);
    // A frame of 0.02 seconds gives one fixed step here, so the count matches the two frames.
    EXPECT_EQ(p->fixedUpdates, 2);
    a->setActive(false);
    a->setActive(true);
    // Nothing is called yet: the next check still sees the enable from switching the object back
    // on. Disable and destroy follow during the next frame.
    eng.destroy(a);
    EXPECT_EQ(calls.back(), "A.enable");
    eng.frame(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"A.awake", "A.enable", "A.start", "A.disable", "A.enable",
                                               "A.disable", "A.destroy"}));
    EXPECT_EQ(eng.find("A"), nullptr);
}

TEST_F(Lifecycle, InactiveObjectsAndDisabledComponentsGetNoUpdates) {
    Engine eng;
    SceneObject* parent = eng.create("P");
    SceneObject* child = eng.create("C", parent);
    Probe* pc = child->addComponent<Probe>();
    SceneObject* d = eng.create("D");
    Probe* pd = d->addComponent<Probe>();
    // The component was enabled when it was added, so awake and enable have already run, and this
    // adds a disable. That is why D has three entries in the list below, yet no start.
    pd->setEnabled(false);
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    for (int i = 0; i < 3; ++i) eng.frame(0.02f);
    EXPECT_EQ(pc->updates, 0);
    EXPECT_EQ(pd->updates, 0);
    EXPECT_EQ(pd->starts, 0);
    // Start waits for the component to be enabled on an active object.
    EXPECT_EQ(calls, (std::vector<std::string>{"C.awake", "C.enable", "D.awake", "D.enable", "D.disable", "C.disable"}));
    pd->setEnabled(true);
    parent->setActive(true);
    eng.frame(0.02f);
    EXPECT_EQ(pc->updates, 1);
    EXPECT_EQ(pd->updates, 1);
    EXPECT_EQ(pd->starts, 1);
    EXPECT_EQ(pc->starts, 1);
}

TEST_F(Lifecycle, AwakeOnlyAtFirstActivation) {
    Engine eng;
    SceneObject* a = eng.create("A");
    a->setActive(false);
    // No hook runs while the object is inactive. The first activation calls awake and enable, and
    // the second calls enable alone.
    a->addComponent<Probe>();
    EXPECT_TRUE(calls.empty());
    a->setActive(true);
    a->setActive(false);
    a->setActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"A.awake", "A.enable", "A.disable", "A.enable"}));
}

// A component made during another component's update starts in that frame or the next, once.
class Spawner : public Component {
    ENGINE_COMPONENT(Spawner)
public:
    Probe* made = nullptr;
    void update() override {
        // The check keeps this to a single new object, so the counts belong to one Probe.
        if (!made) made = sceneObject().engine().create("Made")->addComponent<Probe>();
    }
};
ENGINE_REGISTER_COMPONENT(Spawner)

TEST_F(Lifecycle, ComponentsAddedDuringAFrameStartOnce) {
    Engine eng;
    Spawner* s = eng.create("S")->addComponent<Spawner>();
    // The Probe is made in the first of four frames. It gets 3 updates if it begins in the next
    // frame and 4 if it begins in the same one; both are accepted, but start must run once.
    for (int i = 0; i < 4; ++i) eng.frame(0.02f);
    ASSERT_NE(s->made, nullptr);
    EXPECT_EQ(s->made->starts, 1);
    EXPECT_GE(s->made->updates, 3);
}

TEST_F(Lifecycle, DestroyIsDeferredAndTakesChildren) {
    Engine eng;
    SceneObject* root = eng.create("R");
    SceneObject* kid = eng.create("K", root);
    kid->addComponent<Probe>();
    // A Ref turns false when its object is gone, so it can be tested after the frame, when the raw
    // pointer would no longer be valid.
    Ref<SceneObject> kidRef = kid;
    // Destroying the parent hides the child from find() at once, although the child itself lives
    // on until the frame ends.
    eng.destroy(root);
    EXPECT_TRUE(kidRef);  // still there until the end of the frame
    EXPECT_EQ(eng.find("K"), nullptr);
    eng.frame(0.02f);
    EXPECT_FALSE(kidRef);
    EXPECT_EQ(eng.objectCount(), 0u);
    // It still ran its last frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"K.awake", "K.enable", "K.start", "K.disable", "K.destroy"}));
}

TEST_F(Lifecycle, ComponentRemovedAtRunTime) {
    Engine eng;
    SceneObject* a = eng.create("A");
    Probe* p = a->addComponent<Probe>();
    Ref<Probe> ref = p;
    eng.frame(0.02f);
    // The component can no longer be looked up right away, but its destroy hook and the clearing
    // of the Ref are checked after the next frame.
    a->removeComponent(p);
    EXPECT_EQ(a->getComponent<Probe>(), nullptr);
    eng.frame(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls.back(), "A.destroy");
}

TEST_F(Lifecycle, FindsOnlyActiveObjects) {
    Engine eng;
    SceneObject* a = eng.create("Bus");
    a->setTag("bus");
    a->addComponent<Probe>();
    struct Case {
        bool active;
        bool found;
    };
    // The three lookups by name, tag and type must agree: an inactive object is invisible to all
    // of them.
    for (Case c : {Case{true, true}, Case{false, false}}) {
        a->setActive(c.active);
        EXPECT_EQ(eng.find("Bus") != nullptr, c.found);
        EXPECT_EQ(eng.findWithTag("bus") != nullptr, c.found);
        EXPECT_EQ(eng.findObjectOfType<Probe>() != nullptr, c.found);
    }
}

TEST_F(Lifecycle, NullReferenceIsLoggedAndEndsOnlyThatCall) {
    LogCapture log;
    Engine eng;
    Faulty* f = eng.create("F")->addComponent<Faulty>();
    Probe* p = eng.create("P")->addComponent<Probe>();
    // Two frames must give two errors, which shows that the failing component is called again, and
    // the Probe must still get both of its updates. The message names the field, class, hook and
    // object.
    eng.frame(0.02f);
    eng.frame(0.02f);
    EXPECT_EQ(f->reached, 0);
    EXPECT_EQ(p->updates, 2);
    EXPECT_EQ(log.countContaining(LogLevel::Error, "NullReferenceException"), 2);
    EXPECT_EQ(log.countContaining(LogLevel::Error, "field missing) at Faulty.Update on \"F\""), 2) << log.dump();
}

TEST_F(Lifecycle, CloneCopiesHierarchyAndRemapsInnerReferences) {
    Engine eng;
    SceneObject* outside = eng.create("Outside");
    SceneObject* bus = eng.create("Bus");
    bus->setTag("bus");
    SceneObject* seat = eng.create("Seat", bus);
    seat->transform().setLocalPosition({0, 1, 2});
    Probe* seatProbe = seat->addComponent<Probe>();
    Linker* link = bus->addComponent<Linker>();
    link->target = seat;
    link->probe = seatProbe;
    link->count = 7;
    // Mixes a reference into the cloned hierarchy with one outside it. In the copy the first must
    // point at the copied seat, while the second must stay on the same outside object.
    link->list = {seat, outside};

    SceneObject* copy = eng.instantiate(bus, {10, 0, 0}, eulerToQuat({0, 90, 0}));
    EXPECT_EQ(copy->name(), "Bus(Clone)");
    EXPECT_EQ(copy->tag(), "bus");
    ASSERT_EQ(copy->children().size(), 1u);
    SceneObject* copySeat = copy->children()[0];
    EXPECT_EQ(copySeat->name(), "Seat");
    Linker* copyLink = copy->getComponent<Linker>();
    ASSERT_NE(copyLink, nullptr);
    EXPECT_EQ(copyLink->count, 7);
    EXPECT_EQ(copyLink->target.get(), copySeat);
    EXPECT_EQ(copyLink->probe.get(), copySeat->getComponent<Probe>());
    ASSERT_EQ(copyLink->list.size(), 2u);
    EXPECT_EQ(copyLink->list[0].get(), copySeat);
    EXPECT_EQ(copyLink->list[1].get(), outside);
    EXPECT_NEAR(copy->transform().position().x, 10.0f, 1e-5f);
    // The seat sits 2 forward of the clone's origin, which now faces +X.
    const glm::vec3 sp = copySeat->transform().position();
    // The local offset (0, 1, 2) turned 90 degrees about Y becomes (2, 1, 0); adding the clone's
    // position (10, 0, 0) gives (12, 1, 0).
    EXPECT_NEAR(sp.x, 12.0f, 1e-4f);
    EXPECT_NEAR(sp.y, 1.0f, 1e-4f);
    EXPECT_NEAR(sp.z, 0.0f, 1e-4f);
    // One awake for the original seat and one for its copy.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Seat.awake"), 2);
}

}  // namespace
