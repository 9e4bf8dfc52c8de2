// Titles, labels, icons, badges, pips and alpha of a bubble; the texts the
// bubble logs when something is missing or asked wrongly; the phone view's
// label fade.

#include <gtest/gtest.h>

#include <string>

#include "BubbleFixture.h"
#include "platform/engine/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/Bubble2.h"
#include "foundation/EventHandlers.h"
#include "xr/reality/ViewModeChanged.h"

namespace {

using BubbleTest::MakeSprite;
using BubbleTest::Menu;
using BubbleTest::View;
using Zorvik::BubbleNode2;
using GraphState = BubbleNode2::GraphState;

// The template's text is read straight from m_label before InitIsolated, which proves that there
// was something to empty. Without that check the empty label afterwards could come from a template
// that never had text.
TEST(BubbleDecorations, TheTemplatePlaceholderLabelIsEmptiedAtInitialisation) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    BubbleNode2* b = menu.Bubble("B");
    ASSERT_TRUE(b->m_label);
    EXPECT_EQ(b->m_label->text, "THE LABEL");
    EXPECT_TRUE(b->children.empty());
    EXPECT_TRUE(b->warts.empty());
    b->InitIsolated(Zorvik::BubbleType::Select, {});
    EXPECT_EQ(b->GetLabelText(), "");
    EXPECT_TRUE(b->gameObject()->activeSelf()) << "initialisation shows the bubble";
}

// Follows one child label through its states in order, each step starting from what the last one
// left, so moving a block changes what the later checks mean.
TEST(BubbleDecorations, LabelTextAlphaAndAlwaysVisible) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    BubbleNode2* centre = menu.Centre();
    BubbleNode2* child = menu.Child(centre, "C");
    ASSERT_TRUE(BubbleTest::Settle(h, menu.object));

    child->SetLabelText("Hello");
    child->SetLabelAlpha(0.5f);
    EXPECT_FLOAT_EQ(child->GetLabelAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(child->labelBG->color.a, 0.5f);
    EXPECT_TRUE(child->m_label->enabled());
    // Switching always-visible from true to false sets the alpha to 0, as seen further down. A
    // call that finds it false already must not do so, or it would wipe the 0.5.
    child->SetLabelAlwaysVisible(false);
    EXPECT_FLOAT_EQ(child->GetLabelAlpha(), 0.5f) << "false on false changes nothing";
    child->SetLabelAlwaysVisible(true);
    EXPECT_FLOAT_EQ(child->GetLabelAlpha(), 1);
    child->SetLabelAlpha(0.2f);
    EXPECT_FLOAT_EQ(child->GetLabelAlpha(), 1) << "always visible stays at 1";
    // The alpha falls to 0, not back to the 0.5 from before or the 0.2 that was refused, and at 0
    // the label component is switched off as well.
    child->SetLabelAlwaysVisible(false);
    EXPECT_FLOAT_EQ(child->GetLabelAlpha(), 0);
    EXPECT_FALSE(child->m_label->enabled());

    // Empty text marks the label as removed, and that mark outranks the alpha: even
    // SetLabelAlpha(1) does not bring it back.
    child->SetLabelText("");
    EXPECT_TRUE(child->removedLabel);
    EXPECT_FALSE(child->labelBG->enabled());
    child->SetLabelAlpha(1);
    EXPECT_FALSE(child->m_label->enabled()) << "a removed label stays hidden";
    // New text clears the mark but leaves a child's label hidden until its alpha is set again.
    child->SetLabelText("Back");
    EXPECT_FALSE(child->removedLabel);
    EXPECT_FALSE(child->m_label->enabled()) << "only a centre shows its label at once";
    child->SetLabelAlpha(1);
    EXPECT_TRUE(child->m_label->enabled());

    centre->SetLabelText("Middle");
    EXPECT_TRUE(centre->m_label->enabled());
    EXPECT_TRUE(centre->labelBG->enabled());

    // Empty text stays at alpha 0 even when always visible.
    BubbleNode2* quiet = menu.Bubble("Q");
    quiet->InitIsolated(Zorvik::BubbleType::Select, {});
    quiet->SetLabelAlwaysVisible(true);
    EXPECT_FLOAT_EQ(quiet->GetLabelAlpha(), 0);
}

