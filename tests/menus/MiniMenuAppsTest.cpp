// The gesture and seat wheel between signed-in apps on a relay on loopback
// and the backend stand-in: Ada hosts "Hall" (four seats), Bea and Cal join.
// Each app carries the system menu, the camera rig with its interaction
// controller, the avatar catalogue and the mini menu as boot makes it.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarRezFx.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/SupportedControls.h"
#include "menus/MiniMenu.h"
#include "menus/MiniMenuSeatInteraction.h"
#include "menus/SelectionWheel.h"
#include "menus/SystemMenu.h"
#include "menus/WheelGlobals.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "people/Friends.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/input/InputDevice.h"
#include "standin/StandInPeople.h"
#include "net/transport/NetMultiMessageStream.h"
#include "support/BareRelaySocket.h"
#include "menus/FourSeatHall.h"
#include "support/SessionApp.h"
#include "support/StockLook.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/UIStack.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;

namespace {

using ZorvikTest::kFourSeatHall;

// Gives an empty string for an id that LocalString has no text for. The tests call it inside an
// app's Do, so the text is the one that app's runtime would show.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// Three signed-in apps, made in SetUp and reached through pa, pb and pc. Engine state is read and
// changed inside an app's Do, while waits go through Run, which polls a condition until it holds
// or its limit runs out.
class MiniMenuAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // Gives the account its own stock look, stored as Base64 of the look's text, and marks the
    // three onboarding steps as completed in the profile.
    SessionApp& Add(const char* name, int look) {
        SessionAppOptions o;
        const std::string text = ZorvikTest::StockLook(look);
        o.profile = {{"avatar2Spec", Engine::Base64::Encode(std::span<const std::uint8_t>(
                                         reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))},
                     {"completed", {{"onboarding", true}, {"onboard_avatar", true}, {"avatar_2", true}}}};
        // The catalogue and the shipped wheel globals are in place before MiniMenu::Create makes
        // the menu. The instantiated objects are marked DontDestroyOnLoad because Hall is loaded
        // later, and a scene load would otherwise take them away.
        o.build = [] {
            auto* db = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase"));
            Engine::Object::DontDestroyOnLoad(db);
            WheelTest::InstallShippedGlobals();
            // The system menu with its dialog layer is the loopback app's own.
            for (const char* t : {"System/UISFX", "ZorvikGoogleVR"})
                Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(t)));
            MiniMenu::Create();
        };
        SessionApp& m = AddApp(name, std::move(o));
        // The scene is written into each app's own resources, the guests' included, because a
        // guest's library loads too: Join waits for it to finish.
        m.Resources().Write("scenes/Hall.json", kFourSeatHall);
        return m;
    }
    // Load merely starts the work, so the helper polls until the library is idle. The ASSERT
    // leaves this helper alone, which is why ThreeInHall wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    void Host(SessionApp& host) {
        host.Do([&] {
            EXPECT_TRUE(host.library->Load("Hall"));
            return 0;
        });
        ASSERT_TRUE(Run([&] { return host.Do([&] { return !host.library->IsLoading(); }); }));
    }
    // Works in a fixed order: m watches the host and its session, waits until it knows them, asks
    // to join, the host answers, and both sides are polled. Returns false when a wait runs out,
    // leaving it to the caller to assert.
    bool Join(SessionApp& m, SessionApp& host) {
        m.Do([&] {
            NetClientWatcher::WatchClient(SessionApp::Id(host));
            NetSessions::WatchSession(SessionApp::Session(host));
            return 0;
        });
        // The join request goes out after m has heard of the host. Giving up here keeps a
        // discovery problem apart from a join that failed later on.
        if (!Run([&] { return Knows(m, host); })) return false;
        m.Do([&] {
            SessionConnector::Join(SessionApp::Session(host));
            return 0;
        });
        Answer(host, 1);
        // Joined means more than being listed by the host: m must hold a session with the host's
        // id, have a client index of 0 or more, own a local avatar and have finished loading. The
        // null check on the session comes first because the poll also runs before m has one.
        return Run([&] {
            return MemberOf(host, host, m) && m.Do([&] {
                       NetSession* s = m.layer->Session();
                       return s && s->info.m_sessionID->Bytes() == host.session && m.layer->MyClientIndex() >= 0 &&
                              NetBehaviourAvatar::localInstance() && !m.library->IsLoading();
                   });
        });
    }
    // Ada hosts, Bea and Cal join; every app sees every avatar rezzed in.
    void ThreeInHall() {
        SessionApp& a = *pa;
        SessionApp& b = *pb;
        SessionApp& c = *pc;
        ASSERT_TRUE(AllOnline());
        ASSERT_NO_FATAL_FAILURE(Host(a));
        ASSERT_TRUE(Join(b, a));
        ASSERT_TRUE(Join(c, a));
        // Checks nine pairs, three viewers times three avatars, with a user's own avatar among
        // them. One avatar that is not rezzed in yet makes the poll try again.
        ASSERT_TRUE(Run([&] {
            for (SessionApp* m : all)
                for (SessionApp* o : all)
                    if (!Rezzed(*m, Index(*o))) return false;
            return true;
        }));
        // Answering the join prompts can open the host's system menu (its
        // pane blocks the wheel): every user starts with the menu closed.
        for (SessionApp* m : all)
            m->Do([] {
                SystemMenu::Close();
                return 0;
            });
        // Closing can take some frames, so the wheel tests start once no app has an active pane.
        // An app without a UIStack counts as closed, which is why exists() is asked before
        // instance().
        ASSERT_TRUE(Run([&] {
            for (SessionApp* m : all)
                if (m->Do([] { return UIStack::exists() && UIStack::instance()->IsActive(); })) return false;
            return true;
        }));
    }

    // Passing true lets the search find the effect on inactive children too. An avatar that has
    // not arrived yet counts as not rezzed, so this can be polled from the moment of joining.
    static bool Rezzed(SessionApp& m, std::int32_t owner) {
        return m.Do([&] {
            NetBehaviourAvatar* avatar = AvatarOn(m, owner);
            auto* rez = avatar ? avatar->gameObject()->GetComponentInChildren<AvatarRezFx>(true) : nullptr;
            return rez && rez->isRezzedIn();
        });
    }
    // The seat that `owner` sits in, as m's session has it.
    static std::int32_t SeatOf(SessionApp& m, SessionApp& owner) {
        const std::int32_t index = Index(owner);
        // Needs m to have a session. A member that m does not list gives -1, which equals no real
        // seat, so a poll for a seat simply goes on.
        return m.Do([&] {
            const auto* member = m.layer->Session()->GetMemberByIndex(index);
            return member ? member->m_seatingIndex : -1;
        });
    }
    // Call it inside the app's Do, as the menu instance belongs to that app's runtime. The result
    // is null when no box carries that seat index.
    static MiniMenuSeatInteraction* SeatBox(std::int32_t seat) {
        for (const auto& s : MiniMenu::instance()->interactionObjects)
            if (s && s->seatIndex == seat) return s.get();
        return nullptr;
    }
    // A quick tap on the seat (select down and up in consecutive frames, as
    // the interaction controller gives it): the wheel's ring labels once open.
    std::vector<std::string> TapSeat(SessionApp& m, std::int32_t seat) {
        // The lambda returns a value, so EXPECT is used where ASSERT would not compile. The extra
        // check then keeps a missing box from being dereferenced, and the caller's comparison of
        // labels still runs.
        m.Do([&] {
            MiniMenuSeatInteraction* box = SeatBox(seat);
            EXPECT_TRUE(box) << seat;
            if (box) box->OnTap();
            return 0;
        });
        // The result of this wait is dropped on purpose: if the wheel stays shut, the labels read
        // below do not match and the caller's expectation reports it.
        Run([&] {
            return m.Do([] {
                SelectionWheel* w = MiniMenu::instance()->selectionWheel.get();
                return w && w->wheelState == SelectionWheel::State::Opened;
            });
        });
        return m.Do([] {
            std::vector<std::string> labels;
            SelectionWheel* w = MiniMenu::instance()->selectionWheel.get();
            // The first tier is the ring. Its order is kept, so comparing the result checks the
            // order of the options as well as their presence.
            if (w && !w->Tiers.empty())
                for (const auto& s : w->Tiers[0]) labels.push_back(s.option.Label);
            return labels;
        });
    }
    // Selects the ring's option of that label through its segment bubble.
    void Pick(SessionApp& m, const std::string& label) {
        // This lambda returns nothing, so ASSERT may be used in it. A failed one ends the lambda
        // and is recorded, but control still comes back to the test, whose next wait then runs
        // out.
        m.Do([&] {
            SelectionWheel* w = MiniMenu::instance()->selectionWheel.get();
            ASSERT_TRUE(w && !w->Tiers.empty());
            for (const auto& s : w->Tiers[0])
                if (s.option.Label == label) {
                    BubbleNode2* b = s.bubble.get();
                    ASSERT_TRUE(b && b->GetAction()) << label;
                    b->GetAction()(b);
                    // Leaves at once because an option closes the wheel, and the tiers this loop
                    // walks need not survive that.
                    return;
                }
            ADD_FAILURE() << "no option " << label;
        });
    }
    // Answers the open yes/no question that asks with this text.
    bool AnswerYes(SessionApp& m, const std::string& text) {
        // Polls because the question can open some frames after the option was picked. The search
        // includes inactive objects, so closed dialogs turn up as well and are skipped, as is one
        // whose yes button is not active in the hierarchy yet.
        return Run([&] {
            return m.Do([&] {
                for (DialogBox* d : Engine::Object::FindObjectsOfType<DialogBox>(true)) {
                    if (!d->isOpen() || d->text() != text) continue;
                    BubbleNode2* yes = d->ButtonBubble(DialogButtons::yes);
                    if (!yes || !yes->gameObject()->activeInHierarchy()) continue;
                    yes->OnSelect(SupportedControls::ScreenTouch);
                    return true;
                }
                return false;
            });
        });
    }
    // Counts frames at 60 to the second: 0.5 gives 30 frames, and the condition holds on the 31st
    // poll, when n is 31. The limit of 32 leaves room, so the count ends the wait and not the
    // timeout.
    bool RunFor(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60));
        int n = 0;
        Run([&] { return ++n > frames; }, frames + 2);
        return true;
    }
    // The host as m's own session has it, so that agreement between the apps can be tested one by
    // one.
    static std::int32_t HostIndex(SessionApp& m) {
        return m.Do([&] { return m.layer->Session()->info.m_hostClientIndex; });
    }

    // The base fixture is set up before any app is added. The addresses kept here are of
    // references from AddApp, which have to stay valid while further apps are added.
    void SetUp() override {
        ZorvikTest::SessionAppsTest::SetUp();
        pa = &Add("Ada", 0);
        pb = &Add("Bea", 1);
        pc = &Add("Cal", 2);
    }

    // Null until SetUp has run, and not owned here.
    SessionApp* pa = nullptr;
    SessionApp* pb = nullptr;
    SessionApp* pc = nullptr;
};

