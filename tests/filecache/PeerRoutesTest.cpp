// The host's file routes for its session's peers: who may ask (a member's
// client id only from that member's LAN address, the session id only from a
// peer of the session or while anyone may spectate), which files are offered
// (only those used in the session) and the chunk choice by got= and want=.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CacheFixture.h"
#include "backend/HttpServer.h"
#include "backend/ServerUtils.h"
#include "foundation/BackgroundTasks.h"
#include "filecache/FileChunkServer.h"
#include "filecache/FileMetadataServer.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/RelayNode.h"
#include "net/transport/SessionGUID.h"
#include "platform/engine/GameObject.h"
#include "platform/net/TcpConnection.h"
#include "platform/net/TcpSocketException.h"
#include "platform/net/UdpEndpoint.h"

namespace {

using namespace Zorvik;
namespace fs = std::filesystem;

// Most tests open no connection: these addresses go straight into the request and into the relay's
// LAN table, and the routes compare the two.
constexpr const char* kMemberAddress = "10.0.0.7";
constexpr const char* kStrangerAddress = "10.0.0.9";

// Turns the id's raw bytes into Base64URL text, the form the Authorization header carries after
// the scheme word.
std::string Encoded(const GUID* id) {
    const auto bytes = id->GetValues().Bytes();
    return ServerUtils::ToBase64URL(bytes);
}

// Collects what a route answers. The responder keeps a pointer to this object, so the Reply must
// stay where it is until the route has answered; calls shows whether it answered once, twice or
// not at all.
struct Reply {
    int calls = 0;
    HttpResponse last;
    HttpRequestHandler::Responder Responder() {
        return [this](HttpResponse r) {
            ++calls;
            last = std::move(r);
        };
    }
};

class PeerRoutesTest : public CacheTest::CacheFixture {
protected:
    // The order matters: the session must exist before UseForSession, because the list of used
    // files belongs to the current session, and Refresh comes last so the routes' snapshots
    // include the member and the LAN addresses.
    void SetUp() override {
        CacheFixture::SetUp();
        Engine::GameObject::Create("NetObjects")->AddComponent<NetObjects>();
        session = NetSessions::CreateNewLocalSession("exp");
        member = ClientGUID::MakeNew("member");
        // The stranger is heard on the LAN like the member but is not added to the session, so a
        // refusal can come only from the missing membership.
        stranger = ClientGUID::MakeNew("stranger");
        NetSession::MemberInfo m;
        m.m_clientID = member;
        m.m_clientIndex = 1;
        m.m_accountID = std::string("MEMBER");
        session->info.m_members.push_back(m);
        HeardOnLan(member, kMemberAddress);
        HeardOnLan(stranger, kStrangerAddress);
        Engine::GameObject* server = Engine::GameObject::Create("HttpServer");
        chunks = server->AddComponent<FileChunkServer>();
        metadata = server->AddComponent<FileMetadataServer>();

        // The last chunk is only 100 bytes long, so the tests cover a short chunk as well as full
        // ones.
        content = CacheTest::RandomBytes(4 * FileData::CHUNK_SIZE + 100, 7);  // 5 chunks
        data = FileCache::Store(fileID, content, "scene.bin", "application/octet-stream", FileCacheChunks::DOWNLOAD);
        FileCache::UseForSession(fileID);
        Refresh();
        // Drops what the setup logged, so a test sees only the lines its own requests cause.
        h.ClearLog();
    }
    static void HeardOnLan(ClientGUID* client, const char* address) {
        in_addr raw{};
        ::inet_pton(AF_INET, address, &raw);
        RelayNode::Class().m_lanClients[client->GetValues()] = {Engine::UdpEndpoint::IPv4(ntohl(raw.s_addr), 8150), 0};
    }
    // The routes judge callers by a snapshot of the session, not by its live state. After changing
    // members, payload or session id, call this before the next request, or the old state still
    // decides.
    void Refresh() {
        chunks->Refresh();
        metadata->Refresh();
    }
    static HttpRequest Request(const std::string& target, std::optional<std::string> authorization,
                               const std::string& from = kMemberAddress) {
        HttpRequest r;
        r.method = "GET";
        r.uri = "http://host" + target;
        // The path is cut at the question mark; without one, find returns npos and substr keeps
        // the whole target.
        r.path = target.substr(0, target.find('?'));
        r.remoteAddress = from;
        // With nullopt the header is absent, which is not the same case as an empty one.
        if (authorization) r.headers.Set("Authorization", *authorization);
        return r;
    }
    std::string MemberAuth() const { return "ClientGUID " + Encoded(member); }
    std::string Chunks(const std::string& query) const { return "/file/" + fileID + "/chunks?" + query; }
    // Dispatches straight to the route without a server and expects exactly one answer before
    // Dispatch returns. Requests that should throw do not go through here.
    Reply Get(HttpRequestHandler& route, const HttpRequest& request) {
        Reply reply;
        route.Dispatch(request, reply.Responder());
        EXPECT_EQ(reply.calls, 1) << request.uri;
        return reply;
    }
    // The chunk an answer carries, after checking its frame.
    std::vector<std::uint8_t> Frame(const Reply& reply) {
        EXPECT_EQ(reply.last.status, 200);
        EXPECT_EQ(reply.last.headers.Get("Content-Type"), "application/octet-stream");
        const auto& body = *reply.last.Bytes;
        EXPECT_GE(body.size(), 4u);
        // The first four bytes give the length of the rest, highest byte first. For the 100-byte
        // chunk they are 00 00 00 64 and the whole body is 104 bytes.
        const std::uint32_t n = (std::uint32_t{body[0]} << 24) | (std::uint32_t{body[1]} << 16) |
                                (std::uint32_t{body[2]} << 8) | body[3];
        EXPECT_EQ(n + 4u, body.size());
        return {body.begin() + 4, body.end()};
    }
    // The bytes chunk i must have, cut from the original content: 0 to 3 are full chunks, 4 is the
    // last 100 bytes.
    std::vector<std::uint8_t> ChunkBytes(int i) const {
        const auto start = content.begin() + static_cast<std::ptrdiff_t>(i * FileData::CHUNK_SIZE);
        const auto end = std::min(content.end(), start + FileData::CHUNK_SIZE);
        return {start, end};
    }
    // Removes only the file on disk and leaves the store still listing the chunk, while
    // DropChunkRow takes the chunk out through the store itself.
    void DropChunkFile(int i) { fs::remove(FileCacheChunks::GetFilename((*data.chunks)[static_cast<std::size_t>(i)])); }
    void DropChunkRow(int i) { FileCacheChunks::DeleteChunk((*data.chunks)[static_cast<std::size_t>(i)]); }

