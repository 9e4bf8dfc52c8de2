// Closing the keyboard: each way closes it once, runs the right callback
// and takes only the keyboard's own pane and back-button case with it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/DialogBoxParams.h"
#include "foundation/SupportedControls.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/KeyboardFixture.h"

namespace {

using KeyboardTest::World;

// The platform back button, once the controls take presses again.
void BackButton(World& w) {
    w.h.StepSeconds(0.6);
    w.controls().HandleOnBackButtonParam(Zorvik::SupportedControls::Headset);
    // One more frame lets whatever the press started run before the caller checks.
    w.h.StepFrames(1);
}

// Each row closes a fresh keyboard holding "abc" in its own World. The last two numbers are the
// expected counts of enter and back callbacks, so HideKeyboard, with 0 and 0, must close without
// running either.
TEST(FlatKeyboardClose, EachWayClosesOnceWithItsCallback) {
    struct Case {
        const char* what;
        std::function<void(World&)> close;
        int entered, backs;
    };
    const Case cases[] = {
        {"the enter key", [](World& w) { w.Type("Enter"); }, 1, 0},
        {"the back key", [](World& w) { w.Type("Back"); }, 0, 1},
        {"Close", [](World& w) { Zorvik::FlatKeyboard::Close(); w.h.StepFrames(1); }, 0, 1},
        {"the platform back button", BackButton, 0, 1},
        {"HideKeyboard", [](World& w) { World::K()->HideKeyboard(); w.h.StepFrames(1); }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        // Read before the keyboard opens, so the comparison after closing shows that every state
        // it pushed on the controls was popped again.
        const std::size_t depth = w.controls().depth();
        auto* k = w.Show("Name:", "abc");
        // The Ref turns false once the object is destroyed, which k, a plain pointer, could not
        // tell.
        Engine::Ref<Engine::GameObject> obj(k->gameObject());
        EXPECT_TRUE(Zorvik::FlatKeyboard::IsActive());
        EXPECT_TRUE(w.stack().Contains(obj.get()));
        EXPECT_EQ(w.controls().BackButtonSpecialCases.size(), 1u);
        c.close(w);
        EXPECT_FALSE(Zorvik::FlatKeyboard::IsActive());
        EXPECT_EQ(static_cast<int>(w.entered.size()), c.entered);
        // Rows that expect no enter leave the vector empty, and reading element 0 would then be
        // out of bounds.
        if (c.entered) {
            EXPECT_EQ(w.entered[0], "abc");
        }
        EXPECT_EQ(w.backs, c.backs);
        EXPECT_FALSE(w.stack().Contains(obj.get()));
        EXPECT_TRUE(w.stack().GetObjectStack().empty());
        EXPECT_EQ(w.controls().depth(), depth);
        EXPECT_TRUE(w.controls().BackButtonSpecialCases.empty());
        // Nothing more happens: the closed keyboard is gone and a second close does nothing.
        w.h.StepFrames(2);
        EXPECT_FALSE(obj);
        Zorvik::FlatKeyboard::Close();
        // With the special case gone, this press must not reach the closed keyboard, so both
        // counts stay as they were.
        BackButton(w);
        EXPECT_EQ(static_cast<int>(w.entered.size()), c.entered);
        EXPECT_EQ(w.backs, c.backs);
    }
}

// The dialog sits above the keyboard on the stack, so closing must take the keyboard out from
// underneath. A plain pop would remove the dialog instead.
TEST(FlatKeyboardClose, ADialogPushedWhileTypingStaysOpen) {
    struct Case {
        const char* what;
        std::function<void(World&)> close;
    };
    const Case cases[] = {
        {"HideKeyboard", [](World&) { World::K()->HideKeyboard(); }},
        {"Close", [](World&) { Zorvik::FlatKeyboard::Close(); }},
        {"enter", [](World&) { World::K()->OnKeyEnter(); }},
        {"the platform back button", BackButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        const std::size_t depth = w.controls().depth();
        auto* k = w.Show("Name:", "abc");
        Engine::Ref<Engine::GameObject> keyboard(k->gameObject());
        Zorvik::DialogBox* d = Zorvik::DialogBox::ui()->Dialog(Zorvik::DialogBoxParams(std::string("Sure?")));
        ASSERT_NE(d, nullptr);
        w.h.StepSeconds(0.5);
        // Both panes have to be on the stack first, or the test would not show a removal from
        // below the top.
        ASSERT_EQ(w.stack().GetObjectStack().size(), 2u);
        c.close(w);
        // Three of the closers here step no frames themselves, so these two let the keyboard
        // object be destroyed for each row.
        w.h.StepFrames(2);
        EXPECT_FALSE(keyboard);
        ASSERT_EQ(w.stack().GetObjectStack().size(), 1u);
        // A size of 1 would also fit a stack that kept the wrong pane, so the survivor is checked
        // by identity.
        EXPECT_EQ(w.stack().GetObjectStack().back().get(), d->gameObject());
        EXPECT_TRUE(d->isOpen());
        EXPECT_TRUE(d->gameObject()->activeInHierarchy());
        // The stack stays consistent: the dialog's pop brings the controls back to where they were.
        w.stack().Pop();
        EXPECT_TRUE(w.stack().GetObjectStack().empty());
        // The depth dates from before both panes, so it matches only if the keyboard and the
        // dialog have each given back what they pushed.
        EXPECT_EQ(w.controls().depth(), depth);
    }
}

TEST(FlatKeyboardClose, EnterKeepsTheKeyboardOpenWhenTheCallerSaysSo) {
    World w;
    auto* k = w.Show("Name:", "abc");
    // Cleared after Show, which is early enough because the flag matters when enter is pressed.
    // The enter callback still runs once.
    k->m_hideOnEnter = false;
    w.Type("Enter");
    ASSERT_EQ(w.entered.size(), 1u);
    EXPECT_TRUE(Zorvik::FlatKeyboard::IsActive());
    w.h.ExpectLoggedInOrder({"OnKeyEnter", "KeyboardEnterPressed..."});
}

}  // namespace
