// With the backend gone, a session member finds its host on the local
// network (LAN mode comes on by itself while offline), switches its download
// source to the host's in-app server and fetches a file the host used in the
// session; a client that is not a member is refused there.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PipelineFixture.h"
#include "backend/HttpServer.h"
#include "backend/ServerStatus.h"
#include "backend/ServerUtils.h"
#include "filecache/FileChunkServer.h"
#include "filecache/FileMetadataServer.h"
#include "net/objects/NetObjects.h"
#include "net/relayserver/RelayServer.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelayNode.h"
#include "net/transport/SessionGUID.h"
#include "platform/engine/FrameLoop.h"
#include "platform/http/HttpClient.h"
#include "platform/net/TcpConnection.h"
#include "platform/net/UdpSocket.h"
#include "support/RelayPeer.h"

namespace {

using namespace Zorvik;
using CacheTest::AsBytes;
using CacheTest::RandomText;

// Broadcasts stay on loopback, on a port this test holds.
struct LanPort {
    // Held open for the fixture's whole life, so the port number the peers broadcast to stays
    // taken.
    Engine::UdpSocket holder{AF_INET};
    LanPort() {
        // These options count only if set before Bind. With them, other sockets that set the same
        // options can bind this port as well.
        holder.SetReuseAddress(true);
        holder.SetReusePort(true);
        // Port 0 lets the system choose a free port; port() reads the chosen one back from the
        // socket.
        holder.Bind(Engine::UdpEndpoint::Any(AF_INET, 0));
    }
    std::uint16_t port() const { return holder.LocalEndpoint().Port(); }
};

// One client with a runtime of its own. Code that touches the game's static state for this client
// must run inside a scope from h.Enter(), or it would act on whichever runtime is current.
struct Peer {
    explicit Peer(const char* name) : h(ZorvikTest::HarnessOptions{.name = name}) {}
    ZorvikTest::RuntimeHarness h;
    CacheTest::CacheApp app;
    // A plain copy of the client id, taken in Start, so the other peer can use it without entering
    // this runtime.
    std::array<std::uint8_t, 16> id{};

    void Start(const std::string& backendURL, std::uint16_t masterPort, std::uint16_t lanPort, bool newId) {
        auto scope = h.Enter();
        // This must come before the id is read on the next line, or the copy would hold the old
        // one. Only the member asks for a new id, and SetUp then checks that the two differ.
        if (newId) NetClient::ChangeClientGUID();
        id = Zorvik::MyClientID()->Bytes();
        app.Start(backendURL);
        Engine::GameObject::Create("NetObjects")->AddComponent<NetObjects>();
        RelayNode::Initialise();
        RelayNode::EnableRelayTraffic();
        // Sends the LAN broadcasts to the loopback broadcast address and the port held by LanPort.
        RelayNode::SetLANBroadcastTarget("127.255.255.255", lanPort);
        RelayNode::SetMasterRelay("127.0.0.1:" + std::to_string(masterPort), false);
    }
};

NetSession::MemberInfo Member(ClientGUID* id, std::int32_t index, const char* account) {
    NetSession::MemberInfo m;
    m.m_clientID = id;
    m.m_clientIndex = index;
    m.m_accountID = std::string(account);
    m.m_displayName = std::string(account);
    return m;
}

// Sends raw request text and returns all that comes back until the server closes the connection,
// which Read reports as 0 bytes.
std::string Exchange(std::uint16_t port, const std::string& request) {
    using Clock = Engine::TcpConnection::Clock;
    Engine::TcpConnection c = Engine::TcpConnection::Connect("127.0.0.1", port);
    c.WriteAll(request, Clock::now() + std::chrono::seconds(5));
    std::string got;
    std::uint8_t buf[4096];
    for (;;) {
        // The ten seconds are counted afresh for each read, not for the answer as a whole.
        const std::size_t n = c.Read(buf, sizeof buf, Clock::now() + std::chrono::seconds(10));
        if (n == 0) break;
        got.append(reinterpret_cast<char*>(buf), n);
    }
    return got;
}

class PeerFetchTest : public ::testing::Test {
protected:
    // The backend and the relay come first because both peers are started with their URL and port.
    // The test body begins only when both apps report ready.
    void SetUp() override {
        backend.Start();
        relay = ZorvikTest::StartLoopbackRelay();
        host.Start(backend.URL(), relay->MasterPort(), lan.port(), false);
        member.Start(backend.URL(), relay->MasterPort(), lan.port(), true);
        ASSERT_NE(host.id, member.id);
        ASSERT_TRUE(Run([&] { return Ready(host) && Ready(member); }, 3000));
    }
    void TearDown() override {
        // The pointer is still null if the test stopped before it made the server. The object
        // belongs to the host's runtime, so it is destroyed in that scope, and one more frame is
        // stepped there to let the destruction take effect.
        if (server) {
            auto scope = host.h.Enter();
            Engine::Object::Destroy(server->gameObject());
            host.h.StepFrames(1);
        }
    }
    static bool Ready(Peer& p) {
        auto scope = p.h.Enter();
        return p.app.Ready();
    }
    // Steps both peers until cond holds or the frames run out, and returns whether it held. While
    // presence is set, the host also sends its live update in rounds 1, 21, 41 and so on.
    bool Run(const std::function<bool()>& cond, int frames) {
        return ZorvikTest::RunPeers(std::vector<Peer*>{&host, &member}, cond, frames, 0.05, [&](int round) {
            if (round % 20 == 1 && presence) {
                auto scope = host.h.Enter();
                NetClient::SendLiveClientUpdate();
            }
        });
    }

