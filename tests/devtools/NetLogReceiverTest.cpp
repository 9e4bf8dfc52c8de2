// The relay log receiver: each client's numbered lines put back in order in
// "NetLog.txt", gaps asked for again, silent clients dropped; then three
// runtimes through the real relay with its seeded fault hook, and a bare
// UDP socket at the relay in another client's name.

#include "devtools/NetLogReceiver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/GUID.h"
#include "foundation/HandlerKey.h"
#include "foundation/Hex.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/net/UdpSocket.h"
#include "support/RelayPeer.h"
#include "support/RuntimeHarness.h"

using namespace Zorvik;
using Bytes = std::vector<std::uint8_t>;
using Id = std::array<std::uint8_t, 16>;

namespace {

// Least significant byte first: 120 becomes 78 00 00 00 and INT_MIN becomes 00 00 00 80. The cast
// to unsigned comes before the shift so that a negative number is moved as plain bits.
void PutInt32(Bytes& to, std::int32_t v) {
    for (int i = 0; i < 4; ++i) to.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// The log packet's payload: claimed id, sequence number, the line as a typed value.
Bytes Payload(const Id& claimed, std::int32_t s, const NetValue& line) {
    // The claimed id is only what the packet says of itself. The relay's tail, which BuildData
    // adds later, carries a second id, and the tests make the two differ on purpose.
    Bytes out(claimed.begin(), claimed.end());
    PutInt32(out, s);
    MemoryStream m;
    NetSerialize::Serialize(m, line);
    // Only the bytes up to the write position belong to the line, so the copy ends at Position()
    // and not at the end of the stream's buffer.
    out.insert(out.end(), m.GetBuffer().begin(), m.GetBuffer().begin() + static_cast<long>(m.Position()));
    return out;
}

StreamGUID* LogStream() { return StreamGUID::GetGlobal(NetLogReceiver::kStreamName, NetLogReceiver::kCompatibility); }

// What the file holds: per client id text, its lines' texts in order; and every raw line.
struct FileLines {
    std::vector<std::string> raw;
    std::map<std::string, std::vector<std::string>> texts;
};
FileLines ReadLog(const std::filesystem::path& file) {
    FileLines out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        out.raw.push_back(line);
        const auto colon = line.find(':');
        // A client's line reads "id:(...)text". The start line and the DROP lines have no "("
        // after the colon, so they show up in raw alone and never count as a client's text.
        if (colon == std::string::npos || line.compare(colon + 1, 1, "(") != 0) continue;
        // The first ")" after the colon ends the prefix, so brackets inside the text itself, as in
        // "FAKE:(then)two", are kept whole.
        const auto close = line.find(')', colon);
        out.texts[line.substr(0, colon)].push_back(line.substr(close + 1));
    }
    return out;
}

std::string IdText(const Id& id) { return Hex::FromBytes(id); }

// Runs in a fresh working folder, as the file is the working directory's.
class WorkingFolder {
public:
    // The old folder is remembered before the body changes it. The current path belongs to the
    // whole process, so a test that left it changed would move the relative paths of the tests
    // after it.
    explicit WorkingFolder(const std::filesystem::path& dir) : m_old(std::filesystem::current_path()) {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    ~WorkingFolder() { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

// One receiver in one runtime; packets handed to it as the relay client
// would, requests caught on the loop-back of the client's request stream.
class NetLogUnit : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's members, folder among them, are built before SetUp runs, so the receiver
        // opens its file in the fresh folder and not where the test program was started.
        receiver = Engine::GameObject::Create("NetLog")->AddComponent<NetLogReceiver>();
        h.StepFrames(1);  // started: subscribed, the start line written, the first pass run
    }
    // By default the tail names the same client as the payload, as in an honest packet. A test
    // passes another tail to have one client speak in another's name.
    void Deliver(const Id& claimed, std::int32_t s, const NetValue& line, const Id* tail = nullptr) {
        const Bytes packet = RelayPackets::BuildData(Payload(claimed, s, line), LogStream()->Bytes(), tail ? *tail : claimed);
        MemoryStream m{std::span<const std::uint8_t>(packet)};
        receiver->OnReceiveLog(m);
    }
    void Deliver(const Id& claimed, std::int32_t s) { Deliver(claimed, s, NetValue(std::string("line " + std::to_string(s)))); }
    // Listens for the requests to one client; each request's numbers.
    std::vector<std::vector<std::int32_t>>& RequestsTo(const Id& client) {
        // A std::map keeps its elements in place when others are added, so the reference returned
        // here, the one captured below and the address used as the handler's key all stay good
        // when a second client is listened to.
        auto& list = requests[client];
        StreamGUID* stream = StreamGUID::Get(ClientGUID::FromBytes(client), NetLogReceiver::kRequestStreamName,
                                             NetLogReceiver::kCompatibility);
        RelayNode::BeginSubscribe(stream, RelayNode::StreamReceiverCallback(HandlerKey(&list, 1), [&list](MemoryStream& m) {
            const auto b = m.GetBuffer().first(m.Length());
            std::vector<std::int32_t> numbers;
            std::int32_t n = 0;
            // A request is a 32-bit count followed by that many 32-bit sequence numbers.
            std::memcpy(&n, b.data(), 4);
            for (std::int32_t i = 0; i < n; ++i) {
                std::int32_t v = 0;
                std::memcpy(&v, b.data() + 4 + 4 * i, 4);
                numbers.push_back(v);
            }
            // The length must match the count exactly: 49 numbers make 4 + 4 * 49 = 200 bytes. The
            // loop-back adds no tail here, while in Sender below the tail has to be taken off.
            EXPECT_EQ(b.size(), 4u + 4u * static_cast<std::size_t>(n));
            list.push_back(numbers);
        }));
        return list;
    }
    // The file is read afresh on each call, so this shows what has reached the disk. A client
    // without lines gives an empty list.
    std::vector<std::string> Written(const Id& client) { return ReadLog("NetLog.txt").texts[IdText(client)]; }
    // Both ends are included: Lines(0, 1) is two texts. They match what the two-argument Deliver
    // sends for the same numbers.
    static std::vector<std::string> Lines(int from, int to) {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i) out.push_back("line " + std::to_string(i));
        return out;
    }
    static std::vector<std::int32_t> Numbers(int from, int to) {
        std::vector<std::int32_t> out;
        for (int i = from; i <= to; ++i) out.push_back(i);
        return out;
    }

