/*
 * Tests the worker pool that moves jobs off the main thread, and the coroutine helpers built on
 * it. A job goes to the fast, the slow or the ordered queue, each with its own worker; its
 * consumer, if it has one, then runs on the main thread when the pool component next updates. The
 * tests therefore work in two steps: wait until a worker has passed a marker job, then step a
 * frame to drain the main-thread queue. Latches hold jobs at known points, so the outcome does not
 * depend on timing. The last part covers waiting for the pool to go idle and on which thread a
 * job's captures are destroyed.
 */
#include "foundation/BackgroundTasks.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ComponentExt.h"
#include "support/HttpPump.h"
#include "foundation/WaitManual.h"
#include "platform/engine/CoroutineScheduler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ThisThread.h"
#include "platform/engine/Time.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::BackgroundTasks;

// Any behaviour, to own tasks.
struct Owner : Engine::Behaviour {};

// Asks the system for the calling thread's name, so it has to be called inside the job whose
// worker is wanted.
std::string ThreadName() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

class BackgroundTasksTest : public ::testing::Test {
protected:
    // Adds the pool component; its Start (next frame) starts the workers.
    BackgroundTasks* StartPool() {
        auto* go = Engine::GameObject::Create("Pool");
        auto* pool = go->AddComponent<BackgroundTasks>();
        h.StepFrames(1);
        return pool;
    }
    // Every task queued on that queue before this call has run (its consumer
    // step, if any, is on the main-thread queue) once this returns.
    void AwaitQueue(bool slow) {
        // The job shares ownership of the latch, because the waiter may wake and return while the
        // worker is still inside count_down.
        auto done = std::make_shared<std::latch>(1);
        BackgroundTasks::EnqueueBackground([done] { done->count_down(); }, slow);
        done->wait();
    }
    // The same marker for the ordered worker. Like AwaitQueue it needs a started pool, or the wait
    // would not end.
    void AwaitSingle() {
        auto done = std::make_shared<std::latch>(1);
        BackgroundTasks::EnqueueSingleThredead([done] { done->count_down(); });
        done->wait();
    }

