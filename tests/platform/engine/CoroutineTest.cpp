/*
 * Pins down when coroutine tasks run, wait, wake, stop and are destroyed, by driving a scheduler
 * and its clock by hand. A simulated frame advances the clock, runs the pass after update and then
 * the end-of-frame pass, while a probe stamps what tasks do with the frame number and phase. A
 * mark such as "resumed@2:pass" therefore tells both that a task ran and when. Tests empty the
 * probe between steps and compare whole lists, so an extra, missing or reordered event fails. The
 * probe and other objects that tasks refer to must outlive those tasks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/CoroutineScheduler.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace {

using Engine::Coroutine;
using Engine::CoroutineHandle;

// Records what tasks do, stamped with the frame and the phase it happened in.
struct Probe {
    std::vector<std::string> events;
    std::string phase = "init";
    // Must be set before the first Mark, which reads the frame number through it.
    const Engine::TimeState* time = nullptr;

    void Mark(const std::string& what) {
        events.push_back(what + "@" + std::to_string(time->frameCount) + ":" + phase);
    }
    // Leaves the list empty, so the next check sees only what happened after this call.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

// A local whose destructor shows when a frame is destroyed.
struct Local {
    Probe* probe;
    std::string name;
    ~Local() { probe->Mark("~" + name); }
};

// Keeps the phase label in step with the scheduler calls: update until the pass starts, pass while
// it runs, late after it, end during the end-of-frame pass, then idle. The label is plain text set
// by these helpers, so a test that calls the scheduler directly leaves it stale.
class Tasks : public ::testing::Test {
protected:
    Tasks() { probe.time = &time; }

    void BeginFrame(double dt = 0.25) {
        time.BeginFrame(dt);
        probe.phase = "update";
    }
    void AfterUpdate() {
        probe.phase = "pass";
        tasks.ResumeAfterUpdate();
        probe.phase = "late";
    }
    void EndOfFrame() {
        probe.phase = "end";
        tasks.ResumeEndOfFrame();
        probe.phase = "idle";
    }
    void Frame(double dt = 0.25) {
        BeginFrame(dt);
        AfterUpdate();
        EndOfFrame();
    }
    std::vector<Engine::LogEntry> Logged() { return rt.Service<Engine::LogHub>().Captured(); }

    // Outlives the runtime: tasks still alive at teardown write to it.
    Probe probe;
    // Declared before the scope and the two references below, which are made from it, because
    // members are built in order of declaration.
    Engine::Runtime rt{{.name = "tasks"}};
    Engine::RuntimeScope scope{rt};
    Engine::CoroutineScheduler& tasks = rt.Service<Engine::CoroutineScheduler>();
    Engine::TimeState& time = rt.Service<Engine::TimeState>();
    // Only the addresses of these two serve as owners; their values are not read.
    int owner = 0;
    int otherOwner = 0;
};

// The callable is taken by value, so it lives in the coroutine frame with whatever it captured,
// even after the caller's temporary is gone.
template <class MakeWait>
Coroutine AwaitOnce(Probe& p, MakeWait make) {
    p.Mark("start");
    co_await make();
    p.Mark("resumed");
}

// Waits again after each resume and never ends by itself.
template <class MakeWait>
Coroutine AwaitForever(Probe& p, MakeWait make) {
    for (;;) {
        co_await make();
        p.Mark("step");
    }
}

// Marks one step at once and one more in each later frame, then an end mark. With the name t and 2
// steps, started in frame 1, it gives t0 in frame 1, t1 in frame 2, and t-end then ~t in frame 3.
// The name is taken by value, since a caller's temporary string is gone when the task resumes.
Coroutine Steps(Probe& p, std::string name, int steps) {
    Local local{&p, name};
    for (int i = 0; i < steps; ++i) {
        p.Mark(name + std::to_string(i));
        co_await Engine::NextFrame();
    }
    p.Mark(name + "-end");
}

// Start runs the task up to its first wait before it returns, so a task that never waits has
// already ended and its handle tests false.
TEST_F(Tasks, FirstStepRunsInsideStartAndEarlyReturnEndsTheTask) {
    BeginFrame();
    auto early = [](Probe& p, bool stop) -> Coroutine {
        p.Mark("first");
        if (stop) co_return;
        co_await Engine::NextFrame();
        p.Mark("second");
    };
    CoroutineHandle ended = tasks.Start(early(probe, true), &owner);
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"first@1:update"}));
    EXPECT_FALSE(ended);

    CoroutineHandle running = tasks.Start(early(probe, false), &owner);
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"first@1:update"}));
    EXPECT_TRUE(running.IsRunning());
    EXPECT_EQ(tasks.RunningCount(&owner), 1u);
    EXPECT_FALSE(running == ended);
    EXPECT_TRUE(running == CoroutineHandle(running));

    AfterUpdate();
    EndOfFrame();
    EXPECT_TRUE(probe.Take().empty()) << "started in frame 1's update, a next-frame wait must not resume in frame 1";
    Frame();
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"second@2:pass"}));
    EXPECT_FALSE(running);
    EXPECT_EQ(tasks.RunningCount(), 0u);
}

struct WaitCase {
    const char* name;
    std::function<Coroutine(Probe&)> make;
    double timeScale;
    std::string resumed;  // empty: not within six frames
};

TEST_F(Tasks, EachWaitKindResumesInItsPass) {
    // dt 0.25: scaled time is 0 in frame 1 and 0.25 more each frame; real time
    // is 0.25 at frame 1 and 0.25 more each frame.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // For the 0.5 second waits started in frame 1: at full speed scaled time goes 0, 0.25, 0.5, so
    // the wait ends in frame 3; at half speed a frame adds 0.125 and it ends in frame 5; at scale
    // 0 time stands still. Real time starts at 0.25, so that wait ends at 0.75, again in frame 3.
    // Zero and NaN seconds still wait for the pass, whereas zero frames doesn't suspend at all.
    const std::vector<WaitCase> cases = {
        {"next frame", [](Probe& p) { return AwaitOnce(p, [] { return Engine::NextFrame(); }); }, 1, "resumed@2:pass"},
        {"one frame", [](Probe& p) { return AwaitOnce(p, [] { return Engine::WaitFrames(1); }); }, 1, "resumed@2:pass"},
        {"three frames", [](Probe& p) { return AwaitOnce(p, [] { return Engine::WaitFrames(3); }); }, 1,
         "resumed@4:pass"},
        {"zero frames", [](Probe& p) { return AwaitOnce(p, [] { return Engine::WaitFrames(0); }); }, 1,
         "resumed@1:update"},
        {"half a second", [](Probe& p) { return AwaitOnce(p, [] { return Engine::WaitForSeconds(0.5); }); }, 1,
         "resumed@3:pass"},
        {"half a second at half speed",
         [](Probe& p) { return AwaitOnce(p, [] { return Engine::WaitForSeconds(0.5); }); }, 0.5, "resumed@5:pass"},
        {"scaled time paused", [](Probe& p) { return AwaitOnce(p, [] { return Engine::WaitForSeconds(0.5); }); }, 0,
         ""},
        {"zero seconds", [](Probe& p) { return AwaitOnce(p, [] { return Engine::WaitForSeconds(0); }); }, 1,
         "resumed@1:pass"},
        {"NaN seconds", [nan](Probe& p) { return AwaitOnce(p, [nan] { return Engine::WaitForSeconds(nan); }); }, 1,
         "resumed@1:pass"},
        {"real seconds while paused",
         [](Probe& p) { return AwaitOnce(p, [] { return Engine::WaitForSecondsRealtime(0.5); }); }, 0,
         "resumed@3:pass"},
        {"end of frame", [](Probe& p) { return AwaitOnce(p, [] { return Engine::WaitForEndOfFrame(); }); }, 1,
         "resumed@1:end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A runtime for each case starts the frame count afresh and keeps the tasks of earlier
        // cases out.
        Engine::Runtime local({.name = "wait-case"});
        Engine::RuntimeScope localScope(local);
        auto& sched = local.Service<Engine::CoroutineScheduler>();
        auto& clock = local.Service<Engine::TimeState>();
        Probe p;
        p.time = &clock;
        clock.timeScale = c.timeScale;
        clock.BeginFrame(0.25);
        p.phase = "update";
        sched.Start(c.make(p), nullptr);
        for (int frame = 1; frame <= 6; ++frame) {
            // Frame 1 was begun before Start, so that the task's first step falls in its update.
            if (frame > 1) clock.BeginFrame(0.25);
            p.phase = "pass";
            sched.ResumeAfterUpdate();
            p.phase = "end";
            sched.ResumeEndOfFrame();
        }
        std::vector<std::string> expected{"start@1:update"};
        if (!c.resumed.empty()) expected.push_back(c.resumed);
        EXPECT_EQ(p.events, expected);
    }
}

// The waits are started out of order to show that the deadline decides, not the order of starting.
// NaN is due at once; it compares false with every number, so it can't be ordered like a normal
// deadline.
TEST_F(Tasks, TimedWaitsResumeInDeadlineOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    BeginFrame();
    for (double s : {0.75, nan, 0.25, 0.5, 0.25})
        tasks.Start(
            [](Probe& p, double s) -> Coroutine {
                // The value s comes in as a parameter, because parameters are copied into the
                // coroutine frame. Captures would stay in the closure, which is a temporary here
                // and gone before the task resumes.
                co_await Engine::WaitForSeconds(s);
                p.Mark(std::isnan(s) ? "nan" : std::to_string(s).substr(0, 4));
            }(probe, s),
            nullptr);
    AfterUpdate();
    EndOfFrame();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(probe.Take(),
              (std::vector<std::string>{"nan@1:pass", "0.25@2:pass", "0.25@2:pass", "0.50@3:pass", "0.75@4:pass"}));
}

TEST_F(Tasks, ManyStoppedLongWaitsLeaveTheLiveOnesOnTime) {
    BeginFrame();
    std::vector<CoroutineHandle> sleepers;
    for (int i = 0; i < 300; ++i)
        sleepers.push_back(tasks.Start(AwaitOnce(probe, [] { return Engine::WaitForSeconds(1e6); }), &owner));
    tasks.Start(AwaitOnce(probe, [] { return Engine::WaitForSeconds(0.5); }), nullptr);
    tasks.StopAll(&owner);
    probe.Take();
    // New waits after many dead entries make the heap drop them.
    for (double s : {0.25, 0.75}) tasks.Start(AwaitOnce(probe, [s] { return Engine::WaitForSeconds(s); }), nullptr);
    probe.Take();
    AfterUpdate();
    EndOfFrame();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"resumed@2:pass", "resumed@3:pass", "resumed@4:pass"}));
    EXPECT_EQ(tasks.RunningCount(), 0u);
}

// These tasks wait again the moment they resume, and a pass that picked up the new wait at once
// would never finish. In frame 1 the zero-second and end-of-frame tasks step once; in frame 2 the
// next-frame task joins them. The last task's condition stays false, so it never steps.
TEST_F(Tasks, ATaskThatWaitsAgainDuringAPassResumesInALaterPass) {
    BeginFrame();
    tasks.Start(AwaitForever(probe, [] { return Engine::NextFrame(); }), nullptr);
    tasks.Start(AwaitForever(probe, [] { return Engine::WaitForSeconds(0); }), nullptr);
    tasks.Start(AwaitForever(probe, [] { return Engine::WaitForEndOfFrame(); }), nullptr);
    tasks.Start(AwaitForever(probe, [] { return Engine::WaitUntil([] { return false; }); }), nullptr);
    AfterUpdate();
    EndOfFrame();
    Frame();
    EXPECT_EQ(probe.Take(),
              (std::vector<std::string>{"step@1:pass", "step@1:end", "step@2:pass", "step@2:pass", "step@2:end"}));
}

TEST_F(Tasks, ConditionsAreTestedAtTheAwaitThenOncePerPass) {
    int tests = 0;
    bool ready = false;
    auto waiter = [](Probe& p, int& tests, bool& ready, bool until) -> Coroutine {
        // The predicates refer to the coroutine's parameters, which stay valid during the wait
        // because they live in its frame.
        if (until)
            co_await Engine::WaitUntil([&] {
                ++tests;
                return ready;
            });
        else
            co_await Engine::WaitWhile([&] {
                ++tests;
                return !ready;
            });
        p.Mark(until ? "until" : "while");
    };
    BeginFrame();
    tasks.Start(waiter(probe, tests, ready, true), nullptr);
    tasks.Start(waiter(probe, tests, ready, false), nullptr);
    EXPECT_EQ(tests, 2);
    AfterUpdate();
    EndOfFrame();
    Frame();
    // That is 2 tests at the awaits and 2 in each pass of frames 1 and 2. The pass of frame 3 adds
    // 2 more and makes 8.
    EXPECT_EQ(tests, 6);
    BeginFrame();
    ready = true;
    AfterUpdate();
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"until@3:pass", "while@3:pass"}));
    EXPECT_EQ(tests, 8);

    // Already true at the await: no wait at all.
    tasks.Start(waiter(probe, tests, ready, true), nullptr);
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"until@3:late"}));
}

struct Flag {
    bool done = false;
    bool isDone() const { return done; }
};

// An object with isDone can be awaited directly or through a shared pointer. Setting the flag
// wakes nobody by itself; the next pass sees it, so the two tasks resume one frame apart. A null
// pointer counts as done and doesn't suspend.
TEST_F(Tasks, ObjectsWithIsDoneArePolled) {
    Flag byRef;
    auto shared = std::make_shared<Flag>();
    BeginFrame();
    tasks.Start(
        [](Probe& p, Flag& f) -> Coroutine {
            co_await f;
            p.Mark("ref");
        }(probe, byRef),
        nullptr);
    tasks.Start(
        [](Probe& p, std::shared_ptr<Flag> f) -> Coroutine {
            co_await f;
            p.Mark("shared");
        }(probe, shared),
        nullptr);
    tasks.Start(
        [](Probe& p) -> Coroutine {
            co_await std::shared_ptr<Flag>();
            p.Mark("null");
        }(probe),
        nullptr);
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"null@1:update"}));
    AfterUpdate();
    EndOfFrame();
    byRef.done = true;
    Frame();
    shared->done = true;
    Frame();
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"ref@2:pass", "shared@3:pass"}));
}

// Stopping a suspended task destroys its frame within the call, so the destructor marks carry the
// idle phase and not that of a later pass.
TEST_F(Tasks, StopAllDestroysTheOwnersFramesAndRunsTheirDestructors) {
    auto nested = [](Probe& p) -> Coroutine {
        Local outer{&p, "outer"};
        co_await [](Probe& p) -> Coroutine {
            Local inner{&p, "inner"};
            co_await Engine::WaitForSeconds(100);
        }(p);
        p.Mark("unreachable");
    };
    BeginFrame();
    CoroutineHandle a = tasks.Start(nested(probe), &owner);
    CoroutineHandle b = tasks.Start(Steps(probe, "b", 10), &owner);
    // Has another owner, so StopAll(&owner) must pass it by; it goes on to c2 in frame 3.
    CoroutineHandle c = tasks.Start(Steps(probe, "c", 10), &otherOwner);
    probe.Take();
    AfterUpdate();
    EndOfFrame();
    Frame();
    probe.Take();

    tasks.StopAll(&owner);
    // Inner sub-task first, then the awaiting task's own locals.
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"~inner@2:idle", "~outer@2:idle", "~b@2:idle"}));
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(c);
    EXPECT_EQ(tasks.RunningCount(&owner), 0u);
    EXPECT_EQ(tasks.RunningCount(&otherOwner), 1u);
    Frame();
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"c2@3:pass"}));

    tasks.Stop(c);
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"~c@3:idle"}));
    tasks.Stop(c);  // a stopped handle is harmless
    Frame();
    EXPECT_TRUE(probe.Take().empty());
}

// Destroying a frame while its code runs would take the locals away from under it, so a stop from
// inside is held back until the step reaches its next wait.
TEST_F(Tasks, ATaskStoppedFromInsideItsStepIsDestroyedOnlyAfterTheStep) {
    struct Ctx {
        Probe* p;
        Engine::CoroutineScheduler* s;
        const void* owner;
        // Filled in when Start returns. The first step runs inside Start, so the task waits a
        // frame before it uses this handle.
        CoroutineHandle self;
    };
    auto selfStopping = [](Ctx& c, bool byHandle) -> Coroutine {
        Local local{c.p, "self"};
        co_await Engine::NextFrame();
        if (byHandle)
            c.s->Stop(c.self);
        else
            c.s->StopAll(c.owner);
        c.p->Mark("after-stop");
        // Stopped: nothing more is waited for or run, even a wait that is
        // already satisfied.
        co_await Engine::WaitFrames(0);
        c.p->Mark("unreachable");
    };
    // Stop by handle leaves the sibling alone, so it still finishes its own last step in the same
    // pass.
    for (bool byHandle : {false, true}) {
        SCOPED_TRACE(byHandle ? "Stop(handle)" : "StopAll(owner)");
        Ctx ctx{&probe, &tasks, &owner, {}};
        BeginFrame();
        ctx.self = tasks.Start(selfStopping(ctx, byHandle), &owner);
        CoroutineHandle sibling = tasks.Start(Steps(probe, "sib", 1), &owner);
        probe.Take();
        AfterUpdate();
        EndOfFrame();
        Frame();
        // The clock runs on across both rounds, which end in frames 2 and 4, so the stamp is taken
        // from it.
        const std::string at = "@" + std::to_string(time.frameCount) + ":pass";
        // The other task of the owner goes at once; the running one after its step.
        const std::vector<std::string> expected =
            byHandle ? std::vector<std::string>{"after-stop" + at, "~self" + at, "sib-end" + at, "~sib" + at}
                     : std::vector<std::string>{"~sib" + at, "after-stop" + at, "~self" + at};
        EXPECT_EQ(probe.Take(), expected);
        EXPECT_FALSE(ctx.self);
        EXPECT_FALSE(sibling);
        EXPECT_EQ(tasks.RunningCount(), 0u);
    }
}

// The predicate uses locals of the waiting task, such as first, so the frame must last until the
// predicate returns. Its result of true no longer matters, because the task has been stopped.
TEST_F(Tasks, AnOwnerStoppedFromAConditionIsDestroyedAfterThePredicate) {
    struct Ctx {
        Probe* p;
        Engine::CoroutineScheduler* s;
        const void* owner;
    };
    auto waiter = [](Ctx& c) -> Coroutine {
        Local local{c.p, "waiter"};
        bool first = true;
        co_await Engine::WaitUntil([&c, &first] {
            // Assigns and returns false, so the test at the await leaves the task waiting and the
            // stop comes from the call in the pass.
            if (first) return first = false;
            c.s->StopAll(c.owner);
            c.p->Mark("predicate-returns");
            return true;
        });
        c.p->Mark("unreachable");
    };
    Ctx ctx{&probe, &tasks, &owner};
    BeginFrame();
    tasks.Start(waiter(ctx), &owner);
    AfterUpdate();
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"predicate-returns@1:pass", "~waiter@1:pass"}));
    EXPECT_EQ(tasks.RunningCount(), 0u);
}

// With step 0 the exception is thrown inside Start, with step 1 in the pass of the next frame.
Coroutine Throws(Probe& p, int atStep) {
    Local local{&p, "thrower"};
    for (int i = 0;; ++i) {
        if (i == atStep) throw std::runtime_error("task failed at " + std::to_string(i));
        co_await Engine::NextFrame();
    }
}

TEST_F(Tasks, AnExceptionIsLoggedAndEndsOnlyThatTask) {
    // Capture is turned on before the first task throws, as that happens inside Start and the
    // messages are read back at the end.
    rt.Service<Engine::LogHub>().SetCapture(true);
    BeginFrame();
    CoroutineHandle atOnce = tasks.Start(Throws(probe, 0), &owner);
    EXPECT_FALSE(atOnce);
    CoroutineHandle later = tasks.Start(Throws(probe, 1), &owner);
    CoroutineHandle predicate = tasks.Start(
        [](Probe& p) -> Coroutine {
            int calls = 0;
            co_await Engine::WaitUntil([&calls]() -> bool {
                // Call 1 is the test at the await and call 2 is the pass of the same frame, which
                // puts this message in the log between those of the two throwers.
                if (++calls == 2) throw std::logic_error("predicate failed");
                return false;
            });
            p.Mark("unreachable");
        }(probe),
        &owner);
    CoroutineHandle waiter = tasks.Start(
        [](Probe& p, CoroutineHandle h) -> Coroutine {
            // The failure of the awaited task only wakes this one; the exception is not passed on
            // through a handle.
            co_await h;
            p.Mark("waiter-woke");
        }(probe, later),
        &owner);
    CoroutineHandle healthy = tasks.Start(Steps(probe, "ok", 3), &owner);
    probe.Take();
    AfterUpdate();
    EndOfFrame();
    Frame();
    EXPECT_FALSE(later);
    EXPECT_FALSE(predicate);
    EXPECT_FALSE(waiter);
    EXPECT_TRUE(healthy);
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"~thrower@2:pass", "ok1@2:pass", "waiter-woke@2:pass"}));

    std::vector<std::string> exceptions;
    for (const auto& e : Logged())
        if (e.type == Engine::LogType::Exception) exceptions.push_back(e.message);
    EXPECT_EQ(exceptions, (std::vector<std::string>{"task failed at 0", "predicate failed", "task failed at 1"}));
}

// Awaiting a coroutine itself, unlike a handle, runs it as part of the awaiting task: it starts at
// once, its end resumes the outer task in the same pass, and its exception comes out of the
// co_await. The inner locals are destroyed before the outer task goes on, also when it catches.
TEST_F(Tasks, SubTasksRunNestedAndPassOnExceptions) {
    auto inner = [](Probe& p, int steps, bool fail) -> Coroutine {
        Local local{&p, "inner"};
        p.Mark("inner-first");
        for (int i = 0; i < steps; ++i) co_await Engine::NextFrame();
        if (fail) throw std::runtime_error("inner failed");
        p.Mark("inner-end");
    };
    // The captured inner lives in this closure and not in the coroutine frame, so the closure must
    // stay alive while a task may still read it.
    auto outer = [inner](Probe& p, int steps, bool fail) -> Coroutine {
        p.Mark("outer-first");
        try {
            co_await inner(p, steps, fail);
            p.Mark("outer-after");
        } catch (const std::runtime_error& e) {
            p.Mark(std::string("outer-caught ") + e.what());
        }
        co_await Engine::NextFrame();
        p.Mark("outer-end");
    };
    BeginFrame();
    CoroutineHandle h = tasks.Start(outer(probe, 2, false), &owner);
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"outer-first@1:update", "inner-first@1:update"}));
    EXPECT_EQ(tasks.RunningCount(), 1u) << "a sub-task is part of its awaiting task";
    AfterUpdate();
    EndOfFrame();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"inner-end@3:pass", "~inner@3:pass", "outer-after@3:pass",
                                                      "outer-end@4:pass"}));
    EXPECT_FALSE(h);

    // With 0 steps inner fails inside Start, so all four marks come before Start returns.
    tasks.Start(outer(probe, 0, true), &owner);
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"outer-first@4:idle", "inner-first@4:idle", "~inner@4:idle",
                                                      "outer-caught inner failed@4:idle"}));
}

// When the awaited task ends inside a pass, its waiter resumes later in that same pass; when it is
// stopped between frames, the waiter resumes in the next one. An empty handle, or one whose task
// has ended, doesn't suspend.
TEST_F(Tasks, AwaitingAHandleResumesWhenThatTaskEndsOrIsStopped) {
    auto waitFor = [](Probe& p, CoroutineHandle h, std::string name) -> Coroutine {
        co_await h;
        p.Mark(name);
    };
    BeginFrame();
    CoroutineHandle ends = tasks.Start(Steps(probe, "t", 2), &owner);
    CoroutineHandle stopped = tasks.Start(Steps(probe, "s", 10), &otherOwner);
    tasks.Start(waitFor(probe, ends, "after-end"), nullptr);
    tasks.Start(waitFor(probe, stopped, "after-stop"), nullptr);
    tasks.Start(waitFor(probe, CoroutineHandle(), "empty-handle"), nullptr);
    probe.Take();
    AfterUpdate();
    EndOfFrame();
    Frame();
    Frame();
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"t1@2:pass", "s1@2:pass", "t-end@3:pass", "~t@3:pass",
                                                      "s2@3:pass", "after-end@3:pass"}));
    tasks.StopAll(&otherOwner);
    probe.Take();
    Frame();
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"after-stop@4:pass"}));
    tasks.Start(waitFor(probe, ends, "finished-handle"), nullptr);
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"finished-handle@4:idle"}));
}

// Complete() only makes the waiting task ready, so its caller never has task code run in the
// middle of its own work. Awaiting an operation that is already complete doesn't suspend.
TEST_F(Tasks, OperationsResumeInTheNextPassNeverInsideComplete) {
    auto before = std::make_shared<Engine::AsyncOperation>();
    before->Complete();
    auto after = std::make_shared<Engine::AsyncOperation>();
    auto abandoned = std::make_shared<Engine::AsyncOperation>();
    auto waitOp = [](Probe& p, Engine::AsyncOperationPtr op, std::string name) -> Coroutine {
        Local local{&p, name};
        co_await op;
        p.Mark(name);
    };
    BeginFrame();
    tasks.Start(waitOp(probe, before, "done-before"), nullptr);
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"done-before@1:update", "~done-before@1:update"}));
    tasks.Start(waitOp(probe, after, "done-after"), nullptr);
    CoroutineHandle gone = tasks.Start(waitOp(probe, abandoned, "gone"), nullptr);
    AfterUpdate();
    EndOfFrame();
    BeginFrame();
    after->Complete();
    EXPECT_TRUE(probe.Take().empty()) << "resumed inside Complete()";
    AfterUpdate();
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"done-after@2:pass", "~done-after@2:pass"}));

    // The waiter is destroyed before its operation completes, so the completion must find nobody
    // to resume. Take drops the destructor's mark first.
    tasks.Stop(gone);
    probe.Take();
    abandoned->Complete();
    EndOfFrame();
    Frame();
    EXPECT_TRUE(probe.Take().empty());
}

// The operation is completed in the middle of a pass. The waiter still resumes in that pass, but
// only after the completing step has gone on to its own mark.
TEST_F(Tasks, ATaskWokenByAnotherInThePassResumesInThatPass) {
    auto op = std::make_shared<Engine::AsyncOperation>();
    BeginFrame();
    tasks.Start(
        [](Probe& p, Engine::AsyncOperationPtr op) -> Coroutine {
            co_await op;
            p.Mark("woken");
        }(probe, op),
        nullptr);
    tasks.Start(
        [](Probe& p, Engine::AsyncOperationPtr op) -> Coroutine {
            co_await Engine::NextFrame();
            op->Complete();
            p.Mark("completed");
        }(probe, op),
        nullptr);
    AfterUpdate();
    EndOfFrame();
    Frame();
    EXPECT_EQ(probe.Take(), (std::vector<std::string>{"completed@2:pass", "woken@2:pass"}));
}

// A pass must make its scheduler's own runtime current while tasks run, whatever the caller has
// set: other is driven below with rt current, yet its task must see other.
TEST_F(Tasks, TasksResumeWithTheirRuntimeCurrent) {
    std::vector<Engine::Runtime*> seenHere, seenOther;
    Engine::Runtime other({.name = "other"});
    auto record = [](std::vector<Engine::Runtime*>& seen) -> Coroutine {
        for (;;) {
            // Runs once inside Start and once in the pass, hence two entries in each list.
            seen.push_back(Engine::Runtime::Current());
            co_await Engine::NextFrame();
        }
    };
    tasks.Start(record(seenHere), nullptr);
    {
        Engine::RuntimeScope s(other);
        other.Service<Engine::CoroutineScheduler>().Start(record(seenOther), nullptr);
    }
    {
        // The frame loop of `other` drives it from a thread where `rt` is current.
        time.BeginFrame(0.25);
        other.Service<Engine::TimeState>().BeginFrame(0.25);
        tasks.ResumeAfterUpdate();
        other.Service<Engine::CoroutineScheduler>().ResumeAfterUpdate();
    }
    EXPECT_EQ(seenHere, (std::vector<Engine::Runtime*>{&rt, &rt}));
    EXPECT_EQ(seenOther, (std::vector<Engine::Runtime*>{&other, &other}));
}

}  // namespace
