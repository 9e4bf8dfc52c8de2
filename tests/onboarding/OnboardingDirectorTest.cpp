#include "onboarding/OnboardingDirector.h"

#include <gtest/gtest.h>

#include <vector>

#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceLoader.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::OnboardingDirector;

struct Host : Engine::Behaviour {};

class OnboardingDirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* go = Engine::GameObject::Create("Onboarding");
        director = go->AddComponent<OnboardingDirector>();
        host = go->AddComponent<Host>();
    }
    // Starts StartOnboarding as a task; returns a flag set when it ends.
    std::shared_ptr<bool> Start(bool skip) {
        auto ended = std::make_shared<bool>(false);
        host->StartCoroutine([](OnboardingDirector* d, bool s, std::shared_ptr<bool> e) -> Engine::Coroutine {
            co_await d->StartOnboarding(s);
            *e = true;
        }(director, skip, ended));
        return ended;
    }

    ZorvikTest::RuntimeHarness h;
    OnboardingDirector* director = nullptr;
    Host* host = nullptr;
};

TEST_F(OnboardingDirectorTest, WithoutAFlowItEndsAtOnce) {
    auto ended = Start(false);
    EXPECT_TRUE(*ended);
}

TEST_F(OnboardingDirectorTest, TheFlowRunsWithFirstLoadAsTheNegationOfSkipAndEndsWithIt) {
    std::vector<bool> firstLoads;
    bool release = false;
    director->flow = [&](OnboardingDirector& d) -> Engine::Coroutine {
        return [](OnboardingDirector* self, std::vector<bool>* seen, bool* go) -> Engine::Coroutine {
            seen->push_back(self->configuration["FIRST_LOAD"].get<bool>());
            co_await Engine::WaitUntil([go] { return *go; });
        }(&d, &firstLoads, &release);
    };
    auto first = Start(true);
    EXPECT_FALSE(*first);
    EXPECT_TRUE(director->stageRunning());
    h.StepFrames(3);
    EXPECT_FALSE(*first);

    // A second start cancels the running stage, then runs the flow itself.
    auto second = Start(false);
    h.StepFrames(3);
    EXPECT_TRUE(*first);
    EXPECT_FALSE(*second);
    EXPECT_EQ(firstLoads, (std::vector<bool>{false, true}));
    EXPECT_TRUE(director->stageRunning());
    release = true;
    h.StepFrames(2);
    EXPECT_TRUE(*second);
    EXPECT_FALSE(director->stageRunning());
}

TEST_F(OnboardingDirectorTest, ItWaitsWhileAnExperienceLoadsAndThePreferencesAreNotReady) {
    // The registry brings its loader.
    Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
    Zorvik::ExperienceLoader::instance()->IsLoading = true;
    int runs = 0;
    director->flow = [&](OnboardingDirector&) -> Engine::Coroutine {
        ++runs;
        return []() -> Engine::Coroutine { co_return; }();
    };
    auto ended = Start(false);
    h.StepFrames(5);
    EXPECT_EQ(runs, 0);
    Zorvik::ExperienceLoader::instance()->IsLoading = false;
    h.StepFrames(2);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(*ended);
}

}  // namespace
