// The notification stack on the test clock: display times and the slide
// forward, the visible three, where questions and immediate ones go, the
// pause, the monotonic clock, answers by selecting the response bubbles,
// held-back ones, and the layers below the UI that show notices through it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "foundation/LocalString.h"
#include "library/PostUpload.h"
#include "net/sessions/SessionUI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/input/InputDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"
#include "support/NotificationDriver.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/NotificationPool.h"
#include "ui/panes/Notifications.h"
#include "xr/head/Head.h"

using ZorvikTest::NotificationDriver;
using namespace Zorvik;

namespace {

// One runtime with its notification stack. Capturing starts before the scene is built, so that
// messages from the building are kept too, and a frame runs before the stack is resumed.
struct Stack {
    ZorvikTest::RuntimeHarness h;
    // The stack starts out paused; with resume false a test gets it in that state.
    Stack(bool resume = true) {
        h.Log().SetCapture(true);
        h.Build([] { NotificationDriver::Add(); });
        h.StepFrames(1);
        if (resume) NotificationDriver::Resume();
    }
    Notifications& n() { return *Notifications::instance(); }
    // The time-out is always set explicitly here, 3 seconds unless the test asks for another.
    Notification* Show(const std::string& text, float timeout_s = 3) {
        return n().Show(NotificationParams(text).WithTimeout(timeout_s));
    }
    // Asks a question with two answers, each adding a word to said. The responders keep the
    // pointer, so the vector has to live as long as the question can be answered; null means that
    // nobody is listening. No time-out is given, so the default applies.
    Notification* Ask(const std::string& text, std::vector<std::string>* said = nullptr) {
        return n().Show(NotificationParams(text)
                            .WithResponse1Text(std::string("Yes"))
                            .WithResponse2Text(std::string("No"))
                            .WithResponder1([said] { if (said) said->push_back("yes"); })
                            .WithResponder2([said] { if (said) said->push_back("no"); }));
    }
    // Frame time until the front changes from `text`.
    double SecondsAtFront(const std::string& text) {
        const double start = Engine::Time::realtimeSinceStartup();
        // An empty stack also ends the wait, and it has to be tested first because front() must
        // not be called on an empty vector. The limit keeps a front that never leaves from hanging
        // the test.
        h.RunUntil([&] { return NotificationDriver::Stack().empty() || NotificationDriver::Stack().front() != text; },
                   2000);
        return Engine::Time::realtimeSinceStartup() - start;
    }
    // A notification without a canvas counts as not shown.
    static bool CanvasOn(Notification* x) { return x->canvas && x->canvas->enabled(); }
};

TEST(Notifications, ThreeInARowEachShowForThreeSecondsAndTheNextStartsAfterAHalfSecondSlide) {
    Stack s;
    s.Show("one");
    s.Show("two");
    s.Show("three");
    EXPECT_EQ(NotificationDriver::Stack(), (std::vector<std::string>{"one", "two", "three"}));
    const double one = s.SecondsAtFront("one");
    const double two = s.SecondsAtFront("two");
    const double three = s.SecondsAtFront("three");
    EXPECT_NEAR(one, 3.0, 0.05);
    // Measured from the moment the entry becomes the front, so the half second of sliding forward
    // comes on top of the three of display. The first entry has nothing to slide past and takes
    // 3.0.
    EXPECT_NEAR(two, 3.5, 0.05);
    EXPECT_NEAR(three, 3.5, 0.05);
    EXPECT_TRUE(NotificationDriver::Stack().empty());
    s.h.ExpectLoggedInOrder({"Notification: one ", "Notification: two ", "Notification: three "});
}

TEST(Notifications, AFourthWaitsHiddenUntilItReachesPositionTwo) {
    Stack s;
    std::vector<Notification*> shown;
    for (const char* t : {"a", "b", "c", "d"}) shown.push_back(s.Show(t));
    s.h.StepFrames(1);
    EXPECT_TRUE(Stack::CanvasOn(shown[0]) && Stack::CanvasOn(shown[1]) && Stack::CanvasOn(shown[2]));
    // Positions count from 0: "d" is at 3, just behind the visible three.
    EXPECT_FALSE(Stack::CanvasOn(shown[3]));
    // Each entry hangs under the one before it.
    EXPECT_EQ(shown[3]->transform()->parent(), shown[2]->transform());
    s.SecondsAtFront("a");
    EXPECT_EQ(NotificationDriver::Stack(), (std::vector<std::string>{"b", "c", "d"}));
    // With "a" gone, "d" has moved from position 3 to 2, and its canvas is on as soon as the front
    // changes.
    EXPECT_TRUE(Stack::CanvasOn(shown[3]));
    // When the front leaves, its successor is hung directly under the stack's own transform;
    // otherwise "b", and the rest of the chain with it, would still depend on the object that was
    // removed.
    EXPECT_EQ(shown[1]->transform()->parent(), s.n().transform());
}

TEST(Notifications, QuestionsGoAheadOfPlainMessagesAndBehindUnansweredOnes) {
    struct Case {
        const char* name;
        std::vector<std::string> before;  // "?" marks a question
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"behind two plain ones", {"p1", "p2"}, {"Q", "p1", "p2"}},
        {"behind one question", {"?q1", "p1"}, {"q1", "Q", "p1"}},
        {"only questions", {"?q1", "?q2"}, {"q1", "q2", "Q"}},
        {"empty stack", {}, {"Q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stack s;
        for (const std::string& b : c.before) {
            if (b[0] == '?')
                s.Ask(b.substr(1));
            else
                s.Show(b);
        }
        // Always asked last, so its place comes from the rule and not from the order of arrival:
        // after "?q1" and "p1" it goes behind q1, which is still unanswered, and ahead of p1.
        s.Ask("Q");
        EXPECT_EQ(NotificationDriver::Stack(), c.expected);
    }
}

TEST(Notifications, StartsPausedAndAnImmediateOneBreaksThroughAtTheFront) {
    Stack s(false);
    EXPECT_TRUE(s.n().NotificationsPaused());
    Notification* held = s.Show("held");
    // While paused, Show still returns an object, but it is inactive and not yet part of the
    // stack.
    EXPECT_FALSE(held->gameObject()->activeSelf());
    EXPECT_TRUE(NotificationDriver::Stack().empty());
    Notification* now = s.n().Show(NotificationParams("now").WithImmediate(true).WithTimeout(0));
    s.h.StepFrames(2);
    EXPECT_EQ(NotificationDriver::Stack(), (std::vector<std::string>{"now"}));
    EXPECT_TRUE(now->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Stack::CanvasOn(now)) << "an immediate front is shown through the pause";
    // Scale is what hides the stack during a pause, so an immediate front needs the full scale as
    // well as an enabled canvas.
    EXPECT_FLOAT_EQ(now->transform()->localScale().x, 1.0f);
    // Time-out 0 and immediate: it stays until cancelled.
    s.h.StepSeconds(10);
    EXPECT_EQ(NotificationDriver::Stack().front(), "now");
    // Cancelling works during the pause too, and it does not let the held message in; that waits
    // for Pause(false).
    s.n().Cancel(now);
    EXPECT_TRUE(NotificationDriver::Stack().empty());
    // The held one comes on resume.
    s.n().Pause(false);
    EXPECT_EQ(NotificationDriver::Stack(), (std::vector<std::string>{"held"}));
}

TEST(Notifications, APausedFrontIsHiddenAndResumingKeepsItsRemainingTime) {
    Stack s;
    Notification* f = s.Show("front");
    s.h.StepSeconds(1);
    s.n().Pause(true);
    s.h.StepFrames(1);
    EXPECT_FLOAT_EQ(f->transform()->localScale().x, 0.0f) << "the whole stack hides while paused";
    // Ten times the whole time-out passes, and none of it counts against the front.
    s.h.StepSeconds(30);
    EXPECT_EQ(NotificationDriver::Stack().front(), "front");
    s.n().Pause(false);
    // A second resume changes nothing.
    s.n().Pause(false);
    // One of the three seconds was used before the pause, so two remain. A second resume that
    // restarted the timer would give 3.
    EXPECT_NEAR(s.SecondsAtFront("front"), 2.0, 0.05);
}

TEST(Notifications, AnHourOfWallClockChangesNoTimeOut) {
    // Both directions matter: with a time-out taken from the wall clock, an hour forward would end
    // the display at once and an hour back would stretch it by an hour.
    for (int hours : {1, -1}) {
        SCOPED_TRACE(hours);
        Stack s;
        s.Show("steady");
        s.h.StepSeconds(1);
        auto& time = s.h.runtime().Service<Engine::TimeState>();
        time.SetWallClock(time.UtcNow() + std::chrono::hours(hours));
        // One second was already shown before the clock was moved, so two are left.
        EXPECT_NEAR(s.SecondsAtFront("steady"), 2.0, 0.05);
    }
}

TEST(Notifications, AHeldBackOneCancelledBeforeResumeGoesBackToThePoolAndTheOthersComeInOrder) {
    Stack s(false);
    s.Show("first");
    Notification* gone = s.Show("gone");
    s.Show("third");
    s.n().Cancel(gone);
    NotificationPool* pool = s.n().m_pool.get();
    ASSERT_NE(pool, nullptr);
    // Compared by address: the very object that was handed out has to be in the free list, not
    // just some free one.
    EXPECT_TRUE(std::any_of(pool->m_free_list.begin(), pool->m_free_list.end(),
                            [&](const Engine::Ref<Notification>& r) { return r.get() == gone; }));
    s.n().Pause(false);
    EXPECT_EQ(NotificationDriver::Stack(), (std::vector<std::string>{"first", "third"}));
    // Having been held back must not turn a message into an immediate one, which would let it
    // break through the next pause.
    for (const auto& entry : s.n().notificationStack) EXPECT_FALSE(entry->immediate);
}

TEST(Notifications, SelectingAResponseBubbleRunsItsCallbackOnceAndRemovesTheNotification) {
    for (const char* answer : {"Yes", "No"}) {
        SCOPED_TRACE(answer);
        Stack s;
        std::vector<std::string> said;
        s.Ask("Join us?", &said);
        // Both answers are on offer before one is chosen, in the order in which they were given.
        EXPECT_EQ(NotificationDriver::Responses(), (std::vector<std::string>{"Yes", "No"}));
        EXPECT_EQ(s.n().front()->response1->GetIsolatedPos().x, -30.5f);
        EXPECT_EQ(s.n().front()->response2->GetIsolatedPos().x, 30.0f);
        // Answer is given a way to run frames, because selecting a bubble takes some; it reports
        // whether the answer could be chosen.
        ASSERT_TRUE(NotificationDriver::Answer(answer, [&] { s.h.StepFrames(1); }));
        s.h.StepFrames(2);
        // answer is a plain character pointer, so one side is made a std::string to compare the
        // text and not the addresses.
        EXPECT_EQ(said, (std::vector<std::string>{answer == std::string("Yes") ? "yes" : "no"}));
        EXPECT_TRUE(NotificationDriver::Stack().empty());
        // Another second gives a repeated callback the chance to show itself before the count is
        // checked.
        s.h.StepSeconds(1);
        EXPECT_EQ(said.size(), 1u);
    }
}

// In the phone view the panel lies on the screen: a finger selects a
// response where the bubble shows, and nowhere else.
TEST(Notifications, InThePhoneViewTheResponsesAreTappedWhereTheyShowOnTheScreen) {
    Stack s;
    // The panels lay themselves out for the view once the head is there.
    s.h.Build([] { Engine::GameObject::Create("Head")->AddComponent<Zorvik::Head>(); });
    std::vector<std::string> said;
    Notification* n = s.Ask("Join us?", &said);
    s.h.StepFrames(30);
    ASSERT_TRUE(n->canvas);
    // The taps below rely on this mode: in an overlay canvas world positions are screen pixels,
    // which is why the conversion further down takes no camera.
    ASSERT_EQ(n->canvas->renderMode, Engine::RenderMode::ScreenSpaceOverlay);
    Engine::InputDevice& device = Engine::InputDevice::Instance();
    // Presses up to eight times, one frame down and three up, and stops once an answer has come
    // in, so that a hit is not followed by another press. Finger, mouse position and "Fire1" are
    // set together to make one press.
    const auto tap = [&](const Engine::Vector2& at) {
        for (int i = 0; i < 8 && said.empty(); ++i) {
            device.TouchDown(0, at);
            device.SetMousePosition({at.x, at.y, 0});
            device.SetButton("Fire1", true);
            s.h.StepFrames(1);
            device.TouchUp(0);
            device.SetButton("Fire1", false);
            s.h.StepFrames(3);
        }
    };
    // Off the panel (a screen corner) nothing is chosen.
    tap(Engine::Vector2(5, 5));
    EXPECT_TRUE(said.empty());
    const Engine::Vector3 at = Engine::RectTransformUtility::WorldToScreenPoint(nullptr, n->response2->transform()->position());
    // A bubble outside the screen's width could not be tapped, and the failure would then look
    // like one of input.
    ASSERT_GT(at.x, 0);
    ASSERT_LT(at.x, static_cast<float>(Engine::Screen::width()));
    tap(Engine::Vector2(at.x, at.y));
    // The second bubble was aimed at, so "no" shows that the position decides and not merely that
    // a tap arrived.
    EXPECT_EQ(said, (std::vector<std::string>{"no"}));
}

TEST(Notifications, OneResponseShowsOneBubbleAtTheCentre) {
    Stack s;
    bool ok = false;
    Notification* n = s.n().Show(NotificationParams("Done").WithResponse1Text(std::string("OK")).WithResponder1([&] { ok = true; }));
    s.h.StepFrames(1);
    EXPECT_TRUE(n->response1->gameObject()->activeSelf());
    // The unused second bubble is switched off, and the first moves from its place at the left,
    // -30.5, to the middle.
    EXPECT_FALSE(n->response2->gameObject()->activeSelf());
    EXPECT_EQ(n->response1->GetIsolatedPos().x, 0.0f);
    ASSERT_TRUE(NotificationDriver::Answer("OK", [&] { s.h.StepFrames(1); }));
    EXPECT_TRUE(ok);
}

TEST(Notifications, AnUnansweredQuestionTimesOutWithoutACallback) {
    Stack s;
    std::vector<std::string> said;
    s.Ask("Anyone?", &said);
    // Three seconds from the end of the bubbles' appearance: until then they are not yet unfocused.
    const double shown = s.SecondsAtFront("Anyone?");
    // More than three seconds shows that the time does not start with Show; the upper bound leaves
    // 0.6 s for the bubbles to appear.
    EXPECT_GT(shown, 3.0);
    EXPECT_LT(shown, 3.6);
    EXPECT_TRUE(said.empty());
}

TEST(Notifications, TheLayersBelowReachTheStackAndTheirTicketsEndWithTheShowing) {
    Stack s;
    // The ticket stands for this one showing, not for the object that displays it, which goes back
    // to the pool and is used again.
    const NotificationTicket t = SessionUI::Show(std::string("from the sessions"));
    EXPECT_TRUE(SessionUI::IsShowing(t));
    PostUpload::ShowNotification("Notifications_Uploaded_Orbiq");
    // The second text is looked up by the same key, so the test holds whatever the wording is;
    // value() throws if the key has no text.
    EXPECT_EQ(NotificationDriver::Stack(),
              (std::vector<std::string>{"from the sessions", LocalString::Get("Notifications_Uploaded_Orbiq").value()}));
    s.h.RunUntil([] { return NotificationDriver::Stack().empty(); }, 1200);
    s.h.StepSeconds(1);
    EXPECT_FALSE(SessionUI::IsShowing(t));
    // The pooled object is taken again: the old ticket must not cancel the new showing.
    Notification* reused = nullptr;
    // The pool decides which object comes next, so messages are shown until the one the old ticket
    // points to turns up again. The address is the same then, and the ticket has to tell the two
    // showings apart by something else.
    for (int i = 0; i < 8 && !reused; ++i) {
        Notification* n = s.Show("again " + std::to_string(i));
        if (n == t.m_notification.rawPointer()) reused = n;
    }
    ASSERT_NE(reused, nullptr);
    const auto before = NotificationDriver::Stack();
    // Both calls go through the ended ticket. If it still had power over the object, the cancel
    // would take the new message off the stack.
    SessionUI::Cancel(t);
    SessionUI::SetHeight(t, 999);
    EXPECT_EQ(NotificationDriver::Stack(), before);
}

}  // namespace

namespace {

TEST(Notifications, OneAskedForBeforeTheSystemMenuExistsIsHeldAndShownOnResume) {
    // A bare harness instead of Stack, whose constructor would already add the pool's objects that
    // must not exist yet.
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    // The pre-boot places the stack; the system menu, and with it the pool's objects, come with boot.
    h.Build([] {
        // Kept across scene changes, so the message held before boot is still there when the rest
        // has been built.
        Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/Notifications")));
    });
    // There is no object to hand out yet, so the result is null although the message is kept; a
    // caller must not take null for a lost message.
    EXPECT_EQ(Notifications::instance()->Show(std::string("database reset")), nullptr);
    h.Build([] { NotificationDriver::Add(); });
    // The arrival of the pool is not enough: the stack is still paused and lets the message in
    // only on resume.
    EXPECT_TRUE(NotificationDriver::Stack().empty());
    NotificationDriver::Resume();
    EXPECT_EQ(NotificationDriver::Stack(), (std::vector<std::string>{"database reset"}));
    // Once in all: holding the message back and showing it later must not log it twice.
    EXPECT_EQ(h.LogCount("Notification: database reset "), 1);
    h.ExpectNoErrors();
}

}  // namespace