    ZorvikTest::RuntimeHarness h;
    // Taken as the fixture is built, on the thread that runs the test and steps the frames.
    std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(BackgroundTasksTest, ConsumerGetsTheProductOnTheMainThreadAtTheNextDrain) {
    StartPool();
    h.ExpectLogged("BackgroundTasks: Started");
    // Written on the worker and read here after AwaitQueue; the latch orders the two accesses, so
    // no lock is needed.
    std::thread::id producerThread;
    std::vector<int> got;
    bool consumerOnMain = false;
    BackgroundTasks::Enqueue<int>(
        [&] {
            producerThread = std::this_thread::get_id();
            return 42;
        },
        [&](int v) {
            got.push_back(v);
            consumerOnMain = std::this_thread::get_id() == mainThread;
        },
        false);
    AwaitQueue(false);
    EXPECT_TRUE(got.empty());  // not before the drain
    h.StepFrames(1);
    EXPECT_EQ(got, std::vector<int>{42});
    EXPECT_TRUE(consumerOnMain);
    EXPECT_NE(producerThread, mainThread);
}

TEST_F(BackgroundTasksTest, WorkersAreNamedAndKnowTheMainThread) {
    EXPECT_FALSE(BackgroundTasks::IsMainThread());  // before the pool has started
    StartPool();
    EXPECT_TRUE(BackgroundTasks::IsMainThread());
    std::string fast, slow, single;
    // Starts as true, so that the check below also fails if the job never ran.
    bool workerIsMain = true;
    BackgroundTasks::EnqueueBackground(
        [&] {
            fast = ThreadName();
            workerIsMain = BackgroundTasks::IsMainThread();
        },
        false);
    BackgroundTasks::EnqueueBackground([&] { slow = ThreadName(); }, true);
    BackgroundTasks::EnqueueSingleThredead([&] { single = ThreadName(); });
    AwaitQueue(false);
    AwaitQueue(true);
    AwaitSingle();
    // The number counts on over all three workers; it does not begin again for each kind.
    EXPECT_EQ(fast, "bg.0");
    EXPECT_EQ(slow, "bg.1");
    EXPECT_EQ(single, "bgSingle.2");
    EXPECT_FALSE(workerIsMain);
}

TEST_F(BackgroundTasksTest, SingleOrderedWorkerRunsTasksOneAtATimeInOrder) {
    StartPool();
    std::vector<int> order;
    std::atomic<int> active{0};
    bool overlapped = false;
    for (int i = 0; i < 100; ++i)
        BackgroundTasks::EnqueueSingleThreaded<int>(
            [&, i] {
                // fetch_add returns the value before the addition, so anything but 0 means that
                // another task is inside at the same moment.
                if (active.fetch_add(1) != 0) overlapped = true;
                // The vector has no lock of its own; it relies on the very rule under test, one
                // task at a time.
                order.push_back(i);
                active.fetch_sub(1);
                return i;
            },
            nullptr);
    AwaitSingle();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_FALSE(overlapped);
    h.StepFrames(1);  // the consumer steps (none given) drain quietly
    h.ExpectNoErrors();
}

TEST_F(BackgroundTasksTest, FailingProducerIsLoggedAndTheNextTaskRuns) {
    StartPool();
    bool consumed = false;
    bool nextRan = false;
    // When a producer throws, there is no value to hand on, so its consumer is not called; the
    // error is logged and the worker lives on.
    BackgroundTasks::Enqueue<int>([]() -> int { throw std::runtime_error("disk gone"); },
                                  [&](int) { consumed = true; }, true);
    BackgroundTasks::EnqueueBackground([&] { nextRan = true; }, true);
    AwaitQueue(true);
    h.StepFrames(1);
    EXPECT_FALSE(consumed);
    EXPECT_TRUE(nextRan);
    h.ExpectLogged("disk gone", Engine::LogType::Error);
}

TEST_F(BackgroundTasksTest, MainThreadActionsQueuedDuringTheDrainRunInIt) {
    StartPool();
    std::vector<std::string> ran;
    // The queue starts as first, bad action, third. Running the first appends the second at the
    // end, so the order is first, third, second, all within one frame, and the exception stops
    // only its own action.
    BackgroundTasks::EnqueueMainThread([&] {
        ran.push_back("first");
        BackgroundTasks::EnqueueMainThread([&] { ran.push_back("second"); });
    });
    BackgroundTasks::EnqueueMainThread([] { throw std::runtime_error("bad action"); });
    BackgroundTasks::EnqueueMainThread([&] { ran.push_back("third"); });
    const auto frame = Engine::Time::frameCount();
    h.StepFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third", "second"}));
    EXPECT_EQ(Engine::Time::frameCount(), frame + 1);
    h.ExpectLogged("bad action", Engine::LogType::Error);
}

TEST_F(BackgroundTasksTest, WorkBeforeThePoolStartsIsDroppedButOrderedWorkWaits) {
    bool fastRan = false, slowRan = false, singleRan = false;
    BackgroundTasks::EnqueueBackground([&] { fastRan = true; }, false);
    // The assignment's value is the product. The flag would show if the job were merely delayed
    // instead of dropped.
    BackgroundTasks::Enqueue<bool>([&] { return slowRan = true; }, nullptr, true);
    BackgroundTasks::EnqueueSingleThredead([&] { singleRan = true; });
    StartPool();
    // The markers go in after the start, so a job kept from before would have run ahead of them.
    AwaitQueue(false);
    AwaitQueue(true);
    AwaitSingle();
    EXPECT_FALSE(fastRan);
    EXPECT_FALSE(slowRan);
    EXPECT_TRUE(singleRan);  // the database log hands work over before the pool starts
}

TEST_F(BackgroundTasksTest, FullQueueRefusesWithoutQueuing) {
    StartPool();
    std::atomic<bool> release{false};
    std::latch started(1);
    BackgroundTasks::EnqueueBackground(
        [&] {
            started.count_down();
            while (!release.load()) std::this_thread::yield();
        },
        false);
    // Without this wait the blocker might still take up a place, or leave during the filling and
    // free one, and the number of jobs that fit would vary.
    started.wait();  // the blocker has left the queue
    std::latch ran(static_cast<std::ptrdiff_t>(BackgroundTasks::kMaxQueued));
    for (std::size_t i = 0; i < BackgroundTasks::kMaxQueued; ++i)
        BackgroundTasks::EnqueueBackground([&] { ran.count_down(); }, false);
    bool refusedRan = false;
    // The worker is still blocked and the queue holds exactly kMaxQueued jobs, so one more is
    // refused with an exception to the caller.
    EXPECT_THROW(BackgroundTasks::EnqueueBackground([&] { refusedRan = true; }, false), std::length_error);
    release = true;
    // Returns only when all the accepted jobs have run, so refusing one has cost none of the
    // others.
    ran.wait();
    AwaitQueue(false);  // room again
    EXPECT_FALSE(refusedRan);
}

TEST_F(BackgroundTasksTest, ShutdownLeavesQueuedTasksAndDoesNotWaitForTheOrderedWorker) {
    BackgroundTasks* pool = StartPool();
    // The pool's state is reached apart from the component, so the jobs can watch it for the
    // shutdown.
    auto& state = BackgroundTasks::CurrentPool();
    std::latch fastBusy(1), slowBusy(1), singleBusy(1);
    std::atomic<bool> singleRelease{false};
    std::atomic<bool> queuedRan{false};
    // The fast and slow blockers end only when the pool is quitting. The shutdown can thus wait
    // for them, while the jobs queued behind them must stay where they are.
    BackgroundTasks::EnqueueBackground(
        [&] {
            fastBusy.count_down();
            while (!state.quitting()) std::this_thread::yield();
        },
        false);
    BackgroundTasks::EnqueueBackground(
        [&] {
            slowBusy.count_down();
            while (!state.quitting()) std::this_thread::yield();
        },
        true);
    BackgroundTasks::EnqueueBackground([&] { queuedRan = true; }, false);
    BackgroundTasks::EnqueueBackground([&] { queuedRan = true; }, true);
    BackgroundTasks::EnqueueSingleThredead([&] {
        singleBusy.count_down();
        while (!singleRelease.load()) std::this_thread::yield();
    });
    BackgroundTasks::EnqueueSingleThredead([&] { queuedRan = true; });
    fastBusy.wait();
    slowBusy.wait();
    singleBusy.wait();

    // The ordered blocker is released only after this call. If the shutdown waited for that worker
    // too, the test would hang here.
    pool->SetEnabled(false);  // returns while the ordered worker is still busy
    h.ExpectLogged("BackgroundTasks: Shut down");
    singleRelease = true;
    EXPECT_FALSE(queuedRan.load());

    // Enqueues still add, but nothing runs them; the drain goes on only while the component updates.
    BackgroundTasks::EnqueueSingleThredead([&] { queuedRan = true; });
    bool drained = false;
    BackgroundTasks::EnqueueMainThread([&] { drained = true; });
    h.StepFrames(1);
    EXPECT_FALSE(drained);
    // The action queued while the component was off has been kept and runs at the first update
    // after it is on again.
    pool->SetEnabled(true);
    h.StepFrames(1);
    EXPECT_TRUE(drained);
}

// Ends in its first step and notes the thread it ran on. The co_return is what makes the function
// a coroutine.
Engine::Coroutine OneStep(std::thread::id* ran) {
    *ran = Engine::CurrentThreadId();
    co_return;
}

// Tasks that change thread ask for it out of line (platform/engine/ThisThread.h).
Engine::Coroutine TwoSteps(std::vector<std::string>* steps, std::thread::id main, double wait_s = 1000) {
    // Each step notes its thread as it runs, so the list shows both how far the task has come and
    // where.
    steps->push_back(Engine::CurrentThreadId() == main ? "first:main" : "first:worker");
    co_await Engine::WaitForSeconds(wait_s);  // not waited for after a worker step
    steps->push_back(Engine::CurrentThreadId() == main ? "second:main" : "second:worker");
    co_await Engine::NextFrame();
    steps->push_back(Engine::CurrentThreadId() == main ? "third:main" : "third:worker");
}

Engine::Coroutine FailsAtOnce() {
    throw std::runtime_error("no mesh");
    // Never reached, but without it this would be a plain function that throws at the call, before
    // there is a task to start.
    co_return;
}

TEST_F(BackgroundTasksTest, SlowTaskEndingInItsFirstStepCompletesAtTheNextDrain) {
    BackgroundTasks* pool = StartPool();
    auto* owner = Engine::GameObject::Create("Stitcher")->AddComponent<Owner>();
    std::thread::id ran;
    auto wait = Zorvik::ComponentExt::StartSlowTask(owner, OneStep(&ran));
    AwaitQueue(true);
    EXPECT_NE(ran, mainThread);
    // The step has ended on the worker, but completion is reported by the drain, so a waiter on
    // the main thread sees it only in a frame.
    EXPECT_FALSE(wait->done);
    h.StepFrames(1);
    EXPECT_TRUE(wait->done);
    // Nothing may stay behind in the scheduler for a task that needed no step on the main thread.
    EXPECT_EQ(h.runtime().Service<Engine::CoroutineScheduler>().RunningCount(owner), 0u);
    (void)pool;
}

TEST_F(BackgroundTasksTest, SlowTaskGoesOnOnTheMainThreadAfterItsWorkerStep) {
    StartPool();
    auto* owner = Engine::GameObject::Create("Stitcher")->AddComponent<Owner>();
    std::vector<std::string> steps;
    // Uses the default wait of 1000 seconds. The second step arriving one frame later shows that
    // the wait was skipped.
    auto wait = Zorvik::ComponentExt::StartSlowTask(owner, TwoSteps(&steps, mainThread));
    AwaitQueue(true);
    EXPECT_EQ(steps, std::vector<std::string>{"first:worker"});
    h.StepFrames(1);  // the drain starts the wrapper: the second step runs at once
    EXPECT_EQ(steps, (std::vector<std::string>{"first:worker", "second:main"}));
    EXPECT_FALSE(wait->done);
    h.StepFrames(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"first:worker", "second:main", "third:main"}));
    EXPECT_TRUE(wait->done);
}