TEST_F(MiniMenuAppsTest, TheHostsWheelOnAGuestKicksOrMakesHostAndAMembersWheelOffersMessageOnlyForAFriend) {
    SessionApp& a = *pa;
    SessionApp& b = *pb;
    SessionApp& c = *pc;
    ASSERT_NO_FATAL_FAILURE(ThreeInHall());
    // The labels are read in Ada's app but also compared with Cal's and Bea's wheels, which relies
    // on the three apps using the same language.
    const std::string kick = a.Do([] { return Text(LocalizedStrings::Connections_Kick); });
    const std::string makeHost = a.Do([] { return Text(LocalizedStrings::Connections_MakeHost); });
    const std::string block = a.Do([] { return Text(LocalizedStrings::Connections_Block); });
    const std::string unfriend = a.Do([] { return Text(LocalizedStrings::Connections_Unfriend); });
    const std::string message = a.Do([] { return Text(LocalizedStrings::Connections_Message); });
    const std::string addFriend = a.Do([] { return Text(LocalizedStrings::Connections_AddFriend); });

    // Bea is Cal's friend, a stranger to Ada.
    c.Do([&] {
        // Sets the state in Cal's runtime alone. Ada's and Bea's apps know of no friendship, which
        // is why both of them are offered add friend later in this test.
        Friends::SetState(b.account, FriendState::FRIEND);
        return 0;
    });
    struct Case {
        SessionApp* who;
        std::vector<std::string> expected;
    };
    // The same target seen by two users: Ada is host and a stranger to Bea, so she gets kick and
    // make host plus add friend. Cal is a guest and a friend, so he gets neither host option but
    // unfriend and message.
    for (const Case& k : {Case{&a, {kick, makeHost, block, addFriend}}, Case{&c, {block, unfriend, message}}}) {
        SCOPED_TRACE(k.who->name);
        EXPECT_EQ(TapSeat(*k.who, SeatOf(*k.who, b)), k.expected);
        EXPECT_TRUE(k.who->Do([] { return MiniMenu::isOpen(); }));
        k.who->Do([] {
            MiniMenu::instance()->Close();
            return 0;
        });
        RunFor(1);
    }
    // No box on the user's own seat.
    for (SessionApp* m : all)
        m->Do([&] {
            EXPECT_FALSE(SeatBox(SeatOf(*m, *m))->BoxEnabled()) << m->name;
            return 0;
        });

    // Make host moves the role to Bea on every side.
    const std::int32_t bi = Index(b);
    TapSeat(a, SeatOf(a, b));
    Pick(a, makeHost);
    ASSERT_TRUE(Run([&] { return HostIndex(a) == bi && HostIndex(b) == bi && HostIndex(c) == bi; }));
    EXPECT_FALSE(a.Do([] { return MiniMenu::isOpen(); })) << "an option closes the wheel";

    // Bea, now host, kicks Cal: he leaves Bea's and Ada's session.
    const std::int32_t ci = Index(c);
    RunFor(1);
    EXPECT_EQ(TapSeat(b, SeatOf(b, c)), (std::vector<std::string>{kick, makeHost, block, addFriend}));
    Pick(b, kick);
    // Ada's side is asked through MemberOf and Bea's through the member index, so the kick must
    // have reached both the new host and the former one.
    ASSERT_TRUE(Run([&] {
        return !MemberOf(a, a, c) && !b.Do([&] { return b.layer->Session()->GetMemberByIndex(ci) != nullptr; });
    }));
}

