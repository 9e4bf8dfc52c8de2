// The connections screen in one runtime with the app's pane stack, system
// menu and templates: the person views' force layout and lines on the frame
// clock, the pending pulse, names from peers as plain bounded labels, the
// bubble view's show rule and the screen's close.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "menus/SystemMenu.h"
#include "people/ConnectionScreenBubbleView.h"
#include "people/ConnectionScreenInterface.h"
#include "people/ConnectionScreenListEntry.h"
#include "people/ConnectionScreenListView.h"
#include "people/Friends.h"
#include "people/People.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/VRSlider.h"
#include "people/ConnectionScreenPersonViews.h"
#include "people/ConnectionScreenUI.h"
#include "people/PersonView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InvokeTimers.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ConnectionScreenGlobals.h"
#include "QuietScreenView.h"
#include "support/DialogAnswers.h"
#include "support/HostileNames.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/reality/ViewModeChanged.h"
#include "foundation/EventHandlers.h"

namespace {

using Zorvik::ConnectionScreenPersonViews;
using Zorvik::Person;
using Zorvik::PersonPtr;
using Zorvik::PersonSet;
using Zorvik::WhereSeen;

// A view that only answers what the person views ask.
struct FixedView : ZorvikTest::QuietScreenView {
    // Hands out the address of its own set, so a test can fill `pending` after the view was passed
    // to Enable. The view must outlive the person views that ask it.
    const PersonSet* pendingConnections() const override { return &pending; }
    PersonSet pending;
};

// Makes a person outside any model, with the id as the name. Tests find a person's view by this
// pointer, so they keep it.
PersonPtr MakePerson(const std::string& id, WhereSeen seen, bool online = true) {
    auto p = std::make_shared<Person>();
    p->accountID = id;
    p->name = id;
    p->m_whereSeen = seen;
    p->isOnline = online;
    return p;
}

float Length(const Engine::Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// SetUp prepares the globals and leaves the screen closed. A test then either drives a standalone
// person views component from MakeViews, or opens the real screen with Show or OpenList.
class ConnectionScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.Build([] {
            ZorvikTest::LendScreenGlobals();
            ZorvikTest::AddDialogHost();
        });
        h.StepFrames(2);
    }
    // A standalone person views component drawing for `view` in the system
    // menu's bubble factory, on the bubble view's map.
    ConnectionScreenPersonViews* MakeViews(FixedView& view) {
        ConnectionScreenPersonViews* views = nullptr;
        h.Build([&] {
            auto* obj = Engine::GameObject::Create("Views");
            obj->AddComponent<Engine::RectTransform>();
            views = obj->AddComponent<ConnectionScreenPersonViews>();
            // The three parents are made as children here and looked up by these names below, so
            // both places have to use the same names.
            for (const char* part : {"Bubbles", "BaseLines", "OverlayLines"})
                Engine::GameObject::Create(part, obj->transform())->AddComponent<Engine::RectTransform>();
        });
        views->m_bubbleParent = Engine::Ref<Engine::Transform>(views->transform()->Find("Bubbles"));
        views->m_baseLineParent = Engine::Ref<Engine::Transform>(views->transform()->Find("BaseLines"));
        views->m_overlayLineParent = Engine::Ref<Engine::Transform>(views->transform()->Find("OverlayLines"));
        // The map is 1100 by 300, which puts its middle at (550, 150), the place where the layout
        // test expects the user's own bubble.
        views->Enable(&view, 1100, 300, Engine::Vector2(-550, -60));
        // Needed before the first sync, which makes the bubbles. It comes from the system menu's
        // instance, so the globals from SetUp must already be up.
        views->nodeUI = Zorvik::SystemMenu::instance()->nodeUI;
        return views;
    }
    // Matches by pointer, not by id, and gives null for a person without a view. Several callers
    // dereference the result at once, so they ask only for people they have just synced.
    std::shared_ptr<Zorvik::PersonView> ViewOf(ConnectionScreenPersonViews* views, const PersonPtr& p) {
        for (const auto& v : views->currentViews)
            if (v->person == p) return v;
        return nullptr;
    }

