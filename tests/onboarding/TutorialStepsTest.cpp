// The tooltip and tutorial-launch steps as a monitoring stage loads them
// again and again: what each shows the first time, the flag it leaves, and
// that a second load shows nothing; the menu intro that shows every time;
// the avatar step of a user who already made an avatar.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "avatar/live/LiveAvatarFixture.h"
#include "backend/Profile.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/transport/RelayNode.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "onboarding/AvatarTutorialStep.h"
#include "onboarding/BusyStateTutorial.h"
#include "onboarding/BusyStateTutorialStep.h"
#include "onboarding/ConnectionsListTutorialStep.h"
#include "onboarding/ContentLibraryFileTutorialStep.h"
#include "onboarding/DestinationsTutorialStep.h"
#include "onboarding/EditAvatarTutorial.h"
#include "onboarding/ExistingToAvatar2Tutorial.h"
#include "onboarding/FileShareDestinationTutorial.h"
#include "onboarding/GalleryDestinationFileShareTutorialStep.h"
#include "onboarding/FileShareLibraryTutorial.h"
#include "onboarding/MenuBallIntroStep.h"
#include "onboarding/MenuIntroStep.h"
#include "onboarding/OnboardingDirector.h"
#include "onboarding/TheatresTutorialStep.h"
#include "onboarding/Tutorial.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TypeName.h"
#include "support/DialogAnswers.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "support/XRScript.h"
#include "ui/bubbles/BubbleNode2.h"

namespace {

using Zorvik::AbstractOnboardingStageStep;
using Zorvik::DialogButtons;
using Zorvik::LocalizedStrings;
using UIEventType = Zorvik::BubbleNode2::UIEvent::UIEventType;

std::string Text(LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or(""); }

using MakeStep = std::function<AbstractOnboardingStageStep*(Engine::GameObject&)>;
template <class T>
MakeStep Make() {
    return [](Engine::GameObject& go) -> AbstractOnboardingStageStep* { return go.AddComponent<T>(); };
}

class TutorialSteps : public ::testing::Test {
protected:
    void SetUp() override {
        h.Build([&] {
            profile = Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>();
            profile->profile = nlohmann::json{{"completed", nlohmann::json::object()}};
            ZorvikTest::AddDialogHost();
        });
        h.StepFrames(2);
    }
    // Adds the step as a stage does: initialised without UI, then started.
    AbstractOnboardingStageStep* Load(const MakeStep& make) {
        AbstractOnboardingStageStep* step = nullptr;
        h.Build([&] {
            step = make(*Engine::GameObject::Create("Step"));
            step->Init(nullptr, {});
            step->StartStep();
        });
        return step;
    }
    Zorvik::DialogBox* WaitForDialog() {
        return h.RunUntil([] { return ZorvikTest::LastDialog() != nullptr; }, 400) ? ZorvikTest::LastDialog() : nullptr;
    }
    bool Ends(AbstractOnboardingStageStep* step, int frames = 60) {
        return h.RunUntil([step] { return step->Complete(); }, frames);
    }
    bool Has(const std::string& flag) { return profile->HasCompleted(flag); }

