// The object layer between three signed-in apps on a relay on loopback and
// the backend stand-in: Ada hosts (in "Hall", two seats), Bea joins, Cal
// spectates. The host spawns every member's avatar at its seat and every
// client follows the host's list; remote calls run in one order; forged
// calls and lists from a member change nothing; the host's upkeep kicks
// silent members on the monotonic clock; a new host takes over the list.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "avatar/live/AvatarSpawner.h"
#include "backend/Features.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/LeaveSession.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/NetMultiMessageStream.h"
#include "net/transport/RelayNode.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "support/SessionApp.h"
#include "support/NotificationDriver.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

// One local copy under "NetObjectsRuntime", as its identity tells it.
struct Copy {
    // The negative default cannot pass for a real member, since JoinB treats a client index of 0
    // or more as attached.
    std::int32_t id = 0;
    NetOwner owner = NetOwner::Uninitialised;
    std::int32_t ownerIndex = -1;
    Engine::Vector3 position;
    // Compares every field exactly, positions included, so a whole snapshot can be checked with
    // one ==. The owner is relative to the client: the same avatar is Local on one app and Remote
    // on another. Whole copies are therefore compared only within one app, and Ids across apps.
    bool operator==(const Copy&) const = default;
};

// Fixture that holds the three apps and the helpers the tests share. A helper enters an app
// through Do, which runs the lambda as that app, so statics such as NetSessions::LocalSession()
// answer for it. Changes that must travel between apps are polled for with Run; things that must
// not happen are given a fixed time with RunFor.
class ObjectLayerAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // The order matters: all apps must be online before features are set, and Ada's scene must be
    // loaded before the others are told to watch her. A failed ASSERT here ends the set-up early.
    void SetUp() override {
        SessionAppsTest::SetUp();
        // No voice: the test says when a member is heard.
        a = &AddApp("Ada", {.voice = false});
        b = &AddApp("Bea", {.voice = false});
        c = &AddApp("Cal", {.voice = false});
        ASSERT_TRUE(AllOnline());
        for (SessionApp* app : all) {
            backend.SetDocument("/user/" + app->account + "/features", R"({"features":["Spectate","Orbiq2"]})");
            app->Do([] {
                // Watched by permission, also once another member hosts.
                NetSessions::spectateFlags(NetSessions::AllowSpectate | NetSessions::PermissionSpectate);
                // The features object has to survive scene loads, because SetUp goes on to load
                // "Hall" and one test loads a further scene.
                auto* features = Engine::GameObject::Create("Features");
                Engine::Object::DontDestroyOnLoad(features);
                features->AddComponent<Features>()->enabledFeatures = std::set<Feature>{Feature::Spectate, Feature::Orbiq2};
                return 0;
            });
        }
        // Load only reports that loading began; the wait that follows polls IsLoading until the
        // scene is there.
        a->Do([&] {
            EXPECT_TRUE(a->library->Load("Hall"));
            return 0;
        });
        ASSERT_TRUE(Run([&] { return a->Do([&] { return !a->library->IsLoading(); }); }));
        // Joining and spectating both need Ada's session as the other app sees it, so the set-up
        // ends only once Bea and Cal know her.
        for (SessionApp* m : {b, c}) Watch(*m, *a);
        ASSERT_TRUE(Run([&] { return Knows(*b, *a) && Knows(*c, *a); }));
    }

    // Bea joins Ada's session and Ada allows it; true once Bea's layer is attached to it.
    bool JoinB() {
        // Join only asks. Nothing happens until Ada answers, and the membership then has to reach
        // both her session and Bea's object layer.
        b->Do([&] {
            SessionConnector::Join(SessionApp::Session(*a));
            return 0;
        });
        Answer(*a, 1);
        // Ada can list Bea before Bea's own layer has switched sessions. Checking the session id
        // bytes rules out Bea's earlier session, and a client index of 0 or more shows that she
        // has her place in the new one.
        return Run([&] {
            return MemberOf(*a, *a, *b) && b->Do([&] {
                       NetSession* s = b->layer->Session();
                       return s && s->info.m_sessionID->Bytes() == a->session && b->layer->MyClientIndex() >= 0;
                   });
        });
    }
    // Cal spectates Ada's session by her permission.
    bool SpectateC() {
        c->Do([&] {
            SessionConnector::Spectate(SessionApp::Session(*a));
            return 0;
        });
        Answer(*a, 1);
        return Run([&] { return c->Do([&] { return c->layer->IsSpectator(); }); });
    }

    // Reads the scene objects rather than the synced list, so it shows what a client really
    // spawned. Children without a NetIdentity are skipped, and a missing root gives an empty
    // result. Sorting by id makes snapshots independent of hierarchy order and puts the newest
    // object at back(), as ids count upwards.
    static std::vector<Copy> Copies(SessionApp& m) {
        return m.Do([&] {
            std::vector<Copy> out;
            Engine::GameObject* root = m.layer->NetObjectsRoot();
            if (!root) return out;
            for (Engine::Transform* t : root->transform()->children())
                if (NetIdentity* ident = t->gameObject()->GetComponent<NetIdentity>())
                    out.push_back({ident->m_objectID, ident->m_owner, ident->m_ownerClientIndex, t->position()});
            std::sort(out.begin(), out.end(), [](const Copy& x, const Copy& y) { return x.id < y.id; });
            return out;
        });
    }
    static std::vector<std::int32_t> Ids(SessionApp& m) {
        std::vector<std::int32_t> ids;
        for (const Copy& copy : Copies(m)) ids.push_back(copy.id);
        return ids;
    }
    // The id of the avatar owned by member index `owner` in m's list, or -1.
    static std::int32_t AvatarOf(SessionApp& m, std::int32_t owner) {
        // Reads the list records, not the scene, so it can find an avatar whose copy has not been
        // spawned yet. Records with exists unset are passed over. Callers wait for a result above
        // 0, which the -1 for "none" never meets.
        return m.Do([&] {
            for (const auto& r : m.layer->AllNetObjects())
                if (r.exists && r.ownerClientIndex == owner && r.prefabIndex == m.layer->m_avatarPrefabIndex)
                    return r.objectID;
            return -1;
        });
    }
    static int Drops(SessionApp& m) {
        return m.Do([&] {
            int n = 0;
            // rfind with start position 0 matches only at the beginning of the line, so a message
            // that merely quotes the phrase is not counted.
            for (const auto& line : m.h.Messages())
                if (line.rfind("Dropped remote call ", 0) == 0) ++n;
            return n;
        });
    }
    // Sends a call from m on its member group stream, as any member could.
    static void Send(SessionApp& m, const std::string& method, std::vector<NetValue> args, std::int32_t target = 0) {
        // Goes round the layer's own methods such as NetworkDestroy and builds the call by hand,
        // so the receiving side has to judge the name, arguments and target by itself. The
        // arguments are moved into the call; the target defaults to 0.
        m.Do([&] {
            NetObjects::RPCInfo info;
            info.m_methodName = method;
            info.m_objID = target;
            info.m_args = std::move(args);
            m.layer->Session()->MemberComms()->Send(NetValue(info));
            return 0;
        });
    }
    // Members' voice traffic, as the voice receiver reports it for each
    // remote avatar: without it the host kicks them after 22 s.
    bool Run(const std::function<bool()>& cond, int frames = 3000) {
        // Hides the base class's Run so that each poll of a condition also refreshes the members'
        // activity. Waits inside the tests thus do not get Ada or Bea kicked for silence, unless
        // talking is off.
        return SessionAppsTest::Run(
            [&] {
                if (talking) Talk();
                return cond();
            },
            frames);
    }
    // Each of the two members marks the avatars it sees as Remote, so Ada's copy of Bea's avatar
    // is refreshed, which is the one the host's upkeep goes by. Records without a scene object
    // have nothing to mark yet.
    void Talk() {
        for (SessionApp* m : {a, b})
            m->Do([&] {
                for (const auto& r : m->layer->AllNetObjects())
                    if (r.sceneObject)
                        if (NetIdentity* ident = r.sceneObject->GetComponent<NetIdentity>())
                            if (ident->m_owner == NetOwner::Remote) ident->SignalActivity();
                return 0;
            });
    }
    // Lets a stretch of time pass by counting polls. For 120 frames the condition first holds on
    // poll 121, inside the limit of 122, so the wait ends by its own count and not by running out.
    bool RunFor(double seconds) {
        const int frames = static_cast<int>(seconds / ZorvikTest::RuntimeHarness::kFrame);
        int n = 0;
        Run([&] { return ++n > frames; }, frames + 2);
        return true;
    }
    // Both members' member group streams hold both.
    bool InGroup(SessionApp& host, SessionApp& who) {
        // Asks the host's side only. The stream can be null while there is no member group, which
        // counts as not being in it.
        return host.Do([&] {
            NetMultiMessageStream* comms = NetSessions::LocalSession()->MemberComms();
            return comms && comms->HasMember(SessionApp::Id(who));
        });
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    SessionApp* c = nullptr;
    // Cleared by the test of silent members, which then signals activity by hand.
    bool talking = true;
};

}  // namespace

