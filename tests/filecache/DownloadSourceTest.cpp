// The choice of download source while the backend is out of reach: a member
// or spectator of a session another client hosts finds the host's in-app
// server by the host's LAN address and the port in its presence record, and
// names itself to it by client id (member) or session id (spectator); the
// host itself looks nothing up.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <array>
#include <memory>
#include <string>

#include "PipelineFixture.h"
#include "backend/HTTP_Request.h"
#include "backend/ServerStatus.h"
#include "backend/ServerUtils.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "net/transport/SessionGUID.h"
#include "platform/net/UdpEndpoint.h"

namespace {

using namespace Zorvik;

// Each test starts with the backend stopped and known to be offline, since an online backend would
// draw the source back to itself. The host exists only as a client id with an entry in the LAN
// table; no server answers at its address.
class DownloadSourceTest : public CacheTest::PipelineFixture {
protected:
    void SetUp() override {
        PipelineFixture::SetUp();
        Engine::GameObject::Create("NetObjects")->AddComponent<NetObjects>();
        NetSessions::CreateNewLocalSession("exp");
        backend.Stop();
        ServerStatus::instance()->ForceOnlineCheck([](bool) {});
        // Waits until the offline state has been noticed; joining earlier could let the backend
        // still count as the source.
        ASSERT_TRUE(Pump([] { return !ServerStatus::Online(); }));
        hostID = ClientGUID::MakeNew("host");
        in_addr raw{};
        ::inet_pton(AF_INET, "10.1.2.3", &raw);
        // inet_pton leaves the address in network order, so ntohl turns it into the number
        // 0x0A010203. Port 8150 belongs to this LAN entry and must not turn up in the download
        // URL, whose port comes from the presence record.
        RelayNode::Class().m_lanClients[hostID->GetValues()] = {Engine::UdpEndpoint::IPv4(ntohl(raw.s_addr), 8150), 0};
    }
    // A session of hostID's with this client at index 1, attached as mode.
    NetSession* JoinHostedSession(NetObjects::JoinMode mode) {
        // The caller gets a raw pointer, valid only while something other than this local
        // shared_ptr holds the session; AddSession is relied on for that.
        auto session = std::make_shared<NetSession>();
        session->info.m_sessionID = SessionGUID::MakeNew();
        session->info.m_hostClientIndex = 0;
        NetSession::MemberInfo host, me;
        host.m_clientID = hostID;
        me.m_clientID = Zorvik::MyClientID();
        // The host index is 0, so this client must sit at another index or it would be taken for
        // the host.
        me.m_clientIndex = 1;
        session->info.m_members = {host};
        // A spectator is attached to the session without being in its member list, which then
        // holds the host alone.
        if (mode == NetObjects::JoinMode::Normal) session->info.m_members.push_back(me);
        session->SetState(NetSession::State::Joined);
        NetSessions::AddSession(session);
        EXPECT_TRUE(NetObjects::instance()->JoinSession(session.get(), mode));
        return session.get();
    }
    // The host's presence record naming its server's port, as it arrives.
    void DeliverPresence(std::int32_t port) {
        NetClient::LiveClientUpdateV2 update;
        update.m_payload["fslp"] = NetValue(port);
        // A new id, unlike that of the session joined above, so the switch of source cannot depend
        // on the two being equal.
        update.myCurrentSession = SessionGUID::MakeNew();
        update.myCurrentSessionsHost = hostID;
        update.sessionBeingJoined = SessionGUID::FromBytes(std::array<std::uint8_t, 16>{});
        MemoryStream s;
        NetSerialize::Serialize(s, NetValue(update));
        const auto stream = NetClient::GetClientUpdateStreamID(hostID)->Bytes();
        const auto sender = hostID->Bytes();
        // The stream id and then the sender id follow the serialized record, with the three
        // trailer bytes last; the receiver depends on this order.
        s.Write(stream);
        s.Write(sender);
        const std::array<std::uint8_t, 3> trailer{0, 8, 1};
        s.Write(trailer);
        // Writing has moved the position to the end, so it goes back to the start before the
        // receiver reads.
        s.SetPosition(0);
        NetClientWatcher::OnReceive(hostID->GetValues(), s);
    }
    ClientGUID* hostID = nullptr;
};

TEST_F(DownloadSourceTest, AMemberOrSpectatorSwitchesToItsHostAndNamesItselfAsItShould) {
    struct Case {
        const char* name;
        NetObjects::JoinMode mode;
    };
    for (const Case c : {Case{"member", NetObjects::JoinMode::Normal}, Case{"spectator", NetObjects::JoinMode::Spectator}}) {
        // Endpoint and log are reset on each pass. Otherwise the spectator pass could be satisfied
        // by the peer endpoint and the host line that the member pass left behind.
        FileCache::SetEndpoint("", "");
        h.ClearLog();
        NetSession* session = JoinHostedSession(c.mode);
        const std::string hostLine = "Host is client GUID " + hostID->ToString();
        ASSERT_TRUE(Pump([&] { return h.LogContains(hostLine); })) << c.name;
        // The record is delivered only once the watch is on, so that its arrival is what ends the
        // lookup.
        ASSERT_TRUE(Pump([&] { return NetClientWatcher::IsWatching(hostID); })) << c.name;
        DeliverPresence(8177);
        ASSERT_TRUE(Pump([&] { return !FileCache::SourceIsBackend(); })) << c.name;
        EXPECT_EQ(FileCache::EndpointURL(), "http://10.1.2.3:8177") << c.name;
        h.ExpectLogged("Connecting to http://10.1.2.3:8177 for client GUID " + hostID->ToString());
        // The watch has done its work once the port is known, and must not stay behind for later
        // records.
        EXPECT_FALSE(NetClientWatcher::IsWatching(hostID)) << c.name;
        const auto request = FileCache::HTTP_GET("/file/abcdefghijk/metadata");
        EXPECT_EQ(request->uri, "http://10.1.2.3:8177/file/abcdefghijk/metadata") << c.name;
        const auto idBytes = c.mode == NetObjects::JoinMode::Spectator ? session->info.m_sessionID->Bytes()
                                                                       : Zorvik::MyClientID()->Bytes();
        const std::string expected = std::string(c.mode == NetObjects::JoinMode::Spectator ? "SessionGUID " : "ClientGUID ") +
                                     ServerUtils::ToBase64URL(idBytes);
        EXPECT_EQ(request->headers.Get("Authorization"), expected) << c.name;
        // Ends this attachment before the next pass joins the same host in the other mode.
        NetObjects::instance()->LeaveSession();
    }
}

TEST_F(DownloadSourceTest, TheHostLooksNothingUpAndAPeerThatNeverNamesAPortIsLeftAfterAWhile) {
    // Attached to its own session: the host.
    ASSERT_TRUE(NetObjects::instance()->JoinSession(NetSessions::LocalSession(), NetObjects::JoinMode::Normal));
    // A missing lookup can only be shown by giving it time to start.
    PumpFor(5);
    // rfind with position 0 matches only at the start of the line, so this is a prefix test.
    for (const auto& line : h.Messages()) EXPECT_EQ(line.rfind("Host is client GUID ", 0), std::string::npos) << line;
    EXPECT_TRUE(FileCache::SourceIsBackend());

    JoinHostedSession(NetObjects::JoinMode::Normal);
    ASSERT_TRUE(Pump([&] { return NetClientWatcher::IsWatching(hostID); }));
    // No presence record is delivered this time. Pumping half a second past the lookup limit must
    // end the watch and leave the source unchanged.
    PumpFor(NetClient::kHttpEndpointLookup_s + 0.5);
    EXPECT_FALSE(NetClientWatcher::IsWatching(hostID));
    EXPECT_TRUE(FileCache::SourceIsBackend());
}

}  // namespace