    const std::string fileID = "sessionfile0001";
    NetSession* session = nullptr;
    ClientGUID* member = nullptr;
    ClientGUID* stranger = nullptr;
    FileChunkServer* chunks = nullptr;
    FileMetadataServer* metadata = nullptr;
    std::vector<std::uint8_t> content;
    FileData data;
};

TEST_F(PeerRoutesTest, OnlyAMemberFromItsOwnAddressOrAPeerOfTheSessionIsServed) {
    const std::string sessionAuth = "SessionGUID " + Encoded(session->info.m_sessionID);
    const std::string otherSession = "SessionGUID " + Encoded(SessionGUID::MakeNew());
    struct Case {
        const char* name;
        std::optional<std::string> authorization;
        std::string from;
        int status;
        // Null marks a caller that is served, for which no log line is checked.
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"no header", std::nullopt, kMemberAddress, 401, "HTTP request without Authorization"},
        {"backend token", "Zorvik secrettoken", kMemberAddress, 401, "HTTP request without Authorization"},
        {"member from its address", MemberAuth(), kMemberAddress, 200, nullptr},
        {"member id from elsewhere", MemberAuth(), kStrangerAddress, 401, "HTTP request by non-peer"},
        {"member id from nowhere known", MemberAuth(), "", 401, "HTTP request by non-peer"},
        {"non-member from its address", "ClientGUID " + Encoded(stranger), kStrangerAddress, 401,
         "HTTP request by non-peer"},
        {"session id from a member", sessionAuth, kMemberAddress, 200, nullptr},
        {"session id from a stranger", sessionAuth, kStrangerAddress, 401, "HTTP request from wrong session"},
        {"another session's id", otherSession, kMemberAddress, 401, "HTTP request from wrong session"},
    };
    for (const auto& c : cases) {
        // Fresh routes: each logs one line per caller per interval.
        Engine::GameObject* server = Engine::GameObject::Create("HttpServer");
        // These replace the routes from SetUp in the fixture's pointers, so Refresh and the
        // requests below reach the new pair.
        chunks = server->AddComponent<FileChunkServer>();
        metadata = server->AddComponent<FileMetadataServer>();
        Refresh();
        h.ClearLog();
        const Reply meta = Get(*metadata, Request("/file/" + fileID + "/metadata", c.authorization, c.from));
        EXPECT_EQ(meta.last.status, c.status) << c.name;
        // got=0 says the peer holds nothing, so an admitted caller gets some chunk and the status
        // depends only on who asks.
        const Reply chunk = Get(*chunks, Request(Chunks("got=0"), c.authorization, c.from));
        EXPECT_EQ(chunk.last.status, c.status) << c.name;
        if (c.warning) {
            // Two equal lines, one from each route, since both were asked by the same caller.
            EXPECT_EQ(h.Messages(Engine::LogType::Warning), std::vector<std::string>(2, c.warning)) << c.name;
            EXPECT_FALSE(meta.last.Bytes) << c.name;
        }
    }
    // A member that leaves is refused from the next frame's snapshot on.
    session->RemoveMember(member);
    // Without this the snapshot would still list the member and the next request would be served.
    Refresh();
    EXPECT_EQ(Get(*metadata, Request("/file/" + fileID + "/metadata", MemberAuth())).last.status, 401);
    // Once anyone may spectate, the session id is enough, as spectating is.
    session->info.m_payload["Spectate"] = NetValue(std::int32_t{NetSessions::AllowSpectate});
    Refresh();
    // The same id and address were refused with 401 in the table above; only the spectate setting
    // has changed.
    EXPECT_EQ(Get(*metadata, Request("/file/" + fileID + "/metadata", sessionAuth, kStrangerAddress)).last.status, 200);
}