// Follows one avatar from spawn to removal: the host's record, each client's copy and its
// ownership, the spectator's silent refusal, and the reuse of the freed slot.
TEST_F(ObjectLayerAppsTest, TheHostSpawnsTheJoinersAvatarAtItsSeatAndEveryClientFollowsItsList) {
    ASSERT_TRUE(a->LoggedStarting("Joining session hosted by Ada in mode Normal"));
    ASSERT_TRUE(a->Do([&] { return a->layer->CurrentMode() == NetObjects::Mode::Server; }));
    ASSERT_TRUE(Run([&] { return AvatarOf(*a, Index(*a)) > 0; })) << "the host's own avatar";
    b->Do([&] {
        SessionConnector::Join(SessionApp::Session(*a));
        return 0;
    });
    // A fatal failure inside Answer would only return from Answer, so this wrapper makes it end
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(Answer(*a, 1));
    // Listed as a member and in the member group: the avatar follows within one tick.
    ASSERT_TRUE(Run([&] { return MemberOf(*a, *a, *b) && InGroup(*a, *b); }));
    const std::int32_t bIndex = a->Do([&] { return NetSessions::LocalSession()->FindClientIndex(SessionApp::Id(*b)); });
    int frames = 0;
    // The comma operator counts a frame on each poll and then yields the avatar check, so frames
    // holds how long the spawn took once Bea was in the group.
    ASSERT_TRUE(Run([&] { return ++frames, AvatarOf(*a, bIndex) > 0; }, 40));
    EXPECT_LE(frames * ZorvikTest::RuntimeHarness::kFrame, 0.55);

    const std::int32_t seat = a->Do([&] { return NetSessions::LocalSession()->GetMember(SessionApp::Id(*b))->m_seatingIndex; });
    // The expected place follows from the seat index: an even seat such as 0 stands at (0, 0, 2),
    // an odd one such as 1 at (2, 0, 0).
    const Engine::Vector3 seatAt = seat % 2 == 0 ? Engine::Vector3(0, 0, 2) : Engine::Vector3(2, 0, 0);
    ASSERT_TRUE(Run([&] { return Ids(*b) == Ids(*a) && Ids(*a).size() == 2; }));
    // Ownership is mirrored between the two apps: Bea's avatar is Remote on Ada's side and Local
    // on her own, and Ada's the other way round.
    for (const Copy& copy : Copies(*a))
        EXPECT_EQ(copy.owner, copy.ownerIndex == bIndex ? NetOwner::Remote : NetOwner::Local);
    for (const Copy& copy : Copies(*b)) {
        EXPECT_EQ(copy.owner, copy.ownerIndex == bIndex ? NetOwner::Local : NetOwner::Remote);
        if (copy.ownerIndex == bIndex) {
            EXPECT_EQ(copy.position, seatAt);
        }
    }
    EXPECT_TRUE(b->Do([&] {
        NetBehaviourAvatar* mine = NetBehaviourAvatar::localInstance();
        return mine && mine->GetNetIdentity() && mine->GetNetIdentity()->m_owner == NetOwner::Local &&
               mine->gameObject()->transform()->parent() == b->layer->NetObjectsRoot()->transform();
    }));

    // A spectator gets the copies and sends no call.
    ASSERT_TRUE(SpectateC());
    ASSERT_TRUE(Run([&] { return Ids(*c) == Ids(*a); }));
    for (const Copy& copy : Copies(*c)) EXPECT_EQ(copy.owner, NetOwner::Remote);
    c->Do([&] {
        c->layer->NetworkSpawnOwn(c->prop, Engine::Vector3(1, 1, 1), Engine::Quaternion::identity, 0);
        return 0;
    });
    // A call that is never sent leaves nothing to wait for, so two seconds are allowed for a third
    // object to turn up before the count is checked.
    RunFor(2);
    EXPECT_EQ(Ids(*a).size(), 2u);

    // Bea leaves: the host destroys her objects; the next spawn takes the slot with a new id.
    const std::int32_t bAvatar = AvatarOf(*a, bIndex);
    // Taken before Bea leaves, since her departure may remove the very object that holds the
    // highest id.
    const std::int32_t highest = Ids(*a).back();
    // Gives the position in the list, which is separate from the id: positions are reused, ids are
    // not.
    const auto slotOf = [&](std::int32_t id) {
        return a->Do([&] {
            const auto& list = a->layer->AllNetObjects();
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i].objectID == id) return static_cast<int>(i);
            return -1;
        });
    };
    // Must be looked up while the avatar still exists, because its record changes once the host
    // destroys it.
    const int freed = slotOf(bAvatar);
    b->Do([] { return LeaveSession::QuitRemoteSession({}); });
    ASSERT_TRUE(Run([&] { return Ids(*a).size() == 1u && Ids(*c).size() == 1u; }));
    EXPECT_TRUE(a->Do([&] { return a->h.LogContains("Host destroyed obj " + std::to_string(bAvatar)); }));
    a->Do([&] {
        a->layer->NetworkSpawnOwn(a->prop, Engine::Vector3(0, 1, 0), Engine::Quaternion::identity, 0);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Ids(*a).size() == 2u && Ids(*c) == Ids(*a); }));
    const std::int32_t propID = Ids(*a).back();
    // Together with the slot check below, this shows that reusing a list position does not bring
    // back an old id, so a late call for the destroyed avatar cannot hit the new prop.
    EXPECT_GT(propID, highest);
    EXPECT_EQ(slotOf(propID), freed);
}

