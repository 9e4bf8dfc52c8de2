/*
 * Steps a runtime frame by frame and checks which component callbacks run, in what order and how
 * often. Probes append entries such as "A.Awake" to a shared Journal, and tests clear it between
 * phases to compare just what the last action caused. Hooks such as onAwake let a test act from
 * inside a callback. RuntimeHarness supplies the runtime, its frames and Build, which creates
 * objects in one batch that wakes when it closes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/Behaviour.h"
#include "platform/engine/CoroutineScheduler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Transform.h"
#include "support/RuntimeHarness.h"
#include "EngineProbe.h"

namespace {

using Engine::GameObject;
using EngineTest::Journal;
using EngineTest::Only;
using EngineTest::Probe;

TEST(Lifecycle, CallbacksOfOneComponentFromAddToDestroy) {
    Journal j;  // outlives the harness: teardown writes to it
    ZorvikTest::RuntimeHarness h;
    auto* go = GameObject::Create("A");
    go->AddComponent<Probe>(&j);
    EXPECT_EQ(j, (Journal{"A.Awake", "A.OnEnable"})) << "Awake and OnEnable run inside AddComponent";
    j.clear();
    h.StepFrames(2);
    EXPECT_EQ(j, (Journal{"A.Start", "A.Update", "A.LateUpdate", "A.Update", "A.LateUpdate"}));
    j.clear();
    Engine::Object::Destroy(go);
    EXPECT_TRUE(j.empty()) << "Destroy waits for the end of the frame";
    h.StepFrames(1);
    // An object marked for destruction still gets its full last frame, and OnDisable comes before
    // OnDestroy.
    EXPECT_EQ(j, (Journal{"A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
    j.clear();
    h.StepFrames(1);
    EXPECT_TRUE(j.empty());
    h.ExpectNoErrors();
}

TEST(Lifecycle, InactiveObjectsWakeAtFirstActivationParentFirst) {
    Journal j;  // outlives the harness: teardown writes to it
    ZorvikTest::RuntimeHarness h;
    auto* parent = GameObject::Create("P");
    parent->SetActive(false);
    parent->AddComponent<Probe>(&j);
    auto* child = GameObject::Create("C", parent->transform());
    child->AddComponent<Probe>(&j);
    // C is active itself and only held back by P, while H is switched off on its own, so
    // activating P wakes C and leaves H asleep.
    auto* hidden = GameObject::Create("H", parent->transform());
    hidden->SetActive(false);
    hidden->AddComponent<Probe>(&j);
    h.StepFrames(1);
    EXPECT_TRUE(j.empty()) << "nothing runs on an inactive hierarchy";

    parent->SetActive(true);
    EXPECT_EQ(j, (Journal{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
    j.clear();
    parent->SetActive(false);
    EXPECT_EQ(j, (Journal{"P.OnDisable", "C.OnDisable"}));
    j.clear();
    parent->SetActive(true);
    EXPECT_EQ(j, (Journal{"P.OnEnable", "C.OnEnable"})) << "Awake runs once";
    j.clear();
    h.StepFrames(1);
    // Start was still due after the off and on above, as no frame had run in between. Each phase
    // goes through both components before the next begins.
    EXPECT_EQ(j, (Journal{"P.Start", "C.Start", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"}));

    // Never woken: destroying it runs no OnDestroy.
    j.clear();
    Engine::Object::DestroyImmediate(hidden);
    EXPECT_TRUE(j.empty());
}

TEST(Lifecycle, BatchWakesAfterEverythingIsBuiltAndStartsAfterAllWoke) {
    Journal j;  // outlives the harness: teardown writes to it
    ZorvikTest::RuntimeHarness h;
    Probe* seenByA = nullptr;
    h.Build([&] {
        auto* a = GameObject::Create("A");
        // The hook is set after AddComponent has returned, which works only because the open batch
        // delays Awake. Had A woken at once, B would not exist yet and Find could not return it.
        a->AddComponent<Probe>(&j)->onAwake = [&](Probe*) { seenByA = GameObject::Find("B")->GetComponent<Probe>(); };
        auto* b = GameObject::Create("B");
        b->AddComponent<Probe>(&j);
        auto* off = GameObject::Create("Off", b->transform());
        off->SetActive(false);
        off->AddComponent<Probe>(&j);
        EXPECT_TRUE(j.empty()) << "nothing wakes while the batch is open";
    });
    EXPECT_NE(seenByA, nullptr) << "A's Awake sees B, built later in the batch";
    // Awake and OnEnable run as a pair per component, so A is enabled before B wakes.
    EXPECT_EQ(j, (Journal{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    j.clear();
    h.StepFrames(1);
    EXPECT_EQ(Only(j, "A.Start").size() + Only(j, "B.Start").size(), 2u);
    EXPECT_EQ(j.front(), "A.Start");
    EXPECT_EQ(j[1], "B.Start");
    EXPECT_TRUE(Only(j, "Off.").empty());
}

TEST(Lifecycle, EnabledFlagGatesUpdatesAndDelaysStart) {
    Journal j;  // outlives the harness: teardown writes to it
    ZorvikTest::RuntimeHarness h;
    Probe* p = nullptr;
    h.Build([&] {
        p = GameObject::Create("A")->AddComponent<Probe>(&j);
        // Inside the batch this comes before waking. Without the batch, AddComponent would already
        // have run OnEnable.
        p->SetEnabled(false);
    });
    EXPECT_EQ(j, (Journal{"A.Awake"})) << "a disabled component wakes but is not enabled";
    h.StepFrames(2);
    EXPECT_EQ(j, (Journal{"A.Awake"})) << "no Start or Update while disabled";
    j.clear();
    p->SetEnabled(true);
    EXPECT_EQ(j, (Journal{"A.OnEnable"}));
    h.StepFrames(1);
    EXPECT_EQ(j, (Journal{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
    j.clear();
    p->SetEnabled(false);
    // The repeated call changes nothing, so only one OnDisable is written.
    p->SetEnabled(false);
    h.StepFrames(1);
    p->SetEnabled(true);
    h.StepFrames(1);
    EXPECT_EQ(j, (Journal{"A.OnDisable", "A.OnEnable", "A.Update", "A.LateUpdate"})) << "Start runs once";
}

TEST(Lifecycle, ComponentsMadeDuringAFrameStartBeforeTheirFirstUpdate) {
    Journal j;  // outlives the harness: teardown writes to it
    ZorvikTest::RuntimeHarness h;
    auto* spawner = GameObject::Create("S");
    auto* s = spawner->AddComponent<Probe>(&j);
    // AddComponent ran Awake but not Start, so the hook is in place in time. What it creates joins
    // the Start phase already running and is updated in the same frame.
    s->onStart = [&](Probe*) { GameObject::Create("FromStart")->AddComponent<Probe>(&j); };
    int updates = 0;
    s->onUpdate = [&](Probe*) {
        // Without the count a new object would be made in each frame. This one wakes at once, but
        // the Start phase is over, so its Start, Update and LateUpdate all wait for the next
        // frame.
        if (++updates == 1) GameObject::Create("FromUpdate")->AddComponent<Probe>(&j);
    };
    j.clear();
    h.StepFrames(1);
    EXPECT_EQ(j, (Journal{"S.Start", "FromStart.Awake", "FromStart.OnEnable", "FromStart.Start", "S.Update",
                          "FromUpdate.Awake", "FromUpdate.OnEnable", "FromStart.Update", "S.LateUpdate",
                          "FromStart.LateUpdate"}));
    j.clear();
    h.StepFrames(1);
    EXPECT_EQ(Only(j, "FromUpdate."), (Journal{"FromUpdate.Start", "FromUpdate.Update", "FromUpdate.LateUpdate"}));
}

TEST(Lifecycle, ExceptionsInCallbacksAreLoggedAndTheFrameGoesOn) {
    Journal j;  // outlives the harness: teardown writes to it
    ZorvikTest::RuntimeHarness h;
    auto* bad = GameObject::Create("Bad")->AddComponent<Probe>(&j);
    bad->onStart = [](Probe*) { throw std::runtime_error("start failed"); };
    bad->onUpdate = [](Probe*) { throw std::runtime_error("update failed"); };
    GameObject::Create("Good")->AddComponent<Probe>(&j);
    j.clear();
    h.StepFrames(2);
    EXPECT_EQ(Only(j, "Good."),
              (Journal{"Good.Start", "Good.Update", "Good.LateUpdate", "Good.Update", "Good.LateUpdate"}));
    EXPECT_EQ(Only(j, "Bad.Update").size(), 2u) << "a throwing Update is called again next frame";
    // Start is not tried again after throwing, so two frames log it once. Update throws in both
    // frames, which also shows that a failed Start does not keep the component from updating.
    EXPECT_EQ(h.LogCount("start failed", Engine::LogType::Exception), 1);
    EXPECT_EQ(h.LogCount("update failed", Engine::LogType::Exception), 2);
}

// Adds one when started and one on each resume, so the count is 1 plus the frames run. It never
// finishes by itself and writes through the pointer, so the counter must outlive the task.
Engine::Coroutine CountFrames(int* counter) {
    for (;;) {
        ++*counter;
        co_await Engine::NextFrame{};
    }
}

TEST(Lifecycle, TasksStopOnDeactivationButNotOnDisable) {
    Journal j;  // outlives the harness: teardown writes to it
    ZorvikTest::RuntimeHarness h;
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", parent->transform());
    auto* p = child->AddComponent<Probe>(&j);
    int count = 0;
    Engine::CoroutineHandle task = p->StartCoroutine(CountFrames(&count));
    EXPECT_EQ(count, 1) << "the first step runs inside StartCoroutine";
    p->SetEnabled(false);
    h.StepFrames(2);
    EXPECT_EQ(count, 3) << "a disabled component keeps its tasks";
    EXPECT_TRUE(task);
    parent->SetActive(false);
    EXPECT_FALSE(task) << "deactivating a parent stops the tasks below it";
    h.StepFrames(2);
    EXPECT_EQ(count, 3);
    // On an inactive object nothing starts.
    Engine::CoroutineHandle refused = p->StartCoroutine(CountFrames(&count));
    EXPECT_FALSE(refused);
    // The refusal comes before the first step; otherwise the count would have risen to 4.
    EXPECT_EQ(count, 3);
    h.ExpectLogged("Coroutine couldn't be started because the the game object 'C' is inactive!",
                   Engine::LogType::Error);
}

TEST(Lifecycle, ApplicationBroadcastsReachWokenComponentsOfActiveObjects) {
    Journal j;  // outlives the harness: teardown writes to it
    ZorvikTest::RuntimeHarness h;
    GameObject::Create("On")->AddComponent<Probe>(&j);
    auto* disabled = GameObject::Create("Disabled")->AddComponent<Probe>(&j);
    // This component has woken and its object is active, so it gets the broadcasts; the one on Off
    // never woke and gets none.
    disabled->SetEnabled(false);
    auto* off = GameObject::Create("Off");
    off->SetActive(false);
    off->AddComponent<Probe>(&j);
    auto* kept = GameObject::Create("Kept");
    kept->AddComponent<Probe>(&j);
    Engine::Object::DontDestroyOnLoad(kept);
    j.clear();
    // The broadcasts go straight to the registry without a frame, so they reach components whose
    // Start has not run. Kept comes after the objects that stay in the scene.
    auto& objects = h.runtime().Service<Engine::ObjectRegistry>();
    objects.BroadcastApplicationPause(true);
    objects.BroadcastApplicationQuit();
    EXPECT_EQ(j, (Journal{"On.Pause(true)", "Disabled.Pause(true)", "Kept.Pause(true)", "On.Quit", "Disabled.Quit",
                          "Kept.Quit"}));
}

TEST(Lifecycle, RuntimeTeardownDestroysEveryObjectWithItsRuntimeCurrent) {
    Journal j;
    Engine::Runtime* seen = nullptr;
    Engine::Runtime* expected = nullptr;
    {
        ZorvikTest::RuntimeHarness h;
        expected = &h.runtime();
        auto* root = GameObject::Create("Root");
        // Runs during teardown: code in OnDestroy must still find its own runtime as the current
        // one.
        root->AddComponent<Probe>(&j)->onDestroy = [&](Probe*) { seen = Engine::Runtime::Current(); };
        GameObject::Create("Child", root->transform())->AddComponent<Probe>(&j);
        auto* kept = GameObject::Create("Kept");
        kept->AddComponent<Probe>(&j);
        Engine::Object::DontDestroyOnLoad(kept);
        j.clear();
    }
    EXPECT_EQ(seen, expected);
    // The whole Root tree is disabled, parent first, before any of it is destroyed; the kept
    // object follows after it.
    EXPECT_EQ(j, (Journal{"Root.OnDisable", "Child.OnDisable", "Root.OnDestroy", "Child.OnDestroy", "Kept.OnDisable",
                          "Kept.OnDestroy"}));
}

}  // namespace

namespace {

TEST(Lifecycle, ReentrantActivationChangesAreHonoured) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    auto* parent = GameObject::Create("P");
    parent->SetActive(false);
    auto* child = GameObject::Create("C", parent->transform());
    // The child's probe is added before the parent's, yet waking follows the hierarchy and P comes
    // first. That gives P's OnEnable the chance to switch C off.
    child->AddComponent<Probe>(&j);
    auto* p = parent->AddComponent<Probe>(&j);
    p->onEnable = [&](Probe*) { child->SetActive(false); };
    parent->SetActive(true);
    EXPECT_EQ(j, (Journal{"P.Awake", "P.OnEnable"})) << "the child was switched off before its turn";
    j.clear();
    child->SetActive(true);
    EXPECT_EQ(j, (Journal{"C.Awake", "C.OnEnable"}));

    // An object that deactivates itself in Awake gets no OnEnable.
    j.clear();
    auto* shy = GameObject::Create("Shy");
    // The object is inactive while the hook is set; on an active one AddComponent would run Awake
    // before onAwake is assigned.
    shy->SetActive(false);
    shy->AddComponent<Probe>(&j)->onAwake = [](Probe* me) { me->gameObject()->SetActive(false); };
    shy->SetActive(true);
    EXPECT_EQ(j, (Journal{"Shy.Awake"}));
    EXPECT_FALSE(shy->activeSelf());
}

TEST(Lifecycle, ABatchOpenedInsideAwakeWakesOnItsOwn) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    auto& objects = h.runtime().Service<Engine::ObjectRegistry>();
    h.Build([&] {
        auto* outer = GameObject::Create("Outer")->AddComponent<Probe>(&j);
        outer->onAwake = [&](Probe*) {
            objects.BeginBatch();
            GameObject::Create("Inner")->AddComponent<Probe>(&j);
            // Closing this batch wakes Inner right away, although the outer batch is still being
            // woken. Outer's OnEnable waits for its Awake to return, and Second waits for Outer.
            objects.EndBatch();
            j.push_back("inner batch closed");
        };
        GameObject::Create("Second")->AddComponent<Probe>(&j);
    });
    EXPECT_EQ(j, (Journal{"Outer.Awake", "Inner.Awake", "Inner.OnEnable", "inner batch closed", "Outer.OnEnable",
                          "Second.Awake", "Second.OnEnable"}));
}

}  // namespace

namespace {

class CountsUpdates : public Engine::Behaviour {
public:
    void Update() override { ++updates; }
    int updates = 0;
};
// Has no override of its own; the engine must find the one in its base.
class InheritsUpdate : public CountsUpdates {};

class PrivateUpdate : public Engine::Behaviour {
public:
    int updates = 0;

private:
    // C++ checks access against the type a call is made through, so a call by way of the base
    // class reaches a private override.
    void LateUpdate() override { ++updates; }
};

TEST(Lifecycle, InheritedAndNonPublicOverridesAreStillCalled) {
    ZorvikTest::RuntimeHarness h;
    auto* inherited = GameObject::Create("I")->AddComponent<InheritsUpdate>();
    auto* hidden = GameObject::Create("P")->AddComponent<PrivateUpdate>();
    h.StepFrames(2);
    EXPECT_EQ(inherited->updates, 2);
    EXPECT_EQ(hidden->updates, 2);
}

// Behaviours update in the order their components were added, whatever was
// disabled and enabled again in between; one enabled during Update runs in
// that frame's Update when its place is still ahead, and from the next frame
// when it is behind; one disabled during Update before its turn misses it.
TEST(Lifecycle, UpdateOrderIsTheOrderOfAddingThroughDisableAndEnable) {
    Journal j;  // outlives the harness: teardown writes to it
    ZorvikTest::RuntimeHarness h;
    std::vector<Probe*> p;
    h.Build([&] {
        for (const char* name : {"A", "B", "C", "D"}) p.push_back(GameObject::Create(name)->AddComponent<Probe>(&j));
    });
    h.StepFrames(1);
    p[0]->SetEnabled(false);
    p[2]->SetEnabled(false);
    h.StepFrames(1);
    // C is enabled before A, the reverse of adding. Putting re-enabled components at the end would
    // give B, D, C, A.
    p[2]->SetEnabled(true);
    p[0]->SetEnabled(true);
    j.clear();
    h.StepFrames(1);
    EXPECT_EQ(j, (Journal{"A.Update", "B.Update", "C.Update", "D.Update", "A.LateUpdate", "B.LateUpdate",
                                    "C.LateUpdate", "D.LateUpdate"}));

    // B, in its Update, enables A (behind it) and D (ahead), and disables C (ahead).
    p[0]->SetEnabled(false);
    p[3]->SetEnabled(false);
    p[1]->onUpdate = [&](Probe*) {
        p[0]->SetEnabled(true);
        p[3]->SetEnabled(true);
        p[2]->SetEnabled(false);
    };
    j.clear();
    h.StepFrames(1);
    // A is enabled too late for this Update but still gets LateUpdate. D, whose turn was still to
    // come, gets both, and C, disabled in time, gets neither.
    EXPECT_EQ(j, (Journal{"B.Update", "A.OnEnable", "D.OnEnable", "C.OnDisable", "D.Update", "A.LateUpdate",
                          "B.LateUpdate", "D.LateUpdate"}));
    // Left in place, the hook would switch C off again in the next frame.
    p[1]->onUpdate = nullptr;
    p[2]->SetEnabled(true);
    j.clear();
    h.StepFrames(1);
    EXPECT_EQ(j, (Journal{"A.Update", "B.Update", "C.Update", "D.Update", "A.LateUpdate", "B.LateUpdate",
                                    "C.LateUpdate", "D.LateUpdate"}));

    // Destroyed during Update before its turn: no Update; the others keep their order.
    p[0]->onUpdate = [&](Probe*) { Engine::Object::DestroyImmediate(p[2]); };
    j.clear();
    h.StepFrames(1);
    // C's OnDisable and OnDestroy run inside A's Update, and the loop then goes on with B and D.
    // The hook stays set, so no second frame may follow here: p[2] is gone by then.
    EXPECT_EQ(j, (Journal{"A.Update", "C.OnDisable", "C.OnDestroy", "B.Update", "D.Update", "A.LateUpdate",
                          "B.LateUpdate", "D.LateUpdate"}));
}

}  // namespace