TEST_F(MiniMenuAppsTest, BlockAndUnfriendReachTheBackendAfterTheQuestionAndAnEmptySeatMovesTheGuest) {
    SessionApp& a = *pa;
    SessionApp& b = *pb;
    SessionApp& c = *pc;
    ASSERT_NO_FATAL_FAILURE(ThreeInHall());
    c.Do([&] {
        Friends::SetState(b.account, FriendState::FRIEND);
        return 0;
    });
    auto& people = backend.Area<ZorvikTest::StandInPeople>();
    const std::string unfriend = c.Do([] { return Text(LocalizedStrings::Connections_Unfriend); });
    const std::string block = c.Do([] { return Text(LocalizedStrings::Connections_Block); });
    const std::string bName = c.Do([&] {
        return c.layer->Session()->GetMemberByIndex(Index(b))->m_displayName.value_or(std::string());
    });

    // The state set above makes Cal's wheel offer unfriend; these two set the backend's side, in
    // both directions, so that a change away from FRIEND can be seen there.
    people.SetRelation(c.account, b.account, "FRIEND", 0);
    people.SetRelation(b.account, c.account, "FRIEND", 0);
    const std::optional<std::string> friends("FRIEND");
    TapSeat(c, SeatOf(c, b));
    Pick(c, unfriend);
    RunFor(0.5);
    EXPECT_EQ(people.Relation(c.account, b.account), friends) << "nothing before yes";
    // The question is the option's label, a space, the display name and a question mark, so the
    // name is read from Cal's own session.
    ASSERT_TRUE(AnswerYes(c, unfriend + " " + bName + "?"));
    // Any value other than FRIEND ends this wait, no relation at all included.
    ASSERT_TRUE(Run([&] { return people.Relation(c.account, b.account) != friends; }));

    RunFor(1);
    TapSeat(c, SeatOf(c, b));
    Pick(c, block);
    ASSERT_TRUE(AnswerYes(c, block + " " + bName + "?"));
    ASSERT_TRUE(Run([&] { return people.Relation(c.account, b.account) == std::optional<std::string>("BLOCKED"); }));

    // Bea takes the free seat through her wheel; both others see her there.
    RunFor(1);
    // Three of the four seats are taken, so the search ends at 3 at the latest: with 0, 1 and 3
    // taken it stops at 2.
    std::int32_t free = 0;
    while (free == SeatOf(b, a) || free == SeatOf(b, b) || free == SeatOf(b, c)) ++free;
    const std::string change = b.Do([] { return Text(LocalizedStrings::Menu_ChangeSeatBubble); });
    EXPECT_EQ(TapSeat(b, free), (std::vector<std::string>{change}));
    Pick(b, change);
    ASSERT_TRUE(Run([&] { return SeatOf(a, b) == free && SeatOf(c, b) == free && SeatOf(b, b) == free; }));
}