    // Members are destroyed in reverse order, so both peers go before the relay, the port holder
    // and the backend they were started with.
    ZorvikTest::BackendStandIn backend;
    LanPort lan;
    std::unique_ptr<RelayServer> relay;
    Peer host{"host"};
    Peer member{"member"};
    HttpServer* server = nullptr;
    bool presence = false;
};

TEST_F(PeerFetchTest, WithTheBackendGoneAMemberFetchesFromItsHostAndAStrangerIsRefused) {
    // 262221 bytes: two blocks of 131072 and a short tail of 77, so the size is no multiple of the
    // block.
    const std::string content = RandomText(2 * 131072 + 77, 21);
    const std::string fileID = "hostsfile0001";
    // The session id leaves the host's scope as plain bytes, from which the member builds its own
    // SessionGUID below.
    std::array<std::uint8_t, 16> sessionID{};
    {
        // The host: its own session with the member in it, a file used there
        // and the in-app server with the file routes.
        auto scope = host.h.Enter();
        NetSession* session = NetSessions::CreateNewLocalSession("exp");
        session->info.m_members.push_back(Member(ClientGUID::FromBytes(member.id), 1, "MEMBER"));
        sessionID = session->info.m_sessionID->Bytes();
        FileCache::Store(fileID, AsBytes(content), "scene.bin", "application/octet-stream", FileCacheChunks::DOWNLOAD);
        FileCache::UseForSession(fileID);
        Engine::GameObject* object = Engine::GameObject::Create("HttpServer");
        // Kept inactive until both routes hang below it, so the server starts with them already in
        // place.
        object->SetActive(false);
        server = object->AddComponent<HttpServer>();
        Engine::GameObject* routes = Engine::GameObject::Create("Routes");
        routes->transform()->SetParent(object->transform(), false);
        routes->AddComponent<FileChunkServer>();
        routes->AddComponent<FileMetadataServer>();
        object->SetActive(true);
        // The port is passed on only after the server listens, so the host never announces one
        // that nobody answers on.
        ASSERT_TRUE(server->WaitForListening(std::chrono::seconds(20)));
        NetClient::SetServerPort(server->port);
    }
    {
        // The member: joined to that session, hosted by the other client.
        auto scope = member.h.Enter();
        // Built by hand to mirror the host's session: the same id bytes, and host index 0 matching
        // the index of the HOST entry in the member list.
        auto session = std::make_shared<NetSession>();
        session->info.m_sessionID = SessionGUID::FromBytes(sessionID);
        session->info.m_hostClientIndex = 0;
        session->info.m_members = {Member(ClientGUID::FromBytes(host.id), 0, "HOST"),
                                   Member(Zorvik::MyClientID(), 1, "MEMBER")};
        session->SetState(NetSession::State::Joined);
        NetSessions::AddSession(session);
        ASSERT_TRUE(NetObjects::instance()->JoinSession(session.get(), NetObjects::JoinMode::Normal));
    }
    // Both sides now have the session, so from here on Run sends the host's live updates.
    presence = true;

    backend.Stop();
    // Each runtime has its own ServerStatus, so the check is forced once in each scope.
    for (Peer* p : {&host, &member}) {
        auto scope = p->h.Enter();
        ServerStatus::instance()->ForceOnlineCheck([](bool) {});
    }
    ASSERT_TRUE(Run(
        [&] {
            // The host's state is read before the member's scope is entered; after that, Online()
            // answers for the member, although the host's scope is still open.
            auto a = host.h.Enter();
            const bool hostOff = !ServerStatus::Online();
            auto b = member.h.Enter();
            return hostOff && !ServerStatus::Online();
        },
        600));

    std::optional<std::vector<std::uint8_t>> got;
    {
        auto scope = member.h.Enter();
        FileCache::Load(member.app.consumer, fileID, [&](const FileData*, const std::vector<std::uint8_t>* b) {
            // A load without bytes leaves got empty, so a failure shows up as Run using up its
            // frames.
            if (b) got = *b;
        });
    }
    ASSERT_TRUE(Run([&] { return got.has_value(); }, 6000));
    EXPECT_EQ(*got, AsBytes(content));
    {
        auto scope = member.h.Enter();
        EXPECT_FALSE(FileCache::SourceIsBackend());
        const std::string source = "http://127.0.0.1:" + std::to_string(server->port);
        EXPECT_EQ(FileCache::EndpointURL(), source);
        // Exactly one such line means the member switched to this source once and did not
        // reconnect again and again.
        EXPECT_EQ(ZorvikTest::LinesContaining(member.h.runtime(), "Connecting to " + source + " for client GUID ").size(),
                  1u);
        EXPECT_TRUE(RelayNode::LANModeEnabled());
    }

    // Not a member: the same routes answer 401.
    auto* stranger = [&] {
        // Made in the host's runtime but never added to the session's members.
        auto scope = host.h.Enter();
        return ClientGUID::MakeNew("stranger");
    }();
    const auto strangerBytes = stranger->GetValues().Bytes();
    const std::string answer =
        Exchange(static_cast<std::uint16_t>(server->port),
                 "GET /file/" + fileID + "/metadata HTTP/1.1\r\nHost: x\r\nAuthorization: ClientGUID " +
                     ServerUtils::ToBase64URL(strangerBytes) + "\r\n\r\n");
    // A search with rfind from position 0 can match only at the start, so 0 means the answer
    // begins with this status.
    EXPECT_EQ(answer.rfind("HTTP/1.1 401", 0), 0u) << answer;

    // Back online: the source returns to the backend and LAN mode goes off.
    backend.Start(backend.port());
    {
        // The backend came back on its old port, so the URL given to the peers in Start is valid
        // again. Only the member is made to check, since only its state is awaited below.
        auto scope = member.h.Enter();
        ServerStatus::instance()->ForceOnlineCheck([](bool) {});
    }
    ASSERT_TRUE(Run(
        [&] {
            auto scope = member.h.Enter();
            return FileCache::SourceIsBackend() && !RelayNode::LANModeEnabled();
        },
        600));
}

}  // namespace
