#include "platform/engine/FrameLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/CoroutineScheduler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "support/RuntimeHarness.h"
#include "EngineProbe.h"

namespace {

using Engine::FramePhase;
using Engine::GameObject;
using EngineTest::Journal;
using EngineTest::Probe;

Engine::Coroutine Waits(Journal* j) {
    for (;;) {
        co_await Engine::NextFrame{};
        j->push_back("task.AfterUpdate");
        co_await Engine::WaitForEndOfFrame{};
        j->push_back("task.EndOfFrame");
    }
}

TEST(FrameLoop, PhasesRunInTheDocumentedOrder) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    auto& loop = h.runtime().Service<Engine::FrameLoop>();
    const FramePhase phases[] = {FramePhase::EndOfFrame, FramePhase::Render, FramePhase::LateUpdate,
                                 FramePhase::Update,     FramePhase::EarlyUpdate, FramePhase::SceneLoad};
    const char* names[] = {"EndOfFrame", "Render", "LateUpdate", "Update", "EarlyUpdate", "SceneLoad"};
    for (int i = 0; i < 6; ++i) loop.AddHook(phases[i], 0, [&j, n = names[i]] { j.push_back(std::string("hook.") + n); });

    h.StepFrames(1);  // let the task below start in a frame that has already begun
    auto* p = GameObject::Create("Obj")->AddComponent<Probe>(&j);
    p->onLateUpdate = [](Probe* me) { Engine::Object::Destroy(me->gameObject()); };
    p->StartCoroutine(Waits(&j));
    p->Invoke([&j] { j.push_back("timer"); }, 0);
    j.clear();
    h.StepFrames(1);
    EXPECT_EQ(j, (Journal{"hook.SceneLoad", "hook.EarlyUpdate", "Obj.Start", "timer", "Obj.Update", "hook.Update",
                          "task.AfterUpdate", "Obj.LateUpdate", "hook.LateUpdate", "hook.Render", "task.EndOfFrame",
                          "hook.EndOfFrame", "Obj.OnDisable", "Obj.OnDestroy"}));
}

TEST(FrameLoop, HooksRunByOrderThenAdditionAndSurviveEachOther) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    auto& loop = h.runtime().Service<Engine::FrameLoop>();
    int second = 0;
    loop.AddHook(FramePhase::Update, 5, [&] { j.push_back("b"); });
    loop.AddHook(FramePhase::Update, -1, [&] {
        j.push_back("a");
        throw std::runtime_error("hook failed");
    });
    second = loop.AddHook(FramePhase::Update, 5, [&] { j.push_back("c"); });
    loop.AddHook(FramePhase::Update, 9, [&] {
        j.push_back("d");
        loop.RemoveHook(second);
        loop.AddHook(FramePhase::Update, 0, [&] { j.push_back("new"); });
    });
    h.StepFrames(1);
    EXPECT_EQ(j, (Journal{"a", "b", "c", "d"}));
    j.clear();
    h.StepFrames(1);
    EXPECT_EQ(j, (Journal{"a", "new", "b", "d"}));
    EXPECT_EQ(h.LogCount("hook failed", Engine::LogType::Exception), 2);
}

TEST(FrameLoop, TickingInsideAFrameIsRefused) {
    ZorvikTest::RuntimeHarness h;
    auto& loop = h.runtime().Service<Engine::FrameLoop>();
    loop.AddHook(FramePhase::Update, 0, [&] { loop.Tick(0.1); });
    h.StepFrames(2);
    EXPECT_EQ(Engine::Time::frameCount(), 2);
    EXPECT_EQ(h.LogCount("FrameLoop::Tick called inside a frame", Engine::LogType::Exception), 2);
}

// Counts its updates and remembers the runtime it ran in.
class Counter : public Engine::Behaviour {
public:
    void Update() override {
        ++updates;
        runtime = Engine::Runtime::Current();
    }
    int updates = 0;
    Engine::Runtime* runtime = nullptr;
};

