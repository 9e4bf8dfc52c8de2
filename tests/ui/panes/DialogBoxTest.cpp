// Dialogs from the app's template on the modal dialog layer: reports and
// their filter, time-outs, button layout, forced and silent closes, and the
// tasks that wait on them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PaneFixture.h"
#include "backend/Analytics.h"
#include "backend/IAnalyticsProvider.h"
#include "foundation/RectTransformExt.h"
#include "foundation/SceneObjectExt.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "net/sessions/SessionUI.h"
#include "ui/panes/Grid.h"
#include "ui/bubbles/BubbleNode2.h"

namespace {

using PaneTest::Panes;
using Zorvik::DialogBox;
using Zorvik::DialogBoxParams;
using B = Zorvik::DialogButtons;

// Keeps the buttons in the order they were reported, so that a wrong button, a missing call and a
// double call all show up in one comparison.
struct Record {
    std::vector<B> calls;
    // The callback holds a pointer to this record, so the record must stay where it is for as long
    // as the dialog may report.
    DialogBoxParams::ButtonAction Action() {
        return [this](B b) { calls.push_back(b); };
    }
};

TEST(DialogBoxParams, TheButtonSetNamesTheButtonsBehindItsElements) {
    struct Case {
        // Sets of two use the outer elements and leave the middle one empty; sets with one answer
        // use only the middle one.
        B set, left, middle, right;
    };
    // yesNoCancel is the only set to fill all three, and its no moves to the middle. A single
    // button such as decline is not a set, so it names no elements, just like none.
    const Case cases[] = {{B::yesNo, B::yes, B::none, B::no},          {B::yesNoCancel, B::yes, B::no, B::cancel},
                          {B::acceptDecline, B::accept, B::none, B::decline}, {B::next, B::none, B::next, B::none},
                          {B::skip, B::none, B::skip, B::none},        {B::continu, B::none, B::continu, B::none},
                          {B::OK, B::none, B::OK, B::none},            {B::quit, B::none, B::quit, B::none},
                          {B::none, B::none, B::none, B::none},        {B::decline, B::none, B::none, B::none}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Zorvik::DialogButtonName(c.set));
        const DialogBoxParams p = DialogBoxParams(std::string("?")).WithButtons(c.set);
        EXPECT_EQ(p.Button, c.set);
        EXPECT_EQ(p.m_leftButton, c.left);
        EXPECT_EQ(p.m_button, c.middle);
        EXPECT_EQ(p.m_rightButton, c.right);
        EXPECT_TRUE(p.Modal) << "modal unless told";
    }
}