TEST_F(ObjectLayerAppsTest, CallsRunInOneOrderAndForgedCallsFromAMemberChangeNothing) {
    ASSERT_TRUE(JoinB());
    ASSERT_TRUE(SpectateC());
    const std::int32_t aIndex = Index(*a), bIndex = Index(*b);
    ASSERT_TRUE(Run([&] { return AvatarOf(*a, bIndex) > 0 && Ids(*b) == Ids(*a) && Ids(*c) == Ids(*a); }));

    // Bea's own prop appears everywhere, hers.
    b->Do([&] {
        b->layer->NetworkSpawnOwn(b->prop, Engine::Vector3(1, 2, 3), Engine::Quaternion::identity, 0);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Ids(*a).size() == 3u && Ids(*b) == Ids(*a) && Ids(*c) == Ids(*a); }));
    // The prop was spawned last, so it has the highest id and comes last in the sorted copies.
    const Copy prop = Copies(*a).back();
    EXPECT_EQ(prop.ownerIndex, bIndex);
    EXPECT_EQ(prop.position, Engine::Vector3(1, 2, 3));
    EXPECT_EQ(Copies(*b).back().owner, NetOwner::Local);

    // Two moves sent one after the other land in that order on every member.
    b->Do([&] {
        auto* obj = dynamic_cast<Engine::GameObject*>(b->layer->ObjectOfID(prop.id));
        b->layer->MoveObject(obj, Engine::Vector3(4, 0, 0), Engine::Quaternion::identity, 0);
        b->layer->MoveObject(obj, Engine::Vector3(5, 0, 0), Engine::Quaternion::identity, 0);
        return 0;
    });
    const auto positionOn = [&](SessionApp& m) {
        for (const Copy& copy : Copies(m))
            if (copy.id == prop.id) return copy.position;
        return Engine::Vector3(-1, -1, -1);
    };
    // The end state proves the order: had the moves been swapped, the prop would rest at x = 4 and
    // this wait would run out.
    ASSERT_TRUE(Run([&] {
        return positionOn(*a) == Engine::Vector3(5, 0, 0) && positionOn(*b) == Engine::Vector3(5, 0, 0);
    }));

    // Forged calls: each ends in one log line on the host and no change anywhere.
    const std::int32_t aAvatar = AvatarOf(*a, aIndex), bAvatar = AvatarOf(*a, bIndex);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One forged call. The text names the case in failure traces, and a target of 0 is kept unless
    // the case is about the addressed object.
    struct Forged {
        const char* what;
        std::string method;
        std::vector<NetValue> args;
        std::int32_t target = 0;
    };
    // Each entry breaks one rule, so a drop can be put down to it. The two NetworkSpawnRPC cases
    // show this: one names Bea as owner but carries engine vector types, the other carries the
    // serialised types but names Ada.
    const std::vector<Forged> forged = {
        {"unknown name", "DestroyEverything", {NetValue(aAvatar)}},
        {"wrong arity", "NetworkDestroyRPC", {NetValue(aAvatar), NetValue(aAvatar)}},
        {"wrong type", "NetworkDestroyRPC", {NetValue(static_cast<float>(aAvatar))}},
        {"engine types in the spawn", "NetworkSpawnRPC",
         {NetValue(bIndex), NetValue(1), NetValue(Engine::Vector3(0, 0, 0)), NetValue(Engine::Quaternion::identity),
          NetValue(0)}},
        {"A's avatar destroyed", "NetworkDestroyRPC", {NetValue(aAvatar)}},
        {"A's avatar moved", "NetworkMoveRPC",
         {NetValue(aAvatar), NetValue(Engine::Vector3(9, 9, 9)), NetValue(Engine::Quaternion::identity), NetValue(0)}},
        {"A's avatar to another seat", "NetworkMoveSeatRPC", {NetValue(aAvatar), NetValue(1)}},
        {"A's spawn point", "NetworkMoveSpawnRPC",
         {NetValue(aAvatar), NetValue(Engine::Vector3(9, 9, 9)), NetValue(Engine::Quaternion::identity)}},
        {"A's lag", "NetworkClientLagRPC", {NetValue(aAvatar), NetValue(1.0f)}},
        {"a prop for another owner", "NetworkSpawnRPC",
         {NetValue(aIndex), NetValue(1), NetValue(SVector3(0, 0, 0)), NetValue(SQuaternion(0, 0, 0, 1)), NetValue(0)}},
        {"a NaN pose", "NetworkMoveSpawnRPC",
         {NetValue(bAvatar), NetValue(Engine::Vector3(nan, 0, 0)), NetValue(Engine::Quaternion::identity)}},
        {"a call to another object", "NetworkDestroyRPC", {NetValue(aAvatar)}, bAvatar},
    };
    // The spectator dresses avatars from cached profiles and seats them as
    // they rez in: wait until its copies of the avatars stand where Bea's do.
    const auto avatarsAt = [&](SessionApp& m) {
        std::vector<Engine::Vector3> out;
        for (const Copy& copy : Copies(m))
            if (copy.id == aAvatar || copy.id == bAvatar) out.push_back(copy.position);
        return out;
    };
    ASSERT_TRUE(Run([&] { return avatarsAt(*c) == avatarsAt(*b); }));
    // Snapshot of the copies on all three apps, which every refused call below is measured
    // against.
    const auto before = std::vector{Copies(*a), Copies(*b), Copies(*c)};
    const auto listBefore = a->Do([&] { return a->layer->AllNetObjects().size(); });
    for (const Forged& f : forged) {
        SCOPED_TRACE(f.what);
        const int drops = Drops(*a);
        Send(*b, f.method, f.args, f.target);
        ASSERT_TRUE(Run([&] { return Drops(*a) > drops; }, 600));
        // The wait above ends at the first drop line. This extra second leaves time for a second
        // line or a late change to show, so the checks for exactly one drop and no change mean
        // something.
        RunFor(1);
        EXPECT_EQ(Drops(*a), drops + 1);
        EXPECT_EQ((std::vector{Copies(*a), Copies(*b), Copies(*c)}), before);
        EXPECT_EQ(a->Do([&] { return a->layer->AllNetObjects().size(); }), listBefore);
        // Looks at the host's list record as well as its scene copy, since a move could alter the
        // record without the copy having followed yet.
        EXPECT_EQ(a->Do([&] { return a->layer->AllNetObjects()[0].position.x; }),
                  before[0].front().position.x);
    }
    // The avatar template and a template the host lacks: refused without a word.
    const int drops = Drops(*a);
    for (const std::int32_t prefab : {0, 99}) {
        Send(*b, "NetworkSpawnRPC",
             {NetValue(bIndex), NetValue(prefab), NetValue(SVector3(0, 0, 0)), NetValue(SQuaternion(0, 0, 0, 1)),
              NetValue(0)});
    }
    // Bea's avatar already exists, so asking her own spawner for another must not produce a second
    // one.
    b->Do([&] {
        b->spawner->SpawnPlayerAvatar();
        return 0;
    });
    // These refusals write no drop line, so there is nothing to poll for and a fixed time has to
    // pass instead.
    RunFor(3);
    EXPECT_EQ(Drops(*a), drops);
    EXPECT_EQ((std::vector{Copies(*a), Copies(*b), Copies(*c)}), before);

    // The host's destroy of Bea's prop.
    a->Do([&] {
        a->layer->NetworkDestroy(dynamic_cast<Engine::GameObject*>(a->layer->ObjectOfID(prop.id)));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Ids(*a).size() == 2u && Ids(*b) == Ids(*a) && Ids(*c) == Ids(*a); }));
    a->h.ExpectLoggedInOrder({"NetworkDestroyRPC for id " + std::to_string(prop.id), "Host destroyed obj " + std::to_string(prop.id)});
}

