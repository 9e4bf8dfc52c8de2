// The experience session: host, alone and spectator answers over the object
// layer, the session switch at the experience switchover, following the
// host's experience, quitting to a new local session, placing a spectator.

#include <optional>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/Subdomain.h"
#include "experiences/ExperienceEvents.h"
#include "experiences/ExperienceWorld.h"
#include "foundation/EventHandlers.h"
#include "foundation/HandlerKey.h"
#include "foundation/ObjectSync.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/LeaveSession.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetValue.h"
#include "platform/engine/Transform.h"
#include "recording/OrbiqAutoLoader.h"
#include "recording/RelayRecord.h"
#include "support/NotificationDriver.h"
#include "xr/head/Head.h"
#include "support/Playback.h"

namespace {

using namespace Zorvik;
using ZorvikTest::ExperienceWorld;
using ZorvikTest::RemoteSession;
using Result = ExperienceSession::SwitchSessionResult;


// Runs fn at every switchover, after the experience session's own handler.
struct SwitchoverProbe {
    // Set by the constructor before the handler is registered, so a switchover cannot find it
    // empty unless the caller passed an empty function.
    std::function<void()> fn;
    // The lambda holds the address of this probe, and the key is made from that address too. A
    // probe must therefore stay where it was built: a copied one would carry a handler that still
    // calls the first probe's fn.
    Handler<void(const void*, ExperienceCatalogue::Switchover&)> handler{
        HandlerKey(this, 1), [this](const void*, ExperienceCatalogue::Switchover&) { fn(); }};
    // Registration stands in the body, after both members are initialised, because from here on a
    // switchover may call fn.
    explicit SwitchoverProbe(std::function<void()> f) : fn(std::move(f)) { EventHandlers::Add(handler); }
    // Must run before the probe's storage goes, since the handler refers to it. Tests declare the
    // probe after the world, so it is removed while the world still stands.
    ~SwitchoverProbe() { EventHandlers::Remove(handler); }
};

// Keeps a copy of each joined event in the order of arrival, so a test can check after the load
// both how many were raised and what each one said. The index in seen is the number of the load
// within the test, as long as each load raises one event.
struct JoinedProbe {
    std::vector<ExperienceSession::JoinedSession> seen;
    Handler<void(const void*, ExperienceSession::JoinedSession&)> handler{
        HandlerKey(this, 1), [this](const void*, ExperienceSession::JoinedSession& e) { seen.push_back(e); }};
    // Events raised before this point are not seen, so a test builds the probe after its world and
    // just before the loads it wants to count.
    JoinedProbe() { EventHandlers::Add(handler); }
    ~JoinedProbe() { EventHandlers::Remove(handler); }
};

// --- queries ---

TEST(ExperienceSessionQueries, WithoutTheObjectLayerTheClientIsItsOwnHostAndNoSpectator) {
    // The argument leaves out the object layer. The client then counts as host but not as alone,
    // and has zero users: being alone is an answer about a session, and here there is none.
    ExperienceWorld w(false);
    EXPECT_FALSE(ExperienceSession::InNetSession());
    EXPECT_TRUE(ExperienceSession::GetIsHost());
    EXPECT_FALSE(ExperienceSession::GetIsSpectator());
    EXPECT_FALSE(ExperienceSession::GetIsAlone());
    EXPECT_EQ(ExperienceSession::UsersInSession(), 0);
    EXPECT_THROW(ExperienceSession::GetFromPayload("HTime"), ExperienceSession::PayloadKeyMissing);
}

// The cases share one world and run in order, each attaching from the state the one before left.
// The detached case in particular needs the local session of the first case to leave, so the
// entries cannot be reordered freely.
TEST(ExperienceSessionQueries, AnswersFollowTheAttachment) {
    ExperienceWorld w;
    auto remote = RemoteSession("Beach");
    // The false leaves this client out of the member list. That is why the spectator case counts
    // one user, the host, where the member case counts two.
    auto watched = RemoteSession("Beach", false);
    struct Case {
        const char* name;
        std::function<void()> attach;
        bool host, spectator, alone;
        int users;
    };
    const std::vector<Case> cases{
        {"local session", [&] { w.layer->JoinSession(NetSessions::LocalSession(), NetObjects::JoinMode::Normal); },
         true, false, true, 1},
        {"detached: host of the local session", [&] { w.layer->LeaveSession(); }, true, false, true, 1},
        {"member of a remote session", [&] { w.layer->JoinSession(remote.get(), NetObjects::JoinMode::Normal); },
         false, false, false, 2},
        {"spectator of a one-member session",
         [&] { w.layer->JoinSession(watched.get(), NetObjects::JoinMode::Spectator); }, false, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.attach();
        // Holds for the detached case as well: with the object layer present, leaving a session
        // falls back to the answers of the local session instead of to no session.
        EXPECT_TRUE(ExperienceSession::InNetSession());
        EXPECT_EQ(ExperienceSession::GetIsHost(), c.host);
        EXPECT_EQ(ExperienceSession::GetIsSpectator(), c.spectator);
        EXPECT_EQ(ExperienceSession::GetIsAlone(), c.alone);
        EXPECT_EQ(ExperienceSession::UsersInSession(), c.users);
    }
}

TEST(ExperienceSessionQueries, ANonMemberCountsAsSpectatorOnlyWhileARecordingPlays) {
    ExperienceWorld w;
    // The local session is still the attached one; only the member record is taken out of it
    // below. This gives a client that is attached, yet neither member nor joined as a spectator.
    NetSession* local = NetSessions::LocalSession();
    // A recorded session seen from outside: this client holds no member record.
    local->RemoveMember(Zorvik::MyClientID());
    // A negative index means no member record. Without this precondition the first check below
    // would pass for an ordinary member and prove nothing.
    ASSERT_LT(local->FindClientIndex(Zorvik::MyClientID()), 0);
    EXPECT_FALSE(ExperienceSession::GetIsSpectator());
    {
        // Playback lasts for this block only. Its end at the closing brace is what the last check
        // relies on, where the same client without a record stops counting as a spectator.
        ZorvikTest::Playback playing;
        EXPECT_TRUE(ExperienceSession::GetIsSpectator());
        EXPECT_FALSE(ExperienceSession::GetIsAlone());
    }
    EXPECT_FALSE(ExperienceSession::GetIsSpectator());
}

TEST(ExperienceSessionQueries, OpenSpectateNeedsSpectatingAllowedWithoutPermission) {
    ExperienceWorld w;
    auto watched = RemoteSession("Beach", false);
    // Joined once for all cases: only the payload entry changes between them, so the answer has to
    // be worked out from the current flags at each call and not kept from the time of joining.
    ASSERT_TRUE(w.layer->JoinSession(watched.get(), NetObjects::JoinMode::Spectator));
    struct Case {
        std::optional<std::int32_t> flags;
        bool open;
    };
    // Open means the allow flag is set and the permission flag is not. The friends flag does not
    // close a session: allow with friends is open, allow with permission is closed, and no entry
    // at all counts as closed.
    const std::vector<Case> cases{{std::nullopt, false},
                                  {NetSessions::AllowSpectate, true},
                                  {NetSessions::AllowSpectate | NetSessions::FriendsOnly, true},
                                  {NetSessions::AllowSpectate | NetSessions::PermissionSpectate, false},
                                  {NetSessions::NoSpectate, false}};
    for (const Case& c : cases) {
        // -1 in the trace marks the case without an entry.
        SCOPED_TRACE(c.flags ? *c.flags : -1);
        // The session is shared by the cases, so the entry of the previous one is removed first.
        // Otherwise a case without flags would be tested with the flags of its predecessor.
        watched->info.m_payload.erase("Spectate");
        if (c.flags) watched->info.m_payload["Spectate"] = NetValue(*c.flags);
        EXPECT_EQ(ExperienceSession::GetIsSpectatingOpenSession(), c.open);
    }
    // A member is never spectating, whatever the flags say.
    watched->info.m_payload["Spectate"] = NetValue(std::int32_t{NetSessions::AllowSpectate});
    w.layer->JoinSession(NetSessions::LocalSession(), NetObjects::JoinMode::Normal);
    EXPECT_FALSE(ExperienceSession::GetIsSpectatingOpenSession());
}

TEST(ExperienceSessionQueries, PayloadEntriesAreSetAndAMissingKeyIsAnError) {
    ExperienceWorld w;
    EXPECT_TRUE(ExperienceSession::AddToPayload("Score", NetValue(std::int32_t{3})));
    // Setting a key that exists succeeds and replaces the value: 3 goes in, then 4, and 4 is read
    // back below.
    EXPECT_TRUE(ExperienceSession::AddToPayload("Score", NetValue(std::int32_t{4})));
    const NetValue v = ExperienceSession::GetFromPayload("Score");
    // Asserted before the value is dereferenced: As gives an empty result when the entry holds
    // another type.
    ASSERT_TRUE(v.As<std::int32_t>());
    EXPECT_EQ(*v.As<std::int32_t>(), 4);
    // Caught by hand instead of with EXPECT_THROW because the error's key is checked too. The
    // failure after the call covers the case that nothing is thrown.
    try {
        ExperienceSession::GetFromPayload("Nope");
        ADD_FAILURE() << "no error for a missing key";
    } catch (const ExperienceSession::PayloadKeyMissing& e) {
        EXPECT_EQ(e.key(), "Nope");
    }
}

// --- switching ---

TEST(ExperienceSessionSwitch, JoiningLoadsTheHostsExperienceAndAttachesAtTheSwitchover) {
    ExperienceWorld w;
    auto remote = RemoteSession("Beach");
    // Taken before the switch, so that the check further down is made on the session that was
    // left.
    NetSession* oldLocal = NetSessions::LocalSession();
    // Set at the end of the probe's function. If the switchover were not raised, the expectations
    // inside the probe would be skipped silently; this flag turns that into a failure.
    bool checked = false;
    SwitchoverProbe probe([&] {
        // The old place is gone and the new one not there yet.
        EXPECT_FALSE(w.SceneOf("Lounge").IsValid());
        EXPECT_FALSE(w.SceneOf("Beach").IsValid());
        EXPECT_EQ(w.layer->Session(), remote.get());
        checked = true;
    });
    int postLoads = 0;
    // Success only says that the load has begun. The object layer changes session later, at the
    // switchover, and the callback given here runs once when the load is over.
    EXPECT_EQ(w.binding->SwitchActiveSession(remote.get(), [&] { ++postLoads; }), Result::Success);
    EXPECT_TRUE(w.library->IsLoading());
    w.Settle();
    EXPECT_TRUE(checked);
    EXPECT_EQ(postLoads, 1);
    EXPECT_EQ(w.library->currentExperienceID, "Beach");
    EXPECT_EQ(w.layer->Session(), remote.get());
    EXPECT_EQ(NetSessions::ActiveSession(), remote.get());
    // The host holds index 0 in this two-member session, so this client is 1.
    EXPECT_EQ(w.layer->m_myClientIndex, 1);
    EXPECT_FALSE(oldLocal->IsJoined()) << "the old local session is left";
    // The old avatar went with the old session; only the host spawns the
    // new one (this stand-in host has no object layer), not the request.
    EXPECT_EQ(NetBehaviourAvatar::localInstance(), nullptr);
    // The pending id has been used up by the switchover. Left set, it would make the next ordinary
    // load switch sessions again.
    EXPECT_FALSE(w.binding->nextSessionID);
    // The order is the point: the load starts while the old session is still attached, then the
    // old one is left before the new one is joined, and the avatar is asked for only after
    // joining.
    w.h.ExpectLoggedInOrder({"ExperienceSession loading experience Beach on join", "NetObject LeaveSession",
                             "NetObject JoinSession", "Do spawn player"});
    // No avatar comes from this stand-in host: the loader fades in anyway.
    EXPECT_EQ(w.h.Messages(Engine::LogType::Error),
              std::vector<std::string>{"Timed out waiting for avatar to exist - fade in anyway"});
}

TEST(ExperienceSessionSwitch, TheHostSpawnedAvatarTakesItsSeatOnceThePlaceHasLoaded) {
    ExperienceWorld w(true, true);
    NetBehaviourAvatar* avatar = NetBehaviourAvatar::localInstance();
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->GetNetIdentity()->m_owner, NetOwner::Local);
    // "Lounge" has no seat list: the avatar stands at the generated spawn point.
    EXPECT_EQ(avatar->transform()->position(), Engine::Vector3(0, 0, 0));
    // A plain load inside the same session. No session is left, so the avatar has to be the same
    // object afterwards, moved to its seat and not spawned again.
    EXPECT_TRUE(w.library->Load("Hall"));
    w.Settle();
    // Extra frames after the load has settled, since the avatar is seated once the place is there
    // and not necessarily in the frame the load ends.
    w.h.StepFrames(40);
    // The host's seat 0 of "Hall".
    EXPECT_EQ(NetBehaviourAvatar::localInstance(), avatar);
    EXPECT_EQ(avatar->transform()->position(), Engine::Vector3(0, 0, 2));
    // Away to a session whose host spawns nothing here, then back home: a new avatar of the new local session.
    auto remote = RemoteSession("Beach");
    w.binding->SwitchActiveSession(remote.get(), {});
    w.Settle();
    EXPECT_EQ(NetBehaviourAvatar::localInstance(), nullptr);
    LeaveSession::QuitRemoteSession({});
    w.Settle();
    // The new avatar may appear some frames after the load has settled, hence a wait of up to 60
    // frames instead of a direct check.
    ASSERT_TRUE(w.h.RunUntil([] { return NetBehaviourAvatar::localInstance() != nullptr; }, 60));
    EXPECT_NE(NetBehaviourAvatar::localInstance()->GetNetIdentity(), nullptr);
}

// The refusal comes back as the return value, before any load starts. The failure callback stays
// unused here, so a caller that watches only the callback would miss this case.
TEST(ExperienceSessionSwitch, AHostInCustomisationCannotBeJoined) {
    ExperienceWorld w;
    auto remote = RemoteSession(ExperienceSession::kCustomisationID);
    bool failed = false;
    EXPECT_EQ(w.binding->SwitchActiveSession(remote.get(), {}, {}, [&] { failed = true; }),
              Result::HostWentToCustomisation);
    EXPECT_FALSE(w.library->IsLoading());
    EXPECT_FALSE(w.binding->nextSessionID);
    // A few frames show that nothing was put off: a switch started late would change the attached
    // session checked below.
    w.h.StepFrames(5);
    EXPECT_EQ(w.layer->Session(), NetSessions::LocalSession());
    EXPECT_FALSE(failed);
}

// Asking for the session already attached still reports success. What must not happen is a leave
// and rejoin, which would cost the local session its joined state and the client its avatar.
TEST(ExperienceSessionSwitch, SwitchingToTheAttachedSessionDoesNothingAtTheSwitchover) {
    ExperienceWorld w;
    NetSession* local = NetSessions::LocalSession();
    NetBehaviourAvatar* avatar = NetBehaviourAvatar::localInstance();
    EXPECT_EQ(w.binding->SwitchActiveSession(local, {}), Result::Success);
    w.Settle();
    EXPECT_EQ(w.layer->Session(), local);
    EXPECT_TRUE(local->IsJoined());
    EXPECT_EQ(NetBehaviourAvatar::localInstance(), avatar);
    w.h.ExpectNotLogged("NetObject LeaveSession");
    w.h.ExpectNotLogged("Do spawn player");
}

TEST(ExperienceSessionSwitch, AFailedAttachFallsBackToANewLocalSession) {
    ExperienceWorld w;
    auto stranger = RemoteSession("Beach", false);  // not a member: the attach is refused
    NetSession* oldLocal = NetSessions::LocalSession();
    // The refusal is not known yet when this returns. The load goes ahead and the attach fails
    // only at the switchover, when the old session can no longer simply be kept; hence the new
    // local session.
    w.binding->SwitchActiveSession(stranger.get(), {});
    w.Settle();
    w.h.ExpectLogged("ClientSwitchSession join failed - dropping back to local session", Engine::LogType::Error);
    NetSession* now = w.layer->Session();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now, NetSessions::LocalSession());
    EXPECT_NE(now, oldLocal);
    // The fallback session must take joins again, unlike the local session of a client that is a
    // member elsewhere.
    EXPECT_TRUE(now->info.m_isAcceptingJoins);
    EXPECT_TRUE(w.h.RunUntil([] { return NetBehaviourAvatar::localInstance() != nullptr; }, 60));
}

