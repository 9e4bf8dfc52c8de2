#include "support/RuntimeHarness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
