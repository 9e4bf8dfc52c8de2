// The object layer's attachment: who may attach, what attaching and leaving
// change in the relay client and the session registry, and a session that
// the registry forgets while attached.

#include <gtest/gtest.h>

#include <memory>

#include "experiences/ExperienceWorld.h"
#include "foundation/HandlerKey.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;
using ZorvikTest::RemoteSession;

// A runtime with the object layer and a local session, counting the leave and spectate events
// raised for all sessions. The handlers capture this, so a Layer has to stay where it was
// constructed.
struct Layer {
    ZorvikTest::RuntimeHarness h;
    NetObjects* layer = nullptr;
    NetSession* local = nullptr;
    int leaves = 0, spectates = 0;
    Layer() {
        h.Build([&] { layer = Engine::GameObject::Create("NetObjects")->AddComponent<NetObjects>(); });
        local = NetSessions::CreateNewLocalSession("Lounge");
        // The two handlers share an owner and differ in the number of their key, 1 here and 2 for
        // spectating.
        NetSession::AllSessions().OnLeaveSession.Add(
            NetSession::SessionEvent::HandlerType(HandlerKey(this, 1), [this](NetSession*) { ++leaves; }));
        NetSession::AllSessions().OnSpectateSession.Add(
            NetSession::SessionEvent::HandlerType(HandlerKey(this, 2), [this](NetSession*) { ++spectates; }));
    }
};

TEST(NetObjects, WithoutTheLayerThereIsNoActiveSessionAndDetachedItIsTheLocalOne) {
    {
        // The inner scope ends this harness before Layer builds its own. A local session exists
        // here, yet without a NetObjects component ActiveSession() is null.
        ZorvikTest::RuntimeHarness h;
        NetSessions::CreateNewLocalSession("Lounge");
        EXPECT_EQ(NetObjects::ActiveSession(), nullptr);
    }
    Layer l;
    EXPECT_EQ(l.layer->CurrentMode(), NetObjects::Mode::Inactive);
    EXPECT_EQ(l.layer->Session(), nullptr);
    EXPECT_EQ(l.layer->SessionID(), nullptr);
    EXPECT_EQ(NetObjects::ActiveSession(), l.local);
}

TEST(NetObjects, OnlyAJoinedMemberAttachesNormallyButAnyoneMaySpectate) {
    Layer l;
    auto stranger = RemoteSession("Beach", false);
    EXPECT_FALSE(l.layer->JoinSession(stranger.get(), NetObjects::JoinMode::Normal));
    EXPECT_EQ(l.layer->CurrentMode(), NetObjects::Mode::Inactive);
    // Null is refused even in Spectator mode, the one that asks for no membership.
    EXPECT_FALSE(l.layer->JoinSession(nullptr, NetObjects::JoinMode::Spectator));

    ASSERT_TRUE(l.layer->JoinSession(stranger.get(), NetObjects::JoinMode::Spectator));
    EXPECT_TRUE(l.layer->IsSpectator());
    EXPECT_EQ(l.layer->CurrentMode(), NetObjects::Mode::Client);
    // A spectator has no place among the clients, hence -1; the member attached further down gets
    // index 1.
    EXPECT_EQ(l.layer->m_myClientIndex, -1);
    EXPECT_EQ(RelayNode::SpectatingSessionID(), stranger->info.m_sessionID);
    EXPECT_EQ(l.spectates, 1);
    l.h.ExpectNoErrors();

    // Attaching as a member ends the spectating first.
    auto joined = RemoteSession("Beach", true, "Other");
    // No LeaveSession call comes between the two joins: JoinSession itself leaves the spectated
    // session, which raises one leave event and clears the relay's spectating ID.
    ASSERT_TRUE(l.layer->JoinSession(joined.get(), NetObjects::JoinMode::Normal));
    EXPECT_EQ(l.leaves, 1);
    EXPECT_FALSE(l.layer->IsSpectator());
    EXPECT_EQ(RelayNode::SpectatingSessionID(), nullptr);
    EXPECT_EQ(l.layer->m_myClientIndex, 1);
    EXPECT_EQ(l.layer->CurrentMode(), NetObjects::Mode::Client);
    l.h.ExpectLogged("Joining session hosted by Other in mode Normal");
}

TEST(NetObjects, TheRegistryFollowsTheAttachment) {
    Layer l;
    ASSERT_TRUE(l.layer->JoinSession(l.local, NetObjects::JoinMode::Normal));
    // Attaching to the local session gives Server, while a remote one gives Client, even for a
    // spectator.
    EXPECT_EQ(l.layer->CurrentMode(), NetObjects::Mode::Server);
    auto remote = RemoteSession("Beach");
    // The layer switches straight from the local session to the remote one, and both NetSessions
    // and NetObjects must then name the remote one as active.
    ASSERT_TRUE(l.layer->JoinSession(remote.get(), NetObjects::JoinMode::Normal));
    EXPECT_EQ(NetSessions::ActiveSession(), remote.get());
    EXPECT_EQ(NetObjects::ActiveSession(), remote.get());
    l.layer->LeaveSession();
    EXPECT_EQ(l.layer->CurrentMode(), NetObjects::Mode::Inactive);
    EXPECT_EQ(NetSessions::ActiveSession(), l.local);
    EXPECT_EQ(NetObjects::ActiveSession(), l.local);
    l.h.ExpectLogged("NetObjects leave objdown");
    // Leaving while detached does nothing.
    const int leaves = l.leaves;
    // The count is compared with a saved value because the earlier switch and leave may already
    // have raised it.
    l.layer->LeaveSession();
    EXPECT_EQ(l.leaves, leaves);
}

TEST(NetObjects, ASessionTheRegistryForgetsStaysUsableWhileAttached) {
    Layer l;
    auto remote = RemoteSession("Beach");
    NetSession* raw = remote.get();
    ASSERT_TRUE(l.layer->JoinSession(raw, NetObjects::JoinMode::Normal));
    // The ID is read while the test still holds the session, since the purge needs it after remote
    // has been reset.
    GUID* id = raw->info.m_sessionID;
    remote.reset();
    NetSessions::PurgeSessionManually(id);
    ASSERT_EQ(l.layer->Session(), raw);
    // The test's own reference and the registry's entry are both gone by now, so reading the
    // member count relies on the layer keeping the session alive until LeaveSession.
    EXPECT_EQ(l.layer->Session()->GetMemberCount(), 2);
    l.layer->LeaveSession();
    EXPECT_EQ(l.layer->Session(), nullptr);
}

TEST(NetObjects, TheSessionsEventsReachTheLayerOnlyWhileAttached) {
    Layer l;
    auto remote = RemoteSession("Beach");
    ASSERT_TRUE(l.layer->JoinSession(remote.get(), NetObjects::JoinMode::Normal));
    // Exactly one handler per event means that attaching subscribes once; the zeros after leaving
    // show that the same handlers were removed.
    EXPECT_EQ(remote->OnClientDisconnect.Count(), 1u);
    EXPECT_EQ(remote->OnKickedFromSession.Count(), 1u);
    l.layer->LeaveSession();
    EXPECT_EQ(remote->OnClientDisconnect.Count(), 0u);
    EXPECT_EQ(remote->OnKickedFromSession.Count(), 0u);
    // This event belongs to all sessions rather than to the remote one, so a handler left here
    // would outlast the attachment. Layer itself adds only leave and spectate handlers, so the
    // expected count is zero.
    EXPECT_EQ(NetSession::AllSessions().OnHostChanged.Count(), 0u);
}

}  // namespace
