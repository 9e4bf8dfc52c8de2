#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/CoroutineScheduler.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ThisThread.h"
#include "platform/engine/Time.h"

namespace {

using Engine::Coroutine;
using Engine::CoroutineHandle;

// Where each step of a task ran: "name:main" or "name:worker". Asked
// through Engine::CurrentThreadId: inlined into a task that changes thread,
// std::this_thread::get_id() may answer for the thread it left.
struct Steps {
    std::thread::id mainThread = Engine::CurrentThreadId();
    std::vector<std::string> events;
    void Mark(const std::string& what) {
        events.push_back(what + (Engine::CurrentThreadId() == mainThread ? ":main" : ":worker"));
    }
};

struct Frames {
    Engine::Runtime rt{{.name = "tasks-threads"}};
    Engine::RuntimeScope scope{rt};
    Engine::CoroutineScheduler& tasks = rt.Service<Engine::CoroutineScheduler>();
    Engine::TimeState& time = rt.Service<Engine::TimeState>();

    void Frame() {
        time.BeginFrame(0.25);
        tasks.ResumeAfterUpdate();
        tasks.ResumeEndOfFrame();
    }
};

Coroutine SlowRoutine(Steps& s) {
    s.Mark("first");
    // What the off-thread step waits on is not waited for.
    co_await Engine::WaitForSeconds(100);
    s.Mark("second");
    co_await Engine::NextFrame();
    s.Mark("third");
}

TEST(TaskThreads, AFirstStepAdvancedOnAWorkerGoesOnOnTheMainThread) {
    Steps s;
    Frames f;
    Coroutine routine = SlowRoutine(s);
    bool more = false;
    std::thread worker([&] { more = routine.Advance(); });
    worker.join();
    EXPECT_TRUE(more);
    EXPECT_EQ(s.events, (std::vector<std::string>{"first:worker"}));

    // The later feature's wrapper: run the rest nested, then signal.
    auto wrapper = [](Steps& s, Coroutine rest) -> Coroutine {
        co_await std::move(rest);
        s.Mark("wrapper-done");
    };
    f.time.BeginFrame(0.25);
    CoroutineHandle h = f.tasks.Start(wrapper(s, std::move(routine)), nullptr);
    EXPECT_EQ(s.events, (std::vector<std::string>{"first:worker", "second:main"}));
    f.tasks.ResumeAfterUpdate();
    f.Frame();
    EXPECT_EQ(s.events, (std::vector<std::string>{"first:worker", "second:main", "third:main", "wrapper-done:main"}));
    EXPECT_FALSE(h);
}

// A task that suspends on the main thread and is resumed on a worker with a
// runtime of its own reads the worker's runtime and thread there, and the
// main thread's again once back: nothing thread-local is kept across a
// suspension (an optimised build would keep the address of an inlined
// thread_local, or pthread_self()'s answer, and read the first thread's).
TEST(TaskThreads, ATaskReadsTheRuntimeAndThreadItResumedOnAfterEachSuspension) {
    Engine::Runtime app{{.name = "tasks-threads-app"}};
    Engine::Runtime workerRuntime{{.name = "tasks-threads-worker"}};
    Engine::RuntimeScope scope(app);
    struct Seen {
        Engine::Runtime* runtime;
        Engine::Runtime* got;
        std::thread::id thread;
        bool onMain;  // the current runtime's IsMainThread()
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    // The reads are written out in the task's own body, not in a loop or a
    // helper: that is where an optimiser merges an inlined read before a
    // suspension with the same read after it (clang 14 at -O1 does, given an
    // inline IsMainThread).
    auto task = [](std::vector<Seen>& seen) -> Coroutine {
        using Engine::Runtime;
        seen.push_back({Runtime::Current(), &Runtime::Get(), Engine::CurrentThreadId(), Runtime::Get().IsMainThread()});
        // Not run by a scheduler: each of these suspends, and whoever calls
        // Advance next resumes the task on its own thread.
        co_await Engine::ResumeOnMainThread();
        seen.push_back({Runtime::Current(), &Runtime::Get(), Engine::CurrentThreadId(), Runtime::Get().IsMainThread()});
        co_await Engine::ResumeOnMainThread();
        seen.push_back({Runtime::Current(), &Runtime::Get(), Engine::CurrentThreadId(), Runtime::Get().IsMainThread()});
    }(seen);
    const std::thread::id mainId = Engine::CurrentThreadId();
    EXPECT_TRUE(task.Advance());
    std::thread::id workerId;
    std::thread([&] {
        Engine::RuntimeScope workerScope(workerRuntime);
        workerId = Engine::CurrentThreadId();
        EXPECT_TRUE(task.Advance());
    }).join();
    EXPECT_FALSE(task.Advance());
    ASSERT_NE(workerId, mainId);
    EXPECT_EQ(seen, (std::vector<Seen>{{&app, &app, mainId, true},
                                       {&workerRuntime, &workerRuntime, workerId, false},
                                       {&app, &app, mainId, true}}));
}

TEST(TaskThreads, AdvanceResumesTheInnermostSubTaskAndReportsTheEnd) {
    auto inner = [](Steps& s) -> Coroutine {
        s.Mark("inner-first");
        co_await Engine::ResumeOnMainThread();
        s.Mark("inner-second");
        co_await Engine::ResumeOnMainThread();  // already there: goes on
        s.Mark("inner-third");
    };
    auto outer = [inner](Steps& s) -> Coroutine {
        co_await inner(s);
        s.Mark("outer-after");
    };
    Steps s;
    Frames f;
    Coroutine routine = outer(s);
    std::thread([&] { EXPECT_TRUE(routine.Advance()); }).join();
    f.tasks.Start(std::move(routine), nullptr);
    EXPECT_EQ(s.events, (std::vector<std::string>{"inner-first:worker", "inner-second:main", "inner-third:main",
                                                  "outer-after:main"}));

    // Ends in its first step, or fails in it: Advance says so, off the main thread.
    Coroutine quick = [](Steps& s) -> Coroutine {
        s.Mark("only");
        co_return;
    }(s);
    Coroutine failing = []() -> Coroutine {
        throw std::runtime_error("worker step failed");
        co_return;
    }();
    std::optional<bool> quickMore;
    std::string failure;
    std::thread([&] {
        quickMore = quick.Advance();
        try {
            failing.Advance();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }).join();
    EXPECT_EQ(quickMore, false);
    EXPECT_EQ(failure, "worker step failed");
    EXPECT_TRUE(failing.done());
    EXPECT_FALSE(f.tasks.Start(std::move(failing), nullptr));
    EXPECT_EQ(f.tasks.RunningCount(), 0u);
}

TEST(TaskThreads, ATicketPostedFromAnotherThreadResumesTheTaskInTheNextPass) {
    Steps s;
    Frames f;
    std::thread worker;
    auto parked = [](Steps& s, std::thread& worker) -> Coroutine {
        co_await Engine::WaitForResume([&worker](Engine::ResumeTicket ticket) {
            worker = std::thread([ticket] {
                ticket.Post();
                ticket.Post();  // a second post of the same ticket does nothing
            });
        });
        s.Mark("resumed");
        co_await Engine::NextFrame();
        s.Mark("next");
    };
    CoroutineHandle h = f.tasks.Start(parked(s, worker), nullptr);
    worker.join();
    EXPECT_TRUE(s.events.empty()) << "resumed on the posting thread";
    f.Frame();
    EXPECT_EQ(s.events, (std::vector<std::string>{"resumed:main"}));
    f.Frame();
    EXPECT_EQ(s.events, (std::vector<std::string>{"resumed:main", "next:main"}));
    EXPECT_FALSE(h);
}

TEST(TaskThreads, StaleTicketsAndLateCompletionsDoNothing) {
    Steps s;
    std::vector<Engine::ResumeTicket> tickets;
    auto op = std::make_shared<Engine::AsyncOperation>();
    auto parked = [](Steps& s, std::vector<Engine::ResumeTicket>& out) -> Coroutine {
        co_await Engine::WaitForResume([&out](Engine::ResumeTicket t) { out.push_back(std::move(t)); });
        s.Mark("unreachable");
    };
    auto onOp = [](Steps& s, Engine::AsyncOperationPtr op) -> Coroutine {
        co_await op;
        s.Mark("op");
    };
    {
        Frames f;
        CoroutineHandle stopped = f.tasks.Start(parked(s, tickets), nullptr);
        f.tasks.Stop(stopped);
        std::thread([&] { tickets[0].Post(); }).join();
        f.Frame();
        EXPECT_TRUE(s.events.empty());

        f.tasks.Start(parked(s, tickets), nullptr);
        f.tasks.Start(onOp(s, op), nullptr);
    }
    // Runtime gone: posting and completing must neither crash nor resume.
    std::thread([&] {
        tickets[1].Post();
        op->Complete();
    }).join();
    EXPECT_TRUE(s.events.empty());
}

TEST(TaskThreads, AnOperationCompletedOnAnotherThreadResumesOnTheMainThread) {
    Steps s;
    Frames f;
    auto op = std::make_shared<Engine::AsyncOperation>();
    f.tasks.Start(
        [](Steps& s, Engine::AsyncOperationPtr op) -> Coroutine {
            co_await op;
            s.Mark("loaded");
        }(s, op),
        nullptr);
    std::thread([op] { op->Complete(); }).join();
    EXPECT_TRUE(s.events.empty());
    f.Frame();
    EXPECT_EQ(s.events, (std::vector<std::string>{"loaded:main"}));
}

// Checks, from a destructor run at teardown, that the runtime is still usable.
struct TeardownProbe {
    Engine::Runtime* expected;
    std::vector<std::string>* seen;
    std::string name;
    std::function<void()> alsoDo;
    ~TeardownProbe() {
        Engine::Runtime* current = Engine::Runtime::Current();
        const bool usable = current == expected && current->FindService<Engine::TimeState>() != nullptr &&
                            current->FindService<Engine::LogHub>() != nullptr;
        seen->push_back(name + (usable ? ":usable" : ":unusable"));
        if (alsoDo) alsoDo();
    }
};

TEST(TaskThreads, RuntimeTeardownDestroysEveryFrameWhileServicesStillExist) {
    std::vector<std::string> seen;
    auto waits = [](Engine::Runtime* rt, std::vector<std::string>* seen, std::string name, int kind,
                    std::function<void()> alsoDo) -> Coroutine {
        TeardownProbe probe{rt, seen, name, std::move(alsoDo)};
        switch (kind) {
            case 0:
                co_await Engine::WaitForSeconds(1e9);
                break;
            case 1:
                co_await Engine::WaitUntil([] { return false; });
                break;
            case 2:
                co_await Engine::WaitForResume([](Engine::ResumeTicket) {});
                break;
            default:
                co_await [](Engine::Runtime* rt, std::vector<std::string>* seen) -> Coroutine {
                    TeardownProbe inner{rt, seen, "nested", {}};
                    co_await Engine::WaitForEndOfFrame();
                    co_await Engine::WaitForEndOfFrame();
                }(rt, seen);
        }
    };
    {
        Frames f;
        Engine::Runtime* rt = &f.rt;
        f.rt.Service<Engine::LogHub>();
        int owner = 0;
        f.tasks.Start(waits(rt, &seen, "timed", 0, {}), &owner);
        f.tasks.Start(waits(rt, &seen, "condition", 1, {}), nullptr);
        // A destructor that starts a task while the runtime goes: refused, not run.
        f.tasks.Start(waits(rt, &seen, "parked", 2,
                            [rt, &seen] {
                                rt->Service<Engine::CoroutineScheduler>().Start(
                                    [](std::vector<std::string>* seen) -> Coroutine {
                                        seen->push_back("started-during-teardown");
                                        co_return;
                                    }(&seen),
                                    nullptr);
                            }),
                      &owner);
        f.tasks.Start(waits(rt, &seen, "outer", 3, {}), nullptr);
        f.Frame();
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(f.tasks.RunningCount(), 4u);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"condition:usable", "nested:usable", "outer:usable", "parked:usable",
                                              "timed:usable"}));
}

}  // namespace