    // The real screen opened, then its list view; its model holds `people`
    // (and the user) and the list shows the tab given.
    Zorvik::ConnectionScreenListView* OpenList(const std::vector<PersonPtr>& people) {
        Zorvik::ConnectionScreenUI::Show();
        h.StepFrames(2);
        Zorvik::ConnectionScreenUI::ShowListView();
        h.StepFrames(2);
        Zorvik::ConnectionScreenUI* root = Zorvik::ConnectionScreenUI::Open();
        auto* list = root && root->m_listView ? root->m_listView->GetComponent<Zorvik::ConnectionScreenListView>() : nullptr;
        if (!list || !list->people()) return nullptr;
        // Adding to the model does not re-sort what the list shows, so the Refresh after the loop
        // is what brings these people into it.
        for (const auto& p : people) list->people()->AddPerson(p->accountID, p);
        list->Refresh();
        return list;
    }
    static std::vector<std::string> Listed(const Zorvik::ConnectionScreenListView& list) {
        std::vector<std::string> ids;
        for (const auto& p : list.sortedPeople) ids.push_back(p->accountID);
        return ids;
    }

    ZorvikTest::RuntimeHarness h;
};

TEST_F(ConnectionScreenTest, BubblesSettleAtTheirGapsNeverOutrunTheSpeedLimitAndLinesFadeFrom80To120) {
    // Steps the views 40 s on the frame clock; the fastest move of anyone
    // but the user, in map units per second.
    auto settle = [&](ConnectionScreenPersonViews* views) {
        // Stays 0 if nothing moves, which would satisfy a speed limit by itself. The caller
        // therefore also checks a lower bound for the strangers.
        float fastest = 0;
        for (int frame = 0; frame < 60 * 40; ++frame) {
            // Positions are matched to views by index afterwards, which holds because nobody is
            // synced in or out while settling.
            std::vector<Engine::Vector2> before;
            for (const auto& v : views->currentViews) before.push_back(v->mapPosition);
            h.StepFrames(1);
            // The frame is stepped first and the views are updated by hand after it, so the move
            // and the time it is divided by belong to the same frame.
            views->UpdateConnectionsView();
            const float dt = static_cast<float>(Engine::Time::unscaledDeltaTime());
            for (std::size_t i = 0; i < before.size(); ++i)
                if (!views->currentViews[i]->person->isSelf())
                    fastest = std::max(fastest, Length(views->currentViews[i]->mapPosition - before[i]) / dt);
        }
        return fastest;
    };
    // Measures from edge to edge: the distance between the centres less both radii. Centres 190
    // apart with radii 50 and 40 leave a gap of 100.
    auto gapIn = [&](ConnectionScreenPersonViews* views, const PersonPtr& a, const PersonPtr& b) {
        auto va = ViewOf(views, a);
        auto vb = ViewOf(views, b);
        return Length(vb->mapPosition - va->mapPosition) - va->bubbleNode->GetRadius() - vb->bubbleNode->GetRadius();
    };

    // Two strangers placed nearly on top of each other, beside the user.
    FixedView strangersView;
    ConnectionScreenPersonViews* strangers = MakeViews(strangersView);
    auto me = MakePerson("SELF", WhereSeen::Self);
    auto ann = MakePerson("ANN", WhereSeen::RandomMatch);
    auto bob = MakePerson("BOB", WhereSeen::Suggested);
    strangers->SyncViewUpdateViews({me, ann, bob});
    // The two points are about 5.4 apart, since the offset is (5, 2). They overlap heavily but do
    // not coincide, so there is still a direction to push them in.
    ViewOf(strangers, ann)->mapPosition = Engine::Vector2(500, 150);
    ViewOf(strangers, bob)->mapPosition = Engine::Vector2(505, 152);
    const float strangersFastest = settle(strangers);
    // The limit is 100 map units per second, and the extra hundredth allows for float rounding in
    // the division by the frame's time.
    EXPECT_LE(strangersFastest, 100.01f);
    EXPECT_GT(strangersFastest, 50.0f) << "the strangers should have been pushed apart at speed";
    // Pushed apart until their edges are 100 apart; the centre pull leans a
    // little on a gap at rest (2 % of the distance to the middle), never more.
    EXPECT_GE(gapIn(strangers, ann, bob), 96);
    EXPECT_NEAR(gapIn(strangers, me, ann), 100, 4);
    EXPECT_NEAR(gapIn(strangers, me, bob), 100, 4);
    // None of the three has a session or a pending invitation, so there is nothing to connect.
    EXPECT_TRUE(strangers->m_connectingLines.empty());
    strangers->ClearViews();

    // A host and a member of one session, beside the user.
    FixedView view;
    ConnectionScreenPersonViews* views = MakeViews(view);
    const Zorvik::GuidData session{12, 34};
    auto self = MakePerson("SELF", WhereSeen::Self);
    auto host = MakePerson("HOST", WhereSeen::Friend);
    auto member = MakePerson("MEMBER", WhereSeen::Friend);
    for (const auto& p : {host, member}) p->sessionGUID = session;
    // The host flag shows in the size: further down the host's isolated radius is 50 and the
    // member's 40.
    host->isSessionHost = true;
    views->SyncViewUpdateViews({self, host, member});
    ASSERT_EQ(views->currentViews.size(), 3u);
    EXPECT_LE(settle(views), 100.01f);
    auto gap = [&](const PersonPtr& a, const PersonPtr& b) { return gapIn(views, a, b); };
    // Sharing a session brings two bubbles to 25 apart, against 100 for people with nothing in
    // common. The user is outside the session, so both must still keep well away from his bubble.
    EXPECT_NEAR(gap(host, member), 25, 3);
    EXPECT_GE(gap(self, host), 92);
    EXPECT_GE(gap(self, member), 92);
    EXPECT_NEAR(ViewOf(views, host)->bubbleNode->GetIsolatedRadius(), 50, 0.5);
    EXPECT_NEAR(ViewOf(views, member)->bubbleNode->GetIsolatedRadius(), 40, 0.5);
    const auto selfView = ViewOf(views, self);
    EXPECT_FLOAT_EQ(selfView->mapPosition.x, 550);
    EXPECT_FLOAT_EQ(selfView->mapPosition.y, 150);

    // One pair of lines, for the host and the member only, fully drawn.
    ASSERT_EQ(views->m_connectingLines.size(), 1u);
    // A copy of the map's entry, not a reference, because the entry is erased later in the test
    // while the line's object is still looked at.
    const auto line = views->m_connectingLines.begin()->second;
    ASSERT_TRUE(line.lineObj && line.thinLineObj);
    // The key is the two account ids joined. With one entry in the map, this shows that the user
    // is connected to neither of them.
    EXPECT_EQ(views->m_connectingLines.begin()->first, "HOSTMEMBER");
    // The edges rest about 25 apart, well under the 80 where fading begins, so both the line and
    // its thin partner are opaque.
    EXPECT_FLOAT_EQ(line.lineObj->GetComponent<Engine::Image>()->color.a, 1);
    EXPECT_FLOAT_EQ(line.thinLineObj->GetComponent<Engine::Image>()->color.a, 1);

    struct Fade {
        float gap, alpha;
    };
    // LineAlpha takes the distance between centres, so both radii are added to the gap. The values
    // follow a smooth step from 120 down to 80: with t = (120 - gap) / 40, alpha is t * t * (3 -
    // 2t). A gap of 90 gives t = 0.75 and 0.5625 * 1.5 = 0.84375, and gaps outside the range clamp
    // to 1 or 0.
    for (const Fade& f : std::vector<Fade>{{0, 1}, {80, 1}, {90, 0.84375f}, {100, 0.5f}, {110, 0.15625f}, {120, 0}, {200, 0}})
        EXPECT_NEAR(views->LineAlpha(f.gap + 40 + 50, 40, 50), f.alpha, 1e-5) << "edges " << f.gap << " apart";

    // The member leaves the session: the line goes in the next frame.
    member->sessionGUID.reset();
    h.StepFrames(1);
    views->UpdateConnectionsView();
    EXPECT_TRUE(views->m_connectingLines.empty());
    h.StepFrames(1);
    // The map forgets the line during the update, while its object is given one more frame to go.
    // The reference then reads as false.
    EXPECT_FALSE(line.lineObj);
}

