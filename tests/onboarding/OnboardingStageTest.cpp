/*
 * Checks how a director walks a sequential stage by running scripted steps, one table row at a
 * time. Each row gives the outcomes its steps report and the runs, yellow log lines and profile
 * flag that must follow. A new World supplies the harness, profile and director for each row. The
 * flow then runs as a coroutine until a shared flag turns true, after which the recorded runs and
 * messages are compared with the row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/Profile.h"
#include "onboarding/OnboardingDirector.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "support/OnboardingSteps.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"

namespace {

using Zorvik::OnboardingDirector;
using ZorvikTest::Outcome;
using ZorvikTest::StepRun;

constexpr const char* kStageKey = "fixture_stage";

// A run of a scripted step, given the results of `from` (none: nothing before it).
StepRun Given(const char* step, const char* from = nullptr, bool first = true) {
    StepRun r{step, {{"FIRST_LOAD", first ? "true" : "false"}}};
    // With nothing before the step the key is left out, not set empty: Given("B", "A") holds
    // FIRST_LOAD "true" and FROM "A", while Given("A") has no FROM.
    if (from) r.config["FROM"] = from;
    // The test configures an ICON template, named Icon, on entry a alone, so each run of A must
    // carry it, including one after a rewind.
    if (std::string(step) == "A") r.config["ICON"] = "asset:Icon";
    return r;
}

// Takes the entry's name, such as a, while Destroying takes the step's letter, such as A. An entry
// that is passed over still logs this line, but no Destroying line follows.
std::string Initialising(const char* entry) { return std::string("<color=yellow>Initialising stage step ") + entry + "</color>"; }
std::string Destroying(const char* step) {
    return std::string("<color=yellow>Destroying stage step Onboarding (OnboardingFixture.Step") + step + ")</color>";
}

struct World {
    World() {
        profile = Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>();
        // An empty object is a loaded profile with nothing completed, which differs from a
        // document that has not loaded.
        profile->profile = nlohmann::json::object();
        auto* go = Engine::GameObject::Create("Onboarding");
        director = go->AddComponent<OnboardingDirector>();
    }
    // Starts the director's flow as a task; the flag turns true when it ends.
    std::shared_ptr<bool> Start(bool skipFirstOpenSteps) {
        auto ended = std::make_shared<bool>(false);
        auto* host = Engine::GameObject::Create("Caller")->AddComponent<Zorvik::BaseComponent>();
        // The lambda captures nothing and takes its values as parameters, because parameters are
        // copied into the coroutine's frame while captures would die with the temporary lambda at
        // the end of this statement. The shared pointer keeps the flag alive for whichever of the
        // caller and the task finishes last.
        host->StartCoroutine([](OnboardingDirector* d, bool skip, std::shared_ptr<bool> e) -> Engine::Coroutine {
            co_await d->StartOnboarding(skip);
            *e = true;
        }(director, skipFirstOpenSteps, ended));
        return ended;
    }
    // As a member it exists before the constructor body creates any object. The two pointers below
    // refer to components and own nothing.
    ZorvikTest::RuntimeHarness h;
    Zorvik::Profile* profile = nullptr;
    OnboardingDirector* director = nullptr;
};

// An entry whose step gets a UI clone: a bubble for A (which its end
// destroys), a plain pane for the others.
Zorvik::OnboardingStepConfig WithUI(Zorvik::OnboardingStepConfig e, bool bubble) {
    nlohmann::json pane = {{"name", "Pane"}, {"components", nlohmann::json::array()}};
    if (bubble) pane["components"].push_back({{"type", "Zorvik.BubbleNode2"}});
    e.UI = Engine::Template::FromJson(pane);
    return e;
}

TEST(OnboardingStage, ASequentialStageRunsItsEntriesAsTheirStepsEnd) {
    // An empty outcome list means the step completes on each run; a listed outcome is used up by
    // one run. The runs and log cover the first stage only, as the loop adds step D for the
    // second. forceEnd marks a row in which that second stage must not start.
    struct Case {
        const char* what;
        std::vector<Outcome> a, b;
        Zorvik::StageStep kindB;
        bool firstTimeOnlyB;
        bool skipFirstOpenSteps;
        std::vector<StepRun> runs;
        std::vector<std::string> log;
        bool recorded;
        bool forceEnd;
    };
    const auto kB = ZorvikTest::kStepB;
    // FROM shows whose results a run receives. In the rewind row B gets A's results and rewinds, A
    // runs again with B's, B then completes and C gets B's. A rewind at the first entry has
    // nowhere earlier to go, so A receives its own results. Where B ends onboarding or is passed
    // over, C gets A's results instead.
    const std::vector<Case> cases = {
        {"every step completes", {}, {}, kB, false, false,
         {Given("A"), Given("B", "A"), Given("C", "B")},
         {Initialising("a"), Destroying("A"), Initialising("b"), Destroying("B"), Initialising("c"), Destroying("C")},
         true, false},
        {"a cancelled step is handled as a completed one", {}, {Outcome::Cancel}, kB, false, false,
         {Given("A"), Given("B", "A"), Given("C", "B")},
         {Initialising("a"), Destroying("A"), Initialising("b"), Destroying("B"), Initialising("c"), Destroying("C")},
         true, false},
        {"a rewind at the second entry runs the first again with its results", {}, {Outcome::Rewind}, kB, false, false,
         {Given("A"), Given("B", "A"), Given("A", "B"), Given("B", "A"), Given("C", "B")},
         {Initialising("a"), Destroying("A"), Initialising("b"), Destroying("B"), Initialising("a"), Destroying("A"),
          Initialising("b"), Destroying("B"), Initialising("c"), Destroying("C")},
         true, false},
        {"a rewind at the first entry runs it again", {Outcome::Rewind}, {}, kB, false, false,
         {Given("A"), Given("A", "A"), Given("B", "A"), Given("C", "B")},
         {Initialising("a"), Destroying("A"), Initialising("a"), Destroying("A"), Initialising("b"), Destroying("B"),
          Initialising("c"), Destroying("C")},
         true, false},
        {"forced completion ends the stage and records it", {}, {Outcome::ForceComplete}, kB, false, false,
         {Given("A"), Given("B", "A")},
         {Initialising("a"), Destroying("A"), Initialising("b"), Destroying("B")},
         true, false},
        {"ending onboarding lets the stage finish unrecorded", {}, {Outcome::EndOnboarding}, kB, false, false,
         {Given("A"), Given("B", "A"), Given("C", "A")},
         {Initialising("a"), Destroying("A"), Initialising("b"), Destroying("B"), Initialising("c"), Destroying("C")},
         false, true},
        {"a kind without a class is passed over", {}, {}, ZorvikTest::kNoClass, false, false,
         {Given("A"), Given("C", "A")},
         {Initialising("a"), Destroying("A"), Initialising("b"), Initialising("c"), Destroying("C")},
         true, false},
        {"a first-time-only entry is passed over on a later load", {}, {}, kB, true, true,
         {Given("A", nullptr, false), Given("C", "A", false)},
         {Initialising("a"), Destroying("A"), Initialising("b"), Initialising("c"), Destroying("C")},
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        ZorvikTest::ScriptedSteps steps;
        ZorvikTest::StepScript script;
        // C and D have no scripted outcomes, so they complete whenever they run.
        script.outcomes = {{"A", c.a}, {"B", c.b}};
        auto a = WithUI(ZorvikTest::Entry("a", ZorvikTest::kStepA), true);
        a.config.push_back({"ICON", Engine::Template::FromJson({{"name", "Icon"}, {"components", nlohmann::json::array()}})});
        auto b = WithUI(ZorvikTest::Entry("b", c.kindB), false);
        b.FirstTimeOnly = c.firstTimeOnlyB;
        auto stage = ZorvikTest::Stage("Fixture", {a, b, WithUI(ZorvikTest::Entry("c", ZorvikTest::kStepC), false)});
        stage.completionKey = kStageKey;
        // A later stage runs unless the first one ended onboarding.
        w.director->flow = ZorvikTest::Flow({stage, ZorvikTest::Stage("After", {ZorvikTest::Entry("d", ZorvikTest::kStepD)})});
        std::vector<StepRun> runs = c.runs;
        std::vector<std::string> expectedLog = c.log;
        // The second stage starts without FROM, since results do not cross from one stage to the
        // next. Its FIRST_LOAD still follows the flag given to Start, so the last row expects
        // "false" for D as well.
        if (!c.forceEnd) {
            runs.push_back(Given("D", nullptr, !c.skipFirstOpenSteps));
            expectedLog.insert(expectedLog.end(), {Initialising("d"), Destroying("D")});
        }

        auto ended = w.Start(c.skipFirstOpenSteps);
        // Stops the test if the flow has not ended within 120 frames, as the checks below describe
        // a finished run.
        ASSERT_TRUE(w.h.RunUntil([&] { return *ended; }, 120));
        EXPECT_EQ(script.runs, runs);
        std::vector<std::string> log;
        // Keeps only messages that begin with the yellow tag, so other output, such as the
        // Executing lines counted below, cannot upset the ordered comparison.
        for (const auto& m : w.h.Messages())
            if (m.rfind("<color=yellow>", 0) == 0) log.push_back(m);
        EXPECT_EQ(log, expectedLog);
        EXPECT_EQ(w.profile->HasCompleted(kStageKey), c.recorded);
        // Leftovers are counted a frame after the flow ends, so a removal that finishes in that
        // frame is not taken for a leak.
        w.h.StepFrames(1);
        EXPECT_EQ(w.director->transform()->childCount(), 0) << "no UI clone is left under the director";
        EXPECT_EQ(w.director->gameObject()->GetComponents<Zorvik::AbstractOnboardingStageStep>().size(), 0u);
        // Stays at one even in the rewind rows: a rewind repeats entries within the stage and does
        // not execute the stage again.
        EXPECT_EQ(w.h.LogCount("Executing Fixture"), 1);
        EXPECT_EQ(w.h.LogCount("Executing After"), c.forceEnd ? 0 : 1);
    }
}

}  // namespace