TEST(ExperienceSessionSwitch, AnOutsiderWatchesAnOpenOrPermittedSessionAndIsRefusedAnyOther) {
    // Both bits together are deliberate: the allow flag decides, even next to the one that stands
    // alone in the unwatchable case below.
    const std::int32_t open = NetSessions::NoSpectate | NetSessions::AllowSpectate;
    struct Case {
        const char* name;
        std::optional<std::int32_t> flags;
        bool permitted, watches;
    };
    const std::vector<Case> cases{
        {"open", open, false, true},
        {"open to friends", open | NetSessions::FriendsOnly, false, true},
        {"by permission, let in", open | NetSessions::PermissionSpectate, true, true},
        {"by permission, not asked", open | NetSessions::PermissionSpectate, false, false},
        {"not watchable", NetSessions::NoSpectate, false, false},
        {"says nothing", std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, because a switch replaces the session and the place, and
        // the next case has to start as an untouched local host.
        ExperienceWorld w;
        auto watched = RemoteSession("Beach", false);
        if (c.flags) watched->info.m_payload["Spectate"] = NetValue(*c.flags);
        // Stands for the host having let this client in. The fourth case has the same flags
        // without these two settings and is refused, so it is the permission, not the flags, that
        // opens the session.
        if (c.permitted) {
            watched->m_privateSpectate = true;
            watched->SetState(NetSession::State::Joined);
        }
        w.Settle();
        // Drops the lines of the world's own start, so the spawn line checked for below can only
        // come from the switch.
        w.h.ClearLog();
        w.binding->SwitchActiveSession(watched.get(), {});
        w.Settle();
        if (c.watches) {
            EXPECT_EQ(w.layer->Session(), watched.get());
            EXPECT_TRUE(w.layer->IsSpectator());
            EXPECT_TRUE(ExperienceSession::GetIsSpectator());
            EXPECT_LT(watched->FindClientIndex(Zorvik::MyClientID()), 0) << "a spectator takes no seat";
            w.h.ExpectNotLogged("Do spawn player");
        } else {
            w.h.ExpectLogged("ClientSwitchSession join failed - dropping back to local session", Engine::LogType::Error);
            EXPECT_EQ(w.layer->Session(), NetSessions::LocalSession());
            EXPECT_FALSE(w.layer->IsSpectator());
        }
    }
}

TEST(ExperienceSessionSwitch, AHostInAPlaceThisBuildLacksAbortsTheJoinIntoANewLocalSession) {
    ExperienceWorld w;
    NetSession* oldLocal = NetSessions::LocalSession();
    auto remote = RemoteSession("Mars");  // not in this build
    w.binding->SwitchActiveSession(remote.get(), {});
    // Waits for the fallback as a whole instead of settling once. Lounge is also where the world
    // starts, so the place alone would not show that anything happened; the logged failure does.
    // The current experience can be empty between places and is tested before use.
    ASSERT_TRUE(w.h.RunUntil([&] {
        return w.library->currentExperience && w.library->currentExperience->experienceID == "Lounge" &&
               !w.library->IsLoading() && w.h.LogContains("LoadScene failed to loadMars");
    }, 3 * ExperienceWorld::kLoadFrames));
    EXPECT_EQ(w.layer->Session(), NetSessions::LocalSession());
    EXPECT_NE(w.layer->Session(), remote.get());
    EXPECT_NE(w.layer->Session(), oldLocal);
    EXPECT_FALSE(w.binding->nextSessionID);
    // One attempt only: the failed place is not asked for again on the way back.
    EXPECT_EQ(w.h.LogCount("ExperienceLibrary.LoadInternal Mars"), 1);
}

TEST(ExperienceSessionSwitch, AMembersLocalSessionRefusesJoinsAndQuittingEndsInANewOneThatTakesThem) {
    ExperienceWorld w;
    auto remote = RemoteSession("Beach");
    w.binding->SwitchActiveSession(remote.get(), {});
    w.Settle();
    // Read after the switch, so this is the local session the client keeps while it is a member of
    // the remote one.
    NetSession* oldLocal = NetSessions::LocalSession();
    EXPECT_FALSE(oldLocal->info.m_isAcceptingJoins) << "a member of another session hosts no joins";
    int postLoads = 0;
    EXPECT_TRUE(LeaveSession::QuitRemoteSession([&] { ++postLoads; }));
    // Quitting has been asked for but no frame has run. The old local session must not open in
    // between, since it is about to be replaced by another.
    EXPECT_FALSE(oldLocal->info.m_isAcceptingJoins);
    w.Settle();
    EXPECT_EQ(postLoads, 1);
    EXPECT_EQ(w.library->currentExperienceID, "Lounge");
    NetSession* now = w.layer->Session();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now, NetSessions::LocalSession());
    EXPECT_NE(now, oldLocal);
    EXPECT_NE(now, remote.get());
    EXPECT_TRUE(now->info.m_isAcceptingJoins);
    EXPECT_TRUE(ExperienceSession::GetIsHost());
    EXPECT_FALSE(oldLocal->info.m_isAcceptingJoins);
}