TEST_F(ConnectionScreenTest, APendingLineStaysDarkTwoSecondsThenPulsesAtAboutPointNineFiveHertz) {
    FixedView view;
    ConnectionScreenPersonViews* views = MakeViews(view);
    auto self = MakePerson("A-SELF", WhereSeen::Self);
    auto invited = MakePerson("B-INVITED", WhereSeen::Friend);
    view.pending = {invited};
    views->SyncViewUpdateViews({self, invited});
    // The pulse is read through the class, not an instance, so it could carry over from other
    // views. Restarting it makes `t` below count from the start of the dark wait.
    views->ResetPulse();
    double t = 0;
    std::vector<double> peaks;
    float previous = 0, rising = 0;
    while (t < 8) {
        h.StepFrames(1);
        views->UpdateConnectionsView();
        t += Engine::Time::unscaledDeltaTime();
        const float pulse = ConnectionScreenPersonViews::pendingPulseMul();
        if (t < 2) {
            ASSERT_EQ(pulse, 0) << "at " << t << " s";
        }
        // A peak is a sample that rose to `previous` and then fell. It is noticed one frame late,
        // but that shifts every peak alike and leaves their spacing right. The first second of
        // pulsing is skipped.
        if (t > 3 && previous > pulse && rising > 0) peaks.push_back(t);
        // This has to come before `previous` is overwritten, or the difference would be 0 and no
        // peak would be found.
        rising = pulse - previous;
        previous = pulse;
        ASSERT_EQ(views->m_connectingLines.size(), 1u);
        const auto& line = views->m_connectingLines.begin()->second;
        EXPECT_TRUE(line.isPending);
        const auto a = ViewOf(views, self), b = ViewOf(views, invited);
        // The fade by distance applies to a pending line too, and the pulse scales it to at most
        // half. With a full alpha of 1 and a pulse of 0.8, the line is drawn at 0.4.
        const float full = views->LineAlpha(Length(b->mapPosition - a->mapPosition), a->bubbleNode->GetRadius(),
                                            b->bubbleNode->GetRadius());
        EXPECT_NEAR(line.lineObj->GetComponent<Engine::Image>()->color.a, full * pulse * 0.5f, 1e-4);
    }
    ASSERT_GE(peaks.size(), 3u);
    // The peaks enclose one period fewer than their number: four peaks over 3.14 s are three
    // periods, about 0.955 Hz. That is the frequency of a wave advancing 6 radians a second.
    const double hz = (peaks.size() - 1) / (peaks.back() - peaks.front());
    EXPECT_NEAR(hz, 6 / (2 * 3.14159265), 0.02);
}

