/*
 * Runs the onboarding director through small flows of scripted steps and checks which steps ran,
 * with what configuration, and when the task that started the flow ended. The fixture sets up a
 * loaded, empty profile and a director without a flow. A test gives the director its flow first,
 * scripts how steps end, calls Start and then steps frames until the returned flag or the recorded
 * runs reach the wanted state. The tests after the fixture's own cover how flow documents are read
 * and refused, the director's entry in the backend template, and the table of step kinds.
 */
#include "onboarding/OnboardingDirector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/Profile.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceLoader.h"
#include "foundation/EventHandlers.h"
#include "onboarding/Onboarding.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "support/OnboardingSteps.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::BubbleNode2;
using Zorvik::OnboardingDirector;
using ZorvikTest::Entry;
using ZorvikTest::Outcome;
using ZorvikTest::Stage;
using ZorvikTest::StepRun;
using Layout = BubbleNode2::UIEvent::UIEventType;

// The run a step is expected to record. FROM names the step that ran before it in the same stage
// and is left out when there was none: the second step of a first run is Given("B", true, "A"),
// while a stage's opening step has FIRST_LOAD alone.
StepRun Given(const char* step, bool first, const char* from = nullptr) {
    StepRun r{step, {{"FIRST_LOAD", first ? "true" : "false"}}};
    if (from) r.config["FROM"] = from;
    return r;
}

// Holds one director and one profile per test. The director has no flow until the test assigns
// one, and that must happen before Start, or the run ends at once.
class OnboardingDirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        profile = Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>();
        // An empty document stands for a loaded profile in which no stage has been completed.
        profile->profile = nlohmann::json::object();
        director = Engine::GameObject::Create("Onboarding")->AddComponent<OnboardingDirector>();
        h.StepFrames(1);  // the director has started
    }
    // Starts StartOnboarding as a task; returns a flag set when it ends.
    std::shared_ptr<bool> Start(bool skip) {
        // The flag is shared between the test and the coroutine, so it stays valid whichever of
        // them finishes first.
        auto ended = std::make_shared<bool>(false);
        auto* host = Engine::GameObject::Create("Caller")->AddComponent<Zorvik::BaseComponent>();
        // The lambda captures nothing and takes everything as parameters, since parameters are
        // copied into the coroutine's frame. Captures would live in the temporary lambda and
        // dangle once this statement ended and the coroutine resumed.
        host->StartCoroutine([](OnboardingDirector* d, bool s, std::shared_ptr<bool> e) -> Engine::Coroutine {
            co_await d->StartOnboarding(s);
            *e = true;
        }(director, skip, ended));
        return ended;
    }
    // Delivery happens inside the call: a matching entry has its step on the director before Send
    // returns, with no frame between.
    static void SendUI(Layout type, const char* name) {
        Zorvik::EventHandlers::Send(BubbleNode2::UIEvent(type, name));
    }
    // Steps are components on the director's own object, so counting them there shows which are
    // loaded and whether finished ones were removed.
    std::size_t LiveSteps() const {
        return director->gameObject()->GetComponents<Zorvik::AbstractOnboardingStageStep>().size();
    }

    // Declared first and therefore destroyed last, after the scripted steps and their script. The
    // raw pointers below refer to components made within it.
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::ScriptedSteps steps;
    ZorvikTest::StepScript script;
    Zorvik::Profile* profile = nullptr;
    OnboardingDirector* director = nullptr;
};

TEST_F(OnboardingDirectorTest, WithoutAFlowItEndsAtOnce) {
    auto ended = Start(false);
    // No frame is stepped in between, so the whole call must finish without ever suspending.
    EXPECT_TRUE(*ended);
    EXPECT_FALSE(director->IsRunning());
}

TEST_F(OnboardingDirectorTest, AStageWhoseFlagTheProfileHasIsSkipped) {
    // The three stages cover the three cases: a key the profile lacks runs and is recorded, a key
    // it has is skipped, and a stage without a key always runs. The order is therefore A, C.
    auto one = Stage("One", {Entry("a", ZorvikTest::kStepA)});
    one.completionKey = "stage_one";
    auto two = Stage("Two", {Entry("b", ZorvikTest::kStepB)});
    two.completionKey = "stage_two";
    auto three = Stage("Three", {Entry("c", ZorvikTest::kStepC)});
    director->flow = ZorvikTest::Flow({one, two, three});
    (*profile->profile)["completed"]["stage_two"] = true;

    auto ended = Start(false);
    // The run is already active when Start returns, before the first frame.
    EXPECT_TRUE(director->IsRunning());
    EXPECT_TRUE(Zorvik::Onboarding::IsRunning());
    ASSERT_TRUE(h.RunUntil([&] { return *ended; }, 60));
    EXPECT_EQ(script.Order(), (std::vector<std::string>{"A", "C"}));
    h.ExpectLoggedInOrder({"Executing One", "Executing Three"});
    h.ExpectNotLogged("Executing Two");
    EXPECT_TRUE(profile->HasCompleted("stage_one"));
    EXPECT_FALSE(director->IsRunning());
    EXPECT_FALSE(Zorvik::Onboarding::IsRunning());
}