TEST_F(BackgroundTasksTest, SlowTaskFailingInItsFirstStepIsLoggedAndCompletes) {
    StartPool();
    auto* owner = Engine::GameObject::Create("Stitcher")->AddComponent<Owner>();
    auto wait = Zorvik::ComponentExt::StartSlowTask(owner, FailsAtOnce());
    AwaitQueue(true);
    h.StepFrames(1);
    EXPECT_TRUE(wait->done);
    const auto errors = h.Messages(Engine::LogType::Error);
    // One failure is one log entry; the exception's text stands on a line of its own after the
    // start of the message.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\nno mesh"), std::string::npos);
}

TEST_F(BackgroundTasksTest, SlowTaskWithoutAPoolRunsOnTheMainThread) {
    auto* owner = Engine::GameObject::Create("Stitcher")->AddComponent<Owner>();
    std::vector<std::string> steps;
    // With no pool the first step runs inside this call, and the coroutine then goes on like any
    // other, so its 0.1 s wait counts.
    auto wait = Zorvik::ComponentExt::StartSlowTask(owner, TwoSteps(&steps, mainThread, 0.1));
    EXPECT_EQ(steps, std::vector<std::string>{"first:main"});
    h.StepFrames(3);
    EXPECT_EQ(steps, std::vector<std::string>{"first:main"});  // its waits count on the main thread
    h.RunUntil([&] { return wait->done; }, 20);
    EXPECT_EQ(steps, (std::vector<std::string>{"first:main", "second:main", "third:main"}));
}

