// Headless notifications and dialogs: the text shown, one answer per
// notification, closing by cancel or display time, the pause, the sessions'
// way to the user interface, and dialog buttons, time-outs, callbacks and
// analytics names.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/Analytics.h"
#include "backend/IAnalyticsProvider.h"
#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "net/sessions/SessionUI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "support/RuntimeHarness.h"
#include "support/UISounds.h"
#include "ui/DialogBox.h"
#include "ui/input/InteractionController.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/Notifications.h"
#include "ui/VRBox.h"

using namespace Zorvik;

namespace {

TEST(Notifications, TextIsMessageBlankSuffixOrTheMessageAlone) {
    ZorvikTest::RuntimeHarness h;
    const std::string allow = LocalString::Get(LocalizedStrings::Notifications_Allow).value();
    Notifications::Show(NotificationParams("Bob").WithSuffix(std::string("wants in")));
    Notifications::Show(NotificationParams("Bob"));
    Notifications::Show(NotificationParams().WithMessage(LocalizedStrings::Notifications_Allow).WithSuffix(std::string("x")));
    Notifications::Show(LocalizedStrings::Notifications_Allow);
    Notifications::Show(std::string("plain"));
    EXPECT_EQ(Notifications::ShownTexts(),
              (std::vector<std::string>{"Bob wants in", "Bob", allow + " x", allow, "plain"}));
}

TEST(Notifications, AResponseRunsItsResponderOnceAndClosesTheNotification) {
    ZorvikTest::RuntimeHarness h;
    int first = 0, second = 0;
    auto n = Notifications::Show(NotificationParams("Q")
                                     .WithResponse1Text(LocalizedStrings::Notifications_Allow)
                                     .WithResponse2Text(LocalizedStrings::Notifications_Deny)
                                     .WithResponder1([&] { ++first; })
                                     .WithResponder2([&] { ++second; }));
    EXPECT_FALSE(n->Respond(0));
    EXPECT_FALSE(n->Respond(3));
    EXPECT_TRUE(n->Respond(2));
    EXPECT_FALSE(n->Respond(2));
    EXPECT_FALSE(n->Respond(1));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(n->response(), 2);
    EXPECT_TRUE(n->closed());
    EXPECT_FALSE(n->cancelled());

    // A notification without buttons cannot be answered.
    auto plain = Notifications::Show(std::string("info"));
    EXPECT_FALSE(plain->Respond(1));
}

TEST(Notifications, CancelOrTheDisplayTimeClosesItAndNoAnswerFollows) {
    ZorvikTest::RuntimeHarness h;
    int answers = 0;
    auto params = NotificationParams("Q").WithResponder1([&] { ++answers; }).WithTimeout(30);
    auto cancelled = Notifications::Show(params);
    auto timed = Notifications::Show(params);
    Notifications::Cancel(cancelled);
    Notifications::Cancel(nullptr);
    EXPECT_TRUE(cancelled->cancelled());
    EXPECT_FALSE(cancelled->Respond(1));
    h.StepSeconds(29.5);
    EXPECT_FALSE(timed->closed());
    h.StepSeconds(1);
    EXPECT_TRUE(timed->closed());
    EXPECT_FALSE(timed->Respond(1));
    Notifications::Cancel(timed);
    EXPECT_FALSE(timed->cancelled());  // it had gone already
    EXPECT_EQ(answers, 0);
}

TEST(Notifications, ASoundGivenPlaysAsItShowsAndAnyOtherPingsFromTheNotifySet) {
    ZorvikTest::RuntimeHarness h;
    Notifications::Show(NotificationParams("before the menu"));
    ZorvikTest::AddSystemMenuSounds();
    EXPECT_TRUE(ZorvikTest::UISoundsPlayed().empty()) << "no menu, no sound";
    Notifications::Show(NotificationParams("done").WithSFX(UISFX::instance()->success));
    Notifications::Show(NotificationParams("plain"));
    const auto played = ZorvikTest::UISoundsPlayed();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0], ZorvikTest::UISoundName(Zorvik::UISound::success));
    std::vector<std::string> pings;
    for (const auto& sfx : UISFX::instance()->notify) pings.push_back(sfx.audio->name());
    EXPECT_NE(std::find(pings.begin(), pings.end(), played[1]), pings.end());
}