TEST(BubbleDecorations, IconsBadgePipAndAlpha) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    BubbleNode2* b = menu.Bubble("B");
    b->InitIsolated(Zorvik::BubbleType::Select, {});
    b->SetIconBG(Engine::Color(0, 0, 1, 1));
    EXPECT_TRUE(b->bubble->cutout);
    EXPECT_EQ(b->iconBG->color, Engine::Color(0, 0, 1, 1));
    const auto picture = MakeSprite();
    // The picture overload resets the colour to white; otherwise the blue set above would tint the
    // sprite.
    b->SetIconBG(picture);
    EXPECT_EQ(b->iconBG->sprite, picture);
    EXPECT_EQ(b->iconBG->color, Engine::Color::white);
    // The vector is an inset from both corners: (4, 6) gives offsetMin (4, 6) and offsetMax (-4,
    // -6).
    b->SetIconBGCorners(Engine::Vector2(4, 6));
    EXPECT_EQ(b->iconBG->rectTransform()->offsetMin(), Engine::Vector2(4, 6));
    EXPECT_EQ(b->iconBG->rectTransform()->offsetMax(), Engine::Vector2(-4, -6));

    b->SetBadge(MakeSprite());
    EXPECT_TRUE(b->badge->enabled());
    b->SetBadge(nullptr);
    EXPECT_FALSE(b->badge->enabled());

    b->SetPip(Engine::Color(1, 0, 0, 1), "3");
    EXPECT_TRUE(b->pip->enabled());
    EXPECT_EQ(b->pipLabel->text, "3");
    b->ClearPip();
    EXPECT_FALSE(b->pip->enabled());

    b->SetAlpha(0.3f);
    EXPECT_FLOAT_EQ(b->canvasGroup->alpha, 0.3f);
    // Looks the image up by its path among what the menu shows, so renaming an object on that path
    // breaks the test. The alpha was set on the canvas group, and finding 0.3 here shows that it
    // reaches the image.
    const Engine::UiReadBackItem* image = menu.Shown().Find("BubbleNode (B)/Scaler/Bubble");
    ASSERT_TRUE(image);
    EXPECT_NEAR(image->alpha, 0.3f, 1e-6) << "the whole bubble fades";

    b->SetLabelIcon(MakeSprite());
    EXPECT_TRUE(b->labelIcon->enabled());
    b->DisableLabelIcon();
    EXPECT_FALSE(b->labelIcon->enabled());

    // The clone starts inactive under the same parent and at the same place, so it can stand in
    // for the original background once switched on.
    Engine::GameObject* clone = b->CloneLabelBG();
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->name(), b->labelBG->gameObject()->name() + " (ClonedLabelBG)");
    EXPECT_FALSE(clone->activeSelf());
    EXPECT_EQ(clone->transform()->parent(), b->labelBG->transform()->parent());
    EXPECT_EQ(clone->GetComponent<Engine::RectTransform>()->anchoredPosition(),
              b->labelBG->rectTransform()->anchoredPosition());

    // A wart template carries no pip: nothing happens.
    BubbleNode2* w = menu.Wart(b, 0);
    w->SetPip(Engine::Color(1, 0, 0, 1), "x");
    EXPECT_FALSE(w->pip);
}

