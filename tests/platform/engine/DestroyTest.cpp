/*
 * Drives object destruction through its different routes (deferred, delayed, immediate, from a
 * callback and from a coroutine) and checks what survives. Tests build a small scene in a fresh
 * harness, hook lambdas into probes, step frames and then compare the journal of lifecycle calls
 * the probes wrote. Ref handles tell whether a target is gone, so they are taken before the
 * destroy and read after it. Clearing the journal after setup leaves creation calls out of the
 * expected lists. The last test covers the handles themselves.
 */
#include <gtest/gtest.h>

#include "platform/engine/Behaviour.h"
#include "platform/engine/CoroutineScheduler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "support/RuntimeHarness.h"
#include "EngineProbe.h"

namespace {

using Engine::GameObject;
using Engine::Object;
using Engine::Ref;
using EngineTest::Journal;
using EngineTest::Only;
using EngineTest::Probe;

TEST(Destroy, DeferredDestroyTakesTheSubtreeAtTheEndOfTheFrame) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    auto* root = GameObject::Create("Root");
    auto* child = GameObject::Create("Child", root->transform());
    Ref<GameObject> rootRef = root, childRef = child;
    Ref<Probe> childProbe = child->AddComponent<Probe>(&j);
    bool aliveInLateUpdate = false;
    auto* watcher = GameObject::Create("Watcher")->AddComponent<Probe>(&j);
    // root is a raw pointer and is freed after this frame, so the test may step just one frame
    // with this hook in place; a second Update would pass a dangling pointer.
    watcher->onUpdate = [&](Probe*) { Object::Destroy(root); };
    watcher->onLateUpdate = [&](Probe*) { aliveInLateUpdate = static_cast<bool>(childRef); };
    // Awake and OnEnable have already been written during setup. Dropping them makes the expected
    // list begin at Start, which waits for the first stepped frame.
    j.clear();
    h.StepFrames(1);
    EXPECT_TRUE(aliveInLateUpdate) << "still there for the rest of the frame";
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childProbe) << "components go with their object";
    EXPECT_EQ(Only(j, "Child."), (Journal{"Child.Start", "Child.Update", "Child.LateUpdate", "Child.OnDisable",
                                          "Child.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    // The Watcher is the one root left. The child leaves with its parent and must not be promoted
    // to a root.
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().rootCount(), 1);
}

TEST(Destroy, DelayedDestroyWaitsForScaledTime) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    h.StepFrames(1);  // the first frame has no duration
    Ref<GameObject> go = GameObject::Create("Timed");
    Object::Destroy(go, 0.5);
    // Four steps of 0.1 s reach 0.4 of the 0.5 s delay, so the object has to be alive here; the
    // fifth step below makes it due.
    h.StepSeconds(0.4, 0.1);
    EXPECT_TRUE(go);
    h.StepSeconds(0.1, 0.1);
    EXPECT_FALSE(go);

    Ref<GameObject> slow = GameObject::Create("Slow");
    // At half speed a delay of 0.5 s takes 1.0 s of stepped time: 0.9 s yields 0.45 scaled, and
    // the last 0.1 s adds the missing 0.05. A delay measured in unscaled time would already have
    // expired at the first check.
    Engine::Time::SetTimeScale(0.5);
    Object::Destroy(slow, 0.5);
    h.StepSeconds(0.9, 0.1);
    EXPECT_TRUE(slow) << "0.45 s of scaled time have passed";
    h.StepSeconds(0.1, 0.1);
    EXPECT_FALSE(slow);
}