TEST(Notifications, TheQueueGivesTheSessionsTheUserInterfaceUntilItIsDestroyed) {
    ZorvikTest::RuntimeHarness h;
    auto* queue = Engine::GameObject::Create("Notifications");
    queue->AddComponent<Notifications>();
    auto* second = Engine::GameObject::Create("Second");
    second->AddComponent<Notifications>();
    Engine::Object::DestroyImmediate(second);
    ASSERT_TRUE(SessionUI::HasSource()) << "a second queue neither takes the sessions' side nor removes it";

    auto shown = SessionUI::Show(NotificationParams("Ada").WithSuffix(std::string("is here")));
    ASSERT_TRUE(shown);
    EXPECT_EQ(Notifications::Shown().back(), shown);
    h.ExpectLogged("Notification : Ada is here");
    SessionUI::Cancel(shown);
    EXPECT_TRUE(shown->cancelled());

    auto dialog = SessionUI::Dialog(DialogBoxParams("Keep?").WithButtons(DialogButtons::yesNo));
    ASSERT_TRUE(dialog);
    ASSERT_EQ(DialogBox::ui().Shown().size(), 1u);
    EXPECT_FALSE(dialog->closed());
    EXPECT_EQ(dialog->buttonPressed(), DialogButtons::none);
    DialogBox::ui().Shown()[0]->Press(DialogButtons::no);
    EXPECT_TRUE(dialog->closed());
    EXPECT_EQ(dialog->buttonPressed(), DialogButtons::no);

    VRBoxParams params;
    params.name = "NewHost";
    params.buttons = DialogButtons::yesNo;
    auto box = SessionUI::Box(params);
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->closed());
    ASSERT_TRUE(VRBox::Press(DialogButtons::yes));
    EXPECT_TRUE(box->closed());
    EXPECT_EQ(box->buttonPressed(), DialogButtons::yes);

    EXPECT_EQ(SessionUI::Sound(Zorvik::UISound::failure), nullptr) << "no catalogue, no record";
    ZorvikTest::AddSystemMenuSounds();
    ASSERT_EQ(SessionUI::Sound(Zorvik::UISound::failure), &UISFX::instance()->failure);
    SessionUI::PlayLoop(Zorvik::UISound::waiting);
    const std::string waiting = ZorvikTest::UISoundName(Zorvik::UISound::waiting);
    EXPECT_EQ(ZorvikTest::LoopingUISound(), waiting);
    SessionUI::StopLoop(Zorvik::UISound::failure);
    EXPECT_EQ(ZorvikTest::LoopingUISound(), waiting) << "only that sound stops the loop";
    SessionUI::StopLoop(Zorvik::UISound::waiting);
    EXPECT_EQ(ZorvikTest::LoopingUISound(), "");
    SessionUI::Play(Zorvik::UISound::failure);
    EXPECT_EQ(ZorvikTest::UISoundsPlayed(),
              std::vector<std::string>{ZorvikTest::UISoundName(Zorvik::UISound::failure)})
        << "the notifications before the menu did not ping";
    SystemMenu::SetBusy(true);
    EXPECT_TRUE(SessionUI::IsBusy());
    SessionUI::SetMenuBallHidden(true);
    EXPECT_TRUE(SystemMenu::IsMenuBallHidden());
    SystemMenu::Open();
    SessionUI::CloseMenu();
    EXPECT_FALSE(SystemMenu::IsOpen());

    Engine::Object::DestroyImmediate(queue);
    EXPECT_FALSE(SessionUI::HasSource());
    const auto count = Notifications::Shown().size();
    EXPECT_EQ(SessionUI::Show(std::string("gone")), nullptr);
    EXPECT_EQ(Notifications::Shown().size(), count);
    EXPECT_EQ(SessionUI::Dialog(DialogBoxParams("gone").WithButtons(DialogButtons::OK)), nullptr);
    EXPECT_EQ(SessionUI::Box(params), nullptr);
    EXPECT_EQ(DialogBox::ui().Shown().size(), 1u);
    EXPECT_FALSE(SessionUI::IsBusy()) << "without the user interface nobody is busy";
    SessionUI::Play(Zorvik::UISound::success);
    EXPECT_EQ(ZorvikTest::UISoundsPlayed().size(), 1u);
}