    ZorvikTest::RuntimeHarness h;
    // Must stand after h, whose data path it uses. Members are destroyed in reverse order, so the
    // process has left the folder by the time the harness goes.
    WorkingFolder folder{h.dataPath() / "work"};
    NetLogReceiver* receiver = nullptr;
    std::map<Id, std::vector<std::vector<std::int32_t>>> requests;
    const Id b{0xB0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const Id c{0xC0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
};

TEST_F(NetLogUnit, AClientFirstHeardMidStreamIsAskedForFiftyEarlierLinesOnTheSecondPass) {
    auto& asked = RequestsTo(b);
    ASSERT_EQ(ReadLog("NetLog.txt").raw.front(), "00000000000000000000000000000000:NetLogReceiver started");
    Deliver(b, 120);
    // The index is the last number taken as dealt with. A client first heard at 120 starts at 120
    // - 50 = 70, so 71 is the next line wanted and 120 itself waits in the buffer.
    EXPECT_EQ(receiver->m_receiveBuffer.at(GUID::ArrayToVals(b, 0)).m_currentSequenceIndex, 70);
    receiver->RequestMissingPackets();
    EXPECT_TRUE(asked.empty()) << "the first pass only notes how far the client has gone";
    receiver->RequestMissingPackets();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], Numbers(71, 119));
    // Each of these is next in line and can be written at once. Number 119 closes the gap, and the
    // buffered 120 follows without being sent again, which makes fifty lines.
    for (int s = 71; s <= 119; ++s) Deliver(b, s);
    EXPECT_EQ(Written(b), Lines(71, 120));
}

TEST_F(NetLogUnit, AGapIsAskedForOnTheSecondPassAndFilledInOrder) {
    auto& asked = RequestsTo(b);
    // 0 and 1 are written as they come, while 3 is held back because 2 is missing.
    for (int s : {0, 1, 3}) Deliver(b, s);
    EXPECT_EQ(Written(b), Lines(0, 1));
    receiver->RequestMissingPackets();
    EXPECT_TRUE(asked.empty());
    // A second packet numbered 3 does not replace the buffered text.
    Deliver(b, 3, NetValue(std::string("impostor")));
    receiver->RequestMissingPackets();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::vector<std::int32_t>{2});
    Deliver(b, 2);
    EXPECT_EQ(Written(b), Lines(0, 3));
    // Old and duplicate numbers change nothing.
    Deliver(b, 1, NetValue(std::string("again")));
    EXPECT_EQ(Written(b), Lines(0, 3));
}