// Wraps DoBackground in a coroutine that notes how it ended. The failure arrives as an
// exception_ptr and is rethrown here to get at its text; ended is set in both cases, since the
// await returns normally after a failure too.
Engine::Coroutine AwaitDoBackground(std::function<void()> action, std::vector<std::string>* log, bool* ended) {
    co_await BackgroundTasks::DoBackground(
        std::move(action),
        [log](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                log->push_back(std::string("thrown:") + ex.what());
            }
        },
        true);
    *ended = true;
}

TEST_F(BackgroundTasksTest, DoBackgroundEndsAfterTheActionAndPassesItsFailure) {
    auto* owner = Engine::GameObject::Create("Owner")->AddComponent<Owner>();
    std::vector<std::string> log;
    bool ended = false;
    owner->StartCoroutine(AwaitDoBackground([] {}, &log, &ended));
    EXPECT_TRUE(ended);  // before the pool has started the task ends at once

    StartPool();
    ended = false;
    std::thread::id ranOn;
    owner->StartCoroutine(AwaitDoBackground([&] { ranOn = std::this_thread::get_id(); }, &log, &ended));
    AwaitQueue(true);
    // The action has run, but the waiting coroutine can go on only in a frame.
    EXPECT_FALSE(ended);
    h.StepFrames(1);  // the drain marks it finished; the task's next-frame step then ends it
    EXPECT_TRUE(ended);
    EXPECT_NE(ranOn, mainThread);
    EXPECT_TRUE(log.empty());

    ended = false;
    owner->StartCoroutine(AwaitDoBackground([] { throw std::runtime_error("upload failed"); }, &log, &ended));
    AwaitQueue(true);
    h.StepFrames(1);
    EXPECT_TRUE(ended);
    // The failure callback was called once, and the coroutine still reached its end.
    EXPECT_EQ(log, std::vector<std::string>{"thrown:upload failed"});
}