TEST(DialogBox, ReportsFilterTheCallbackAndCloseTheDialog) {
    // One dialog for each case. The reported button and the callback are checked apart, because a
    // filter holds back the call but not the report.
    struct Case {
        const char* what;
        B set;
        // Without a value the callback is registered for every button.
        std::optional<B> filter;
        std::optional<B> press;  // none: the time-out reports
        // What the dialog stores as pressed. After a time-out this is the whole set, for example
        // yesNo, and not one of its buttons.
        B reported;
        std::vector<B> calls;
    };
    const Case cases[] = {
        {"yesNo filtered on yes, no pressed: closes silently", B::yesNo, B::yes, B::no, B::no, {}},
        {"yesNo filtered on yes, yes pressed", B::yesNo, B::yes, B::yes, B::yes, {B::yes}},
        {"yesNo filtered on yes times out as the set", B::yesNo, B::yes, std::nullopt, B::yesNo, {}},
        {"unfiltered OK", B::OK, std::nullopt, B::OK, B::OK, {B::OK}},
        {"acceptDecline, decline", B::acceptDecline, std::nullopt, B::decline, B::decline, {B::decline}},
        {"yesNoCancel, cancel", B::yesNoCancel, std::nullopt, B::cancel, B::cancel, {B::cancel}},
        {"a single button as the set has no buttons and times out as it", B::yes, std::nullopt, std::nullopt,
         B::yes, {B::yes}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Panes p;
        Record record;
        // A time of 0 means no time-out, so dialogs that are pressed can take as long as they
        // need; the others get 2 s.
        DialogBoxParams params = DialogBoxParams(std::string("Question")).WithButtons(c.set).WithTime(c.press ? 0 : 2);
        if (c.filter)
            params.WithButtonAction(*c.filter, record.Action());
        else
            params.WithButtonAction(record.Action());
        DialogBox* d = p.dialogs().Dialog(params);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isOpen());
        EXPECT_TRUE(p.stack().Contains(d->gameObject())) << "modal dialogs live on the pane stack";
        if (c.press) {
            p.h.StepSeconds(0.5);  // open
            ASSERT_TRUE(ZorvikTest::PressDialog(d, *c.press));
        } else {
            if (c.set == B::yes) {
                EXPECT_EQ(d->ButtonBubble(B::yes), nullptr) << "a single button shows none";
            }
            // The time-out of 2 s is enclosed from both sides: still open at 1.9 s, reported at
            // 2.1 s.
            p.h.StepSeconds(1.9);
            EXPECT_TRUE(d->isOpen()) << "not before its time";
            p.h.StepSeconds(0.2);
        }
        EXPECT_EQ(d->m_buttonPressed, c.reported);
        EXPECT_EQ(DialogBox::m_lastButtonPressed(), c.reported);
        EXPECT_FALSE(d->isOpen());
        EXPECT_FALSE(p.stack().Contains(d->gameObject()));
        // The yesNo that times out reports yesNo, which does not equal the filter yes, so no call
        // follows. The unfiltered single yes passes its own value on.
        EXPECT_EQ(record.calls, c.calls);
        // The dialog is closed but its object is still there, so the pointer is good for making a
        // reference. The 1.1 s step then passes the second after which the object goes.
        Engine::Ref<DialogBox> gone(d);
        p.h.StepSeconds(1.1);
        EXPECT_FALSE(gone) << "the object goes a second after the close";
    }
}

TEST(DialogBox, ReportsOnceAndAPressWhileCoveredIsDropped) {
    Panes p;
    Record record;
    DialogBox* d = p.dialogs().Dialog(DialogBoxParams(std::string("Q")).WithButtons(B::yesNo).WithButtonAction(record.Action()));
    p.h.StepFrames(30);
    Engine::GameObject* cover = p.Pane("Cover", true, 0.5f);
    p.stack().Push(cover);
    EXPECT_TRUE(Panes::Animator(d->gameObject())->disableUI());
    // The helper may or may not manage to send the press through the cover. Either is accepted
    // here, as long as no button is recorded.
    EXPECT_FALSE(ZorvikTest::PressDialog(d, B::yes) && d->m_buttonPressed != B::none);
    EXPECT_EQ(d->m_buttonPressed, B::none) << "a modal pane above takes the dialog's input";
    p.stack().Pop();
    // The bubble is fetched before the press that closes the dialog. It stays usable afterwards,
    // because the object lives on for a second.
    Zorvik::BubbleNode2* yes = d->ButtonBubble(B::yes);
    ASSERT_TRUE(ZorvikTest::PressDialog(d, B::yes));
    // Selects the bubble directly, past the helper, so that only the dialog's own memory of having
    // reported can stop a second call.
    yes->OnSelect(Zorvik::SupportedControls::Gaze);
    EXPECT_EQ(record.calls, std::vector<B>{B::yes});
    EXPECT_FALSE(p.stack().IsActive()) << "a second press pops nothing more";
}

// Keeps each event as one string of category, action and label, so that a test can search by
// prefix. A missing label becomes an empty last part.
struct HeardProvider : Zorvik::IAnalyticsProvider {
    std::vector<std::string> events;
    void LogScreen(const std::string&) override {}
    void LogEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label,
                  std::int64_t) override {
        events.push_back(category + "/" + action + "/" + label.value_or(""));
    }
    void Dispose() override {}
};