TEST(Notifications, APauseHoldsNewOnesBackAndKeepsTheFrontOnesRemainingTime) {
    ZorvikTest::RuntimeHarness h;
    auto front = Notifications::Show(NotificationParams("front").WithTimeout(5));
    h.StepSeconds(2);
    Notifications::Pause(true);
    EXPECT_TRUE(Notifications::NotificationsPaused());
    auto b = Notifications::Show(std::string("b"));
    auto c = Notifications::Show(std::string("c"));
    EXPECT_TRUE(b->held());
    EXPECT_FALSE(b->closed());
    EXPECT_EQ(Notifications::ShownTexts(), std::vector<std::string>{"front"});
    h.ExpectNotLogged("Notification : b");

    h.StepSeconds(10);
    EXPECT_FALSE(front->closed()) << "the front one's time stands still while paused";
    Notifications::Pause(false);
    EXPECT_FALSE(Notifications::NotificationsPaused());
    EXPECT_EQ(Notifications::ShownTexts(), (std::vector<std::string>{"front", "b", "c"}));
    h.ExpectLoggedInOrder({"Notification : front", "Notification : b", "Notification : c"});
    EXPECT_FALSE(b->held());
    h.StepSeconds(2.9);
    EXPECT_FALSE(front->closed()) << "3 s were left when the pause began";
    h.StepSeconds(0.2);
    EXPECT_TRUE(front->closed());
    EXPECT_FALSE(b->closed()) << "a held one's time starts when it shows";
}

TEST(Notifications, AHeldNotificationCancelledDuringThePauseNeverShows) {
    ZorvikTest::RuntimeHarness h;
    Notifications::Pause(true);
    Notifications::Pause(true);
    auto gone = Notifications::Show(std::string("gone"));
    Notifications::Show(std::string("kept"));
    Notifications::Cancel(gone);
    Notifications::Pause(false);
    EXPECT_EQ(Notifications::ShownTexts(), std::vector<std::string>{"kept"});
    EXPECT_TRUE(Notifications::Held().empty());
}

TEST(InteractionController, InputIsBlockedWhileAnyBlockIsHeldAndAnExtraReleaseBanksNothing) {
    ZorvikTest::RuntimeHarness h;
    InteractionController::EnableInput();
    InteractionController::DisableInput();
    InteractionController::DisableInput();
    InteractionController::EnableInput();
    EXPECT_TRUE(InteractionController::inputDisabled());
    InteractionController::EnableInput();
    EXPECT_FALSE(InteractionController::inputDisabled());
    EXPECT_EQ(InteractionController::inputDisabledCount(), 0);
}