// Covers two things a client must not be fooled by: a list from someone other than the host, and a
// wall clock that jumps while activity is being timed.
TEST_F(ObjectLayerAppsTest, ASilentMemberIsKickedOnTheMonotonicClockAndAForeignListChangesNothing) {
    ASSERT_TRUE(JoinB());
    ASSERT_TRUE(SpectateC());
    const std::int32_t bIndex = Index(*b);
    ASSERT_TRUE(Run([&] { return AvatarOf(*a, bIndex) > 0 && Ids(*c) == Ids(*a); }));

    // A list Bea publishes on the host's stream: Cal keeps the host's.
    const auto cBefore = Copies(*c);
    b->Do([&] {
        NetSession* s = b->layer->Session();
        // Built from the session id, the stream name and the compatibility string, so Bea
        // publishes on the same stream Cal reads the host's list from.
        StreamGUID* stream = StreamGUID::Get(s->info.m_sessionID, "NetObjectSync", s->GetStreamCompatabilityString());
        // An empty list is the most telling forgery: if Cal obeyed it, every copy would vanish.
        RelayNode::Publish(stream, NetValue(std::vector<NetObjects::NetObjectInfo>{}), true);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return c->Do([&] { return c->h.LogContains("Dropped object list not sent by the session's host"); }); }));
    EXPECT_EQ(Copies(*c), cBefore);

    // Has to come first, or Talk would go on refreshing Bea's avatar in each Run and she would
    // never fall silent.
    talking = false;
    // Traffic every 2 s keeps Bea in, a wall-clock jump of an hour included:
    // 24 s of it, past the 20 s a silent member is given, the jump after 12.
    const auto signal = [&] {
        a->Do([&] {
            const std::int32_t id = AvatarOf(*a, bIndex);
            if (auto* obj = dynamic_cast<Engine::GameObject*>(a->layer->ObjectOfID(id)))
                obj->GetComponent<NetIdentity>()->SignalActivity();
            return 0;
        });
    };
    for (int i = 0; i < 12; ++i) {
        signal();
        RunFor(2);
        // Round 5 is the sixth, so 6 × 2 s = 12 s have passed when the clock jumps, and six more
        // rounds follow it.
        if (i == 5)
            a->Do([&] {
                auto& time = Engine::Runtime::Get().Service<Engine::TimeState>();
                time.SetWallClock(time.UtcNow() + std::chrono::hours(1));
                return 0;
            });
    }
    ASSERT_TRUE(MemberOf(*a, *a, *b));

    // Silent from now: the last signal was 2 s ago; the first tick past that
    // finds Bea quiet and gives her 20 s; the first tick past those kicks her.
    const double quiet = a->Do([] { return Engine::Time::realtimeSinceStartup(); });
    const std::string kickLine = "Kicked inactive member " + a->Do([&] { return SessionApp::Id(*b)->ToString(); });
    double kicked = 0;
    ASSERT_TRUE(Run([&] {
        return a->Do([&] {
            if (!a->h.LogContains(kickLine)) return false;
            kicked = Engine::Time::realtimeSinceStartup();
            return true;
        });
    }, 60 * 40));
    // The kick may not come before the full 20 s. The upper limit allows one more second for the
    // host's next tick, plus two frames for polling.
    EXPECT_GT(kicked - quiet, 20.0);
    EXPECT_LE(kicked - quiet, 21.0 + 2 * ZorvikTest::RuntimeHarness::kFrame);
    ASSERT_TRUE(Run([&] { return !MemberOf(*a, *a, *b); }));
    const std::string byError = LocalString::Get(LocalizedStrings::Notifications_KickedByError).value_or("");
    // The notice reaches Bea separately from her removal on Ada's side, so it is polled for.
    ASSERT_TRUE(Run([&] {
        const auto notes = b->Notes();
        return std::find(notes.begin(), notes.end(), byError) != notes.end();
    }));
}