// --- waiting for the workers ---

using Queue = BackgroundTasks::Pool::Queue;

// Puts a job on a queue picked by its enum value, which lets one loop go through all three.
void Add(Queue queue, std::function<void()> run) {
    BackgroundTasks::TaskTodo task;
    task.run = std::move(run);
    BackgroundTasks::CurrentPool().Enqueue(queue, std::move(task));
}

// A zero timeout only asks whether the pool is idle now; the long one is a limit that is reached
// only if something hangs.
constexpr std::chrono::milliseconds kNoWait{0};
constexpr std::chrono::milliseconds kLongWait{20000};

TEST_F(BackgroundTasksTest, WaitIdleReturnsOnlyOnceEveryQueuedAndRunningJobHasEnded) {
    // Taken before the pool starts; the same object goes on serving after the start and the
    // shutdown.
    auto& pool = BackgroundTasks::CurrentPool();
    StartPool();
    EXPECT_EQ(pool.InFlight(), 0u);
    EXPECT_TRUE(pool.WaitIdle(kNoWait));
    for (Queue queue : {Queue::Fast, Queue::Slow, Queue::Single}) {
        SCOPED_TRACE(static_cast<int>(queue));
        std::latch busy(1), release(1);
        std::atomic<int> ran{0};
        Add(queue, [&] {
            busy.count_down();
            release.wait();
            ++ran;
        });
        Add(queue, [] { throw std::runtime_error("bad file"); });  // a failed job ends too
        Add(queue, [&] { ++ran; });
        busy.wait();
        // One job is running and two are queued behind it; all three count as in flight.
        EXPECT_EQ(pool.InFlight(), 3u);
        EXPECT_FALSE(pool.WaitIdle(kNoWait));
        // This thread is about to block in WaitIdle, so another one has to let the job go.
        std::thread releaser([&] { release.count_down(); });
        EXPECT_TRUE(pool.WaitIdle(kLongWait));
        // The first and the third job count up; the throwing one between them does not, yet the
        // wait got past it.
        EXPECT_EQ(ran.load(), 2);
        EXPECT_EQ(pool.InFlight(), 0u);
        // Joined inside the loop, before the latch that the thread uses goes out of scope.
        releaser.join();
    }
}