TEST_F(PeerRoutesTest, AnIdTextThatIsNotSixteenBytesFailsTheRequest) {
    // Too short, missing altogether, or not Base64URL: AAAA, for one, decodes to just three bytes.
    // Such text makes Dispatch throw instead of answering 401, so the responder is never called.
    for (const std::string bad : {"ClientGUID abc", "ClientGUID", "SessionGUID AAAA", "ClientGUID !!!!"}) {
        Reply reply;
        EXPECT_ANY_THROW(metadata->Dispatch(Request("/file/" + fileID + "/metadata", bad), reply.Responder()))
            << bad;
        EXPECT_EQ(reply.calls, 0) << bad;
    }
}

TEST_F(PeerRoutesTest, OnlyFilesUsedInTheSessionAreOffered) {
    const Reply meta = Get(*metadata, Request("/file/" + fileID + "/metadata", MemberAuth()));
    ASSERT_EQ(meta.last.status, 200);
    EXPECT_EQ(meta.last.headers.Get("Content-Type"), "application/json");
    // The JSON is read back into a FileData and compared as a whole with what Store returned.
    EXPECT_EQ(FileData(nlohmann::json::parse(meta.last.Bytes->begin(), meta.last.Bytes->end())), data);

    // Held, but never used in this session: as good as unknown.
    const std::string privateFile = "privatefile0001";
    // Stored like the other file but without UseForSession, which alone decides whether peers may
    // see it.
    FileCache::Store(privateFile, content, "mine.bin", "application/octet-stream", FileCacheChunks::LIBRARY);
    EXPECT_EQ(Get(*metadata, Request("/file/" + privateFile + "/metadata", MemberAuth())).last.status, 404);
    EXPECT_EQ(Get(*chunks, Request("/file/" + privateFile + "/chunks?got=0", MemberAuth())).last.status, 404);
    EXPECT_EQ(Get(*metadata, Request("/file/unknownfile01/metadata", MemberAuth())).last.status, 404);

    // A new session id starts an empty list.
    session->info.m_sessionID = SessionGUID::MakeNew();
    // The member is still in the session, so the 404 below comes from the new, empty list and not
    // from a refused caller.
    Refresh();
    EXPECT_EQ(Get(*metadata, Request("/file/" + fileID + "/metadata", MemberAuth())).last.status, 404);
    // No Refresh is needed after this: the next request already finds the file, so the list of
    // used files is not part of the snapshot.
    FileCache::UseForSession(fileID);
    EXPECT_EQ(Get(*metadata, Request("/file/" + fileID + "/metadata", MemberAuth())).last.status, 200);
}