// Entering this scene alone must empty the session: Talk still runs, so silence cannot be the
// reason Bea is removed.
TEST_F(ObjectLayerAppsTest, InCustomisationTheHostKicksEveryOtherMember) {
    ASSERT_TRUE(JoinB());
    const std::int32_t bIndex = Index(*b);
    ASSERT_TRUE(Run([&] { return AvatarOf(*a, bIndex) > 0; }));
    // The scene exists only for this test. What marks it is the Experience component with its
    // experienceID, which the loaded scene brings along.
    a->Resources().Write("scenes/Customisation.json",
                         R"({"name":"Customisation","objects":[{"name":"Customisation","components":[)"
                         R"({"type":"Zorvik.Experience","fields":{"experienceID":"Customisation"}}]}]})");
    a->Do([&] { return a->library->Load("Customisation"); });
    ASSERT_TRUE(Run([&] { return !MemberOf(*a, *a, *b); }));
}

TEST_F(ObjectLayerAppsTest, ANewHostDestroysTheOldHostsObjectsAndCountsOnFromTheHighestId) {
    ASSERT_TRUE(JoinB());
    ASSERT_TRUE(SpectateC());
    const std::int32_t aIndex = Index(*a), bIndex = Index(*b);
    ASSERT_TRUE(Run([&] { return AvatarOf(*a, bIndex) > 0 && Ids(*b) == Ids(*a) && Ids(*c) == Ids(*a); }));
    // Gives Ada the newest object, so the highest id belongs to something the new host is about to
    // destroy.
    a->Do([&] {
        a->layer->NetworkSpawnOwn(a->prop, Engine::Vector3(0, 1, 0), Engine::Quaternion::identity, 0);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Ids(*a).size() == 3u && Ids(*b) == Ids(*a) && Ids(*c) == Ids(*a); }));
    const std::int32_t highest = Ids(*b).back();

    a->Do([] {
        NetSessions::LocalSession()->LeaveSession();
        return 0;
    });
    // Cal only spectates, which leaves Bea as the member who can take over.
    ASSERT_TRUE(Run([&] { return b->Do([&] { return b->layer->CurrentMode() == NetObjects::Mode::Server; }); }));
    EXPECT_TRUE(b->LoggedStarting("NetObjects becoming server"));
    // Ada's avatar and prop go by remote calls the new host carries out.
    ASSERT_TRUE(Run([&] {
        const auto copies = Copies(*b);
        return copies.size() == 1u && copies[0].ownerIndex == bIndex;
    }));
    EXPECT_TRUE(b->LoggedStarting("NetObjects kill old host's objects"));
    EXPECT_TRUE(b->LoggedStarting("Killing "));
    // The count cannot come from what is left, as only Bea's older avatar remains. If Ada's prop
    // had id 3, the next one must be 4 even though 3 is gone.
    EXPECT_EQ(b->Do([&] { return b->layer->NextObjectID(); }), highest + 1);
    (void)aIndex;

    b->Do([&] {
        b->layer->NetworkSpawnOwn(b->prop, Engine::Vector3(0, 1, 0), Engine::Quaternion::identity, 0);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Ids(*b).size() == 2u && Ids(*c) == Ids(*b); }));
    EXPECT_EQ(Ids(*b).back(), highest + 1);
}