TEST(ExperienceSessionSwitch, ADefaultExperienceThatCannotLoadEndsItsLoadWithoutAskingAgain) {
    ExperienceWorld w;
    // Makes the place that quitting falls back to one that cannot load, so there is nothing
    // further to fall back to.
    ExperienceLibrary::SetDefaultExperienceIDOverride("Mars");
    EXPECT_TRUE(LeaveSession::QuitRemoteSession({}));
    ASSERT_TRUE(w.h.RunUntil([&] { return w.h.LogContains("ExperienceLoader: the default experience Mars failed to load"); },
                             ExperienceWorld::kLoadFrames));
    // Time for a second attempt to show itself. A loader that answered the failure by loading the
    // default again would raise the count below above 1.
    w.h.StepFrames(60);
    EXPECT_FALSE(w.library->IsLoading());
    EXPECT_EQ(w.h.LogCount("ExperienceLibrary.LoadInternal Mars"), 1);
}

TEST(ExperienceSessionSwitch, ASwitchoverWithoutAnActiveSessionIsLoggedAndIgnored) {
    ExperienceWorld w(false);
    // Sets a pending switch by hand, in a world with no object layer to carry it out. The
    // switchover must report this and let the load finish: the place still becomes Beach.
    w.binding->nextSessionID = GuidData{};
    w.library->Load("Beach");
    w.Settle();
    w.h.ExpectLogged("PostLoad experience happened without a NetObjects.ActiveSession", Engine::LogType::Error);
    EXPECT_EQ(w.library->currentExperienceID, "Beach");
}