TEST(DialogBox, APressIsLoggedUnderItsAnalyticsNameAndATimeOutIsNoPress) {
    Panes p;
    auto provider = std::make_shared<HeardProvider>();
    Zorvik::Analytics::SetProvider(provider);
    // Gives each button the name it is logged under; the press on no below must appear as "Button
    // No".
    const std::vector<DialogBoxParams::ButtonAnalyticsOverride> names = {{B::yes, "Button Yes"}, {B::no, "Button No"}};
    DialogBox* d = p.dialogs().Dialog(DialogBoxParams(std::string("?")).WithButtons(B::yesNo).WithAnalyticsOverride(names));
    ASSERT_TRUE(ZorvikTest::PressDialog(d, B::no));
    // This dialog is left alone and runs out after 0.1 s, well within the step of 0.5 s. Its
    // override would show in the log if a time-out counted as a press.
    p.dialogs().Dialog(DialogBoxParams(std::string("?")).WithButtons(B::OK).WithTime(0.1f).WithAnalyticsOverride({{B::OK, "Timed"}}));
    p.h.StepSeconds(0.5);
    // rfind from position 0 matches only at the start, so this counts select events under whatever
    // name. One means that only the real press was logged.
    const auto selects = std::count_if(provider->events.begin(), provider->events.end(),
                                       [](const std::string& e) { return e.rfind("UI/SELECT/", 0) == 0; });
    EXPECT_EQ(selects, 1);
    EXPECT_NE(std::find(provider->events.begin(), provider->events.end(), "UI/SELECT/Button No"), provider->events.end());
    // The provider is set through a static call and would otherwise go on receiving events after
    // this test.
    Zorvik::Analytics::SetProvider(nullptr);
}

TEST(DialogBox, ForceCloseCallsBackWithOKWhateverTheFilter) {
    Panes p;
    Record record;
    DialogBox* d = p.dialogs().Tooltip(
        DialogBoxParams(std::string("Tip")).WithButtons(B::yesNo).WithButtonAction(B::yes, record.Action()));
    ASSERT_NE(d, nullptr);
    // The filter asks for yes and the dialog is a yesNo, yet the callback gets OK: a forced close
    // goes round the filter, and the pressed button stays none.
    d->ForceClose();
    EXPECT_EQ(record.calls, std::vector<B>{B::OK});
    EXPECT_EQ(d->m_buttonPressed, B::none) << "a forced close reports nothing";
    EXPECT_FALSE(d->isOpen());
    d->ForceClose();
    EXPECT_EQ(record.calls.size(), 1u) << "once";
}