// Parts are taken away from one bubble step by step, so the order matters: b has already lost its
// bubble, icon and title when the transition times are tried.
TEST(BubbleDecorations, MissingPartsAndWrongRequestsLogTheirTexts) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    BubbleNode2* b = menu.Bubble("ICONLESS");
    b->InitIsolated(Zorvik::BubbleType::Select, {});
    const std::string name = b->gameObject()->name();

    b->bubble = {};
    b->icon = {};
    // One call reports both missing parts; the first does not end the check for the second.
    b->SetIcon(MakeSprite());
    h.ExpectLogged("Null bubble on " + name, Engine::LogType::Error);
    h.ExpectLogged("Null icon on" + name, Engine::LogType::Error);
    b->m_title = {};
    b->SetTitleText("x");
    h.ExpectLogged("Someone deleted the title...", Engine::LogType::Warning);

    // The second and third times are equal, which is not ascending, so the whole call is refused.
    // The 0.75 proves it, since an accepted call would leave 0.25 there; transitionStartTimeMax
    // would read 0.25 either way.
    b->SetTransitionTimes(0, 0.25f, 0.25f, 1);
    h.ExpectLogged("Transition time range invalid. Arguments must always be ascending", Engine::LogType::Error);
    EXPECT_EQ(b->transitionStartTimeMax, 0.25f);
    EXPECT_EQ(b->transitionEndTimeMin, 0.75f) << "bounds unchanged";
    b->SetTransitionTimes(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(b->transitionEndTimeMin, 0.3f);

    BubbleNode2* manual = menu.Bubble("MANUAL");
    manual->InitManual(false);
    // DestroyNow has no handling for the Manual state, so it logs an error and leaves the state as
    // it was.
    manual->DestroyNow();
    h.ExpectLogged("Unhandled graphState: Manual", Engine::LogType::Error);
    EXPECT_EQ(manual->graphState.value(), GraphState::Manual) << "a manual bubble is never animated";

    b->DebugMe = true;
    h.StepFrames(1);
    h.ExpectLogged("BubbleNode2 state : graphState:Hidden (0s)  selectionState=InitialState (0s)");

    BubbleNode2* lost = menu.Bubble("LOST");
    // Initialisation would normally activate the bubble. Activating it by hand lets it run
    // uninitialised, and it then warns once a frame, three times for three frames.
    lost->gameObject()->SetActive(true);
    h.StepFrames(3);
    EXPECT_EQ(h.LogCount("BubbleNode2 '" + lost->gameObject()->name() + "' is not initialised", Engine::LogType::Warning),
              3);
    EXPECT_EQ(lost->graphState.value(), GraphState::Hidden) << "it never appears";
}

TEST(BubbleDecorations, InThePhoneViewAChildLabelFadesOutAndACentreKeepsIts) {
    ZorvikTest::RuntimeHarness h;
    Menu menu(View::Phone);
    BubbleNode2* centre = menu.Centre();
    BubbleNode2* child = menu.Child(centre, "C");
    centre->LayoutChildren(BubbleNode2::DEFAULT_CHILDREN_ANGLE_RANGE);
    ASSERT_TRUE(BubbleTest::Settle(h, menu.object));
    EXPECT_EQ(child->childOverlap, -40);
    centre->SetLabelText("Mid");
    centre->SetLabelAlpha(1);
    child->SetLabelText("Side");
    child->SetLabelAlpha(1);
    // Six frames at 1/60 s are 0.1 s, half of the 0.2 s fade, so 0.5 is left. One frame takes off
    // about 0.08, so the tolerance of 0.02 would show a fade that is a frame early or late.
    h.StepFrames(6);
    EXPECT_NEAR(child->GetLabelAlpha(), 0.5f, 0.02f) << "a full fade takes 0.2 s";
    // Thirteen frames in all make about 0.22 s, just past the end of the fade. The alpha must stop
    // at exactly 0, and the centre, set to 1 at the same moment, must not have moved.
    h.StepFrames(7);
    EXPECT_EQ(child->GetLabelAlpha(), 0);
    EXPECT_EQ(centre->GetLabelAlpha(), 1);
}

TEST(BubbleDecorations, AViewChangeRecomputesTheChildOverlap) {
    ZorvikTest::RuntimeHarness h;
    Menu menu(View::Stereo);
    BubbleNode2* b = menu.Bubble("B");
    b->InitIsolated(Zorvik::BubbleType::Select, {});
    EXPECT_EQ(b->childOverlap, 12);
    // The view is switched before the event goes out, so a bubble that looks at the view while
    // handling the event finds the phone. The overlap then goes from 12 to -40 without a new
    // initialisation.
    BubbleTest::SetView(View::Phone);
    Zorvik::ViewModeChanged change(Zorvik::ViewModeChanged::ViewMode::Mono);
    Zorvik::EventHandlers::Send(change);
    EXPECT_EQ(b->childOverlap, -40);
    // In the phone view a bubble can be given its own overlap, which replaces the -40 at once and
    // needs no further event.
    b->MagicWindowOverlap(-25);
    EXPECT_EQ(b->childOverlap, -25);
}

}  // namespace