TEST_F(BackgroundTasksTest, WaitIdleIgnoresJobsThatCannotRunYetOrAnyMore) {
    auto& pool = BackgroundTasks::CurrentPool();
    std::atomic<bool> earlyRan{false};
    BackgroundTasks::EnqueueSingleThredead([&] { earlyRan = true; });
    EXPECT_EQ(pool.InFlight(), 0u) << "nothing runs it before the pool starts";
    EXPECT_TRUE(pool.WaitIdle(kNoWait));
    BackgroundTasks* component = StartPool();
    EXPECT_TRUE(pool.WaitIdle(kLongWait));
    EXPECT_TRUE(earlyRan.load()) << "waited for once the pool runs it";

    // Shut down while the ordered worker is busy: the job behind it never
    // runs, so only the running one is waited for.
    std::latch busy(1), release(1);
    std::atomic<bool> leftRan{false};
    BackgroundTasks::EnqueueSingleThredead([&] {
        busy.count_down();
        release.wait();
    });
    BackgroundTasks::EnqueueSingleThredead([&] { leftRan = true; });
    busy.wait();
    component->SetEnabled(false);
    // Only the running job is left in the count. The one behind it will not be run after the
    // shutdown and would otherwise keep a waiter there until its timeout.
    EXPECT_EQ(pool.InFlight(), 1u);
    EXPECT_FALSE(pool.WaitIdle(kNoWait));
    std::thread releaser([&] { release.count_down(); });
    EXPECT_TRUE(pool.WaitIdle(kLongWait));
    releaser.join();
    // Checked after the worker has ended its job, the moment at which it might have taken the next
    // one.
    EXPECT_FALSE(leftRan.load());
}

// Stands for what a job holds (a texture, a coroutine frame): each copy
// that still owns it notes, as it goes, whether that was on the main thread
// and how many jobs the pool still counted then. A moved-from copy owns nothing.
class Held {
public:
    struct Note {
        bool onMain;
        std::size_t inFlight;
    };
    struct Notes {
        std::mutex lock;
        std::vector<Note> list;
        // Returns a copy made under the lock, so the caller can look through it while workers may
        // still add notes.
        std::vector<Note> Taken() {
            std::lock_guard guard(lock);
            return list;
        }
    };
    Held(std::shared_ptr<Notes> notes, std::thread::id main, BackgroundTasks::Pool& pool)
        : m_notes(std::move(notes)), m_main(main), m_pool(&pool) {}
    // Copying has to be possible because a callable stored in a std::function must be copyable.
    // Each copy shares the notes and will add one of its own.
    Held(const Held&) = default;
    // Written out because the class declares a destructor, which suppresses the implicit move.
    // Moving empties the source's pointer, and that is how the destructor knows to note nothing
    // for it.
    Held(Held&& other) noexcept : m_notes(std::move(other.m_notes)), m_main(other.m_main), m_pool(other.m_pool) {}
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (!m_notes) return;
        // The pool is asked before the notes are locked, so its count is not read while that lock
        // is held.
        const std::size_t inFlight = m_pool->InFlight();
        std::lock_guard guard(m_notes->lock);
        m_notes->list.push_back({std::this_thread::get_id() == m_main, inFlight});
    }

private:
    std::shared_ptr<Notes> m_notes;
    std::thread::id m_main;
    // Not owned: the pool must outlive every copy, since the destructor asks it for its count.
    BackgroundTasks::Pool* m_pool;
};