TEST(DialogBox, ButtonsAreLaidOutByCountAndLabelWidth) {
    Panes p;
    // Short labels: the least width, 90; two at +-(45 + 10), three at +-(90 + 10).
    DialogBox* two = p.dialogs().Dialog(DialogBoxParams(std::string("Two")).WithButtons(B::yesNo));
    EXPECT_FLOAT_EQ(two->maxWidth, 90);
    // Two buttons lie half a width plus 10 from the centre: 90 / 2 + 10 = 55.
    EXPECT_FLOAT_EQ(two->ButtonBubble(B::yes)->GetPos().x, -55);
    EXPECT_FLOAT_EQ(two->ButtonBubble(B::no)->GetPos().x, 55);
    EXPECT_FLOAT_EQ(Zorvik::RectTransformExt::GetWidth(two->ButtonBubble(B::no)->scaler.get()), 90);
    // The two-button dialog does not use its middle element, which therefore gives the place where
    // the template puts it. The three-button layout must leave its middle button there.
    const float middleX = two->buttonMiddle->GetPos().x;
    DialogBox* three = p.dialogs().Dialog(DialogBoxParams(std::string("Three")).WithButtons(B::yesNoCancel));
    // With a button in the middle the outer ones need a full width plus 10: 90 + 10 = 100.
    EXPECT_FLOAT_EQ(three->ButtonBubble(B::yes)->GetPos().x, -100);
    EXPECT_FLOAT_EQ(three->ButtonBubble(B::no)->GetPos().x, middleX);
    EXPECT_FLOAT_EQ(three->ButtonBubble(B::cancel)->GetPos().x, 100);
    for (B b : {B::yes, B::no, B::cancel})
        EXPECT_EQ(three->ButtonBubble(b)->initialState, Zorvik::BubbleNode2::GraphState::Isolated)
            << "each becomes an isolated forward bubble";
    EXPECT_EQ(three->ButtonBubble(B::yes)->bubbleType, Zorvik::BubbleType::Forward);

    // A long label widens every button to its preferred width + 30.
    auto tmpl = Zorvik::NodeUI::GlobalTemplate("DialogBoxTemplate");
    // Goes round the dialog layer and clones the template directly, because the term for yes has
    // to be changed between cloning and initialising.
    Engine::GameObject* clone =
        Zorvik::SceneObjectExt::CloneTemplate(tmpl, p.dialogs().nodes->transform(), "dialog", false);
    DialogBox* wide = clone->GetComponent<DialogBox>();
    // Must come before InitAsDialog, which makes the label from this term and works out the button
    // width from the label.
    wide->yesEnum = "An answer with a long label";
    wide->InitAsDialog("Wide", B::yesNo, {}, true, B::none, std::nullopt);
    auto* label = wide->ButtonBubble(B::yes)->gameObject()->GetComponentInChildren<Engine::RichTextLabel>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "An answer with a long label") << "an untranslated term is its own label";
    const float w = label->preferredWidth() + 30;
    // Makes sure that the label really is wider than the least width; otherwise the checks below
    // would hold without testing the widening.
    ASSERT_GT(w, 90);
    EXPECT_FLOAT_EQ(wide->maxWidth, w);
    EXPECT_FLOAT_EQ(Zorvik::RectTransformExt::GetWidth(wide->ButtonBubble(B::no)->scaler.get()), w);
    // The same rule as for short labels, now with the wider button: the no button moves out too,
    // though its own label is short.
    EXPECT_FLOAT_EQ(wide->ButtonBubble(B::no)->GetPos().x, w / 2 + 10);

    // A picture yesNo puts its buttons at y 50 and shows no text.
    auto texture = std::make_shared<Engine::Texture2D>(8, 4);
    auto sprite = Engine::Sprite::Create(texture, Engine::Rect(0, 0, 8, 4), Engine::Vector2(0.5f, 0.5f), 100);
    // Passing a sprite instead of a string makes a picture dialog: the image is shown and the text
    // object is switched off.
    DialogBox* picture = p.dialogs().Dialog(DialogBoxParams(sprite).WithButtons(B::yesNo));
    EXPECT_FLOAT_EQ(picture->ButtonBubble(B::yes)->GetPos().y, 50);
    EXPECT_FLOAT_EQ(picture->ButtonBubble(B::no)->GetPos().y, 50);
    EXPECT_TRUE(picture->ButtonBubble(B::no)->OverridePosition);
    EXPECT_FALSE(picture->m_text->gameObject()->activeSelf());
    EXPECT_TRUE(picture->dialogImage->gameObject()->activeSelf());
    EXPECT_FALSE(picture->m_frame->enabled()) << "a picture dialog draws no frame";
}