TEST_F(NetLogUnit, ASilentClientWithAGapIsDroppedWithItsCountAnOrderlyOneNever) {
    for (int s : {0, 1, 2}) Deliver(c, s);
    // B has sent 0, 4 and 7, so 1, 2, 3, 5 and 6 are missing, which is the 5 in the drop line. C
    // has sent an unbroken run and has nothing outstanding.
    for (int s : {0, 4, 7}) Deliver(b, s);
    receiver->RequestMissingPackets();
    // Only the realtime clock moves and no frame is run, so the pass called next is the one that
    // finds the clients silent. C has been quiet just as long and is kept, as silence alone is no
    // reason to drop.
    h.runtime().Service<Engine::TimeState>().AdvanceRealtime(NetLogReceiver::ClientDropTimeout + 1);
    receiver->RequestMissingPackets();
    const auto log = ReadLog("NetLog.txt");
    EXPECT_EQ(log.raw.back(), IdText(b) + ":DROP WITH 5 MISSING");
    EXPECT_EQ(std::count(log.raw.begin(), log.raw.end(), IdText(c) + ":DROP WITH 0 MISSING"), 0);
    EXPECT_EQ(receiver->m_receiveBuffer.count(GUID::ArrayToVals(b, 0)), 0u);
    EXPECT_EQ(receiver->m_receiveBuffer.count(GUID::ArrayToVals(c, 0)), 1u);
    EXPECT_EQ(Written(b), Lines(0, 0)) << "its buffered lines are not written";
    // Back again: a fresh start with a window of 50.
    Deliver(b, 60);
    // 60 - 50 = 10: nothing of the old state is left, or the index would still stand at 0.
    EXPECT_EQ(receiver->m_receiveBuffer.at(GUID::ArrayToVals(b, 0)).m_currentSequenceIndex, 10);
}