TEST_F(MiniMenuAppsTest, ForgedSeatMovesKicksAndHostChangesFromAMemberChangeNoSeatMemberOrHost) {
    SessionApp& a = *pa;
    SessionApp& b = *pb;
    SessionApp& c = *pc;
    ASSERT_NO_FATAL_FAILURE(ThreeInHall());
    const std::int32_t ai = Index(a), bi = Index(b), ci = Index(c);
    // The seats before the forged calls, as Ada's session has them. The last loop compares all
    // three apps with these values.
    const std::int32_t aSeat = SeatOf(a, a), bSeat = SeatOf(a, b), cSeat = SeatOf(a, c);
    std::int32_t free = 0;
    while (free == aSeat || free == bSeat || free == cSeat) ++free;
    // Cal moves Bea's avatar, Bea moves to Ada's seat and to seat 7, Cal
    // kicks Bea and makes himself host: each from his own runtime, as a
    // peer that skips its own checks would send it.
    c.Do([&] {
        // The seat is free and exists in Hall, so a refusal cannot come from the seat itself but
        // has to come from who asks for whom.
        c.layer->NetworkMoveSeat(AvatarOn(c, bi)->gameObject(), free);
        return 0;
    });
    // Here the avatar is Bea's own and the seats are what is wrong: one is taken by the host, the
    // other lies outside Hall's seats 0 to 3.
    for (const std::int32_t seat : {aSeat, 7})
        b.Do([&] {
            b.layer->NetworkMoveSeat(AvatarOn(b, bi)->gameObject(), seat);
            return 0;
        });
    c.Do([&] {
        NetSession* s = c.layer->Session();
        s->ForceClientLeave(s->GetMemberByIndex(bi)->m_clientID, NetSession::ForceLeaveReason::ManualKick);
        NetSession::ChangeHostMsg msg;
        msg.newHost = s->GetMemberByIndex(ci)->m_clientID;
        s->MemberComms()->Send(NetValue(msg));
        return 0;
    });
    // The same kick and host change as the host's own group frame, from a
    // bare socket at the relay whose tail names the host.
    const auto frame = a.Do([&] {
        NetSession* s = a.layer->Session();
        NetMultiMessageStream* group = s->MemberComms();
        NetMultiMessageStream::FramePayload f;
        f.m_senderIndex = ai;
        f.m_frameIndex = group->NextCompleteFrameIndex();
        f.m_payloads.emplace_back(NetMultiMessageStream::RemoveMember{s->GetMemberByIndex(bi)->m_clientID,
                                                                      NetMultiMessageStream::LeaveReason::Kick});
        NetSession::ChangeHostMsg msg;
        msg.newHost = s->GetMemberByIndex(ci)->m_clientID;
        f.m_payloads.emplace_back(NetValue(msg));
        return ZorvikTest::BareRelaySocket::Serialised(NetValue(f));
    });
    const auto stream = a.Do([&] { return a.layer->Session()->info.m_sessionMemberCommsStream->Bytes(); });
    ZorvikTest::BareRelaySocket socket(*relay);
    // The socket registers under an identity of its own, while the Send below names Ada's id as
    // the sender. That mismatch is what the relay has to notice.
    socket.Register(std::array<std::uint8_t, 16>{0xBA, 0xD0});
    auto& stats = relay->GetStats();
    // The counter covers the relay's whole run, so it is read before sending and the test waits
    // for a rise, not for a fixed value.
    const auto dropped = stats.senderDropped.load();
    socket.Send(frame, stream, a.id);
    ASSERT_TRUE(Run([&] { return stats.senderDropped.load() > dropped; }, 600)) << "dropped at the relay";
    // Three seconds for a wrongly accepted change to spread. Checked at once, the old values would
    // still hold even if one were under way.
    RunFor(3);
    for (SessionApp* m : all) {
        SCOPED_TRACE(m->name);
        EXPECT_EQ(SeatOf(*m, a), aSeat);
        EXPECT_EQ(SeatOf(*m, b), bSeat);
        EXPECT_EQ(SeatOf(*m, c), cSeat);
        EXPECT_EQ(HostIndex(*m), ai);
        EXPECT_EQ(m->Do([&] { return m->layer->Session()->GetMemberCount(); }), 3);
    }
}

}  // namespace

