// The back and close controls: the swallowed press after a change of level,
// special cases, which bubble the back button selects, the state stack and
// the quit question.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PaneFixture.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleNode2.h"
#include "foundation/LocalString.h"
#include "support/NotificationDriver.h"
#include "ui/panes/Notifications.h"

namespace {

using PaneTest::Panes;
using Zorvik::BackAndClose;
using Zorvik::BubbleNode2;
using Zorvik::SupportedControls;

// Empty tag types. A special case is registered under its type argument, so the same type is
// enough to remove it later without keeping a handle to the handler.
struct KeyboardCase {};
struct PersonMenuCase {};

// The result says whether the press was consumed, not whether an action ran: a swallowed press
// also returns true. Tests that care about the action therefore count calls as well.
bool Back(Panes& p) { return p.controls().HandleOnBackButtonParam(SupportedControls::Gaze); }

TEST(BackAndClose, APressWithinHalfASecondOfAShowIsSwallowed) {
    Panes p;
    int backs = 0;
    // The push shows the controls and so starts the half second. A press at 0.45 s falls inside
    // it; the further 0.1 s makes 0.55 s, and the same press then reaches the back action.
    p.controls().Push([&](BubbleNode2*) { ++backs; });
    p.h.StepSeconds(0.45);
    EXPECT_TRUE(Back(p)) << "consumed";
    EXPECT_EQ(backs, 0) << "and nothing else happens";
    p.h.StepSeconds(0.1);
    EXPECT_TRUE(Back(p));
    EXPECT_EQ(backs, 1);
}

TEST(BackAndClose, TheNewestSpecialCaseRunsAndRemoveOnBackRunsOnce) {
    Panes p;
    std::vector<std::string> journal;
    // Steps past the half second first, so that the presses below reach the handlers instead of
    // being swallowed.
    p.h.StepSeconds(0.6);
    p.controls().AddBackButtonSpecialCase<KeyboardCase>([&] { journal.push_back("keyboard"); }, false);
    // The last argument is remove-on-back. Of three presses the first takes this newer case and
    // drops it, and the other two fall through to the keyboard case, which was added with false
    // and stays until it is removed by type.
    p.controls().AddBackButtonSpecialCase<PersonMenuCase>([&] { journal.push_back("person"); }, true);
    EXPECT_TRUE(Back(p));
    EXPECT_TRUE(Back(p));
    EXPECT_TRUE(Back(p));
    EXPECT_EQ(journal, (std::vector<std::string>{"person", "keyboard", "keyboard"}))
        << "the newer one ran once and went; the older one stays";
    p.controls().RemoveBackButtonSpecialCase<KeyboardCase>();
    // Nothing was pushed in this test, so once the last special case is gone no handler is left:
    // the press returns false and leaves a log line.
    EXPECT_FALSE(Back(p));
    p.h.ExpectLogged(" 'BACK' not consumed");
}

TEST(BackAndClose, AVisibleBackBubbleWinsOverCloseAndAHiddenOneIsSkipped) {
    Panes p;
    std::vector<std::string> journal;
    p.controls().Push([&](BubbleNode2*) { journal.push_back("back"); },
                      [&](BubbleNode2*) { journal.push_back("close"); });
    p.h.StepSeconds(0.6);
    EXPECT_TRUE(Back(p));
    // The first argument shows close, the second back. The first press, with both bubbles there,
    // ran back; hiding back hands the next press to close; hiding both leaves it unconsumed.
    p.controls().ShowControls(true, false);
    EXPECT_TRUE(Back(p));
    p.controls().ShowControls(false, false);
    EXPECT_FALSE(Back(p));
    EXPECT_EQ(journal, (std::vector<std::string>{"back", "close"}));
}

TEST(BackAndClose, APopThatLeavesStatesRestoresTheDefaultCloseAction) {
    Panes p;
    int ownClose = 0;
    p.controls().Push([](BubbleNode2*) {});
    // Only this middle level brings its own close action and label. A third level is pushed and
    // popped so that the stack lands on this one again, by a pop and not by a push.
    p.controls().Push([](BubbleNode2*) {}, [&](BubbleNode2*) { ++ownClose; }, nullptr, std::string("Done"));
    EXPECT_EQ(p.controls().closeBubble->GetLabelText(), "Done");
    p.controls().Push([](BubbleNode2*) {});
    p.controls().Pop();
    ASSERT_TRUE(p.controls().closeBubble);
    p.controls().closeBubble->OnSelect(SupportedControls::Gaze);
    // The pop does not bring back what the uncovered level was pushed with: both the action and
    // the label "Done" have given way to the defaults.
    EXPECT_EQ(ownClose, 0) << "the default close action, not the level's own";
    EXPECT_NE(p.controls().closeBubble->GetLabelText(), "Done");
    // Three pushes need three pops. One was made above, so the second of these two empties the
    // stack.
    p.controls().Pop();
    p.controls().Pop();
    EXPECT_FALSE(p.controls().closeBubble) << "the pop that empties the stack removes the controls";
}

TEST(BackAndClose, CloseSitsBesideBackOrAloneAndPushCloseSwapsItsAction) {
    Panes p;
    auto anchorX = [](const Engine::Ref<BubbleNode2>& b) {
        return b->gameObject()->GetComponent<Engine::RectTransform>()->anchorMin().x;
    };
    // An empty action means no back bubble, so close stands alone. Its anchor is read after one
    // frame, not straight after Show.
    p.controls().Show(BackAndClose::SelectAction{});
    p.h.StepFrames(1);
    EXPECT_FLOAT_EQ(anchorX(p.controls().closeBubble), 0.6f) << "a frame after the first Show without back";
    int swapped = 0;
    p.controls().PushClose(Zorvik::LocalizedStrings::Menu_Exit, [&](BubbleNode2*) { ++swapped; });
    p.controls().closeBubble->OnSelect(SupportedControls::Gaze);
    EXPECT_EQ(swapped, 1);
    // PopClose undoes the swap: the next select runs the earlier close action, and the count stays
    // at 1.
    p.controls().PopClose();
    p.controls().closeBubble->OnSelect(SupportedControls::Gaze);
    EXPECT_EQ(swapped, 1);
    p.controls().RemoveControls();
    // After RemoveControls there is no close bubble whose action could be swapped, so PushClose
    // logs an error.
    p.controls().PushClose(Zorvik::LocalizedStrings::Menu_Exit, {});
    p.h.ExpectLogged("SystemMenu and BackAndClose in use", Engine::LogType::Error);
}

TEST(BackAndClose, ConfirmQuitAsksOnceOverADimmedBlankPane) {
    Panes p;
    int quits = 0;
    p.h.Build([&] {
        BackAndClose::SetQuitSink([&] { ++quits; });
        ZorvikTest::NotificationDriver::Add();
    });
    ZorvikTest::NotificationDriver::Resume();
    Engine::GameObject* menu = p.Pane("Menu");
    // The menu is the first pane on the stack, so the blank pane of the quit question makes two,
    // and the menu's own alpha can show the dimming.
    p.stack().Push(menu);
    p.h.StepSeconds(0.5);
    p.controls().ConfirmQuit();
    p.controls().ConfirmQuit();
    EXPECT_EQ(p.h.LogCount("####### Quit Notification requested"), 1) << "a second ask while shown does nothing";
    EXPECT_TRUE(BackAndClose::isShowingQuitOption());
    ASSERT_EQ(p.stack().GetObjectStack().size(), 2u);
    EXPECT_EQ(p.stack().GetObjectStack().back()->name(), "BlankUI");
    EXPECT_FLOAT_EQ(Panes::Group(menu)->alpha, 0.5f) << "the pane below is dimmed and blocked";
    EXPECT_FALSE(p.controls().closeBubble->scaler->gameObject()->activeSelf()) << "both controls hidden";
    p.h.StepFrames(2);
    // Answers are found by their label, so the test looks up the localised text and uses the
    // English word only if the lookup gives nothing.
    const auto no = Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Notifications_No).value_or("No");
    ASSERT_TRUE(ZorvikTest::NotificationDriver::Answer(no, [&] { p.h.StepFrames(1); }));
    EXPECT_FALSE(BackAndClose::isShowingQuitOption());
    EXPECT_EQ(p.stack().GetObjectStack().size(), 1u) << "no pops the blank pane";
    EXPECT_EQ(quits, 0);
    p.h.StepFrames(2);
    // Asking again after a "no" must open a new question, which works only because the answer
    // reset the showing state.
    p.controls().ConfirmQuit();
    const auto yes = Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Notifications_Yes).value_or("Yes");
    ASSERT_TRUE(ZorvikTest::NotificationDriver::Answer(yes, [&] { p.h.StepFrames(1); }));
    EXPECT_EQ(quits, 1) << "yes quits through start-up's shutdown";
    // The sink captures the local counter by reference, so it is emptied before that counter goes
    // out of scope.
    p.h.Build([] { BackAndClose::SetQuitSink({}); });
}

}  // namespace
