// The message box: which answer bubbles each button set shows, where, and
// which answer each records; its contents; and the one answer state of a
// runtime, released however the box goes.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "platform/engine/Object.h"
#include "platform/ui/RichTextLabel.h"
#include "support/BoxAnswers.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "ui/panes/VRBox.h"

namespace {

using Zorvik::BubbleNode2;
using Zorvik::BubbleType;
using Zorvik::DialogButtons;
using Zorvik::VRBox;

// The name of the clip that marks a box's contraction, compared with the names in the list of
// sounds played.
std::string Contract() { return Zorvik::UISFX::instance()->bubbleContract.audio->name(); }

TEST(VRBox, EachButtonSetShowsItsBubblesWhereTheyBelongAndRecordsItsAnswer) {
    WidgetTest::Widgets w;
    // The bubble that is pressed and the answer that is recorded are separate fields because they
    // can differ: skip, continu and quit are all recorded as next, so a waiter cannot tell them
    // apart.
    struct Answer {
        DialogButtons bubble;
        BubbleType type;
        Engine::Vector2 pos;
        Engine::Vector2 size;
        DialogButtons recorded;
        // True only for the no of yesNoCancel; the other answers must close the box without this
        // sound.
        bool contractSound;
    };
    struct Case {
        // The set the box is created with. An empty list of answers, as for acceptDecline, means
        // that the set shows no bubbles at all.
        DialogButtons set;
        std::vector<Answer> answers;
    };
    using B = DialogButtons;
    const Engine::Vector2 normal(90, 50), wide(105, 50);
    const std::vector<Case> cases{
        {B::next, {{B::next, BubbleType::Forward, {0, -20}, normal, B::next, false}}},
        {B::yesNo,
         {{B::no, BubbleType::Select, {60, -20}, normal, B::no, false},
          {B::yes, BubbleType::Select, {-60, -20}, normal, B::yes, false}}},
        {B::yesNoCancel,
         {{B::no, BubbleType::Select, {0, -20}, normal, B::no, true},
          {B::yes, BubbleType::Select, {-120, -20}, normal, B::yes, false},
          {B::cancel, BubbleType::Select, {120, -20}, normal, B::cancel, false}}},
        {B::skip, {{B::skip, BubbleType::Forward, {0, -20}, normal, B::next, false}}},
        {B::continu, {{B::continu, BubbleType::Forward, {0, -20}, wide, B::next, false}}},
        {B::OK, {{B::OK, BubbleType::Select, {0, -30}, normal, B::OK, false}}},
        {B::quit, {{B::quit, BubbleType::Forward, {0, -20}, normal, B::next, false}}},
        {B::acceptDecline, {}},
    };
    // The bubbles a box can be asked for. Going through all of them also proves that those outside
    // the set stay hidden.
    const std::vector<B> all{B::next, B::skip, B::no, B::yes, B::cancel, B::OK, B::continu, B::quit};
    for (const Case& c : cases) {
        // An answer closes its box, so each one gets a newly created box and the layout of the
        // whole set is checked again.
        for (const Answer& a : c.answers) {
            SCOPED_TRACE(std::string(Zorvik::DialogButtonName(c.set)) + " answered " + Zorvik::DialogButtonName(a.bubble));
            VRBox* box = w.ui().CreateBox("Question", {10, 20}, {400, 200}, c.set, -1, false);
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(VRBox::waitingForButton());
            // From the second box on, an earlier answer has already been recorded, so this also
            // shows that creating a box clears it.
            EXPECT_EQ(VRBox::buttonPressed(), B::none);
            EXPECT_EQ(box->transform()->parent(), w.ui().overlayLines->transform());
            EXPECT_EQ(box->box()->bubbleType, BubbleType::Note);
            EXPECT_EQ(box->box()->isolatedPosition, Engine::Vector2(10, 20));
            EXPECT_EQ(box->box()->isolatedSize, Engine::Vector2(400, 200));
            // Exactly one widget: the box of the round before has taken itself off the list.
            ASSERT_EQ(w.ui().widgets.size(), 1u);
            for (B b : all) {
                bool shown = false;
                for (const Answer& other : c.answers) shown = shown || other.bubble == b;
                EXPECT_EQ(box->AnswerBubble(b)->gameObject()->activeSelf(), shown) << Zorvik::DialogButtonName(b);
            }
            for (const Answer& other : c.answers) {
                BubbleNode2* bubble = box->AnswerBubble(other.bubble);
                EXPECT_EQ(bubble->bubbleType, other.type);
                EXPECT_EQ(bubble->isolatedPosition, other.pos);
                EXPECT_EQ(bubble->isolatedSize, other.size);
            }
            // The list of sounds only grows, so its length before the press marks where this
            // press's own sounds begin.
            const auto before = ZorvikTest::UISoundsPlayed().size();
            ASSERT_TRUE(ZorvikTest::PressBox(box, a.bubble));
            EXPECT_FALSE(VRBox::waitingForButton());
            EXPECT_EQ(VRBox::buttonPressed(), a.recorded);
            EXPECT_TRUE(w.ui().widgets.empty());
            const auto played = ZorvikTest::UISoundsPlayed();
            EXPECT_EQ(std::count(played.begin() + static_cast<long>(before), played.end(), Contract()),
                      a.contractSound ? 1 : 0);
            // The press ends the wait and empties the widget list at once, but the object itself
            // lives until the next frame. That is why the reference can still be made here.
            Engine::Ref<VRBox> gone(box);
            w.h.StepFrames(1);
            EXPECT_FALSE(gone);
        }
        // With no bubble to press, the loop above did nothing for this set. The box is checked
        // here and ended through its destroy step instead.
        if (c.answers.empty()) {
            VRBox* box = w.ui().CreateBox("Question", {0, 0}, {400, 200}, c.set, -1, false);
            for (B b : all) EXPECT_FALSE(box->AnswerBubble(b)->gameObject()->activeSelf());
            box->OnBecomeDestroyed();
            w.h.StepFrames(1);
        }
    }
}

TEST(VRBox, ShowsItsPlainTextOneContentOrNothingAndPlacesItselfWhenAsked) {
    WidgetTest::Widgets w;
    // An index of -1 asks for the plain text, other values for one of the box's contents. Index 9
    // is past the last content and shows nothing, not even the text.
    struct Case {
        int index;
        bool textShown;
        int contentShown;  // -1: none
    };
    for (const Case c : {Case{-1, true, -1}, Case{2, false, 2}, Case{0, false, 0}, Case{9, false, -1}}) {
        SCOPED_TRACE(c.index);
        // Even indexes place the box themselves. -1 % 2 is -1 in C++, not 0, so the plain-text
        // case counts as odd, and both settings are covered.
        const bool placesItself = c.index % 2 == 0;
        VRBox* box = w.ui().CreateBox("Contents", {0, 0}, {500, 325}, DialogButtons::OK, c.index, placesItself);
        ASSERT_TRUE(box->positionInFrontOfAvatar);
        EXPECT_EQ(box->positionInFrontOfAvatar->enabled(), placesItself);
        EXPECT_EQ(box->defaultText()->gameObject()->activeSelf(), c.textShown);
        for (int i = 0; i < static_cast<int>(box->objects.size()); ++i)
            EXPECT_EQ(box->objects[i]->activeSelf(), i == c.contentShown) << i;
        if (c.contentShown >= 0) {
            EXPECT_EQ(box->activeContents.get(), box->objects[c.contentShown].get());
            EXPECT_EQ(box->activeContentsText->gameObject(), box->objects[c.contentShown].get());
        } else {
            EXPECT_FALSE(box->activeContents);
        }
        // SetText always leads back to plain text: whichever content was shown, or none, it is
        // switched off and the index returns to -1.
        box->SetText("Plain words");
        EXPECT_EQ(box->enabledContentIndex, -1);
        EXPECT_TRUE(box->defaultText()->gameObject()->activeSelf());
        EXPECT_EQ(box->defaultText()->text, "Plain words");
        for (const auto& content : box->objects) EXPECT_FALSE(content->activeSelf());
        // Answers the box so that the next round starts without an open one.
        ASSERT_TRUE(ZorvikTest::PressBox(box, DialogButtons::OK));
        w.h.StepFrames(1);
    }
}

TEST(VRBox, AnUnansweredBoxReleasesItsWaiterWithNoAnswerHoweverItGoes) {
    WidgetTest::Widgets w;
    // An earlier answer must not pass for the answer of a later box.
    VRBox* first = w.ui().CreateBox("First", {0, 0}, {400, 200}, DialogButtons::yesNo, -1, false);
    ASSERT_TRUE(ZorvikTest::PressBox(first, DialogButtons::yes));
    w.h.StepFrames(1);
    // The answer outlives its box, which makes it a stale value that the boxes below must not
    // report.
    ASSERT_EQ(VRBox::buttonPressed(), DialogButtons::yes);

    struct Case {
        const char* how;
        // A plain function pointer, so the lambdas below capture nothing and get the fixture and
        // the box as arguments.
        void (*end)(WidgetTest::Widgets&, VRBox*);
    };
    const Case cases[] = {
        {"its menu clears its graph", [](WidgetTest::Widgets& w, VRBox*) { w.ui().DestroyGraph(); }},
        {"its own destroy step", [](WidgetTest::Widgets&, VRBox* b) { b->OnBecomeDestroyed(); }},
        {"its object is destroyed",
         [](WidgetTest::Widgets&, VRBox* b) { Engine::Object::Destroy(b->gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        VRBox* box = w.ui().CreateBox("Second", {0, 0}, {400, 200}, DialogButtons::yesNo, -1, false);
        int destroyedCalls = 0;
        // A marker that is not null and is never dereferenced. Starting from nullptr, the check
        // below could not tell a callback given null from one that was not called.
        BubbleNode2* calledWith = reinterpret_cast<BubbleNode2*>(1);
        box->SetActionOnDestroyed([&](BubbleNode2* b) {
            ++destroyedCalls;
            calledWith = b;
        });
        ASSERT_TRUE(VRBox::waitingForButton());
        c.end(w, box);
        // The object's end is dealt with by the next frame, so the answer state and the lists are
        // read after it.
        w.h.StepFrames(1);
        EXPECT_FALSE(VRBox::waitingForButton());
        EXPECT_EQ(VRBox::buttonPressed(), DialogButtons::none);
        EXPECT_TRUE(ZorvikTest::OpenBoxes().empty());
        EXPECT_TRUE(w.ui().widgets.empty());
        // The callback is checked only for the two ways that run the box's destroy step. It is
        // called once, with null because no bubble was pressed.
        if (std::string(c.how) != "its object is destroyed") {
            EXPECT_EQ(destroyedCalls, 1);
            EXPECT_EQ(calledWith, nullptr);
        }
    }
}

TEST(VRBox, AnswersAreKeptPerRuntime) {
    WidgetTest::Widgets a;
    VRBox* box = a.ui().CreateBox("Here", {0, 0}, {400, 200}, DialogButtons::OK, -1, false);
    ASSERT_NE(box, nullptr);
    // The second harness becomes the current runtime, so the static questions below are answered
    // from its state, although the first box is still open.
    ZorvikTest::RuntimeHarness other;
    EXPECT_FALSE(VRBox::waitingForButton()) << "another runtime has no box open";
    // Makes the first runtime current again for as long as the scope object lives; its open box is
    // then seen once more.
    auto scope = a.h.Enter();
    EXPECT_TRUE(VRBox::waitingForButton());
}

}  // namespace