TEST_F(OnboardingDirectorTest, ItWaitsWhileAnExperienceLoadsAndThePreferencesAreNotReady) {
    // The registry brings its loader.
    Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
    // The flag is set by hand, with no real load behind it, so the test decides exactly how long
    // the director has to wait.
    Zorvik::ExperienceLoader::instance()->IsLoading = true;
    director->flow = ZorvikTest::Flow({Stage("One", {Entry("a", ZorvikTest::kStepA)})});
    auto ended = Start(false);
    h.StepFrames(5);
    EXPECT_TRUE(script.runs.empty());
    h.ExpectNotLogged("Executing One");
    Zorvik::ExperienceLoader::instance()->IsLoading = false;
    ASSERT_TRUE(h.RunUntil([&] { return *ended; }, 60));
    EXPECT_EQ(script.Order(), std::vector<std::string>{"A"});
}

// Entries on "MENU_THEATRES" (Layout) and "MENU_BUSY_STATE" (Select) after a
// sequential stage: the start's task ends with the sequential stage while the
// monitoring stage listens on, and that stage ends once both entries finished.
TEST_F(OnboardingDirectorTest, AMonitoringStageListensAfterTheStartEndsAndEndsOnceEveryEntryFinished) {
    // Each entry names both an event and an event type, and a step is loaded only when both match.
    auto theatres = Entry("theatres", ZorvikTest::kStepB);
    theatres.triggerEvent = "MENU_THEATRES";
    theatres.triggerEventType = Layout::Layout;
    auto busy = Entry("busy", ZorvikTest::kStepC);
    busy.triggerEvent = "MENU_BUSY_STATE";
    busy.triggerEventType = Layout::Select;
    director->flow = ZorvikTest::Flow({Stage("Welcome", {Entry("a", ZorvikTest::kStepA)}),
                                       Stage("Menus", {theatres, busy}, Zorvik::OnboardingStageType::Active)});
    // Keeps the theatres step alive until release is set, so one entry can finish while the other
    // is still open.
    script.outcomes["B"] = {Outcome::WaitForRelease};

    auto ended = Start(false);
    ASSERT_TRUE(h.RunUntil([&] { return *ended; }, 60));
    EXPECT_EQ(director->ListeningStages(), 1u) << "the monitoring stage listens on";
    EXPECT_FALSE(director->IsRunning());
    h.StepFrames(3);  // its trigger table is built a frame per entry

    // The right name with the wrong type: the director logs the event but loads no step.
    SendUI(Layout::Select, "MENU_THEATRES");
    h.StepFrames(2);
    EXPECT_EQ(LiveSteps(), 0u) << "the type must match as well";
    h.ExpectLogged("Onboarding: received UI event MENU_THEATRES");

    SendUI(Layout::Layout, "MENU_THEATRES");
    EXPECT_EQ(LiveSteps(), 1u);
    SendUI(Layout::Select, "MENU_BUSY_STATE");
    // The busy-state step has no scripted outcome and finishes by itself within these frames,
    // which leaves only the theatres step on the object.
    h.StepFrames(3);
    EXPECT_EQ(script.runs, (std::vector<StepRun>{Given("A", true), Given("B", true), Given("C", true)}))
        << "monitoring steps get the run configuration alone";
    EXPECT_EQ(LiveSteps(), 1u) << "the finished busy-state step is gone";
    EXPECT_EQ(director->ListeningStages(), 1u) << "the theatres step has not finished";

    // Lets B finish. With both entries done the listening count falls from 1 to 0.
    script.release = true;
    ASSERT_TRUE(h.RunUntil([&] { return director->ListeningStages() == 0; }, 30));
    EXPECT_EQ(LiveSteps(), 0u);
    SendUI(Layout::Layout, "MENU_THEATRES");
    EXPECT_EQ(LiveSteps(), 0u) << "an ended stage loads nothing";
}