TEST_F(ConnectionScreenTest, NamesFromPeersShowAsTypedInBoundedLabels) {
    FixedView view;
    ConnectionScreenPersonViews* views = MakeViews(view);
    std::vector<std::string> names = ZorvikTest::HostileNames();
    PersonSet people;
    std::vector<PersonPtr> order;
    // Each person gets a plain unique id and carries the difficult text in the name alone. `order`
    // remembers which person has which name, since the set need not keep the order of insertion.
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto p = MakePerson("ID" + std::to_string(i), WhereSeen::Friend);
        p->name = names[i];
        people.insert(p);
        order.push_back(p);
    }
    const std::string tail(5000, 'x');
    auto longName = MakePerson("LONG", WhereSeen::Friend);
    longName->name = "<color=red>" + tail;
    people.insert(longName);
    views->SyncViewUpdateViews(people);
    h.StepFrames(2);
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto v = ViewOf(views, order[i]);
        ASSERT_TRUE(v && v->bubbleNode) << names[i];
        EXPECT_TRUE(ZorvikTest::ShowsAsTyped(v->bubbleNode->label(), names[i])) << names[i];
    }
    auto v = ViewOf(views, longName);
    ASSERT_TRUE(v && v->bubbleNode);
    const std::string shown = v->bubbleNode->label()->ReadBackText();
    // The name is plain ASCII, so cutting by bytes is the same as cutting by characters. The tag
    // at its start counts towards the limit like any other text.
    const std::string kept = ("<color=red>" + tail).substr(0, Zorvik::PersonView::kMaxLabelCharacters);
    EXPECT_TRUE(ZorvikTest::ShowsAsTyped(v->bubbleNode->label(), kept));
    // The ellipsis comes on top of the limit, so a shortened label is one character longer than
    // kMaxLabelCharacters. The tag must read back as typed.
    EXPECT_EQ(shown, kept + "\u2026");
}