TEST(Destroy, DestroyImmediateInsideOwnUpdateIsSafeAndOthersGoOn) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    auto* self = GameObject::Create("Self");
    auto* p = self->AddComponent<Probe>(&j);
    auto* sibling = self->AddComponent<Probe>(&j);  // would update after p on the same object
    (void)sibling;
    Ref<Probe> handle = p;
    bool falseRightAfter = false;
    p->onUpdate = [&](Probe* me) {
        Object::DestroyImmediate(me->gameObject());
        // The handle turns false at once, yet me can still be dereferenced, because destroyed
        // memory is held back until the frame's reclaim point. The engine depends on the same
        // delay when it returns into this probe's Update.
        falseRightAfter = !handle && me->IsDestroyed();
    };
    GameObject::Create("Other")->AddComponent<Probe>(&j);
    j.clear();
    h.StepFrames(2);
    EXPECT_TRUE(falseRightAfter);
    // Both probes started, but there is a single Self.Update: the sibling died before its turn.
    // Both OnDisable calls come before the first OnDestroy, so the object is disabled as a whole
    // before its components are torn down.
    EXPECT_EQ(Only(j, "Self."), (Journal{"Self.Start", "Self.Start", "Self.Update", "Self.OnDisable",
                                         "Self.OnDisable", "Self.OnDestroy", "Self.OnDestroy"}));
    EXPECT_EQ(Only(j, "Other.Update").size(), 2u);
    EXPECT_EQ(h.runtime().Service<Engine::ObjectRegistry>().pendingReclaimCount(), 0u);
    h.ExpectNoErrors();
}

TEST(Destroy, DestroyImmediateWhileIteratingComponents) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    auto* go = GameObject::Create("Many");
    for (int i = 0; i < 4; ++i) go->AddComponent<Probe>(&j);
    // The range expression is evaluated once, so the loop walks that result while the object's own
    // component list shrinks with every pass.
    for (Probe* p : go->GetComponents<Probe>()) {
        Object::DestroyImmediate(p);
        EXPECT_TRUE(p->IsDestroyed());  // memory still there until the frame's safe point
    }
    EXPECT_TRUE(go->GetComponents<Probe>().empty());
    EXPECT_EQ(go->componentCount(), 1) << "only the Transform is left";
    EXPECT_EQ(Only(j, "Many.OnDestroy").size(), 4u);
    h.StepFrames(1);
    EXPECT_EQ(h.runtime().Service<Engine::ObjectRegistry>().pendingReclaimCount(), 0u);
}

TEST(Destroy, RefusedTargetsAndRepeatedDestroys) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    auto* go = GameObject::Create("A");
    go->AddComponent<Probe>(&j);
    // The Transform is refused on both routes, which accounts for the two errors counted below.
    // The object stays intact and can be destroyed normally afterwards.
    Object::Destroy(go->transform());
    Object::DestroyImmediate(go->transform());
    EXPECT_EQ(h.LogCount("Destroying the transform component is not permitted. Destroy the GameObject instead.",
                         Engine::LogType::Error),
              2);
    // Both calls hit an object that is still alive and merely queued. The second must not queue
    // another teardown, hence a single OnDestroy after the frame.
    Object::Destroy(go);
    Object::Destroy(go);
    // The cast gives the null the type Object*, so this covers a null raw pointer; the empty
    // handle at the end covers the other form.
    Object::Destroy(static_cast<Object*>(nullptr));
    j.clear();
    h.StepFrames(1);
    EXPECT_EQ(Only(j, "A.OnDestroy").size(), 1u);
    Object::Destroy(Ref<GameObject>());  // an empty handle is a no-op
}