TEST_F(OnboardingDirectorTest, AStartWhileTheRunWaitsBetweenStagesLeavesOneRun) {
    Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
    director->flow = ZorvikTest::Flow({Stage("One", {Entry("a", ZorvikTest::kStepA)}),
                                       Stage("Two", {Entry("b", ZorvikTest::kStepB)})});
    // Holds the last stage open, so the second start's task can be seen still waiting after the
    // first one has ended.
    script.outcomes["B"] = {Outcome::WaitForRelease};
    auto first = Start(false);
    ASSERT_TRUE(h.RunUntil([&] { return script.runs.size() == 1; }, 60));
    // An experience load holds the run between its stages.
    Zorvik::ExperienceLoader::instance()->IsLoading = true;
    // No current stage while the run is still active means it sits between One and Two, which is
    // the gap this test needs.
    ASSERT_TRUE(h.RunUntil([&] { return !director->currentStage(); }, 60));
    h.StepFrames(2);
    ASSERT_TRUE(director->IsRunning());
    // Starting with true makes the new run a repeat one, so its steps get FIRST_LOAD "false".
    auto second = Start(true);
    h.StepFrames(2);
    Zorvik::ExperienceLoader::instance()->IsLoading = false;
    // Three runs are A from the first start, then A and B from the second. Had the earlier run
    // gone on as well, B would have been recorded with FIRST_LOAD "true".
    ASSERT_TRUE(h.RunUntil([&] { return *first && script.runs.size() == 3; }, 60));
    h.StepFrames(5);
    EXPECT_EQ(script.runs, (std::vector<StepRun>{Given("A", true), Given("A", false), Given("B", false)}));
    EXPECT_EQ(h.LogCount("Executing Two"), 1) << "the earlier run starts no further stage";
    EXPECT_FALSE(*second);
    script.release = true;
    ASSERT_TRUE(h.RunUntil([&] { return *second; }, 30));
}

TEST_F(OnboardingDirectorTest, AUserSwitchCancelsTheStageAndRunsTheFlowAgainWithoutFirstTimeSteps) {
    auto a = Entry("a", ZorvikTest::kStepA);
    // Left out of any run that is not the first, which is why the second run begins with B.
    a.FirstTimeOnly = true;
    auto one = Stage("One", {a, Entry("b", ZorvikTest::kStepB)});
    one.completionKey = "stage_one";
    director->flow = ZorvikTest::Flow({one});
    // One outcome for each run of B in turn: the first waits and is interrupted, the second
    // completes and lets the stage finish.
    script.outcomes["B"] = {Outcome::WaitForRelease, Outcome::Complete};
    auto first = Start(false);
    ASSERT_TRUE(h.RunUntil([&] { return script.runs.size() == 2; }, 60));

    Zorvik::EventHandlers::Send(Zorvik::SystemMenu::SwitchingUser{});
    ASSERT_TRUE(h.RunUntil([&] { return *first; }, 30)) << "the interrupted run ends";
    // Nobody calls Start again. The director begins the second run itself, so the end of the first
    // task alone does not show that the flow is over.
    ASSERT_TRUE(h.RunUntil([&] { return !director->IsRunning() && script.runs.size() == 3; }, 60));
    // The last B has no FROM because A was skipped and nothing ran before it in that stage.
    EXPECT_EQ(script.runs, (std::vector<StepRun>{Given("A", true), Given("B", true, "A"), Given("B", false)}));
    // The director keeps the value as a real bool, whereas the recorded runs hold it as text.
    // any_cast throws if the stored type is anything else.
    EXPECT_EQ(std::any_cast<bool>(director->defaultConfig().at("FIRST_LOAD")), false);
    EXPECT_TRUE(profile->HasCompleted("stage_one")) << "recorded by the second run only";
    EXPECT_EQ(h.LogCount("Executing One"), 2);
    EXPECT_EQ(LiveSteps(), 0u);
}