// The name labels of the shown bubbles follow a change of view: 0.7 on the
// phone, 0.5 back in the headset.
TEST_F(ConnectionScreenTest, NameLabelsAreRescaledWhenTheViewChanges) {
    FixedView view;
    ConnectionScreenPersonViews* views = MakeViews(view);
    PersonSet people;
    for (const char* id : {"ADA", "BEN"}) people.insert(MakePerson(id, WhereSeen::Friend));
    views->SyncViewUpdateViews(people);
    h.StepFrames(2);
    ASSERT_EQ(views->currentViews.size(), 2u);
    auto labelScales = [&] {
        std::vector<float> scales;
        // A bubble without a label background is left out, which makes the list shorter than the
        // two scales expected and so fails the comparison.
        for (const auto& v : views->currentViews)
            if (v->bubbleNode && v->bubbleNode->labelBG) scales.push_back(v->bubbleNode->labelBG->transform()->localScale().x);
        return scales;
    };
    using Mode = Zorvik::ViewModeChanged::ViewMode;
    const std::pair<Mode, float> steps[] = {{Mode::Mono, 0.7f}, {Mode::Stereo, 0.5f}, {Mode::Mono, 0.7f}};
    for (const auto& [mode, scale] : steps) {
        // The mode is copied under a new name because a structured binding can't be captured
        // directly before C++20.
        h.Build([m = mode] { Zorvik::EventHandlers::Send(Zorvik::ViewModeChanged(m)); });
        EXPECT_EQ(labelScales(), (std::vector<float>{scale, scale}));
    }
    // The last step left the phone's scale of 0.7. If the disabled view still listened, the stereo
    // event below would turn both labels to 0.5.
    h.Build([&] { views->SetEnabled(false); });
    h.Build([] { Zorvik::EventHandlers::Send(Zorvik::ViewModeChanged(Mode::Stereo)); });
    EXPECT_EQ(labelScales(), (std::vector<float>{0.7f, 0.7f})) << "a disabled view listens no more";
}

TEST_F(ConnectionScreenTest, TheBubbleViewShowsTheUserAndOnlineFriendsSuggestionsAndMatchesButNeverTheBlocked) {
    Zorvik::ConnectionScreenBubbleView* bubbles = nullptr;
    // The view sits on an inactive object and is asked its show rule directly, with no screen or
    // model behind it, so the filter has to be set by hand.
    h.Build([&] {
        auto* obj = Engine::GameObject::Create("Bubbles");
        obj->SetActive(false);
        bubbles = obj->AddComponent<Zorvik::ConnectionScreenBubbleView>();
    });
    bubbles->mCurrentFilter = Zorvik::ConnectionScreenBubbleView::kFilter;
    // Pins the filter's number, so a renumbered flag or a widened filter is noticed here before
    // the cases are read.
    ASSERT_EQ(static_cast<int>(bubbles->mCurrentFilter), 71);
    struct Case {
        const char* what;
        WhereSeen seen;
        bool online;
        bool shown;
    };
    // Three rules meet in the table: the user is shown even when offline, others have to be online
    // and seen in a way the filter includes, and the blocked flag overrules a flag that would
    // otherwise show the person.
    const std::vector<Case> cases = {
        {"the user, offline", WhereSeen::Self, false, true},
        {"an online friend", WhereSeen::Friend, true, true},
        {"an offline friend", WhereSeen::Friend, false, false},
        {"an online suggestion", WhereSeen::Suggested, true, true},
        {"an online random match", WhereSeen::RandomMatch, true, true},
        {"a blocked online friend", WhereSeen::Friend | WhereSeen::BlockedList, true, false},
        {"a blocked random match", WhereSeen::RandomMatch | WhereSeen::BlockedList, true, false},
        {"an online search result", WhereSeen::SearchResult, true, false},
        {"an online member of a watched session", WhereSeen::SeenInSession, true, false},
    };
    for (const Case& c : cases) EXPECT_EQ(bubbles->ShowPerson(*MakePerson("P", c.seen, c.online)), c.shown) << c.what;
}