// Records refer to templates by index, so a client whose template list is shorter can receive one
// it cannot spawn. It must go on with the rest and catch up later.
TEST_F(ObjectLayerAppsTest, ARecordOfATemplateAClientLacksIsWarnedOnceAndSpawnedOnceItHasIt) {
    ASSERT_TRUE(JoinB());
    const std::int32_t bIndex = Index(*b);
    ASSERT_TRUE(Run([&] { return AvatarOf(*a, bIndex) > 0 && Ids(*b) == Ids(*a); }));
    b->Do([&] {
        b->layer->m_networkPrefabs.pop_back();  // no prop template
        return 0;
    });
    a->Do([&] {
        a->layer->NetworkSpawnOwn(a->prop, Engine::Vector3(0, 1, 0), Engine::Quaternion::identity, 0);
        return 0;
    });
    // Waits on Ada alone, because Bea cannot match her list while the template is missing.
    ASSERT_TRUE(Run([&] { return Ids(*a).size() == 3u; }));
    const std::int32_t propID = Ids(*a).back();
    // The prop is the last template, after the shipped ones.
    const std::int32_t template_ = a->Do([&] { return a->layer->GetPrefabIndex(a->prop); });
    const std::string warning = "NetObject " + std::to_string(propID) + " names template " + std::to_string(template_) +
                                " which this client does not have";
    ASSERT_TRUE(Run([&] { return b->Do([&] { return b->h.LogContains(warning); }); }));
    RunFor(2);  // four more lists
    // The same record arrives with each list, so a count of 1 shows the warning is tied to the
    // object and not to the list.
    EXPECT_EQ(b->Do([&] { return b->h.LogCount(warning); }), 1);
    EXPECT_EQ(Ids(*b).size(), 2u);
    // push_back returns the prop to the index it was popped from, so the record fits again. No new
    // call is made: a later list is enough to spawn it.
    b->Do([&] {
        b->layer->m_networkPrefabs.push_back(b->prop);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Ids(*b) == Ids(*a); }));
}