    ZorvikTest::RuntimeHarness h;
    Zorvik::Profile* profile = nullptr;
};

// Each tooltip step shows its message with its button the first time and
// records its flag whether its button or the dialog's closing (the back
// control, a pane-stack pop) ends the tooltip; the next load shows nothing.
TEST_F(TutorialSteps, ATooltipStepShowsOnceAndRecordsItsFlagWhicheverWayTheTooltipCloses) {
    struct Case {
        const char* name;
        MakeStep make;
        std::string flag;
        LocalizedStrings message;
        DialogButtons button;
    };
    const std::vector<Case> cases = {
        {"destinations", Make<Zorvik::DestinationsTutorialStep>(), Zorvik::DestinationsTutorialStep::COMPLETED_KEY,
         LocalizedStrings::Onboarding_Destinations_Intro, DialogButtons::next},
        {"theatres", Make<Zorvik::TheatresTutorialStep>(), Zorvik::TheatresTutorialStep::COMPLETED_KEY,
         LocalizedStrings::Onboarding_Theatres_Intro, DialogButtons::next},
        {"menu ball", Make<Zorvik::MenuBallIntroStep>(), Zorvik::MenuBallIntroStep::COMPLETED_KEY,
         LocalizedStrings::Onboarding_MenuBall_Intro, DialogButtons::OK},
        {"connections list", Make<Zorvik::ConnectionsListTutorialStep>(), "connection_list_tutorial",
         LocalizedStrings::Onboarding_ListIntro, DialogButtons::next},
    };
    EXPECT_EQ(std::string(Zorvik::DestinationsTutorialStep::COMPLETED_KEY), "onboarding_destinations");
    EXPECT_EQ(std::string(Zorvik::TheatresTutorialStep::COMPLETED_KEY), "onboarding_theatres");
    EXPECT_EQ(std::string(Zorvik::MenuBallIntroStep::COMPLETED_KEY), "onboarding_menu_ball_intro");
    for (const Case& c : cases) {
        for (const bool byButton : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (byButton ? ", its button" : ", closed"));
            (*profile->profile)["completed"].erase(c.flag);
            AbstractOnboardingStageStep* step = Load(c.make);
            Zorvik::DialogBox* tooltip = WaitForDialog();
            ASSERT_TRUE(tooltip);
            EXPECT_EQ(tooltip->text(), Text(c.message));
            h.StepFrames(3);
            EXPECT_FALSE(step->Complete()) << "it waits for the tooltip";
            EXPECT_FALSE(Has(c.flag));
            if (byButton) {
                ASSERT_TRUE(ZorvikTest::PressDialog(tooltip, c.button));
            } else {
                h.Build([&] { tooltip->Close(); });
            }
            ASSERT_TRUE(Ends(step));
            EXPECT_TRUE(Has(c.flag));

            AbstractOnboardingStageStep* again = Load(c.make);
            ASSERT_TRUE(Ends(again, 5));
            EXPECT_EQ(ZorvikTest::LastDialog(), nullptr) << "a second load shows nothing";
            h.StepFrames(3);
        }
    }
}

// The menus' events reach the shipped flow's last stage: the theatres view
// and the main menu opened twice each show their tooltip once.
TEST_F(TutorialSteps, TheShippedMenusStageShowsEachMenusTooltipOnce) {
    const auto shipped = Engine::Resources::Load<Zorvik::OnboardingFlow>("System/OnboardingFlow");
    ASSERT_TRUE(shipped);
    ASSERT_FALSE(shipped->stages.empty());
    const Zorvik::OnboardingStage& menus = shipped->stages.back();
    ASSERT_EQ(menus.stageType, Zorvik::OnboardingStageType::Active);
    auto flow = std::make_shared<Zorvik::OnboardingFlow>();
    flow->stages = {menus};
    Zorvik::OnboardingDirector* director = nullptr;
    h.Build([&] {
        director = Engine::GameObject::Create("Onboarding")->AddComponent<Zorvik::OnboardingDirector>();
        director->flow = flow;
    });
    h.StepFrames(1);
    h.Build([&] { director->StartCoroutine(director->StartOnboarding(false)); });
    h.StepFrames(static_cast<int>(menus.stageSteps.size()) + 3);  // a frame per trigger
    ASSERT_EQ(director->ListeningStages(), 1u);

    struct Case {
        const char* event;  // the main menu's centre bubble lays out as "MAIN MENU"
        LocalizedStrings message;
        DialogButtons button;
        const char* flag;
    };
    const Case cases[] = {
        {"MENU_THEATRES", LocalizedStrings::Onboarding_Theatres_Intro, DialogButtons::next, "onboarding_theatres"},
        {"MAIN MENU", LocalizedStrings::Onboarding_MenuBall_Intro, DialogButtons::OK, "onboarding_menu_ball_intro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        auto open = [&] {
            h.Build([&] { Zorvik::EventHandlers::Send(Zorvik::BubbleNode2::UIEvent(UIEventType::Layout, c.event)); });
        };
        open();
        Zorvik::DialogBox* tooltip = WaitForDialog();
        ASSERT_TRUE(tooltip);
        EXPECT_EQ(tooltip->text(), Text(c.message));
        ASSERT_TRUE(ZorvikTest::PressDialog(tooltip, c.button));
        ASSERT_TRUE(h.RunUntil([&] { return ZorvikTest::LastDialog() == nullptr && Has(c.flag); }, 60));

        open();
        h.StepFrames(10);
        EXPECT_EQ(ZorvikTest::LastDialog(), nullptr) << "the second visit shows nothing";
        EXPECT_EQ(h.LogCount(std::string("Completed: ") + c.flag), 1);
        EXPECT_EQ(director->gameObject()->GetComponents<AbstractOnboardingStageStep>().size(), 0u)
            << "both loads ended and were removed";
    }
}