TEST_F(ConnectionScreenTest, ClosingStaysActiveHalfASecondAndWhileTheViewUnloadsThenLeavesNothingRunning) {
    // Counted before the screen opens, as the baseline that closing must return to.
    const std::size_t timersBefore = Engine::Runtime::Get().Service<Engine::InvokeTimers>().count();
    Zorvik::ConnectionScreenUI::Show();
    ASSERT_TRUE(Zorvik::ConnectionScreenUI::IsActive());
    Zorvik::ConnectionScreenUI* root = Zorvik::ConnectionScreenUI::Open();
    ASSERT_TRUE(root && Zorvik::ConnectionScreenUI::nodeUI());
    // The reference turns false once the object is destroyed. The raw `root` pointer gives no such
    // sign, so it is not used after the close.
    Engine::Ref<Engine::GameObject> screen(root->gameObject());
    h.StepFrames(30);
    Zorvik::ConnectionScreenUI::Show();
    EXPECT_EQ(Zorvik::ConnectionScreenUI::Open(), root) << "a second Show opens no second screen";
    auto* view = root->m_bubblesView->GetComponent<Zorvik::ConnectionScreenBubbleView>();
    ASSERT_TRUE(view && view->people() && view->m_init);
    EXPECT_TRUE(view->randomSearchTask());
    // Shows that the open screen does run timers. Without this, the equal count at the end would
    // prove nothing.
    EXPECT_GT(Engine::Runtime::Get().Service<Engine::InvokeTimers>().count(), timersBefore);

    Zorvik::ConnectionScreenUI::CloseConnectionScreen();
    const double closedAt = Engine::Time::time();
    h.StepFrames(1);
    while (Zorvik::ConnectionScreenUI::IsActive()) {
        // Bounds the wait, so a close that does not finish fails the test instead of hanging it.
        ASSERT_LT(Engine::Time::time() - closedAt, 5.0);
        h.StepFrames(1);
    }
    const double activeFor = Engine::Time::time() - closedAt;
    EXPECT_GE(activeFor, 0.5);
    h.ExpectLogged("Unwatching all");
    h.StepFrames(2);
    EXPECT_FALSE(screen) << "the screen's object is gone";
    // An exact match with the baseline: a repeating call left behind by the closed screen would
    // show as one timer too many.
    EXPECT_EQ(Engine::Runtime::Get().Service<Engine::InvokeTimers>().count(), timersBefore);
}

TEST_F(ConnectionScreenTest, EachTabListsItsPeopleAndTheBlockedOnlyUnderBlocked) {
    Zorvik::Friends* friends = nullptr;
    h.Build([&] { friends = Engine::GameObject::Create("Friends")->AddComponent<Zorvik::Friends>(); });
    h.StepFrames(1);
    auto fay = MakePerson("FAY", WhereSeen::Friend);
    fay->name = "Fay";
    auto abe = MakePerson("ABE", WhereSeen::Friend, false);
    abe->name = "Abe";
    // Carries the friend and the blocked flag together, as SUG does with suggested, to check that
    // being blocked takes a person off the tab they would otherwise be on.
    auto bea = MakePerson("BEA", WhereSeen::Friend | WhereSeen::BlockedList);
    bea->name = "Bea";
    auto req = MakePerson("REQ", WhereSeen::PendingFriend);
    auto ign = MakePerson("IGN", WhereSeen::PendingFriend);
    auto ignMail = MakePerson("IGNMAIL", WhereSeen::PendingFriend | WhereSeen::OutstandingMail);
    auto sug = MakePerson("SUG", WhereSeen::Suggested | WhereSeen::BlockedList);
    friends->SetState("IGN", Zorvik::FriendState::IGNORED);
    friends->SetState("IGNMAIL", Zorvik::FriendState::IGNORED);
    Zorvik::ConnectionScreenListView* list = OpenList({fay, abe, bea, req, ign, ignMail, sug});
    ASSERT_TRUE(list);
    using Tab = Zorvik::ConnectionScreenListView::SelectedTab;
    EXPECT_EQ(list->selectedTab, Tab::Friends);
    EXPECT_EQ(Listed(*list), (std::vector<std::string>{"ABE", "FAY"})) << "by name, an offline friend too";
    struct Case {
        WhereSeen filter;
        Tab tab;
        std::vector<std::string> listed;
    };
    // IGN and IGNMAIL are both ignored, but the second also has outstanding mail and so stays
    // under Pending, while IGN is listed nowhere. SUG is the one suggested person and is blocked,
    // which leaves Suggested empty.
    const std::vector<Case> cases = {
        {WhereSeen::PendingFriend | WhereSeen::OutstandingMail, Tab::Pending, {"IGNMAIL", "REQ"}},
        {WhereSeen::BlockedList, Tab::Blocked, {"BEA", "SUG"}},
        {WhereSeen::Suggested, Tab::Suggested, {}},
        {WhereSeen::Friend, Tab::Friends, {"ABE", "FAY"}},
    };
    for (const Case& c : cases) {
        list->SetNewView(c.filter, c.tab, {});
        EXPECT_EQ(Listed(*list), c.listed) << static_cast<int>(c.tab);
    }
    // The tab already shown: nothing is re-sorted.
    auto late = MakePerson("AAA", WhereSeen::Friend);
    // By name this friend would come first, so a list still starting with ABE shows that choosing
    // the current tab again did not sort anew.
    list->people()->AddPerson(late->accountID, late);
    list->SetNewView(WhereSeen::Friend, Tab::Friends, {});
    EXPECT_EQ(Listed(*list), (std::vector<std::string>{"ABE", "FAY"}));
}

