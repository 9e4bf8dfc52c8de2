#include "support/RuntimeHarness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/RealWork.h"
#include "platform/engine/Time.h"

namespace {

TEST(Harness, StepsDriveTheSimulatedClock) {
    ZorvikTest::RuntimeHarness h;
    h.StepFrames(3, 0.5);
    EXPECT_EQ(Engine::Time::frameCount(), 3);
    EXPECT_DOUBLE_EQ(Engine::Time::time(), 1.0) << "the first frame has no duration";
    h.StepSeconds(1.0, 0.1);
    EXPECT_EQ(Engine::Time::frameCount(), 13);
    EXPECT_NEAR(Engine::Time::time(), 2.0, 1e-9);
    EXPECT_NEAR(Engine::Time::realtimeSinceStartup(), 2.5, 1e-9);
}

TEST(Harness, RunUntilStopsWhenTheConditionHoldsAndFailsAtTheLimit) {
    ZorvikTest::RuntimeHarness h;
    EXPECT_TRUE(h.RunUntil([] { return Engine::Time::frameCount() >= 5; }));
    EXPECT_EQ(Engine::Time::frameCount(), 5);
    bool result = true;
    EXPECT_NONFATAL_FAILURE(result = h.RunUntil([] { return false; }, 10),
                            "RunUntil: condition still false after 10 frames");
    EXPECT_FALSE(result);
    EXPECT_EQ(Engine::Time::frameCount(), 15);
}

TEST(Harness, LogAssertionsMatchExactTextsInOrder) {
    ZorvikTest::RuntimeHarness h;
    Engine::Debug::Log("first");
    Engine::Debug::LogWarning("second");
    Engine::Debug::Log("third");
    h.ExpectLoggedInOrder({"first", "second", "third"});
    h.ExpectLogged("second", Engine::LogType::Warning);
    EXPECT_FALSE(h.LogContains("second", Engine::LogType::Error));
    EXPECT_FALSE(h.LogContains("secon")) << "exact match, not a substring";
    EXPECT_NONFATAL_FAILURE(h.ExpectLoggedInOrder({"third", "first"}), "not found in order");
    EXPECT_NONFATAL_FAILURE(h.ExpectNotLogged("first"), "unexpected log line");
    EXPECT_NONFATAL_FAILURE(h.ExpectLogged("fourth"), "expected log line not found");
}

TEST(Harness, EachHarnessHasItsOwnDataFolderRemovedAfterwards) {
    std::filesystem::path first;
    {
        ZorvikTest::RuntimeHarness a;
        ZorvikTest::RuntimeHarness b;
        first = a.dataPath();
        EXPECT_NE(a.dataPath(), b.dataPath());
        EXPECT_EQ(a.runtime().Options().dataPath, a.dataPath());
        std::ofstream(a.dataPath() / "file.txt") << "x";
        EXPECT_TRUE(std::filesystem::exists(first / "file.txt"));
        EXPECT_EQ(Engine::Runtime::Current(), &b.runtime());
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_EQ(Engine::Runtime::Current(), nullptr);
}

// A later start on the folder an earlier runtime kept finds its files, and
// the folder goes with the runtime that took it over.
TEST(Harness, AKeptDataFolderOutlivesItsRuntimeAndGoesWithTheOneThatTakesItOver) {
    std::filesystem::path kept;
    {
        ZorvikTest::RuntimeHarness first;
        std::ofstream(first.dataPath() / "file.txt") << "x";
        kept = first.KeepDataFolder();
        EXPECT_EQ(kept, first.dataPath());
    }
    ASSERT_TRUE(std::filesystem::exists(kept / "file.txt"));
    {
        ZorvikTest::HarnessOptions o;
        o.dataPath = kept;
        ZorvikTest::RuntimeHarness next(o);
        EXPECT_EQ(next.dataPath(), kept);
        EXPECT_EQ(next.runtime().Options().dataPath, kept);
        EXPECT_TRUE(std::filesystem::exists(next.dataPath() / "file.txt"));
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

// Work a frame starts on another thread, and the frame that reads its result.
struct BackgroundSum {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::uint64_t sum = 0;
    std::thread thread;
    int seenAtFrame = -1;

    void Start() {
        thread = std::thread([this] {
            std::uint64_t s = 0;
            for (std::uint64_t i = 0; i < 20'000'000; ++i) s += i ^ (s >> 3);
            std::lock_guard guard(lock);
            sum = s;
            done = true;
            finished.notify_all();
        });
    }
    bool Busy() {
        std::lock_guard guard(lock);
        return thread.joinable() && !done;
    }
    bool Wait(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock guard(lock);
        return finished.wait_until(guard, deadline, [&] { return done; });
    }
    ~BackgroundSum() {
        if (thread.joinable()) thread.join();
    }
};

TEST(Harness, SimulatedTimeStandsStillWhileRealWorkIsInFlight) {
    ZorvikTest::RuntimeHarness h;
    BackgroundSum work;
    auto registration = h.runtime().Service<Engine::RealWork>().Add(
        "sum", {[&] { return work.Busy(); }, [&](auto deadline) { return work.Wait(deadline); }});
    h.runtime().Service<Engine::FrameLoop>().AddHook(Engine::FramePhase::Update, 0, [&] {
        if (Engine::Time::frameCount() == 1) work.Start();
        std::lock_guard guard(work.lock);
        if (work.done && work.seenAtFrame < 0) work.seenAtFrame = Engine::Time::frameCount();
    });
    h.StepFrames(3);
    // However long the sum takes, the next frame sees it.
    EXPECT_EQ(work.seenAtFrame, 2);

    // A condition is read at rest too: once the work is over.
    BackgroundSum again;
    auto second = h.runtime().Service<Engine::RealWork>().Add(
        "sum again", {[&] { return again.Busy(); }, [&](auto deadline) { return again.Wait(deadline); }});
    again.Start();
    const int frame = Engine::Time::frameCount();
    EXPECT_TRUE(h.RunUntil([&] {
        std::lock_guard guard(again.lock);
        return again.done;
    }));
    EXPECT_EQ(Engine::Time::frameCount(), frame);
}

TEST(Harness, WorkStillInFlightAtTheLimitFailsTheTestOnceAndIsNotWaitedForAgain) {
    ZorvikTest::RuntimeHarness h;
    int waits = 0;
    auto registration = h.runtime().Service<Engine::RealWork>().Add(
        "stuck", {[] { return true; }, [&](auto) {
                      ++waits;
                      return false;
                  }});
    h.StepFramesUnsettled(2);
    EXPECT_EQ(waits, 0) << "frames on purpose while work is out";
    EXPECT_NONFATAL_FAILURE(h.StepFrames(3), "real work still in flight, no progress for 20000 ms: stuck");
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(Engine::Time::frameCount(), 5) << "the frames still run";
}

// The limit is on standstill, not on time: a job that outlasts many limits
// (each wait here is one whose deadline passed) while it keeps finishing
// pieces holds the frame and fails nothing; one that stops moving fails.
TEST(Harness, SlowWorkThatKeepsProgressingIsWaitedForAndOnlyAStalledJobFails) {
    ZorvikTest::RuntimeHarness h;
    std::uint64_t pieces = 0;
    int hangAfter = 1000;
    auto registration = h.runtime().Service<Engine::RealWork>().Add(
        "resize", {[&] { return pieces % 10 != 0 || pieces == 0; },
                   [&](auto) {
                       if (static_cast<int>(pieces) < hangAfter) ++pieces;
                       return pieces % 10 == 0;
                   },
                   [&] { return pieces; }});
    h.StepFrames(1);
    EXPECT_EQ(pieces, 10u) << "ten deadlines passed and the frame waited through all";
    EXPECT_EQ(Engine::Time::frameCount(), 1);

    hangAfter = 14;
    ++pieces;
    EXPECT_NONFATAL_FAILURE(h.StepFrames(1), "real work still in flight, no progress for 20000 ms: resize");
    EXPECT_EQ(pieces, 14u);
}

TEST(Harness, TheFrameClockFollowsTheHarnessThatHasGoneFurthest) {
    using namespace std::chrono;
    const auto start = ZorvikTest::RuntimeHarness::FrameClock();
    auto since = [&] { return duration<double>(ZorvikTest::RuntimeHarness::FrameClock() - start).count(); };
    ZorvikTest::RuntimeHarness a;
    a.StepSeconds(1.0, 0.25);
    EXPECT_NEAR(since(), 1.0, 1e-9);
    // b counts from where the clock stood when it was made.
    ZorvikTest::RuntimeHarness b;
    b.StepSeconds(0.5, 0.25);
    EXPECT_NEAR(since(), 1.5, 1e-9);
    a.StepSeconds(0.25, 0.25);
    EXPECT_NEAR(since(), 1.5, 1e-9) << "a is behind b: the clock waits";
    // Stepped in turn, the two move it by one frame a round.
    for (int i = 0; i < 4; ++i) {
        a.StepFrames(1, 0.25);
        b.StepFrames(1, 0.25);
    }
    EXPECT_NEAR(since(), 2.5, 1e-9);
}

}  // namespace
