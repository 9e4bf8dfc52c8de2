// The developer toggle between head-gesture and head-twist selection: its
// button swaps which one is on, and the panel's first text says which.

#include <gtest/gtest.h>

#include <string>

#include "avatar/live/HeadGestures.h"
#include "avatar/live/SwitchGestures.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"
#include "support/RuntimeHarness.h"
#include "ui/input/TwistSelect.h"

namespace {

TEST(SwitchGestures, TheButtonSwapsTheSelectorThatIsOnAndTheFirstTextSaysWhich) {
    struct Case {
        bool headOn, twistOn;
        const char* before;
        bool headAfter, twistAfter;
        const char* after;
    };
    // The text reports the state found, while the button acts on it. With both on, the first press
    // leaves only twist on, and the label therefore does not change.
    const Case cases[] = {
        {true, false, "head", false, true, "twist"},
        {false, true, "twist", true, false, "head"},
        // Neither on: the button does nothing.
        {false, false, "Switch Update", false, false, "Switch Update"},
        // Both on: the text set last (twist) stays; the button turns head off.
        {true, true, "twist", false, true, "twist"},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.before) + " then " + c.after;
        ZorvikTest::RuntimeHarness h;
        Zorvik::HeadGestures* head = nullptr;
        Zorvik::TwistSelect* twist = nullptr;
        Zorvik::SwitchGestures* toggle = nullptr;
        Engine::Text* first = nullptr;
        Engine::Text* second = nullptr;
        // All objects are made in one Build call, and the selectors are switched before the first
        // frame, so the toggle's first update already sees the state of the case.
        h.Build([&] {
            head = Engine::GameObject::Create("HeadGestures")->AddComponent<Zorvik::HeadGestures>();
            twist = Engine::GameObject::Create("GazeInput")->AddComponent<Zorvik::TwistSelect>();
            Engine::GameObject* panel = Engine::GameObject::Create("Panel");
            toggle = panel->AddComponent<Zorvik::SwitchGestures>();
            // Created before the other label, which makes it the first text under the panel and
            // the one the toggle writes to.
            first = Engine::GameObject::Create("Label", panel->transform())->AddComponent<Engine::Text>();
            second = Engine::GameObject::Create("Other", panel->transform())->AddComponent<Engine::Text>();
        });
        head->SetEnabled(c.headOn);
        twist->SetEnabled(c.twistOn);
        second->text = "untouched";
        h.StepFrames(1);
        EXPECT_EQ(first->text, c.before) << label;
        toggle->onSwitch();
        EXPECT_EQ(head->enabled(), c.headAfter) << label;
        EXPECT_EQ(twist->enabled(), c.twistAfter) << label;
        // The selectors change during the press itself, but the label is checked only after
        // another frame has run.
        h.StepFrames(1);
        EXPECT_EQ(first->text, c.after) << label;
        EXPECT_EQ(second->text, "untouched") << label;
    }
}

TEST(SwitchGestures, WithoutATwistSelectorTheButtonOnlyTurnsHeadGesturesOff) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::HeadGestures* head = nullptr;
    Zorvik::SwitchGestures* toggle = nullptr;
    Engine::Text* text = nullptr;
    // No TwistSelect is created here, so the toggle has to cope with finding only one of the two
    // selectors.
    h.Build([&] {
        head = Engine::GameObject::Create("HeadGestures")->AddComponent<Zorvik::HeadGestures>();
        Engine::GameObject* panel = Engine::GameObject::Create("Panel");
        toggle = panel->AddComponent<Zorvik::SwitchGestures>();
        text = Engine::GameObject::Create("Label", panel->transform())->AddComponent<Engine::Text>();
    });
    h.StepFrames(1);
    EXPECT_EQ(text->text, "head");
    toggle->onSwitch();
    EXPECT_FALSE(head->enabled());
    h.StepFrames(1);
    // With neither selector on, the label goes back to the same neutral text as in the case above
    // where both start off.
    EXPECT_EQ(text->text, "Switch Update");
    // And nothing turns it back on.
    toggle->onSwitch();
    EXPECT_FALSE(head->enabled());
}

}  // namespace
