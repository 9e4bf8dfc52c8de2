// Dialog buttons, time-outs, callbacks and analytics names, and the input
// block (the notification stack's tests are in panes/).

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
#include "ui/VRBox.h"

using namespace Zorvik;

namespace {

// The first EnableInput comes with no block held and must leave the count at 0. Two blocks then
// make 2, and the releases 1 and 0. Had the extra release counted as -1, the blocks would reach
// just 1 and the next release would already open the input, failing the EXPECT_TRUE.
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

// Pairs a button set with a pressed value. A set's own value is no button when it stands for two:
// yesNo takes yes or no, but not yesNo.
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
        // A refused press must leave no trace, so the record stays at none and the dialog stays
        // open.
        EXPECT_EQ(dialog->m_buttonPressed, c.closes ? c.pressed : B::none);
        if (c.closes) {
            // A second press of the same button is refused, so one dialog cannot report twice.
            EXPECT_FALSE(dialog->Press(c.pressed));  // closed
        }
    }
    // Shown() keeps closed dialogs too: six of the twelve cases close theirs, yet all twelve are
    // counted. OpenDialogs() is the list that drops them.
    EXPECT_EQ(DialogBox::ui().Shown().size(), cases.size());
}

// Two buttons take the outer elements, and next, skip or OK alone takes the middle one. A set of
// yes alone puts nothing behind the three elements, although Press accepts yes on such a dialog in
// the test above.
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
        // B::none as a filter lets a reported button through whatever it is, while an empty
        // optional means that no callback is attached at all.
        std::optional<B> filter;  // none: no callback
        std::optional<B> press;   // none: wait for the time-out
        B reported;
        int calls;
    };
    // A time-out reports the set as a whole, not one of its buttons: yesNo reports yesNo, and a
    // dialog without buttons reports none but still calls back.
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
        // Each case gets a runtime of its own, so a dialog or timer of one case cannot reach the
        // next.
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
            // 1.9 s and then 0.2 s straddle the 2 s time-out: still open at 1.9, closed by 2.1.
            h.StepSeconds(1.9);
            EXPECT_TRUE(dialog->open()) << "not before its time";
            h.StepSeconds(0.2);
        }
        EXPECT_TRUE(dialog->closed());
        // The dialog's own record and the class-wide one agree here, before another dialog is set
        // up. They hold the button even when the filter kept it from the callback.
        EXPECT_EQ(dialog->m_buttonPressed, c.reported);
        EXPECT_EQ(DialogBox::m_lastButtonPressed(), c.reported);
        EXPECT_EQ(calls, c.calls);
        // Without a call `heard` keeps its starting none, which says nothing about the report, so
        // it is compared only when a call was due.
        if (c.calls) {
            EXPECT_EQ(heard, c.reported);
        }
        // The next dialog's set-up clears the class-wide record.
        DialogBox::ui().Dialog(DialogBoxParams("next"));
        EXPECT_EQ(DialogBox::m_lastButtonPressed(), B::none);
        EXPECT_EQ(dialog->m_buttonPressed, c.reported) << "stays readable after the close";
    }
}

// Close comes before the 1 s time-out, and the 2 s step runs well past it. A timer that outlived
// Close would record OK and raise `calls`, so both checks would catch it.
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
        // A missing label becomes an empty last part, so an event logged without one still shows
        // up in the list and fails the comparison.
        events.push_back(category + "/" + action + "/" + label.value_or(""));
    }
    void Dispose() override {}
};

// Three dialogs, one event expected. The pressed no has a name in the list and is logged. The
// pressed OK has none there and logs nothing. The last has a name for OK but closes by its 0.1 s
// time-out within the 0.5 s step, which is not logged either.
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
    // The menu serves here just as a component that can run the coroutine; its sound players are
    // left unset.
    auto* host = Engine::GameObject::Create("Host")->AddComponent<SystemMenu>();
    auto task = host->StartCoroutine(DialogBox::ui().DialogTask(
        DialogBoxParams(LocalizedStrings::Notifications_Allow).WithButtons(DialogBox::Buttons::OK)));
    // These frames give the task time to show its dialog, and it must then go on waiting for as
    // long as no button is pressed.
    h.StepFrames(3);
    EXPECT_TRUE(task.IsRunning());
    ASSERT_EQ(DialogBox::ui().Shown().size(), 1u);
    EXPECT_EQ(DialogBox::ui().Shown()[0]->text(), LocalString::Get(LocalizedStrings::Notifications_Allow).value());
    DialogBox::ui().Shown()[0]->Press(DialogBox::Buttons::OK);
    // The coroutine gets one frame after the press to notice it and finish.
    h.StepFrames(1);
    EXPECT_FALSE(task.IsRunning());
}

}  // namespace