// --- following the host ---

struct Member : ExperienceWorld {
    // A world whose client is already a member of a remote session in Beach. The base is built
    // first, so the session is created with the world running, and the switch in the constructor
    // can use both.
    std::shared_ptr<NetSession> remote = RemoteSession("Beach");
    Member() {
        binding->SwitchActiveSession(remote.get(), {});
        Settle();
        // Clears what joining logged, so the log counts in the tests start at zero after the join.
        h.ClearLog();
    }
};

TEST(ExperienceSessionFollow, AMemberFollowsTheHostInTheFirstFrameWithoutALoad) {
    Member w;
    // The host moves while a load of ours runs: nothing until it has ended.
    w.library->Load("Lounge");
    // Writing the id into the session's info is how these tests let the host move; the client
    // compares it with its own place as frames run.
    w.remote->info.extra.experienceID = std::string("Cave");
    w.h.RunUntil([&] { return !w.library->IsLoading(); }, ExperienceWorld::kLoadFrames);
    EXPECT_EQ(w.library->currentExperienceID, "Lounge");
    EXPECT_EQ(w.h.LogCount("ExperienceLibrary.LoadInternal Cave"), 0);
    // A single frame is enough to notice the move once our own load has ended. The count of 0
    // before it and 1 after it pins the start of the load to this frame.
    w.h.StepFrames(1);
    EXPECT_TRUE(w.library->IsLoading());
    EXPECT_EQ(w.h.LogCount("ExperienceLibrary.LoadInternal Cave"), 1);
    w.Settle();
    // More frames with the host still in Cave: the count must stay at 1, so a place already
    // reached is not loaded again.
    w.h.StepFrames(10);
    EXPECT_EQ(w.library->currentExperienceID, "Cave");
    EXPECT_EQ(w.h.LogCount("ExperienceLibrary.LoadInternal Cave"), 1);
    EXPECT_EQ(w.layer->Session(), w.remote.get()) << "following changes the place, not the session";
    // (This world has no key exchange, so the layer's key tick logs its own error.)
    w.h.ExpectNotLogged("ExperienceLibrary - load called while load active");
    w.h.ExpectNotLogged("ExperienceLibrary - experience not available: Cave");
}