TEST_F(NetLogUnit, PacketsAClientCannotSendOrShouldNotChangeNothingOrStayBounded) {
    const Id d{0xD0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    auto& asked = RequestsTo(b);
    auto& askedD = RequestsTo(d);
    // Puts B's index at 0. Every case below starts from this state and must leave it as it was,
    // which is why one snapshot of the file serves them all.
    Deliver(b, 0);
    const auto before = ReadLog("NetLog.txt").raw;
    struct Case {
        const char* name;
        std::function<void()> send;
    };
    // With the index at 0, the numbers 1 to 1000 are inside the window and 1001 is the first one
    // past it. The first three cases use number 1, which would be written at once if the packet
    // were accepted, so it is the sender's identity or the stream that stops them.
    const std::vector<Case> cases = {
        {"in another client's name", [&] { Deliver(b, 1, NetValue(std::string("forged")), &d); }},
        {"a tail for another stream", [&] {
             Bytes packet = RelayPackets::BuildData(Payload(b, 1, NetValue(std::string("x"))), StreamGUID::GetGlobal("Other", "2.10")->Bytes(), b);
             MemoryStream m{std::span<const std::uint8_t>(packet)};
             receiver->OnReceiveLog(m);
         }},
        {"no tail at all", [&] {
             Bytes packet = Payload(b, 1, NetValue(std::string("x")));
             MemoryStream m{std::span<const std::uint8_t>(packet)};
             receiver->OnReceiveLog(m);
         }},
        {"a number far beyond what was written", [&] { Deliver(b, INT_MAX); }},
        {"the least number", [&] { Deliver(b, INT_MIN); }},
        {"just beyond the window of a thousand", [&] { Deliver(b, 1 + 1000); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.send();
        EXPECT_EQ(ReadLog("NetLog.txt").raw, before);
        EXPECT_TRUE(receiver->m_receiveBuffer.at(GUID::ArrayToVals(b, 0)).m_buffer.empty());
    }
    // Two passes are what it takes to ask for a gap. No request means that the refused numbers did
    // not count towards how far B has gone, or INT_MAX would have opened an enormous gap.
    receiver->RequestMissingPackets();
    receiver->RequestMissingPackets();
    EXPECT_TRUE(asked.empty());

    // Within the window: buffered, and the gap asked for in requests of one datagram each.
    Deliver(b, 1000);
    receiver->RequestMissingPackets();
    receiver->RequestMissingPackets();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].size(), NetLogReceiver::kMaxRequestsPerPacket);
    EXPECT_EQ(asked[0].front(), 1);
    EXPECT_LE(4 + 4 * asked[0].size() + RelayPackets::kDataTailSize, 1200u);

    // A new client at the last number: its fifty earlier lines, no overflow past it.
    Deliver(d, INT_MAX);
    receiver->RequestMissingPackets();
    receiver->RequestMissingPackets();
    ASSERT_EQ(askedD.size(), 1u);
    EXPECT_EQ(askedD[0].size(), 49u);
    EXPECT_EQ(askedD[0].back(), INT_MAX - 1);

    // A line's own breaks never split the file's line.
    const Id e{0xE0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    Deliver(e, 0, NetValue(std::string("one\r\nFAKE:(then)two")));
    // A value that is not a string gives an empty text but still uses up its number, so the lines
    // after it are not held back.
    Deliver(e, 1, NetValue(5));
    EXPECT_EQ(Written(e), (std::vector<std::string>{"one\\r\\nFAKE:(then)two", ""}));
}

TEST_F(NetLogUnit, ADestroyedReceiverIsNoLongerSubscribed) {
    const GuidData stream = LogStream()->GetValues();
    // Checked first so that the zero at the end shows a subscription taken away, not one that was
    // never made.
    ASSERT_EQ(RelayNode::Class().m_subscribedStreams.count(stream), 1u);
    Engine::Object::Destroy(receiver->gameObject());
    // The frame lets the destruction take effect before the subscription is looked for again.
    h.StepFrames(1);
    EXPECT_EQ(RelayNode::Class().m_subscribedStreams.count(stream), 0u);
}

// ---------------------------------------------------------------- through the relay

// A client that numbers its lines and publishes them on the log stream, and
// publishes again the lines asked for on its request stream (until it goes quiet).
struct Sender {
    ZorvikTest::RelayPeer& peer;
    std::vector<std::string> lines;
    bool answering = true;
    std::size_t largestRequest_bytes = 0;
    RelayNode::StreamReceiverCallback onRequest{HandlerKey(this, 1), [this](MemoryStream& m) {
                                                    const auto b = m.GetBuffer().first(m.Length());
                                                    // The size is noted before the answering check, so
                                                    // requests to a client gone quiet are measured as
                                                    // well.
                                                    largestRequest_bytes = std::max(largestRequest_bytes, b.size());
                                                    if (!answering || b.size() < 4 + RelayPackets::kDataTailSize) return;
                                                    std::int32_t n = 0;
                                                    std::memcpy(&n, b.data(), 4);
                                                    // How many numbers the packet can really hold once
                                                    // count and tail are taken off. The loop stops at
                                                    // this or at n, whichever is smaller, so a count
                                                    // larger than the data never reads past the end.
                                                    const std::size_t room = (b.size() - 4 - RelayPackets::kDataTailSize) / 4;
                                                    for (std::int32_t i = 0; i < n && static_cast<std::size_t>(i) < room; ++i) {
                                                        std::int32_t s = 0;
                                                        std::memcpy(&s, b.data() + 4 + 4 * i, 4);
                                                        // Numbers outside the stored lines are passed over,
                                                        // as Publish indexes lines without a check of its
                                                        // own.
                                                        if (s >= 0 && static_cast<std::size_t>(s) < lines.size()) Publish(s);
                                                    }
                                                }};

    void Listen() {
        // Do runs the code in this peer's runtime, so MyClientID() is the peer's own id and the
        // stream is the one on which the receiver asks this client for lines.
        peer.Do([&] {
            RelayNode::BeginSubscribe(StreamGUID::Get(MyClientID(), NetLogReceiver::kRequestStreamName,
                                                      NetLogReceiver::kCompatibility),
                                      onRequest);
            return 0;
        });
    }
    // Sends a stored line without changing anything, so it serves for first sending, for answers
    // and for deliberate repeats alike. The number must be a valid index into lines.
    void Publish(std::int32_t s) {
        peer.Do([&] {
            MemoryStream m;
            const Bytes p = Payload(MyClientID()->Bytes(), s, NetValue(lines[static_cast<std::size_t>(s)]));
            m.Write(p);
            RelayNode::PublishRaw(LogStream(), m, false, false);
            return 0;
        });
    }
    // The line is stored before it is sent, as Publish reads it from the list: the first call
    // sends number 0.
    void Say(const std::string& text) {
        lines.push_back(text);
        Publish(static_cast<std::int32_t>(lines.size() - 1));
    }
};

class NetLogRelay : public ::testing::Test {
protected:
    void SetUp() override {
        relay = ZorvikTest::StartLoopbackRelay();
        for (auto* p : {&a, &b, &c}) p->Start(relay->MasterPort());
        ASSERT_TRUE(Run([&] { return a.Online() && b.Online() && c.Online(); }));
        a.Do([&] {
            receiver = Engine::GameObject::Create("NetLog")->AddComponent<NetLogReceiver>();
            return 0;
        });
        for (Sender* s : {&sb, &sc}) s->Listen();
        const auto logStream = LogStream()->Bytes();
        // The waits matter: until the relay lists the receiver and both request streams, a
        // published line or a request would have nobody to go to, and the tests would depend on
        // timing.
        ASSERT_TRUE(Run([&] { return relay->SubscriberCount(logStream) > 0; })) << "the receiver was never listed";
        ASSERT_TRUE(Run([&] { return relay->SubscriberCount(RequestStream(b.id)) > 0 && relay->SubscriberCount(RequestStream(c.id)) > 0; }));
    }
    RelayPackets::Id RequestStream(const Id& client) {
        return a.Do([&] {
            return StreamGUID::Get(ClientGUID::FromBytes(client), NetLogReceiver::kRequestStreamName,
                                   NetLogReceiver::kCompatibility)->Bytes();
        });
    }
    bool Run(const std::function<bool()>& cond, int rounds = 1500) {
        return ZorvikTest::RunPeers<ZorvikTest::RelayPeer>({&a, &b, &c}, cond, rounds);
    }
    std::vector<std::string> Written(const ZorvikTest::RelayPeer& p) { return ReadLog(file).texts[IdText(p.id)]; }

    std::unique_ptr<RelayServer> relay;
    ZorvikTest::RelayPeer a{"a", {.sessions = false}}, b{"b", {.sessions = false}}, c{"c", {.sessions = false}};
    // The order of these members counts. The folder needs a's data path, and file, on the next
    // line, takes the current path after the folder has changed it, which makes it an absolute
    // path to the log.
    WorkingFolder folder{a.h.dataPath() / "work"};
    std::filesystem::path file = std::filesystem::current_path() / NetLogReceiver::kFileName;
    NetLogReceiver* receiver = nullptr;
    Sender sb{b}, sc{c};
};

TEST_F(NetLogRelay, EveryLineOfEachClientArrivesInOrderThroughALossyRelayAndASilentGapIsDropped) {
    // The fixed seed makes the losses repeatable. About one forwarded packet in four is lost, and
    // requests and answers go through the same relay as the lines.
    relay->SetForwardFault({.seed = 7, .drop = 0.25});
    const std::size_t n = 40;
    for (std::size_t i = 0; i < n; ++i) {
        sb.Say("b says " + std::to_string(i));
        sc.Say("c says " + std::to_string(i));
        ZorvikTest::StepPeers<ZorvikTest::RelayPeer>({&a, &b, &c}, 1);
    }
    // A gap shows only once a later line has come: every half second each
    // client says its last line again, as one with more to say would.
    const bool complete = ZorvikTest::RunPeers<ZorvikTest::RelayPeer>(
        {&a, &b, &c}, [&] { return Written(b).size() == n && Written(c).size() == n; }, 3000,
        ZorvikTest::RuntimeHarness::kFrame, [&](int round) {
            if (round % 30 != 0) return;
            sb.Publish(static_cast<std::int32_t>(n - 1));
            sc.Publish(static_cast<std::int32_t>(n - 1));
        });
    ASSERT_TRUE(complete) << ReadLog(file).raw.size() << " lines written";
    // Without this the test could pass on a run in which nothing was lost.
    EXPECT_GT(relay->GetStats().faultDropped.load(), 0u);
    EXPECT_EQ(Written(b), sb.lines);
    EXPECT_EQ(Written(c), sc.lines);

    // C leaves a gap and goes quiet: after 30 s it is dropped with the count.
    relay->SetForwardFault({});
    sc.answering = false;
    // Takes number 40 without sending it. The next Say sends 41, so the receiver sees one gap and,
    // as answering is off, never gets it filled.
    sc.lines.push_back("never sent");
    sc.Say("after the gap");
    ASSERT_TRUE(Run([&] {
        const auto raw = ReadLog(file).raw;
        // The drop comes only after 30 s of silence. At a sixtieth of a second a round, the usual
        // 1500 rounds cover 25 s, while 4000 cover about 66.
        return std::count(raw.begin(), raw.end(), IdText(c.id) + ":DROP WITH 1 MISSING") == 1;
    }, 4000));
    // Still 40 lines: "after the gap" was buffered behind the missing one and went with the client
    // when it was dropped.
    EXPECT_EQ(Written(c).size(), n);
    EXPECT_EQ(Written(b), sb.lines);
}

TEST_F(NetLogRelay, ABareSocketInAnotherClientsNameChangesNothing) {
    for (int i = 0; i < 3; ++i) sb.Say("b says " + std::to_string(i));
    ASSERT_TRUE(Run([&] { return Written(b).size() == 3; }));
    const auto before = ReadLog(file).raw;

    Engine::UdpSocket socket{AF_INET};
    socket.Bind(Engine::UdpEndpoint::Loopback(0));
    const auto relayPort = Engine::UdpEndpoint::Loopback(relay->RelayPort(0));
    const Id own{0xD0, 0xD1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    RelayPackets::ClientInfo info;
    info.clientId = own;
    // The socket first makes itself known to the relay under its own id, so that what follows
    // comes from a client the relay has heard of.
    socket.SendTo(RelayPackets::BuildClientInfo(info), relayPort);
    ASSERT_TRUE(Run([] { return true; }));
    const auto stream = LogStream()->Bytes();
    // Two kinds of forgery: B's id in the payload with the socket's own tail, and B's id in both
    // places. With four numbers each, that makes eight packets.
    for (const Id& tail : {own, b.id}) {
        // B has sent 0 to 2, so an accepted 3 would be written at once and a 4 would follow it.
        // The two extremes try the arithmetic on the numbers.
        for (std::int32_t s : {3, INT_MAX, INT_MIN, 4}) {
            // The text carries a line break and a copy of B's prefix, so if it were written raw it
            // would look like a second line from B.
            const Bytes payload = Payload(b.id, s, NetValue(std::string("forged\r\n" + IdText(b.id) + ":(now)x")));
            socket.SendTo(RelayPackets::BuildData(payload, stream, tail), relayPort);
        }
    }
    ZorvikTest::StepPeers<ZorvikTest::RelayPeer>({&a, &b, &c}, 120);
    EXPECT_EQ(ReadLog(file).raw, before);
    EXPECT_GT(relay->GetStats().forwarded.load(), 0u);

    // B's own next line follows its last one; no request was ever larger than one datagram.
    sb.Say("b says 3");
    ASSERT_TRUE(Run([&] { return Written(b).size() == 4; }));
    EXPECT_EQ(Written(b), sb.lines);
    EXPECT_LE(sb.largestRequest_bytes, 1200u);
}

}  // namespace