TEST(DialogBox, OnlyTheButtonsOfItsSetCloseIt) {
    ZorvikTest::RuntimeHarness h;
    using B = DialogBox::Buttons;
    struct Case {
        B set;
        B pressed;
        bool closes;
    };
    const std::vector<Case> cases = {
        {B::yesNo, B::yes, true}, {B::yesNo, B::no, true},   {B::yesNo, B::OK, false}, {B::yesNo, B::yesNo, false},
        {B::OK, B::OK, true},     {B::OK, B::yes, false},    {B::next, B::next, true}, {B::skip, B::skip, true},
        {B::yes, B::yes, true},   {B::no, B::yesNo, false},  {B::none, B::none, false}, {B::none, B::OK, false},
    };
    for (const Case& c : cases) {
        auto dialog = DialogBox::ui().Dialog(DialogBoxParams("?").WithButtons(c.set));
        EXPECT_EQ(dialog->Press(c.pressed), c.closes) << static_cast<int>(c.set) << "/" << static_cast<int>(c.pressed);
        EXPECT_EQ(dialog->closed(), c.closes);
        EXPECT_EQ(dialog->m_buttonPressed, c.closes ? c.pressed : B::none);
        if (c.closes) {
            EXPECT_FALSE(dialog->Press(c.pressed));  // closed
        }
    }
    EXPECT_EQ(DialogBox::ui().Shown().size(), cases.size());
}

TEST(DialogBox, TheButtonSetNamesTheButtonsBehindItsElements) {
    using B = DialogBox::Buttons;
    struct Case {
        B set, left, middle, right;
    };
    for (const Case& c : {Case{B::yesNo, B::yes, B::none, B::no}, Case{B::next, B::none, B::next, B::none},
                          Case{B::skip, B::none, B::skip, B::none}, Case{B::OK, B::none, B::OK, B::none},
                          Case{B::none, B::none, B::none, B::none}, Case{B::yes, B::none, B::none, B::none}}) {
        ZorvikTest::RuntimeHarness h;
        const DialogBoxParams p = DialogBoxParams("?").WithButtons(c.set);
        EXPECT_EQ(p.Button, c.set);
        EXPECT_EQ(p.m_leftButton, c.left) << DialogButtonName(c.set);
        EXPECT_EQ(p.m_button, c.middle) << DialogButtonName(c.set);
        EXPECT_EQ(p.m_rightButton, c.right) << DialogButtonName(c.set);
        EXPECT_TRUE(p.Modal) << "modal unless told";
    }
}

// A press or the time-out reports a button; the callback hears it only
// through its filter; a close from code reports nothing.
TEST(DialogBox, AReportedButtonIsRecordedClosesTheDialogAndPassesTheCallbacksFilter) {
    using B = DialogBox::Buttons;
    struct Case {
        const char* name;
        B set;
        std::optional<B> filter;  // none: no callback
        std::optional<B> press;   // none: wait for the time-out
        B reported;
        int calls;
    };
    const std::vector<Case> cases = {
        {"any button", B::yesNo, B::none, B::no, B::no, 1},
        {"filtered in", B::yesNo, B::yes, B::yes, B::yes, 1},
        {"filtered out", B::yesNo, B::yes, B::no, B::no, 0},
        {"no callback", B::OK, std::nullopt, B::OK, B::OK, 0},
        {"time-out of OK", B::OK, B::none, std::nullopt, B::OK, 1},
        {"time-out of yesNo", B::yesNo, B::none, std::nullopt, B::yesNo, 1},
        {"time-out without buttons", B::none, B::none, std::nullopt, B::none, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZorvikTest::RuntimeHarness h;
        int calls = 0;
        B heard = B::none;
        DialogBoxParams params = DialogBoxParams("?").WithButtons(c.set).WithTime(c.press ? 0.f : 2.f);
        if (c.filter) params.WithButtonAction(*c.filter, [&](B b) {
            ++calls;
            heard = b;
        });
        auto dialog = DialogBox::ui().Dialog(params);
        EXPECT_EQ(DialogBox::m_lastButtonPressed(), B::none);
        if (c.press) {
            ASSERT_TRUE(dialog->Press(*c.press));
        } else {
            h.StepSeconds(1.9);
            EXPECT_TRUE(dialog->open()) << "not before its time";
            h.StepSeconds(0.2);
        }
        EXPECT_TRUE(dialog->closed());
        EXPECT_EQ(dialog->m_buttonPressed, c.reported);
        EXPECT_EQ(DialogBox::m_lastButtonPressed(), c.reported);
        EXPECT_EQ(calls, c.calls);
        if (c.calls) {
            EXPECT_EQ(heard, c.reported);
        }
        // The next dialog's set-up clears the class-wide record.
        DialogBox::ui().Dialog(DialogBoxParams("next"));
        EXPECT_EQ(DialogBox::m_lastButtonPressed(), B::none);
        EXPECT_EQ(dialog->m_buttonPressed, c.reported) << "stays readable after the close";
    }
}

TEST(DialogBox, CloseReportsNothingAndStopsTheTimeOut) {
    ZorvikTest::RuntimeHarness h;
    int calls = 0;
    auto dialog = DialogBox::ui().Dialog(DialogBoxParams("?")
                                             .WithButtons(DialogBox::Buttons::OK)
                                             .WithTime(1)
                                             .WithButtonAction([&](DialogBox::Buttons) { ++calls; }));
    dialog->Close();
    h.StepSeconds(2);
    EXPECT_TRUE(dialog->closed());
    EXPECT_EQ(dialog->m_buttonPressed, DialogBox::Buttons::none);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(dialog->Press(DialogBox::Buttons::OK));
    EXPECT_TRUE(DialogBox::ui().OpenDialogs().empty());
}

// What the provider hears of a press: the override's name, or nothing.
struct HeardProvider : IAnalyticsProvider {
    std::vector<std::string> events;
    void LogScreen(const std::string&) override {}
    void LogEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label,
                  std::int64_t) override {
        events.push_back(category + "/" + action + "/" + label.value_or(""));
    }
    void Dispose() override {}
};