TEST(Destroy, CallbacksThatDestroyOrCreateWhileDying) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    auto* parent = GameObject::Create("Parent");
    auto* other = GameObject::Create("Other");
    other->AddComponent<Probe>(&j);
    Ref<GameObject> lateChild;
    auto* p = parent->AddComponent<Probe>(&j);
    // Runs while Parent is half torn down. Other is destroyed completely inside this call, so its
    // two entries land before LateChild.Awake, and the repeated destroy of Parent adds no entry.
    // The new child still wakes and is enabled, then is taken down with its dying parent.
    p->onDestroy = [&](Probe* me) {
        Object::DestroyImmediate(other);
        Object::DestroyImmediate(me->gameObject());  // again, from inside its own destroy
        auto* c = GameObject::Create("LateChild", me->transform());
        c->AddComponent<Probe>(&j);
        lateChild = c;
    };
    j.clear();
    Object::DestroyImmediate(parent);
    EXPECT_FALSE(lateChild) << "a child made while its parent dies goes with it";
    EXPECT_EQ(j, (Journal{"Parent.OnDisable", "Parent.OnDestroy", "Other.OnDisable", "Other.OnDestroy",
                          "LateChild.Awake", "LateChild.OnEnable", "LateChild.OnDisable", "LateChild.OnDestroy"}));
    h.StepFrames(1);
    // Destroyed objects count as live until reclaimed, so a frame has to pass first. Zero then
    // shows that the child created in mid-teardown did not leak.
    EXPECT_EQ(h.runtime().Service<Engine::ObjectRegistry>().liveObjectCount(), 0u);
}

Engine::Coroutine DestroyOwnerAfterAFrame(Engine::Behaviour* owner, bool* resumed) {
    co_await Engine::NextFrame{};
    // This executes inside a task that belongs to the object being destroyed, so the coroutine's
    // own frame must stay valid until the next suspension. owner must not be touched after this
    // line.
    Object::DestroyImmediate(owner->gameObject());
    co_await Engine::NextFrame{};
    *resumed = true;  // never: the task dies with its object
}

TEST(Destroy, ATaskMayDestroyItsOwnObject) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    auto* p = GameObject::Create("Owner")->AddComponent<Probe>(&j);
    bool resumed = false;
    Engine::CoroutineHandle task = p->StartCoroutine(DestroyOwnerAfterAFrame(p, &resumed));
    // The first frame resumes the task and destroys the owner; the further frames would set the
    // flag if the task had survived.
    h.StepFrames(3);
    EXPECT_FALSE(task);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(Only(j, "Owner.OnDestroy").size(), 1u);
}

// Reads its owner at every step, so a step after the owner is freed is a
// use-after-free under the address sanitizer as well as a wrong count.
Engine::Coroutine CountOwnerFrames(Probe* owner, int* steps, bool destroyOwnerAtSecondStep) {
    // The loop has no exit, so the task ends solely by being stopped. Its first pass runs inside
    // StartCoroutine and one more follows per frame, so a count equals one plus the frames
    // stepped.
    for (;;) {
        if (owner->name() != "Holder") ADD_FAILURE() << "owner's name changed";
        ++*steps;
        // The test follows the increment, so it fires in the first stepped frame. The destroy is
        // deferred, which lets this step finish and suspend normally.
        if (destroyOwnerAtSecondStep && *steps == 2) Object::Destroy(owner);
        co_await Engine::NextFrame{};
    }
}