TEST_F(PeerRoutesTest, TheChunkOfferedFollowsGotAndWant) {
    DropChunkRow(2);  // the host holds 0, 1, 3 and 4
    struct Case {
        const char* query;
        int status;
        std::vector<int> allowed;  // chunks the answer may carry
    };
    // got is a hex bit map with chunk 0 in the highest bit of the first digit: f8 is 11111000,
    // chunks 0 to 4, and d is 1101, chunks 0, 1 and 3. want lists chunk numbers. A query needs
    // exactly one of the two, or the answer is 400; 416 means no chunk that fits is held.
    const std::vector<Case> cases = {
        {"got=f8", 416, {}},            // the peer holds all five
        {"got=D8", 416, {}},            // 0, 1, 3, 4: all the host holds (upper case too)
        {"got=0", 200, {0, 1, 3, 4}},   // any held one
        {"got=d", 200, {4}},            // the peer holds 0, 1 and 3
        {"want=2,3", 200, {3}},
        {"want=7", 416, {}},
        {"want=2", 416, {}},
        {"got=0&want=1", 400, {}},
        {"other=1", 400, {}},
        {"", 400, {}},
    };
    for (const auto& c : cases) {
        const Reply reply = Get(*chunks, Request(Chunks(c.query), MemberAuth()));
        ASSERT_EQ(reply.last.status, c.status) << c.query;
        if (c.status != 200) {
            EXPECT_FALSE(reply.last.Bytes) << c.query;
            continue;
        }
        const auto bytes = Frame(reply);
        bool found = false;
        // Where several chunks would do, the route may pick any of them, so the bytes need to
        // equal just one of the allowed chunks.
        for (int i : c.allowed) found = found || bytes == ChunkBytes(i);
        EXPECT_TRUE(found) << c.query;
    }
}

TEST_F(PeerRoutesTest, AMalformedQueryFailsTheRequest) {
    // Not hex, an empty item between commas, nothing but empty items, and a number too large for
    // 32 bits. These throw, unlike want=7 above, which is well formed and gets 416.
    for (const char* query : {"got=zz", "want=1,,2", "want=,", "want=99999999999"}) {
        Reply reply;
        EXPECT_ANY_THROW(chunks->Dispatch(Request(Chunks(query), MemberAuth()), reply.Responder())) << query;
        EXPECT_EQ(reply.calls, 0) << query;
    }
}

TEST_F(PeerRoutesTest, AChunkWhoseFileIsGoneIsNeverServedAndLeavesTheStore) {
    DropChunkFile(1);
    const Reply reply = Get(*chunks, Request(Chunks("want=1"), MemberAuth()));
    // The store still lists the chunk when the request comes in; the route finds the file missing
    // and answers as if the chunk had never been held.
    EXPECT_EQ(reply.last.status, 416);
    // The failed read also took the chunk out of the store, so later requests no longer count it
    // as held.
    EXPECT_FALSE(FileCacheChunks::GetExisting(*data.chunks).Get(1));
}

TEST_F(PeerRoutesTest, AnyOtherMethodIsRefused) {
    HttpRequest post = Request("/file/" + fileID + "/metadata", MemberAuth());
    post.method = "POST";
    EXPECT_EQ(Get(*metadata, post).last.status, 405);
    // A prefix before /file/ is accepted, and ids may contain a dash or an underscore. Each route
    // matches only its own ending.
    EXPECT_TRUE(metadata->Matches("/x/file/" + fileID + "/metadata"));
    EXPECT_TRUE(chunks->Matches("/file/-123abcDEF_x/chunks"));
    EXPECT_FALSE(chunks->Matches("/file/" + fileID + "/metadata"));
}