TEST(DialogBox, TasksEndWhenTheDialogGoesWithoutAReport) {
    // Each way ends the dialog without a button press. What they share is checked after the
    // switch: the task ends, the answer is none and the callback stays silent.
    struct Case {
        const char* what;
        void (*close)(Panes&, DialogBox*);
    };
    const Case cases[] = {
        {"the back control", [](Panes& p, DialogBox*) {
             p.h.StepSeconds(0.6);  // past the back button's guard
             EXPECT_TRUE(p.controls().HandleOnBackButtonParam(Zorvik::SupportedControls::ScreenTouch));
         }},
        {"the system menu closing", [](Panes&, DialogBox*) { Zorvik::SystemMenu::Close(); }},
        {"Close from code", [](Panes&, DialogBox* d) { d->Close(); }},
        {"its object destroyed", [](Panes&, DialogBox* d) { Engine::Object::Destroy(d->gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Panes p;
        Record record;
        // The task is a coroutine and needs a component to run on. The host is an object of its
        // own, so it survives the end of the dialog.
        auto* host = Engine::GameObject::Create("Waiter")->AddComponent<Zorvik::BaseComponent>();
        auto task = host->StartCoroutine(
            p.dialogs().DialogTask(DialogBoxParams(std::string("Wait")).WithButtons(B::yesNo).WithButtonAction(record.Action())));
        // The dialog is opened by the running task, not by a call here, so a few frames pass
        // before it is looked up.
        p.h.StepFrames(2);
        DialogBox* d = ZorvikTest::LastDialog();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(task.IsRunning());
        c.close(p, d);
        // The task does not end inside the closing call; it gets three frames to notice that its
        // dialog has gone.
        p.h.StepFrames(3);
        EXPECT_FALSE(task.IsRunning()) << "the waiting task ends";
        // A waiter reads none here and can so tell a dialog that merely went from one that was
        // answered.
        EXPECT_EQ(DialogBox::m_lastButtonPressed(), B::none);
        EXPECT_TRUE(record.calls.empty());
        EXPECT_EQ(ZorvikTest::LastDialog(), nullptr);
    }
}

TEST(DialogBox, CloseTakesOnlyItsOwnPaneOffTheStack) {
    Panes p;
    DialogBox* d = p.dialogs().Dialog(DialogBoxParams(std::string("Under")).WithButtons(B::OK));
    Engine::GameObject* above = p.Pane("Above", true, 0.5f);
    p.stack().Push(above);
    ASSERT_EQ(p.stack().GetObjectStack().size(), 2u);
    // Taken with both panes on the stack, so that closing the lower dialog can be seen to remove
    // exactly one state.
    const std::size_t states = p.controls().depth();
    // The dialog lies under another pane, so a plain pop of the top would have taken the wrong
    // one. Close has to find its own entry.
    d->Close();
    ASSERT_EQ(p.stack().GetObjectStack().size(), 1u);
    EXPECT_EQ(p.stack().GetObjectStack().back().get(), above) << "the other screen's pane stays on top";
    EXPECT_EQ(p.controls().depth(), states - 1) << "with the dialog's back and close state gone";
    EXPECT_TRUE(Panes::Animator(above)->isOpen());
    // Popping what is left empties the pane stack and the control states together; neither may
    // keep an entry of the dialog closed out of turn.
    p.stack().Pop();
    EXPECT_FALSE(p.stack().IsActive());
    EXPECT_EQ(p.controls().depth(), 0u);
}

TEST(DialogBox, ModelessDialogsOpenWithTheirOwnAnimatorAndMinWidthSizesThePane) {
    Panes p;
    DialogBox* d = p.dialogs().Dialog(
        DialogBoxParams(std::string("Aside")).WithButtons(B::OK).WithModal(false).WithMinWidth(600, true));
    ASSERT_NE(d, nullptr);
    // Without the stack there is nobody to open and close the pane, so the dialog drives an
    // animator of its own, as the next checks show.
    EXPECT_FALSE(p.stack().IsActive()) << "a modeless dialog is not on the pane stack";
    ASSERT_TRUE(d->m_paneAnimator);
    EXPECT_TRUE(d->m_paneAnimator->isOpen());
    // A modeless dialog adds no back and close buttons, since its animator does not ask for them.
    EXPECT_FALSE(d->m_paneAnimator->m_autoBackCloseButtons);
    ASSERT_TRUE(d->positionInFrontOfAvatar);
    EXPECT_FLOAT_EQ(
        Zorvik::RectTransformExt::GetWidth(d->positionInFrontOfAvatar->gameObject()->GetComponent<Engine::RectTransform>()),
        600);
    p.h.StepFrames(30);
    ASSERT_TRUE(ZorvikTest::PressDialog(d, B::OK));
    // The press takes the same path as in a modal dialog, but ends in the dialog's own animator
    // instead of a pop.
    EXPECT_FALSE(d->m_paneAnimator->isOpen()) << "closed by its animator";
}

TEST(DialogBox, TheSessionsAskThroughTheModalLayerAndKeepTheAnswer) {
    Panes p;
    // The caller gets an answer object and not the dialog, so the dialog has to be found by its
    // text to be pressed.
    auto answer = Zorvik::SessionUI::Dialog(DialogBoxParams(std::string("Allow?")).WithButtons(B::yesNo));
    ASSERT_TRUE(answer);
    DialogBox* d = ZorvikTest::DialogWithText("Allow?");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(answer->closed());
    p.h.StepSeconds(0.5);
    ASSERT_TRUE(ZorvikTest::PressDialog(d, B::yes));
    EXPECT_TRUE(answer->closed());
    // Two seconds are more than the one second the closed dialog's object lives, so the answer
    // read next cannot come from the dialog itself.
    p.h.StepSeconds(2);
    EXPECT_EQ(answer->buttonPressed(), B::yes) << "kept after the dialog's object has gone";

    auto popped = Zorvik::SessionUI::Dialog(DialogBoxParams(std::string("Again?")).WithButtons(B::yesNo));
    ASSERT_TRUE(popped);
    // A pop closes the dialog without a press. The session must then see closed together with
    // none, and so has to check both.
    p.stack().Pop();
    EXPECT_TRUE(popped->closed()) << "a pop closes it without an answer";
    EXPECT_EQ(popped->buttonPressed(), B::none);

    // Without the pane stack the sessions get no dialog.
    Engine::Object::DestroyImmediate(p.stack().gameObject());
    // With the pane stack destroyed the result is empty, so callers must test it before using it.
    EXPECT_FALSE(Zorvik::SessionUI::Dialog(DialogBoxParams(std::string("Nobody?")).WithButtons(B::OK)));
}

TEST(DialogBox, TheRecordsPlacementAppliesToDialogsAndTooltipsAlike) {
    Panes p;
    // One set of parameters serves both dialogs, so what differs below comes from the kind of
    // dialog and not from the input.
    const auto params = DialogBoxParams(std::string("Placed"))
                            .WithButtons(B::OK)
                            .WithZOffset(3.2f)
                            .WithSizeAndPosition(Engine::Vector3(300, 200, 0), Engine::Vector3(5, 6, 7))
                            .WithVerticalLayoutSpacing(33);
    DialogBox* dialog = p.dialogs().Dialog(params);
    DialogBox* tooltip = p.dialogs().Tooltip(params);
    for (DialogBox* d : {dialog, tooltip}) {
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->positionInFrontOfAvatar);
        EXPECT_FLOAT_EQ(d->positionInFrontOfAvatar->controlZOffset, 3.2f);
        // The depth offset of 3.2 over 1.6 gives 2.0, so a pane placed twice as far away is drawn
        // twice as large.
        EXPECT_FLOAT_EQ(d->transform()->localScale().x, 2.0f) << "the pane scale is the depth over 1.6";
        EXPECT_EQ(d->transform()->localPosition(), Engine::Vector3(5, 6, 7));
        auto* text = d->m_text->gameObject()->GetComponent<Engine::RectTransform>();
        EXPECT_FLOAT_EQ(Zorvik::RectTransformExt::GetWidth(text), 300);
        EXPECT_FLOAT_EQ(Zorvik::RectTransformExt::GetHeight(text), 200);
        // The buttons hang below the text: 30 less half the text height, 30 - 200 / 2 = -70.
        EXPECT_EQ(d->buttonParent->transform()->localPosition(), Engine::Vector3(0, 30 - 100, -6));
        EXPECT_TRUE(d->isOpen()) << "a time of 0 starts no time-out";
    }
    EXPECT_FLOAT_EQ(dialog->verticalLayoutGroup->spacing, 33);
    // A tooltip may have no layout group at all. The value 10 then takes its place so that the
    // comparison still holds, since only 33 would be wrong.
    EXPECT_NE(tooltip->verticalLayoutGroup ? tooltip->verticalLayoutGroup->spacing : 10.0f, 33) << "tooltips keep theirs";
    EXPECT_EQ(tooltip->m_frame->sprite, tooltip->m_toolTipFrame);
    // Gives a time-out wrongly started by a time of 0 five seconds in which to show itself.
    p.h.StepSeconds(5);
    EXPECT_TRUE(dialog->isOpen());
}

}  // namespace