TEST_F(ConnectionScreenTest, FortyPeopleKeepSixRowsAndAReleaseGlidesToTheLastRowInHalfASecond) {
    std::vector<PersonPtr> people;
    for (int i = 0; i < 40; ++i) {
        // Counting from 100 keeps every number at three digits, so sorting by name gives the order
        // of creation and `people.back()` is the last row, index 39.
        auto p = MakePerson("F" + std::to_string(100 + i), WhereSeen::Friend);
        p->name = "Friend " + std::to_string(100 + i);
        people.push_back(p);
    }
    Zorvik::ConnectionScreenListView* list = OpenList(people);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->sortedPeople.size(), 40u);
    EXPECT_EQ(Engine::Object::FindObjectsOfType<Zorvik::ConnectionScreenListEntry>(true).size(), 6u);
    Zorvik::VRSlider* slider = list->m_slider.get();
    ASSERT_TRUE(slider);

    // A value that is not a number changes nothing.
    list->SetScrollPosCallback(slider, 50, false);
    const float scroll = list->m_scrollPosition, prev = list->m_prevScrollVal, dir = list->m_scrollDir;
    // Passed as a release, which would normally start a glide. The equality checks below would
    // also catch a stored NaN, because NaN is not equal to itself.
    list->SetScrollPosCallback(slider, std::nanf(""), true);
    EXPECT_EQ(list->m_scrollPosition, scroll);
    EXPECT_EQ(list->m_prevScrollVal, prev);
    EXPECT_EQ(list->m_scrollDir, dir);
    EXPECT_FALSE(list->m_scrollToFinal);

    // Dragged down between the last two rows and let go.
    list->SetScrollPosCallback(slider, 97, false);
    list->SetScrollPosCallback(slider, 97, true);
    const double releasedAt = Engine::Time::time();
    ASSERT_TRUE(h.RunUntil([&] { return !list->m_scrollToFinal; }, 40));
    // The glide may take half a second, and the small addition absorbs rounding in the clock's
    // sum.
    EXPECT_LE(Engine::Time::time() - releasedAt, 0.5 + 1e-6);
    // Three readings of the same end: 3900 is 100 for each of the 39 rows above the last, the
    // selected index is 39, and the slider stands at the end of its range.
    EXPECT_FLOAT_EQ(list->m_prevScrollVal, 3900);
    EXPECT_EQ(list->m_selected, 39);
    EXPECT_NEAR(slider->value, 100, 1e-3);
    // Six rows still; the last person is drawn in a row and selected.
    EXPECT_EQ(Engine::Object::FindObjectsOfType<Zorvik::ConnectionScreenListEntry>(true).size(), 6u);
    // Counted because the checks inside the loop would pass unnoticed if no row held the last
    // person. More than one would mean that a reused row kept an old person.
    int drawnLast = 0;
    for (const auto& row : list->m_entries)
        if (row && row->m_person == people.back()) {
            ++drawnLast;
            // One more frame lets the row take up its selection before its state is read.
            h.StepFrames(1);
            EXPECT_TRUE(row->m_selected);
            EXPECT_FLOAT_EQ(row->m_currentLerp, 1);
        }
    EXPECT_EQ(drawnLast, 1);
}

}  // namespace