// A full session fetching from its host at once: 512 connections, 32 from
// each of 16 members' addresses, each for a chunk, all sent before the first
// answer is read, while another address holds half-sent requests open to
// its cap (the rest of its 200 refused). Every fetch gets its whole chunk:
// the listen queue holds the burst and the held ones delay nothing.
TEST_F(PeerRoutesTest, FiveHundredTwelveFetchesAtOnceBesideHeldHalfRequestsAllSucceed) {
    using Engine::TcpConnection;
    // Gives a point in time, not a duration, so it is called anew for each operation.
    const auto in = [](int ms) { return TcpConnection::Clock::now() + std::chrono::milliseconds(ms); };
    rlimit limit{};
    // Both ends of each connection live in this process: 512 fetches and 200 held ones can take
    // 1424 descriptors, more than a common soft limit of 1024. The limit is raised to 4096, or to
    // the hard limit if that is lower.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 4096) {
        limit.rlim_cur = std::min<rlim_t>(4096, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    constexpr int kMembers = 16, kEach = 32;
    std::vector<std::string> auth, from;
    for (int k = 0; k < kMembers; ++k) {
        ClientGUID* id = ClientGUID::MakeNew("member" + std::to_string(k));
        NetSession::MemberInfo m;
        m.m_clientID = id;
        // Index 1 already belongs to the member from SetUp, so these start at 2.
        m.m_clientIndex = 2 + k;
        m.m_accountID = "MEMBER" + std::to_string(k);
        session->info.m_members.push_back(m);
        from.push_back("127.0.0." + std::to_string(10 + k));
        HeardOnLan(id, from.back().c_str());
        auth.push_back("ClientGUID " + Encoded(id));
    }
    Engine::GameObject::Create("Tasks")->AddComponent<BackgroundTasks>();
    Engine::GameObject* object = Engine::GameObject::Create("Http");
    // Inactive until the timeouts are set and the route is added, so the server starts with both.
    object->SetActive(false);
    auto* server = object->AddComponent<HttpServer>();
    // Long enough that nothing here waits for its deadline on a loaded machine.
    server->requestTimeout_ms = 60000;
    server->responseTimeout_ms = 60000;
    object->AddComponent<FileChunkServer>();
    object->SetActive(true);
    ASSERT_TRUE(server->WaitForListening(std::chrono::seconds(20)));
    // Listening alone is not enough here: frames are stepped until the port shows up in the
    // component, since it is read right after.
    ASSERT_TRUE(h.RunUntil([&] { return server->port != 0; }));
    const auto port = static_cast<std::uint16_t>(server->port);

    // Keeps the connections open, as each would close when its object is destroyed. Their request
    // line breaks off in the middle, so the server goes on waiting for the rest.
    std::vector<TcpConnection> held;
    for (int i = 0; i < 200; ++i) {
        held.push_back(TcpConnection::Connect("127.0.0.1", port, 5000, "127.0.0.2"));
        try {
            held.back().WriteAll(std::string("GET /file/" + fileID + "/chu"), in(5000));
        } catch (const Engine::TcpSocketException&) {
            // refused already
        }
    }
    std::vector<TcpConnection> fetches;
    for (int i = 0; i < kMembers * kEach; ++i) {
        // Sixteen members and five chunks share no factor, so each member asks for every chunk:
        // member 0 sends requests 0, 16, 32, 48 and 64, which want chunks 0, 1, 2, 3 and 4.
        const int k = i % kMembers;
        fetches.push_back(TcpConnection::Connect("127.0.0.1", port, 5000, from[static_cast<std::size_t>(k)]));
        fetches.back().WriteAll("GET " + Chunks("want=" + std::to_string(i % 5)) + " HTTP/1.1\r\nAuthorization: " +
                                    auth[static_cast<std::size_t>(k)] + "\r\n\r\n",
                                in(5000));
    }
    int whole = 0;
    for (int i = 0; i < kMembers * kEach; ++i) {
        std::string got;
        std::uint8_t buf[65536];
        try {
            for (;;) {
                // Reads until the server closes the connection, so got holds the full answer,
                // headers included.
                const std::size_t n = fetches[static_cast<std::size_t>(i)].Read(buf, sizeof buf, in(30000));
                if (n == 0) break;
                got.append(reinterpret_cast<char*>(buf), n);
            }
        } catch (const Engine::TcpSocketException& e) {
            // Records the error and goes on, so the checks below still show how much of the answer
            // arrived.
            ADD_FAILURE() << i << ": " << e.what();
        }
        const std::size_t body = got.find("\r\n\r\n");
        ASSERT_EQ(got.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << i << ": " << got.substr(0, 200);
        ASSERT_NE(body, std::string::npos) << i;
        const std::vector<std::uint8_t> chunk = ChunkBytes(i % 5);
        // Builds the same frame that Frame() takes apart: the length in four bytes, highest first,
        // then the chunk. Each cast keeps only the lowest eight bits of the shifted size.
        const std::string expected = std::string(1, static_cast<char>(chunk.size() >> 24)) +
                                     static_cast<char>(chunk.size() >> 16) + static_cast<char>(chunk.size() >> 8) +
                                     static_cast<char>(chunk.size()) + std::string(chunk.begin(), chunk.end());
        // Skips the four characters that end the headers and compares everything after them, so
        // missing and surplus bytes both fail. A mismatch prints the request's number and not the
        // binary body.
        EXPECT_TRUE(got.compare(body + 4, std::string::npos, expected) == 0) << i;
        ++whole;
    }
    EXPECT_EQ(whole, kMembers * kEach);
    // The half-sent requests are closed before the server goes, and the extra frame lets its
    // destruction finish inside the test.
    held.clear();
    Engine::Object::Destroy(object);
    h.StepFrames(1);
}

}  // namespace