// Stands after the unnamed namespace but in the same source file, so the fixture is still visible
// to it.
TEST_F(MiniMenuAppsTest, AddFriendOnASeatedStrangerAsksTwiceAndPutsTheRequestWithoutAMessageOnNo) {
    SessionApp& a = *pa;
    SessionApp& b = *pb;
    ASSERT_NO_FATAL_FAILURE(ThreeInHall());
    auto& people = backend.Area<ZorvikTest::StandInPeople>();
    const std::string addFriend = a.Do([] { return Text(LocalizedStrings::Connections_AddFriend); });
    // The first question is built from this text and not from the label of the bubble that was
    // picked.
    const std::string befriend = a.Do([] { return Text(LocalizedStrings::Connections_Friend); });
    const std::string offer = a.Do([] {
        return Text(LocalizedStrings::Connections_SendRequest1) + "%s\n" + Text(LocalizedStrings::Connections_SendRequest2);
    });
    const std::string bName = a.Do([&] {
        return a.layer->Session()->GetMemberByIndex(Index(b))->m_displayName.value_or(std::string());
    });
    TapSeat(a, SeatOf(a, b));
    Pick(a, addFriend);
    RunFor(0.5);
    EXPECT_FALSE(people.Relation(a.account, b.account).has_value()) << "nothing before the answers";
    ASSERT_TRUE(AnswerYes(a, befriend + " " + bName + "?"));
    // The message offer, answered no: the request goes without one.
    const std::string question = offer.substr(0, offer.find("%s")) + bName + offer.substr(offer.find("%s") + 2);
    ASSERT_TRUE(Run([&] {
        return a.Do([&] {
            for (DialogBox* d : Engine::Object::FindObjectsOfType<DialogBox>(true)) {
                if (!d->isOpen() || d->text() != question) continue;
                BubbleNode2* no = d->ButtonBubble(DialogButtons::no);
                if (!no || !no->gameObject()->activeInHierarchy()) continue;
                no->OnSelect(SupportedControls::ScreenTouch);
                return true;
            }
            return false;
        });
    }));
    ASSERT_TRUE(Run([&] { return people.Relation(a.account, b.account) == std::optional<std::string>("REQUESTED"); }));
    // An empty thread shows that answering no sent the request without a message, not with an
    // empty one.
    EXPECT_TRUE(people.Messages(ZorvikTest::StandInPeople::ThreadOf(a.account, b.account)).empty());
}