TEST(DialogBox, APressIsLoggedUnderItsAnalyticsNameWhenOneIsGiven) {
    ZorvikTest::RuntimeHarness h;
    auto provider = std::make_shared<HeardProvider>();
    Analytics::SetProvider(provider);
    using B = DialogBox::Buttons;
    const std::vector<DialogBoxParams::ButtonAnalyticsOverride> names = {{B::yes, "Button Yes"}, {B::no, "Button No"}};
    DialogBox::ui().Dialog(DialogBoxParams("?").WithButtons(B::yesNo).WithAnalyticsOverride(names))->Press(B::no);
    DialogBox::ui().Dialog(DialogBoxParams("?").WithButtons(B::OK).WithAnalyticsOverride(names))->Press(B::OK);
    DialogBox::ui().Dialog(DialogBoxParams("?").WithButtons(B::OK).WithTime(0.1f).WithAnalyticsOverride(
        {{B::OK, "Timed"}}));
    h.StepSeconds(0.5);
    EXPECT_EQ(provider->events, std::vector<std::string>{"UI/SELECT/Button No"}) << "a time-out is no press";
}

TEST(DialogBox, DialogTaskEndsWhenAButtonIsPressed) {
    ZorvikTest::RuntimeHarness h;
    auto* host = Engine::GameObject::Create("Host")->AddComponent<SystemMenu>();
    auto task = host->StartCoroutine(DialogBox::ui().DialogTask(
        DialogBoxParams(LocalizedStrings::Notifications_Allow).WithButtons(DialogBox::Buttons::OK)));
    h.StepFrames(3);
    EXPECT_TRUE(task.IsRunning());
    ASSERT_EQ(DialogBox::ui().Shown().size(), 1u);
    EXPECT_EQ(DialogBox::ui().Shown()[0]->text(), LocalString::Get(LocalizedStrings::Notifications_Allow).value());
    DialogBox::ui().Shown()[0]->Press(DialogBox::Buttons::OK);
    h.StepFrames(1);
    EXPECT_FALSE(task.IsRunning());
}

}  // namespace