TEST(ExperienceSessionFollow, AHostInCustomisationSendsTheMemberToANewLocalSession) {
    Member w;
    NetSession* oldLocal = NetSessions::LocalSession();
    w.remote->info.extra.experienceID = std::string(ExperienceSession::kCustomisationID);
    // One frame to notice the move, then the load this starts is run to its end. Unlike a join,
    // which is refused and leaves the client where it is, a member already inside has to leave.
    w.h.StepFrames(1);
    w.Settle();
    EXPECT_EQ(w.library->currentExperienceID, "Lounge");
    NetSession* now = w.layer->Session();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, w.remote.get());
    EXPECT_NE(now, oldLocal);
    EXPECT_EQ(now, NetSessions::LocalSession());
    EXPECT_TRUE(now->info.m_isAcceptingJoins);
}

// A host may announce anything: a member refuses what it cannot enter with
// one line, stays in its place and in the session, asks nothing again, and
// follows the host's next announce.
TEST(ExperienceSessionFollow, AnAnnounceTheMemberCannotEnterIsRefusedInPlaceAndTheNextOneFollowed) {
    struct Case {
        const char* id;
        const char* why;
    };
    const Case cases[] = {
        {"Mars", "not in this build's experience library"},
        {"LoadingScreen", "not in this build's experience library"},
        {"Main", "not in this build's experience library"},
        {"Bare", "its scene has no experience root"},
        {"Gone", "its scene is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A new member for each case, since what was refused and what was logged must not carry
        // over.
        Member w;
        // Listed, but a scene without a root, and a listed id without a scene.
        w.resources.Write("scenes/Bare.json", R"({"name":"Bare","objects":[{"name":"Bare"}]})");
        // Adds Bare and Gone to the list but none of the first three ids. That separates the
        // reasons: an unlisted id is refused by the list, a listed one only when its scene is
        // looked at.
        w.resources.Write("ExperienceLibraryFixed.txt", "Library\nLounge\nBeach\nCave\nHall\nBare\nGone\n");
        // Reads the list again; the one above was written after the world had been built.
        w.library->LoadAllExperiences();
        w.remote->info.extra.experienceID = std::string(c.id);
        // The host's id stays the same for all 30 frames, so a refusal that was not remembered
        // would log its line again and break the count of exactly 1.
        w.h.StepFrames(30);
        EXPECT_EQ(w.h.LogCount(std::string("ExperienceSession not following the host to ") + c.id + ": " + c.why), 1);
        EXPECT_EQ(w.h.LogCount(std::string("ExperienceLibrary.LoadInternal ") + c.id), 0);
        EXPECT_FALSE(w.library->IsLoading());
        EXPECT_EQ(w.library->currentExperienceID, "Beach");
        EXPECT_EQ(w.layer->Session(), w.remote.get()) << "the member stays in the session";

        // The refusal holds for the refused id only. A new id is looked at afresh and followed in
        // the next frame.
        w.remote->info.extra.experienceID = std::string("Cave");
        w.h.StepFrames(1);
        w.Settle();
        EXPECT_EQ(w.library->currentExperienceID, "Cave");
        ASSERT_TRUE(w.library->currentExperience);
        EXPECT_EQ(w.library->currentExperience->experienceID, "Cave");
        EXPECT_EQ(w.layer->Session(), w.remote.get());
    }
}

TEST(ExperienceSessionFollow, WithTheOverrideClientsStayWhileTheHostMoves) {
    Member w;
    // Holds back loads started by the session code, both following and switching. A load asked of
    // the library directly is the way on, as the end of this test shows.
    ExperienceSession::SetOverride(true);
    w.remote->info.extra.experienceID = std::string("Cave");
    w.h.StepFrames(30);
    EXPECT_FALSE(w.library->IsLoading());
    EXPECT_EQ(w.library->currentExperienceID, "Beach");
    // A switch asked meanwhile starts no load but waits for the next one.
    auto other = RemoteSession("Lounge", true, "Other");
    w.binding->SwitchActiveSession(other.get(), {});
    EXPECT_FALSE(w.library->IsLoading());
    EXPECT_TRUE(w.binding->nextSessionID);
    ExperienceSession::SetOverride(false);
    // No frame runs between clearing the override and this load, so following has no chance to go
    // to Cave first. The switchover of any load picks up the pending session, and the new host is
    // in Lounge as well, so nothing is left to follow.
    w.library->Load("Lounge");
    w.Settle();
    EXPECT_EQ(w.layer->Session(), other.get());
}

TEST(ExperienceSessionFollow, ASkippedWelcomeCastTakesTheDefaultExperienceOnce) {
    Member w;
    OrbiqAutoLoader* loader = nullptr;
    w.h.Build([&] {
        loader = Engine::GameObject::Create("Cast")->AddComponent<OrbiqAutoLoader>();
        Engine::Object::DontDestroyOnLoad(loader->gameObject());
    });
    // The two flags put the loader in the state of a cast being skipped, without running one.
    loader->isPlaying = true;
    loader->skipping = true;
    // Gives the member a host to follow at the same moment. The skip has to win: Library is loaded
    // once and Cave is not loaded at all, even in the extra frames below.
    w.remote->info.extra.experienceID = std::string("Cave");
    w.h.StepFrames(1);
    w.Settle();
    w.h.StepFrames(20);
    EXPECT_EQ(w.library->currentExperienceID, "Library") << "the override is cleared by the skip";
    EXPECT_EQ(w.h.LogCount("ExperienceLibrary.LoadInternal Library"), 1);
    EXPECT_EQ(w.h.LogCount("ExperienceLibrary.LoadInternal Cave"), 0);
}

// --- after each load ---

struct Rig {
    Engine::GameObject* body = nullptr;
    Engine::GameObject* head = nullptr;
    explicit Rig(ZorvikTest::RuntimeHarness& h) {
        h.Build([&] {
            body = Engine::GameObject::Create("Body");
            Engine::Object::DontDestroyOnLoad(body);
            head = Engine::GameObject::Create("Head", body->transform());
            head->AddComponent<Head>();
        });
        // An offset that is not zero on purpose: placing a spectator clears it, leaving a member
        // alone keeps it, and the tests tell the two apart by this value.
        head->transform()->SetLocalPosition({0, 1.6f, 0.2f});
    }
};

TEST(ExperienceSessionPlace, ASpectatorIsPutAtTheSpectatePoint) {
    ExperienceWorld w;
    Rig rig(w.h);
    auto watched = RemoteSession("Beach", false);
    // Attached directly, so the load below is an ordinary one with no pending switch. Placement
    // therefore depends on being a spectator, not on having just switched.
    ASSERT_TRUE(w.layer->JoinSession(watched.get(), NetObjects::JoinMode::Spectator));
    JoinedProbe joined;
    w.library->Load("Beach");
    w.Settle();
    // Asserted, not expected, because the lines below index into the list.
    ASSERT_EQ(joined.seen.size(), 1u);
    EXPECT_TRUE(joined.seen[0].m_is_spectator);
    ASSERT_TRUE(joined.seen[0].m_spectate_location);
    EXPECT_EQ(joined.seen[0].m_spectate_location->gameObject()->name(), "Spectate");
    EXPECT_EQ(rig.body->transform()->position(), Engine::Vector3(1, 2, 3));
    EXPECT_NEAR(rig.body->transform()->eulerAngles().y, 90.0f, 0.01f);
    // The head's own offset is cleared, so the view sits exactly on the point at height 2 and not
    // 1.6 above it.
    EXPECT_EQ(rig.head->transform()->localPosition(), Engine::Vector3(0, 0, 0));
}

TEST(ExperienceSessionPlace, TheWelcomeCastsSpawnPositionWinsWithTheOffset) {
    ExperienceWorld w;
    Rig rig(w.h);
    auto watched = RemoteSession("Beach", false);
    ASSERT_TRUE(w.layer->JoinSession(watched.get(), NetObjects::JoinMode::Spectator));
    OrbiqAutoLoader* loader = nullptr;
    Engine::GameObject* spawn = nullptr;
    w.h.Build([&] {
        loader = Engine::GameObject::Create("Cast")->AddComponent<OrbiqAutoLoader>();
        Engine::Object::DontDestroyOnLoad(loader->gameObject());
        spawn = Engine::GameObject::Create("CastSpawn");
        Engine::Object::DontDestroyOnLoad(spawn);
    });
    // Away from Beach's own spectate point at (1, 2, 3), so the final position shows which of the
    // two was used.
    spawn->transform()->SetLocalPosition({10, 0, 5});
    loader->isPlaying = true;
    loader->loadingFromCast = true;
    OrbiqAutoLoader::AutoCast spawnHere;
    // Ties the place to the name of an object to stand at. It applies here because the place
    // loaded below is Beach.
    spawnHere.experiencePositions.push_back({"Beach", "CastSpawn", {}, {}});
    loader->Orbiqs = {spawnHere};
    w.library->Load("Beach");
    w.Settle();
    // The spawn object's (10, 0, 5) with the height raised by 1.25; x and z are taken as they are.
    EXPECT_EQ(rig.body->transform()->position(), Engine::Vector3(10, 1.25f, 5));
}

TEST(ExperienceSessionPlace, NoSpectatePointIsAnErrorAndMembersAreNotPlaced) {
    ExperienceWorld w;
    Rig rig(w.h);
    JoinedProbe joined;
    w.library->Load("Cave");  // a member: nothing placed, no error
    w.Settle();
    ASSERT_EQ(joined.seen.size(), 1u);
    EXPECT_FALSE(joined.seen[0].m_is_spectator);
    EXPECT_EQ(rig.head->transform()->localPosition(), Engine::Vector3(0, 1.6f, 0.2f));
    // Has to stand before the second half, which logs an error on purpose.
    w.h.ExpectNoErrors();

    auto watched = RemoteSession("Cave", false);
    ASSERT_TRUE(w.layer->JoinSession(watched.get(), NetObjects::JoinMode::Spectator));
    // Loads the place the client is already in. The load still runs in full and raises a second
    // joined event, now for a spectator.
    w.library->Load("Cave");
    w.Settle();
    // The probe has seen both loads, so the spectator's event is at index 1.
    ASSERT_EQ(joined.seen.size(), 2u);
    EXPECT_TRUE(joined.seen[1].m_is_spectator);
    // The event is raised even without a point and carries an empty location, so a handler must
    // test it before use.
    EXPECT_FALSE(joined.seen[1].m_spectate_location);
    w.h.ExpectLogged("Spectate point not found when switching session", Engine::LogType::Error);
}

TEST(ExperienceSessionSubdomain, AChangeIsShownAndDetachesTheObjectLayer) {
    ExperienceWorld w;
    ObjectSync::Publish(Subdomain::Changed{"eu"});
    // The change is published above and takes effect as frames run, so the checks come one frame
    // later.
    w.h.StepFrames(1);
    const auto texts = ZorvikTest::NotificationDriver::Shown();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Subdomain changed to eu"), texts.end());
    // The layer itself ends with no session, not with a new local one as after quitting.
    EXPECT_EQ(w.layer->Session(), nullptr);
}

}  // namespace