// The menus' events reach the shipped flow's tutorial launchers too: the
// busy-state bubble selected and the gallery laid out each run their one-off
// tutorial on its own object, which sets its flag; the next visit runs none.
TEST_F(TutorialSteps, TheShippedMenusStageRunsEachOneOffTutorialOnce) {
    const auto shipped = Engine::Resources::Load<Zorvik::OnboardingFlow>("System/OnboardingFlow");
    ASSERT_TRUE(shipped);
    ASSERT_FALSE(shipped->stages.empty());
    const Zorvik::OnboardingStage& menus = shipped->stages.back();
    // The busy-state tutorial opens the main menu as it ends; its intro has been seen.
    profile->SetCompleted("onboarding_menu_ball_intro");
    auto flow = std::make_shared<Zorvik::OnboardingFlow>();
    flow->stages = {menus};
    Zorvik::OnboardingDirector* director = nullptr;
    h.Build([&] {
        director = Engine::GameObject::Create("Onboarding")->AddComponent<Zorvik::OnboardingDirector>();
        director->flow = flow;
    });
    h.StepFrames(1);
    h.Build([&] { director->StartCoroutine(director->StartOnboarding(false)); });
    h.StepFrames(static_cast<int>(menus.stageSteps.size()) + 3);
    ASSERT_EQ(director->ListeningStages(), 1u);

    struct Case {
        UIEventType type;
        const char* event;
        std::string tutorialObject;
        std::string flag;
    };
    const Case cases[] = {
        {UIEventType::Select, "MENU_BUSY_STATE", Engine::TypeName<Zorvik::BusyStateTutorial>(),
         Zorvik::BusyStateTutorial::COMPLETED_KEY},
        {UIEventType::Layout, "MENU_GALLERY", Engine::TypeName<Zorvik::FileShareDestinationTutorial>(),
         Zorvik::FileShareDestinationTutorial::COMPLETED_KEY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        auto visit = [&] { h.Build([&] { Zorvik::EventHandlers::Send(Zorvik::BubbleNode2::UIEvent(c.type, c.event)); }); };
        visit();
        Zorvik::DialogBox* tooltip = WaitForDialog();
        ASSERT_TRUE(tooltip);
        EXPECT_TRUE(Engine::GameObject::Find(c.tutorialObject)) << "the tutorial runs on its own object";
        EXPECT_FALSE(Has(c.flag));
        ASSERT_TRUE(ZorvikTest::PressDialog(tooltip, DialogButtons::OK));
        ASSERT_TRUE(h.RunUntil([&] { return ZorvikTest::LastDialog() == nullptr && Has(c.flag); }, 60));
        h.StepFrames(150);  // the tutorial's object goes a second after it ends

        visit();
        h.StepFrames(10);
        EXPECT_EQ(ZorvikTest::LastDialog(), nullptr) << "the second visit shows nothing";
        EXPECT_FALSE(Engine::GameObject::Find(c.tutorialObject)) << "no second tutorial";
    }
}

// Every step kind the app has a class for is loaded by some entry of the
// shipped flow: a step no stage names never reaches a user.
TEST(ShippedOnboardingFlow, EveryStepKindWithAClassHasAnEntry) {
    ZorvikTest::RuntimeHarness h;
    const auto shipped = Engine::Resources::Load<Zorvik::OnboardingFlow>("System/OnboardingFlow");
    ASSERT_TRUE(shipped);
    std::set<int> named;
    for (const Zorvik::OnboardingStage& stage : shipped->stages)
        for (const Zorvik::OnboardingStepConfig& entry : stage.stageSteps) named.insert(static_cast<int>(entry.step));
    for (int kind = 0; kind < 32; ++kind) {
        if (Zorvik::OnboardingDirector::FindStep(static_cast<Zorvik::StageStep>(kind))) {
            EXPECT_TRUE(named.count(kind)) << "no entry loads step kind " << kind;
        }
    }
}

// The menu intro keeps no flag: every load shows it, worded for the view.
TEST_F(TutorialSteps, TheMenuIntroShowsOnEveryLoadInTheWordsOfTheView) {
    struct Case {
        bool stereo;
        LocalizedStrings message;
    };
    const Case cases[] = {{false, LocalizedStrings::Onboarding_MenuBall_Mono},
                          {true, LocalizedStrings::Onboarding_MenuBall_Stereo}};
    const nlohmann::json before = (*profile->profile)["completed"];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stereo ? "stereo" : "magic window");
        ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
        ZorvikTest::SetStereo(c.stereo);
        for (int load = 0; load < 2; ++load) {
            AbstractOnboardingStageStep* step = Load(Make<Zorvik::MenuIntroStep>());
            Zorvik::DialogBox* tooltip = WaitForDialog();
            ASSERT_TRUE(tooltip) << "load " << load;
            EXPECT_EQ(tooltip->text(), Text(c.message));
            ASSERT_TRUE(ZorvikTest::PressDialog(tooltip, DialogButtons::OK));
            ASSERT_TRUE(Ends(step));
            h.StepFrames(3);
        }
    }
    EXPECT_EQ((*profile->profile)["completed"], before) << "it records nothing";
}

