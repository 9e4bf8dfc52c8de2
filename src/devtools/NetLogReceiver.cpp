/*
 * Collects numbered log lines from relay clients and appends them to one text file, each client's
 * lines in sequence. OnReceiveLog checks a packet's sender, writes the line if it is the next one
 * due and otherwise parks it in that client's m_buffer. About once a second Update runs
 * RequestMissingPackets, which asks for the gaps and discards silent clients. Both work on
 * m_receiveBuffer and on m_bufferedBytes, which must stay the sum of all clients' m_bytes.
 */
#include "devtools/NetLogReceiver.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "foundation/GUID.h"
#include "foundation/Handler.h"
#include "foundation/Hex.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/RelaySender.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/MainThreadSleep.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetLogReceiver, "Zorvik.NetLogReceiver");

namespace Zorvik {

namespace {

// The caller must make sure that four bytes exist from `at` on. The bytes are widened to unsigned
// before shifting, so a high top byte can't shift into a sign bit; FF FF FF FF reads as -1.
std::int32_t ReadInt32(std::span<const std::uint8_t> b, std::size_t at) {
    const std::uint32_t v = static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
                            static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
    return static_cast<std::int32_t>(v);
}

void WriteInt32(std::vector<std::uint8_t>& to, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) to.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::string IdText(const GuidData& id) {
    const auto bytes = id.Bytes();
    return Hex::FromBytes(bytes);
}

}  // namespace

void NetLogReceiver::Start() {
    // The stream is kept in m_streamID because OnReceiveLog checks senders against it and Teardown
    // needs the same stream to unsubscribe.
    m_streamID = StreamGUID::GetGlobal(kStreamName, kCompatibility);
    RelayNode::BeginSubscribe(m_streamID, MakeHandler(this, &NetLogReceiver::OnReceiveLog));
    m_subscribed = true;
    Append("00000000000000000000000000000000:NetLogReceiver started");
}

void NetLogReceiver::Teardown() {
    Singleton<NetLogReceiver>::Teardown();
    // The flag covers a teardown without an earlier Start, when m_streamID is still null.
    if (m_subscribed) RelayNode::EndSubscribe(m_streamID, MakeHandler(this, &NetLogReceiver::OnReceiveLog));
    m_subscribed = false;
}

void NetLogReceiver::Update() {
    Engine::MainThreadSleep::For(kFrameHold_s);
    // Unscaled time keeps the requests coming at the same pace when game time is slowed or paused.
    // The timer starts at 0, so the first Update already makes a pass.
    m_requestTimer -= static_cast<float>(Engine::Time::unscaledDeltaTime());
    if (m_requestTimer <= 0) {
        // The timer is set afresh rather than added to, so one very long frame leads to one pass
        // and not to several in a row.
        m_requestTimer = static_cast<float>(requestInterval);
        RequestMissingPackets();
    }
}

std::string NetLogReceiver::TimeStr() {
    const std::tm local = Engine::Time::LocalNow();
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string("(") + text + ")";
}

// Keeps one record to one file line: a line break inside a client's text would otherwise begin
// what looks like a new record.
std::string NetLogReceiver::OneLine(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

void NetLogReceiver::Append(const std::string& line) {
    // Binary mode keeps '\n' a single byte on platforms that would translate it. The file is
    // opened anew for each line and closed on return.
    std::ofstream file(kFileName, std::ios::app | std::ios::binary);
    if (file) file << line << '\n';
    if (!file) throw std::runtime_error(std::string("NetLogReceiver: can't append to ") + kFileName);
}

void NetLogReceiver::WriteLine(const GuidData& client, const std::string& text) {
    Append(IdText(client) + ":" + TimeStr() + OneLine(text));
}

// Returns null when the table is full and no client may be replaced. A new client starts at most
// 50 numbers back: a first packet 120 sets the indexes to 70, so 71 to 119 count as missing; a
// first packet 10 gives -1, so counting starts at 0.
NetLogReceiver::ClientBuffer* NetLogReceiver::FindOrAdd(const GuidData& client, std::int64_t s) {
    if (auto it = m_receiveBuffer.find(client); it != m_receiveBuffer.end()) return &it->second;
    if (m_receiveBuffer.size() >= kMaxClients) {
        const double now = Engine::Time::realtimeSinceStartup();
        auto idle = std::find_if(m_receiveBuffer.begin(), m_receiveBuffer.end(), [&](const auto& entry) {
            return entry.second.m_buffer.empty() && now - entry.second.m_lastActivity > ClientDropTimeout;
        });
        if (idle == m_receiveBuffer.end()) return nullptr;
        // Only a client with an empty m_buffer is replaced, so m_bufferedBytes needs no correction
        // here.
        m_receiveBuffer.erase(idle);
    }
    ClientBuffer& b = m_receiveBuffer[client];
    const std::int64_t start = std::max<std::int64_t>(-1, s - maximumRetrospectiveMessages);
    b.m_currentSequenceIndex = b.m_latePacketIndex = b.m_highestReceivedPacket = start;
    return &b;
}

void NetLogReceiver::OnReceiveLog(MemoryStream& packet) {
    const auto bytes = packet.GetBuffer().first(packet.Length());
    // A packet from the relay ends in its data tail; one shorter than a header
    // and a tail is none a sender could have published.
    if (bytes.size() < kHeaderSize + RelayPackets::kDataTailSize) return;
    // The length check above keeps this subtraction from wrapping. The shortest packet let through
    // has 20 + 35 = 55 bytes and an empty payload.
    const std::size_t payloadEnd = bytes.size() - RelayPackets::kDataTailSize;
    const GuidData claimed = GUID::ArrayToVals(bytes, 0);
    // Anyone may publish on the stream; only the client itself speaks for its id.
    const auto sender = RelaySender::Of(packet, payloadEnd, m_streamID);
    if (!sender || !(*sender == claimed)) return;
    const std::int64_t s = ReadInt32(bytes, 16);
    if (s < 0) return;  // senders number their lines from 0

    ClientBuffer* b = FindOrAdd(claimed, s);
    if (!b) return;
    // Set before the number is judged, so even a repeated line shows that the client is alive and
    // puts off its drop.
    b->m_lastActivity = Engine::Time::realtimeSinceStartup();
    // Numbers up to the current index are already written or given up; a resent copy ends here.
    // With the index at 70, 1070 is the highest number accepted.
    if (s <= b->m_currentSequenceIndex) return;
    if (s > b->m_currentSequenceIndex + kMaxAhead) return;

    std::string text;
    try {
        MemoryStream line(bytes.subspan(kHeaderSize, payloadEnd - kHeaderSize));
        const NetValue value = NetSerialize::Deserialize(line);
        // A value that isn't a string leaves the text empty but still uses up its number, so the
        // lines after it aren't held back.
        if (const auto* str = value.As<std::string>()) text = *str;
    } catch (const std::exception& e) {
        // One line for the first and then one in a thousand: a sender cannot flood the log.
        if (m_unreadable++ % 1000 == 0)
            Engine::Debug::LogWarning(std::string("NetLogReceiver: dropped an unreadable log line: ") + e.what());
        return;
    }
    // Raised even when the line is turned away below for lack of room: its number then lies within
    // the range searched for gaps and can be requested again.
    b->m_highestReceivedPacket = std::max(b->m_highestReceivedPacket, s);

    if (s == b->m_currentSequenceIndex + 1) {
        WriteLine(claimed, text);
        b->m_currentSequenceIndex = s;
        // Writes out the parked lines that now follow on. With 4 written and 6 and 7 parked, the
        // arrival of 5 writes 5, 6 and 7 and stops at the missing 8. The key is read before the
        // erase, which invalidates `next`; the loop step looks up afresh.
        for (auto next = b->m_buffer.find(b->m_currentSequenceIndex + 1); next != b->m_buffer.end();
             next = b->m_buffer.find(b->m_currentSequenceIndex + 1)) {
            WriteLine(claimed, next->second);
            b->m_currentSequenceIndex = next->first;
            b->m_bytes -= next->second.size();
            m_bufferedBytes -= next->second.size();
            b->m_buffer.erase(next);
        }
        return;
    }
    if (b->m_buffer.count(s)) return;
    if (b->m_buffer.size() >= kMaxBufferedPerClient || m_bufferedBytes + text.size() > kMaxBufferedBytes) return;
    // Both byte counts must be raised before the text is moved into the map, since its size can't
    // be relied on afterwards.
    b->m_bytes += text.size();
    m_bufferedBytes += text.size();
    b->m_buffer.emplace(s, std::move(text));
}

// For the numbers 5 and 9 this gives 12 bytes: the count 2, then 5, then 9, four bytes each.
std::vector<std::uint8_t> NetLogReceiver::RequestPacket(const std::vector<std::int32_t>& missing) {
    std::vector<std::uint8_t> out;
    out.reserve(4 + 4 * missing.size());
    WriteInt32(out, static_cast<std::int32_t>(missing.size()));
    for (std::int32_t n : missing) WriteInt32(out, n);
    return out;
}

void NetLogReceiver::RequestMissingPackets() {
    const double now = Engine::Time::realtimeSinceStartup();
    std::vector<GuidData> drop;
    for (auto& [client, b] : m_receiveBuffer) {
        if (b.m_buffer.empty()) continue;
        std::vector<std::int32_t> missing;
        std::int64_t missingCount = 0;
        // The search ends at the highest number known at the previous pass, which gives a line
        // that is merely out of order time to arrive. With 4 written and 7 just received, the
        // first pass finds nothing and the second asks for 5 and 6.
        for (std::int64_t n = b.m_currentSequenceIndex + 1; n <= b.m_latePacketIndex; ++n) {
            if (b.m_buffer.count(n)) continue;
            ++missingCount;
            // The list stops at 290 numbers, lowest first, while missingCount goes on so that the
            // DROP line reports the whole gap.
            if (missing.size() < kMaxRequestsPerPacket) missing.push_back(static_cast<std::int32_t>(n));
        }
        b.m_latePacketIndex = b.m_highestReceivedPacket;
        if (now - b.m_lastActivity > ClientDropTimeout) {
            // Erasing here would invalidate the running loop's iterator, so the clients are
            // collected and removed afterwards.
            drop.push_back(client);
            Append(IdText(client) + ":DROP WITH " + std::to_string(missingCount) + " MISSING");
        } else if (!missing.empty()) {
            const auto bytes = RequestPacket(missing);
            MemoryStream payload;
            payload.Write(bytes);
            // The id was its own sender's (OnReceiveLog): it may be interned now.
            StreamGUID* stream = StreamGUID::Get(ClientGUID::FromBytes(client.Bytes()), kRequestStreamName, kCompatibility);
            RelayNode::PublishRaw(stream, payload, true, true);
        }
    }
    for (const GuidData& client : drop) {
        auto it = m_receiveBuffer.find(client);
        // The client's share must come off the total before its entry goes; otherwise that room
        // would stay taken for all clients.
        m_bufferedBytes -= it->second.m_bytes;
        m_receiveBuffer.erase(it);
    }
}

}  // namespace Zorvik
