// Headless notifications and dialogs: the text shown, one answer per
// notification, closing by cancel or display time, and dialog buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "support/RuntimeHarness.h"
#include "ui/DialogBox.h"
#include "ui/NodeUI.h"
#include "ui/Notifications.h"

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

TEST(Notifications, ASoundGivenPlaysAsItShows) {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject::Create("SystemMenu")->AddComponent<SystemMenu>();
    Notifications::Show(NotificationParams("done").WithSFX(UISFX::success));
    Notifications::Show(NotificationParams("quiet"));
    EXPECT_EQ(SystemMenu::Played(), std::vector<UISFX>{UISFX::success});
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
        {B::yesNo, B::yes, true}, {B::yesNo, B::no, true},  {B::yesNo, B::OK, false},
        {B::OK, B::OK, true},     {B::OK, B::yes, false},   {B::yes, B::yes, true},
        {B::no, B::no, true},     {B::no, B::yesNo, false},
    };
    for (const Case& c : cases) {
        auto dialog = DialogBox::ui().Dialog(DialogBoxParams("?").WithButtons(c.set));
        EXPECT_EQ(dialog->Press(c.pressed), c.closes) << static_cast<int>(c.set) << "/" << static_cast<int>(c.pressed);
        EXPECT_EQ(dialog->m_buttonPressed.has_value(), c.closes);
        if (c.closes) {
            EXPECT_EQ(*dialog->m_buttonPressed, c.pressed);
            EXPECT_FALSE(dialog->Press(c.pressed));  // closed
        }
    }
    EXPECT_EQ(DialogBox::ui().Shown().size(), cases.size());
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