// A waiter told the pool is idle (the harness, before each frame) must find
// nothing of a finished job still held on its worker: what the job held may
// be the last hold on a texture the main thread has let go of.
TEST_F(BackgroundTasksTest, AJobLetsGoOfWhatItHeldBeforeItCountsAsEnded) {
    auto& pool = BackgroundTasks::CurrentPool();
    StartPool();
    const struct {
        const char* what;
        std::function<void(Held)> enqueue;
    } jobs[] = {
        {"fast action", [](Held held) { BackgroundTasks::EnqueueBackground([held = std::move(held)] {}, false); }},
        {"slow action", [](Held held) { BackgroundTasks::EnqueueBackground([held = std::move(held)] {}, true); }},
        {"ordered action", [](Held held) { BackgroundTasks::EnqueueSingleThredead([held = std::move(held)] {}); }},
        {"producer", [](Held held) { BackgroundTasks::Enqueue<int>([held = std::move(held)] { return 1; }, [](int) {}, true); }},
        {"failing ordered producer",
         [](Held held) {
             // The throwing case matters by itself, as its captures have to go although the
             // producer never returns a value.
             BackgroundTasks::EnqueueSingleThreaded<int>(
                 [held = std::move(held)]() -> int { throw std::runtime_error("bad file"); }, [](int) {});
         }},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.what);
        auto notes = std::make_shared<Held::Notes>();
        // A temporary handed on by moves, so at the end a single owner is left to write a note.
        job.enqueue(Held(notes, mainThread, pool));
        ASSERT_TRUE(pool.WaitIdle(kLongWait));
        const auto taken = notes->Taken();
        // None means that the worker still holds the captures after the pool was reported idle;
        // more than one means that a copy was made on the way.
        ASSERT_EQ(taken.size(), 1u) << "still held after the pool went idle";
        EXPECT_FALSE(taken[0].onMain);
        // The count is still 1 as the captures go, which is the job itself: it is taken off the
        // count only afterwards.
        EXPECT_EQ(taken[0].inFlight, 1u) << "let go of after the job had ended";
        // Drains what this job left on the main-thread queue before the next case starts.
        h.StepFrames(1);
    }
}

// A consumer holds main-thread things (handles, the coroutine frame of a
// slow task): it and what it holds go on the main thread, also when its
// producer failed and it never runs.
TEST_F(BackgroundTasksTest, AConsumerIsLetGoOfOnTheMainThreadWhetherOrNotItRuns) {
    auto& pool = BackgroundTasks::CurrentPool();
    StartPool();
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing producer" : "producer");
        auto notes = std::make_shared<Held::Notes>();
        bool consumed = false;
        BackgroundTasks::Enqueue<int>(
            [fails]() -> int {
                if (fails) throw std::runtime_error("disk gone");
                return 1;
            },
            [held = Held(notes, mainThread, pool), &consumed](int) { consumed = true; }, true);
        AwaitQueue(true);  // the worker has finished with the job and gone on
        // Whatever the producer did, the worker must pass the consumer on whole, without
        // destroying a copy.
        EXPECT_TRUE(notes->Taken().empty()) << "a copy of the consumer went on the worker";
        h.StepFrames(1);
        const auto taken = notes->Taken();
        ASSERT_EQ(taken.size(), 1u);
        // In the failing case the consumer is never called, but it still travels through the drain
        // to be destroyed there.
        EXPECT_TRUE(taken[0].onMain);
        EXPECT_EQ(consumed, !fails);
    }
    h.ExpectLogged("disk gone", Engine::LogType::Error);
}

// The simulated clock stands still while a worker job runs: one frame is
// enough however long the job takes in real time.
TEST_F(BackgroundTasksTest, PumpUntilHoldsTheFrameUntilTheWorkerJobsHaveEnded) {
    StartPool();
    std::latch release(1);
    bool consumed = false;
    BackgroundTasks::Enqueue<int>(
        [&] {
            release.wait();
            return 7;
        },
        [&](int) { consumed = true; }, true);
    std::thread releaser([&] { release.count_down(); });
    // The limit is a single frame. It is enough only because the harness waits for the workers
    // before the frame, whose drain then runs the consumer.
    EXPECT_TRUE(ZorvikTest::PumpUntil(h, [&] { return consumed; }, 1));
    // The thread uses the latch by reference and so must end before the latch goes.
    releaser.join();
}

}  // namespace
