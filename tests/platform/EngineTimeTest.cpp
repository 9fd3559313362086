/*
 * Drives an engine by hand with fixed frame lengths and checks what hangs on game time: fixed
 * steps, sequences and repeated invokes. The Timed component counts its hook calls and keeps a
 * list of events, which its coroutines extend as they are resumed. Real time plays no part:
 * eng.frame(dt) moves the clock, and the time scale stretches or halts it. The expected counts
 * therefore follow from frames times dt times scale.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"

using namespace engine;

namespace {

class Timed : public Component {
    ENGINE_COMPONENT(Timed)
public:
    std::vector<std::string> events;
    int fixedSteps = 0;
    // Starts at a value no frame here produces, so a delta of 0 at scale zero can be told from an
    // update that did not run.
    float lastDelta = -1.0f;
    int frames = 0;
    void fixedUpdate() override { ++fixedSteps; }
    void update() override {
        lastDelta = Time::deltaTime();
        ++frames;
    }
    // The label is taken by value because the coroutine goes on after the call has returned, and a
    // reference to a temporary would dangle by then. The frame count in the event shows when it
    // was resumed.
    Sequence waitThenMark(double seconds, std::string label) {
        co_await waitSeconds(seconds);
        events.push_back(label + "@" + std::to_string(frames));
    }
    // Records before it suspends, so n events need n - 1 resumptions, and one more lets the
    // sequence end.
    Sequence everyFrame(int n) {
        for (int i = 0; i < n; ++i) {
            events.push_back("tick" + std::to_string(i));
            co_await nextFrame();
        }
    }
    Sequence afterOther(SequenceHandle other) {
        co_await waitFor(other);
        events.push_back("after");
    }
};
ENGINE_REGISTER_COMPONENT(Timed)

TEST(Time, FixedStepsFollowScaledTimeAndStopAtScaleZero) {
    struct Case {
        float scale;
        int frames;
        float dt;
        int steps;
    };
    // The fixed step is 0.02 s. 60 frames of 1/60 s make 1 s and so 50 steps; at half scale 0.5 s
    // of game time gives 25; 10 frames of 0.02 s give one step each.
    for (Case c : {Case{1.0f, 60, 1.0f / 60.0f, 50}, Case{0.5f, 60, 1.0f / 60.0f, 25}, Case{0.0f, 60, 1.0f / 60.0f, 0},
                   Case{1.0f, 10, 0.02f, 10}}) {
        Engine eng;
        Timed* t = eng.create("T")->addComponent<Timed>();
        eng.setTimeScale(c.scale);
        for (int i = 0; i < c.frames; ++i) eng.frame(c.dt);
        EXPECT_EQ(t->fixedSteps, c.steps) << "scale " << c.scale;
        EXPECT_EQ(t->frames, c.frames) << "update runs whatever the scale";
        EXPECT_FLOAT_EQ(t->lastDelta, c.dt * c.scale);
    }
}

TEST(Time, FixedStepsPerFrameAreCapped) {
    Engine eng;
    Timed* t = eng.create("T")->addComponent<Timed>();
    eng.setMaxFixedStepsPerFrame(5);
    // One second is owed 50 steps, but the cap lets 5 run. The next 0.02 s frame then adds a
    // single step, where a kept backlog would have filled the cap again and given 10.
    eng.frame(1.0f);
    EXPECT_EQ(t->fixedSteps, 5);
    eng.frame(0.02f);
    EXPECT_EQ(t->fixedSteps, 6) << "the backlog is dropped, not carried";
}

TEST(Sequences, WaitSecondsOfGameTime) {
    Engine eng;
    Timed* t = eng.create("T")->addComponent<Timed>();
    // This frame puts the counter at 1 before the wait begins. After 149 more, 2.98 s have passed
    // and nothing is due; the 150th reaches 3.0 s. The label reads 151, so update has already
    // counted that frame when the sequence resumes.
    eng.frame(0.02f);
    t->startSequence(t->waitThenMark(3.0, "a"));
    for (int i = 0; i < 149; ++i) eng.frame(0.02f);
    EXPECT_TRUE(t->events.empty());
    eng.frame(0.02f);
    ASSERT_EQ(t->events.size(), 1u);
    EXPECT_EQ(t->events[0], "a@151");
}

TEST(Sequences, TimeScaleZeroHoldsWaitsButNotFrameSteps) {
    Engine eng;
    Timed* t = eng.create("T")->addComponent<Timed>();
    t->startSequence(t->waitThenMark(0.1, "a"));
    t->startSequence(t->everyFrame(3));
    eng.setTimeScale(0.0f);
    // A wait in seconds makes no progress at scale zero, while nextFrame counts frames and runs
    // through its three ticks.
    for (int i = 0; i < 100; ++i) eng.frame(0.02f);
    EXPECT_EQ(t->events, (std::vector<std::string>{"tick0", "tick1", "tick2"}));
    eng.setTimeScale(1.0f);
    for (int i = 0; i < 5; ++i) eng.frame(0.02f);
    // 100 halted frames plus the 5 frames of 0.02 s that make up the 0.1 s wait.
    EXPECT_EQ(t->events.back(), "a@105");
}

TEST(Sequences, StopByHandleAndOnDeactivateButNotOnDisable) {
    Engine eng;
    SceneObject* o = eng.create("T");
    Timed* t = o->addComponent<Timed>();
    SequenceHandle a = t->startSequence(t->everyFrame(100));
    SequenceHandle b = t->startSequence(t->everyFrame(100));
    eng.frame(0.02f);
    t->stopSequence(a);
    EXPECT_FALSE(eng.sequenceRunning(a));
    EXPECT_TRUE(eng.sequenceRunning(b));
    t->setEnabled(false);
    eng.frame(0.02f);
    EXPECT_TRUE(eng.sequenceRunning(b)) << "a disabled component keeps its sequences";
    t->setEnabled(true);
    // Deactivating the object ends its sequences, unlike disabling the component, and the check
    // needs no frame in between.
    o->setActive(false);
    EXPECT_FALSE(eng.sequenceRunning(b));
    LogCapture log;
    // Starting on an inactive object is refused with an invalid handle and a single logged error.
    EXPECT_FALSE(t->startSequence(t->everyFrame(1)).valid());
    EXPECT_EQ(log.countLevel(LogLevel::Error), 1);
}

TEST(Sequences, DestroyStopsSequencesAndWaitForFollowsAnother) {
    Engine eng;
    Timed* t = eng.create("T")->addComponent<Timed>();
    SequenceHandle first = t->startSequence(t->everyFrame(2));
    t->startSequence(t->afterOther(first));
    for (int i = 0; i < 4; ++i) eng.frame(0.02f);
    // "after" has to follow the end of the first sequence, not its first suspension, so it comes
    // behind tick1.
    EXPECT_EQ(t->events, (std::vector<std::string>{"tick0", "tick1", "after"}));
    t->startSequence(t->everyFrame(100));
    eng.destroy(&t->sceneObject());
    eng.frame(0.02f);
    eng.frame(0.02f);  // the frame would be resumed here if it had not been stopped
}

TEST(Invokes, RepeatedCallsOnGameTime) {
    struct Case {
        float delay;
        float period;
        int frames;
        int calls;
    };
    // 0.02 s frames; the first call comes in the frame it was started when the delay is 0.
    for (Case c : {Case{0.0f, 1.0f, 1, 1}, Case{0.0f, 1.0f, 49, 1}, Case{0.0f, 1.0f, 50, 2}, Case{0.5f, 0.0f, 100, 1},
                   Case{1.0f, 1.0f, 49, 0}, Case{1.0f, 1.0f, 50, 1}}) {
        Engine eng;
        Timed* t = eng.create("T")->addComponent<Timed>();
        // Game time has already moved when the invoke is set up, so delays must count from the
        // call and not from zero. With delay 0 and period 1 the second call falls in frame 50, as
        // 50 x 0.02 s is 1 s after the call. A period of 0 means one call without repeats.
        eng.frame(0.02f);
        int calls = 0;
        t->invokeRepeating([&] { ++calls; }, c.delay, c.period, "Tick");
        for (int i = 0; i < c.frames; ++i) eng.frame(0.02f);
        EXPECT_EQ(calls, c.calls) << c.delay << " " << c.period << " " << c.frames;
    }
}

TEST(Invokes, HeldAtTimeScaleZeroAndCancelled) {
    Engine eng;
    Timed* t = eng.create("T")->addComponent<Timed>();
    int calls = 0;
    eng.setTimeScale(0.0f);
    t->invokeRepeating([&] { ++calls; }, 0.0f, 1.0f, "Tick");
    // Even a delay of 0 waits for game time to advance, so ten long frames at scale zero call
    // nothing.
    for (int i = 0; i < 10; ++i) eng.frame(0.5f);
    EXPECT_EQ(calls, 0);
    eng.setTimeScale(1.0f);
    eng.frame(0.02f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(t->isInvoking("Tick"));
    t->cancelInvoke();
    EXPECT_FALSE(t->isInvoking());
    // Two seconds cover two further periods, enough to show a repeat that survived the cancel.
    for (int i = 0; i < 100; ++i) eng.frame(0.02f);
    EXPECT_EQ(calls, 1);
}

}  // namespace