TEST(Destroy, DestroyingOnlyAComponentStopsTheTasksItStarted) {
    enum class How { Deferred, Delayed, Immediate, FromItsOwnTask };
    const struct {
        const char* name;
        How how;
    } cases[] = {
        {"deferred", How::Deferred},
        {"after a delay", How::Delayed},
        {"at once", How::Immediate},
        {"by its own task", How::FromItsOwnTask},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Journal j;
        ZorvikTest::RuntimeHarness h;
        auto& tasks = h.runtime().Service<Engine::CoroutineScheduler>();
        auto* holder = GameObject::Create("Holder");
        Ref<GameObject> holderRef = holder;
        auto* keep = holder->AddComponent<Probe>(&j);
        auto* p = holder->AddComponent<Probe>(&j);
        Ref<Probe> pRef = p;
        int kept = 0, first = 0, second = 0;
        // The control task: same object, different component. It shows that tasks are stopped by
        // the component that started them and not by the GameObject.
        keep->StartCoroutine(CountOwnerFrames(keep, &kept, false));
        // The first task's second step (in the next frame) destroys its component when asked to.
        Engine::CoroutineHandle firstTask =
            p->StartCoroutine(CountOwnerFrames(p, &first, c.how == How::FromItsOwnTask));
        Engine::CoroutineHandle secondTask = p->StartCoroutine(CountOwnerFrames(p, &second, false));
        ASSERT_TRUE(firstTask);
        ASSERT_EQ(tasks.RunningCount(p), 2u);
        h.StepFrames(1);

        switch (c.how) {
            case How::Deferred:
                Object::Destroy(p);
                h.StepFrames(1);  // it goes at the end of this frame
                break;
            case How::Delayed:
                Object::Destroy(p, 0.5);
                // These two default steps must total less than 0.5 s. The count of 4 asserted
                // below is 1 from the start, 1 from the frame before the switch and 2 from here.
                h.StepFrames(2);
                ASSERT_TRUE(pRef) << "not due yet";
                ASSERT_EQ(second, 4) << "until it is due its tasks run on";
                h.StepSeconds(1);
                break;
            case How::Immediate: Object::DestroyImmediate(p); break;
            case How::FromItsOwnTask: break;
        }
        // Whichever route was taken, the component must be gone by now. Otherwise the counts saved
        // next would still be moving and the comparison would prove nothing.
        ASSERT_FALSE(pRef);
        const int firstAt = first, secondAt = second;
        h.StepFrames(5);
        EXPECT_EQ(first, firstAt) << "a destroyed component's task resumed";
        EXPECT_EQ(second, secondAt) << "a destroyed component's task resumed";
        EXPECT_FALSE(firstTask);
        EXPECT_FALSE(secondTask);
        EXPECT_EQ(tasks.RunningCount(), 1u) << "only the other component's task is left";
        EXPECT_TRUE(holderRef) << "the object itself lives on";
        const int keptAt = kept;
        h.StepFrames(2);
        EXPECT_EQ(kept, keptAt + 2) << "the other component's task goes on";
        EXPECT_EQ(Only(j, "Holder.OnDestroy").size(), 1u);
    }
}

TEST(Ref, HandlesTestFalseAndCompareAsMissingOnceDestroyed) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    auto* go = GameObject::Create("A");
    auto* probe = go->AddComponent<Probe>(&j);
    Ref<Probe> a = probe;
    // Handles convert towards the base class implicitly, here Probe to Behaviour to Component.
    // Going back takes As, which gives an empty handle when the object is of another type, as with
    // Quiet below.
    Ref<Engine::Behaviour> asBase = a;
    Ref<Engine::Component> viaBase = asBase;
    EXPECT_TRUE(a == asBase);
    EXPECT_TRUE(a == probe);
    EXPECT_FALSE(a == nullptr);
    EXPECT_EQ(viaBase.As<Probe>().get(), probe);
    EXPECT_FALSE(viaBase.As<EngineTest::Quiet>());
    EXPECT_EQ(a->name(), "A");

    Ref<Probe> empty;
    EXPECT_FALSE(empty);
    // Access through an empty handle throws instead of dereferencing null; a handle whose object
    // has been destroyed does the same further down.
    EXPECT_THROW(empty->name(), Engine::MissingReferenceException);

    Object::DestroyImmediate(go);
    EXPECT_FALSE(a);
    EXPECT_FALSE(asBase);
    EXPECT_TRUE(a == nullptr);
    EXPECT_TRUE(a == empty) << "every missing object compares equal to none";
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_THROW(a->name(), Engine::MissingReferenceException);
    h.StepFrames(1);  // memory reclaimed: the handle still answers without touching it
    EXPECT_FALSE(a);
    // Conversion to a raw pointer yields null for a destroyed target, so a stale address cannot
    // leave the handle this way.
    EXPECT_EQ(static_cast<Probe*>(a), nullptr);
}

}  // namespace