TEST(FrameLoop, TwoRuntimesTickedInTurnDoNotSeeEachOther) {
    ZorvikTest::RuntimeHarness a({.name = "a"});
    ZorvikTest::RuntimeHarness b({.name = "b"});  // current from here on, outside steps
    Counter* inA = nullptr;
    {
        auto scope = a.Enter();
        inA = GameObject::Create("Shared")->AddComponent<Counter>();
    }
    Counter* inB = GameObject::Create("Shared")->AddComponent<Counter>();
    GameObject::Create("OnlyB");
    for (int i = 0; i < 3; ++i) {
        a.StepFrames(1);
        b.StepFrames(2);
    }
    EXPECT_EQ(inA->updates, 3);
    EXPECT_EQ(inB->updates, 6);
    EXPECT_EQ(inA->runtime, &a.runtime());
    EXPECT_EQ(inB->runtime, &b.runtime());
    EXPECT_EQ(Engine::Runtime::Current(), &b.runtime()) << "a step restores the runtime that was current";
    EXPECT_EQ(GameObject::Find("Shared"), inB->gameObject());
    EXPECT_EQ(b.runtime().Service<Engine::TimeState>().frameCount, 6);
    {
        auto scope = a.Enter();
        EXPECT_EQ(GameObject::Find("Shared"), inA->gameObject());
        EXPECT_EQ(GameObject::Find("OnlyB"), nullptr);
        EXPECT_EQ(Engine::Time::frameCount(), 3);
        Engine::Object::DestroyImmediate(inA->gameObject());
    }
    b.StepFrames(1);
    EXPECT_EQ(inB->updates, 7) << "destroying in one runtime leaves the other alone";
}

}  // namespace

namespace {

// Counts fixed steps per frame and notes where they fall against Update.
class Stepper : public Engine::Behaviour {
public:
    std::vector<std::string>* journal = nullptr;
    int steps = 0;
    std::vector<double> stepLengths;
    void FixedUpdate() override {
        ++steps;
        stepLengths.push_back(Engine::Time::fixedDeltaTime());
        if (journal) journal->push_back("Fixed");
    }
    void Update() override {
        if (journal) journal->push_back("Update");
    }
};

TEST(FrameLoop, FixedStepsRunZeroOrMoreTimesAFrameBeforeUpdate) {
    ZorvikTest::RuntimeHarness h;
    Journal j;
    auto* s = GameObject::Create("Stepper")->AddComponent<Stepper>();
    s->journal = &j;
    h.StepFrames(2, 0.05);  // the first frame has no time; the second owes two steps
    EXPECT_EQ(j, (Journal{"Update", "Fixed", "Fixed", "Update"}));

    // Frames of 0.05 s against steps of 0.02 s: 2, 3, 2, 3 ... steps, 2.5 on average.
    std::vector<int> perFrame;
    for (int i = 0; i < 4; ++i) {
        const int before = s->steps;
        h.StepFrames(1, 0.05);
        perFrame.push_back(s->steps - before);
    }
    EXPECT_EQ(perFrame, (std::vector<int>{3, 2, 3, 2}));

    // Short frames: some frames have no step at all.
    const int before = s->steps;
    int framesWithout = 0;
    for (int i = 0; i < 10; ++i) {
        const int n = s->steps;
        h.StepFrames(1, 0.01);
        if (s->steps == n) ++framesWithout;
    }
    EXPECT_EQ(s->steps - before, 5);
    EXPECT_EQ(framesWithout, 5);
}

TEST(FrameLoop, FixedStepLengthIsReadableAndAStallIsNotReplayed) {
    ZorvikTest::RuntimeHarness h;
    auto* s = GameObject::Create("Stepper")->AddComponent<Stepper>();
    h.StepFrames(1);
    Engine::Time::SetFixedDeltaTime(0.1);
    h.StepFrames(1, 0.25);
    EXPECT_EQ(s->steps, 2);
    for (double len : s->stepLengths) EXPECT_DOUBLE_EQ(len, 0.1);

    // A 10 s stall: at most a third of a second of steps, then steady again.
    s->steps = 0;
    h.StepFrames(1, 10.0);
    EXPECT_LE(s->steps, 4);
    s->steps = 0;
    h.StepFrames(1, 0.1);
    EXPECT_EQ(s->steps, 1);

    // Steps longer than a frame are still taken whole, in the frame they come due.
    Engine::Time::SetFixedDeltaTime(2.0);
    s->steps = 0;
    s->stepLengths.clear();
    h.StepFrames(30, 0.1);
    EXPECT_EQ(s->steps, 1);
    EXPECT_EQ(s->stepLengths, (std::vector<double>{2.0}));
}

}  // namespace