// A launch step runs its tutorial until the tutorial ends, and nothing once
// the tutorial's flag is set.
TEST_F(TutorialSteps, ALaunchStepRunsItsTutorialOnlyWhileTheTutorialsFlagIsMissing) {
    struct Case {
        const char* name;
        MakeStep make;
        std::string flag;
        std::string tutorialObject;
        std::vector<DialogButtons> presses;
    };
    const std::vector<Case> cases = {
        {"busy state", Make<Zorvik::BusyStateTutorialStep>(), Zorvik::BusyStateTutorial::COMPLETED_KEY,
         Engine::TypeName<Zorvik::BusyStateTutorial>(), {DialogButtons::OK}},
        {"content library", Make<Zorvik::ContentLibraryFileTutorialStep>(), Zorvik::FileShareLibraryTutorial::COMPLETED_KEY,
         Engine::TypeName<Zorvik::FileShareLibraryTutorial>(), {DialogButtons::next, DialogButtons::next, DialogButtons::OK}},
        {"gallery destination", Make<Zorvik::GalleryDestinationFileShareTutorialStep>(),
         Zorvik::FileShareDestinationTutorial::COMPLETED_KEY, Engine::TypeName<Zorvik::FileShareDestinationTutorial>(),
         {DialogButtons::OK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AbstractOnboardingStageStep* step = Load(c.make);
        for (DialogButtons button : c.presses) {
            Zorvik::DialogBox* tooltip = WaitForDialog();
            ASSERT_TRUE(tooltip);
            EXPECT_TRUE(Engine::GameObject::Find(c.tutorialObject)) << "the tutorial runs on its own object";
            EXPECT_FALSE(step->Complete()) << "the step waits for the tutorial";
            ASSERT_TRUE(ZorvikTest::PressDialog(tooltip, button));
            h.StepFrames(2);
        }
        ASSERT_TRUE(Ends(step));
        EXPECT_TRUE(Has(c.flag)) << "set by the tutorial";
        h.StepFrames(150);  // the object goes a second after its component (which may stay a second)

        AbstractOnboardingStageStep* again = Load(c.make);
        ASSERT_TRUE(Ends(again, 5));
        EXPECT_EQ(ZorvikTest::LastDialog(), nullptr);
        EXPECT_FALSE(Engine::GameObject::Find(c.tutorialObject)) << "no second tutorial";
    }
}

// The start-up checks hid the local avatar and relay traffic is off. A
// user with both avatar flags meets no tutorial and gets both back; one
// whose avatar predates the current editor is asked to remake it first.
TEST_F(TutorialSteps, TheAvatarStepShowsTheAvatarAndAllowsRelayTrafficOnceTheAvatarFlagsAreThere) {
    LiveAvatarTest::Avatar a;
    h.Build([&] {
        a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Local);
        Zorvik::NetBehaviourAvatar::SetLocalInstance(a.go->GetComponent<Zorvik::NetBehaviourAvatar>());
        a.root->_internal_init();
    });
    h.StepFrames(2);
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        bool asksToRemake;
    };
    const Case cases[] = {
        {"both flags", {Zorvik::EditAvatarTutorial::COMPLETED_KEY, Zorvik::ChangeClothes::COMPLETED_KEY}, false},
        {"an avatar from before", {Zorvik::EditAvatarTutorial::COMPLETED_KEY}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (*profile->profile)["completed"] = nlohmann::json::object();
        for (const std::string& f : c.flags) (*profile->profile)["completed"][f] = true;
        h.Build([&] {
            a.fx->SetForceInvisibleOn();
            Zorvik::RelayNode::DisableRelayTraffic();
        });
        AbstractOnboardingStageStep* step = Load(Make<Zorvik::AvatarTutorialStep>());
        if (c.asksToRemake) {
            Zorvik::DialogBox* ask = WaitForDialog();
            ASSERT_TRUE(ask);
            EXPECT_EQ(ask->text(), Text(LocalizedStrings::AvatarCust_2_0_Msg_Existing_Upgrade));
            EXPECT_TRUE(Engine::GameObject::Find(Engine::TypeName<Zorvik::ExistingToAvatar2Tutorial>()));
            EXPECT_FALSE(Zorvik::RelayNode::RelayTrafficEnabled()) << "not before the tutorial ends";
            // The editor does not open here (no experience to load it in): the tutorial ends.
            ASSERT_TRUE(ZorvikTest::PressDialog(ask, DialogButtons::OK));
            ASSERT_TRUE(Ends(step, 120));
        } else {
            ASSERT_TRUE(Ends(step, 5));
            EXPECT_EQ(ZorvikTest::LastDialog(), nullptr);
            EXPECT_TRUE(Engine::Object::FindObjectsOfType<Zorvik::Tutorial>().empty()) << "no tutorial started";
        }
        EXPECT_TRUE(Zorvik::RelayNode::RelayTrafficEnabled());
        EXPECT_FALSE(a.fx->IsForcedInvisible()) << "the local avatar shows again";
        h.StepFrames(90);
    }
}

// The shipped flow's avatar step runs for every start, not only the first:
// the start-up checks hide the own avatar of a user whose avatar predates
// the current editor, and only that step asks them to remake it and shows
// the avatar again. One who has both flags gets the avatar back at once.
TEST_F(TutorialSteps, TheShippedFlowsAvatarStepRunsForOnboardedUsers) {
    const auto shipped = Engine::Resources::Load<Zorvik::OnboardingFlow>("System/OnboardingFlow");
    ASSERT_TRUE(shipped);
    auto flow = std::make_shared<Zorvik::OnboardingFlow>();
    for (const Zorvik::OnboardingStage& stage : shipped->stages)
        for (const Zorvik::OnboardingStepConfig& entry : stage.stageSteps)
            if (entry.step == Zorvik::StageStep::AvatarTutorial) flow->stages.push_back(stage);
    ASSERT_EQ(flow->stages.size(), 1u) << "one entry runs the avatar step";

    LiveAvatarTest::Avatar a;
    Zorvik::OnboardingDirector* director = nullptr;
    h.Build([&] {
        a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Local);
        Zorvik::NetBehaviourAvatar::SetLocalInstance(a.go->GetComponent<Zorvik::NetBehaviourAvatar>());
        a.root->_internal_init();
        director = Engine::GameObject::Create("Onboarding")->AddComponent<Zorvik::OnboardingDirector>();
        director->flow = flow;
    });
    h.StepFrames(2);
    struct Case {
        const char* name;
        bool hasAvatar2;
    };
    for (const Case c : {Case{"an avatar from before", false}, Case{"both avatar flags", true}}) {
        SCOPED_TRACE(c.name);
        nlohmann::json completed = {{"onboarding", true},  {"onboarding_welcome", true}, {"onboarding_account", true},
                                    {"permissions", true}, {"onboard_avatar", true}};
        if (c.hasAvatar2) completed[Zorvik::ChangeClothes::COMPLETED_KEY] = true;
        (*profile->profile)["completed"] = completed;
        h.Build([&] {
            a.fx->SetForceInvisibleOn();
            Zorvik::RelayNode::DisableRelayTraffic();
        });
        bool ended = false;
        h.Build([&] {
            director->StartCoroutine([](Zorvik::OnboardingDirector* d, bool* done) -> Engine::Coroutine {
                co_await d->StartOnboarding(false);
                *done = true;
            }(director, &ended));
        });
        if (!c.hasAvatar2) {
            Zorvik::DialogBox* ask = WaitForDialog();
            ASSERT_TRUE(ask) << "the onboarded user is asked to remake the avatar";
            EXPECT_EQ(ask->text(), Text(LocalizedStrings::AvatarCust_2_0_Msg_Existing_Upgrade));
            ASSERT_TRUE(ZorvikTest::PressDialog(ask, DialogButtons::OK));
        }
        ASSERT_TRUE(h.RunUntil([&] { return ended; }, 300));
        EXPECT_FALSE(a.fx->IsForcedInvisible()) << "the own avatar rezzes in";
        EXPECT_TRUE(Zorvik::RelayNode::RelayTrafficEnabled());
        h.StepFrames(90);
    }
}

}  // namespace