// Reading is all or nothing: a broken rule throws, and the message names the stage and step so
// that the entry can be found in the data.
TEST(OnboardingFlow, AFlowThatBreaksTheRulesIsRefusedNamingStageAndStep) {
    ZorvikTest::RuntimeHarness h;
    const std::string pair = R"({"key": "ICON", "value": null})";
    struct Case {
        std::string stages;
        std::string error;
    };
    // One broken rule per document. In the third, the two entries differ in triggerEventType, yet
    // the shared event name is enough to refuse them in a monitoring stage.
    const std::vector<Case> cases = {
        {R"([{"name": "Welcome", "stageSteps": [{"name": "hello", "step": 1, "config": [)" + pair + "," + pair + "]}]}]",
         "stage Welcome, step hello: repeated configuration key ICON"},
        {R"([{"name": "Welcome", "stageSteps": [{"name": "hello", "step": 1, "config": [{"key": "FIRST_LOAD"}]}]}])",
         "stage Welcome, step hello: configuration key FIRST_LOAD belongs to the run"},
        {R"([{"name": "Menus", "stageType": 1, "stageSteps": [{"name": "t1", "step": 29, "triggerEvent": "MENU_THEATRES"},)"
         R"({"name": "t2", "step": 14, "triggerEvent": "MENU_THEATRES", "triggerEventType": 1}]}])",
         "stage Menus, step t2: a second entry on trigger MENU_THEATRES"},
        {R"([{"name": "Welcome", "stageSteps": [{"name": "hello", "step": 32}]}])",
         "stage Welcome, step hello: unknown step kind 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Engine::FieldReadContext ctx;
        const auto data = nlohmann::json::parse(R"({"type": "Zorvik.OnboardingFlow", "stages": )" + c.stages + "}");
        try {
            Zorvik::OnboardingFlow::Read("Flow", data, ctx);
            // Reached only when Read did not throw. It records a failure without ending the test,
            // so the remaining cases still run.
            ADD_FAILURE() << "read";
        } catch (const Engine::FieldFormatError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    // The same entries are fine where the rules allow them: two sequential
    // entries on one trigger, distinct keys.
    Engine::FieldReadContext ctx;
    const auto fine = nlohmann::json::parse(
        R"({"stages": [{"name": "Welcome", "stageSteps": [{"name": "a", "step": 1, "triggerEvent": "X", "config": [{"key": "ICON"}, {"key": "TEXT"}]},)"
        R"({"name": "b", "step": 2, "triggerEvent": "X", "FirstTimeOnly": true}]}]})");
    const auto flow = Zorvik::OnboardingFlow::Read("Flow", fine, ctx);
    // These size checks are fatal, because the lines below index into both lists.
    ASSERT_EQ(flow->stages.size(), 1u);
    ASSERT_EQ(flow->stages[0].stageSteps.size(), 2u);
    EXPECT_EQ(flow->stages[0].stageSteps[1].step, Zorvik::StageStep::PermissionsNotice);
    EXPECT_TRUE(flow->stages[0].stageSteps[1].FirstTimeOnly);
    EXPECT_TRUE(flow->stages[0].AllowNotifications) << "true unless the data say otherwise";
}

// The backend's template places the director with the shipped flow.
TEST(OnboardingFlow, TheShippedDirectorNamesTheShippedFlow) {
    ZorvikTest::RuntimeHarness h;
    const auto backend = Engine::Resources::LoadJson("System/Backend");
    ASSERT_TRUE(backend);
    const nlohmann::json* fields = nullptr;
    // Searches the template's raw JSON for the director's entry, without building the template's
    // objects.
    for (const auto& c : (*backend)["components"])
        if (c.value("type", "") == "Zorvik.OnboardingDirector") fields = &c.at("fields");
    ASSERT_TRUE(fields);
    auto* director = Engine::GameObject::Create("Backend")->AddComponent<OnboardingDirector>();
    Engine::FieldReadContext ctx;
    // The fields are read into a bare director through its registry entry, so a name or type the
    // component does not accept would show up here.
    Engine::ComponentRegistry::ReadFields(*Engine::ComponentRegistry::FindFor(*director), *director, *fields, ctx);
    ASSERT_TRUE(director->flow);
    // Compares pointers: the director must hold the very flow object that Resources hands out for
    // this path, not an equal copy.
    EXPECT_EQ(director->flow, Engine::Resources::Load<Zorvik::OnboardingFlow>("System/OnboardingFlow"));
    h.ExpectNoErrors();
}

TEST(OnboardingStepTable, FiveKindsHaveNoClassInTheApp) {
    ZorvikTest::RuntimeHarness h;
    for (auto kind : {3, 6, 8, 10, 16})
        EXPECT_FALSE(OnboardingDirector::FindStep(static_cast<Zorvik::StageStep>(kind))) << kind;
    // Values outside the table, on either side, get the same empty answer as a kind without a
    // class, so a caller needs just one check before using the result.
    EXPECT_FALSE(OnboardingDirector::FindStep(static_cast<Zorvik::StageStep>(32)));
    EXPECT_FALSE(OnboardingDirector::FindStep(static_cast<Zorvik::StageStep>(-1)));
}

}  // namespace
