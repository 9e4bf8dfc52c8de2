#pragma once
// A developer's collecting end for log lines that clients send over the
// relay: it listens on the global stream "NetLog"/"2.10", puts each client's
// numbered lines back in order, asks the client again for lines that went
// missing, and appends the ordered lines of all clients to "NetLog.txt" in
// the working directory. Placed by a developer; each frame it holds the
// main thread 50 ms (Engine::MainThreadSleep), so such an app stays below
// 20 frames a second.
//
// Log packet (on "NetLog"):
//   offset 0   size 16  sender's client id (two big-endian 64-bit halves)
//   offset 16  size 4   sequence number, int32 little-endian, from 0
//   offset 20  rest     the line: one typed value (NetSerialize), a string
//                       (any other value is no text)
// followed, from the relay, by its data tail (35 bytes). A packet is taken
// only when the id it claims is its relay sender (RelaySender::Of).
//
// Request packet (raw, on StreamGUID::Get(client id, "NetLogRequest",
// "2.10")), every second for a client with buffered lines:
//   offset 0   size 4      count n, int32 little-endian (at least 1)
//   offset 4   size 4 x n  the missing sequence numbers, ascending
// A gap is first asked for on the second pass after a higher number came.
//
// File lines: "00000000000000000000000000000000:NetLogReceiver started";
// "<client id hex>:(<local time>)<text>" with CR and LF shown as "\r" and
// "\n"; "<client id hex>:DROP WITH <n> MISSING" for a client silent 30 s
// with a gap, whose buffered lines are then discarded.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "foundation/GuidData.h"
#include "foundation/Singleton.h"
#include "net/transport/MemoryStream.h"

namespace Zorvik {

class StreamGUID;

class NetLogReceiver : public Singleton<NetLogReceiver> {
public:
    static constexpr double requestInterval = 1.0;
    static constexpr std::int64_t maximumRetrospectiveMessages = 50;
    static constexpr double ClientDropTimeout = 30.0;
    static constexpr const char* kStreamName = "NetLog";
    static constexpr const char* kRequestStreamName = "NetLogRequest";
    static constexpr const char* kCompatibility = "2.10";
    static constexpr const char* kFileName = "NetLog.txt";
    static constexpr double kFrameHold_s = 0.05;
    static constexpr std::size_t kHeaderSize = 20;

    // Limits on what senders can make us hold or send.
    // A number this far beyond the written one is ignored: caps the gap a
    // sender can open, and with it every request list.
    static constexpr std::int64_t kMaxAhead = 1000;
    // Requests in one packet: count and numbers within a 1200-byte datagram
    // with the relay's data tail.
    static constexpr std::size_t kMaxRequestsPerPacket = (1200 - 35 - 4) / 4;
    // Lines held ahead of a gap, per client and in all; a line beyond them is
    // not kept and is asked for again once the gap closes.
    static constexpr std::size_t kMaxBufferedPerClient = 256;
    static constexpr std::size_t kMaxBufferedBytes = 4u << 20;
    // Clients followed; a new one beyond them takes the place of one with
    // nothing buffered and silent for ClientDropTimeout, or is ignored.
    static constexpr std::size_t kMaxClients = 64;

    struct ClientBuffer {
        std::int64_t m_currentSequenceIndex = -1;  // highest written
        std::int64_t m_latePacketIndex = -1;       // highest received at the previous pass
        std::int64_t m_highestReceivedPacket = -1;
        double m_lastActivity = 0;  // real seconds of the runtime's clock
        std::map<std::int64_t, std::string> m_buffer;
        std::size_t m_bytes = 0;    // text held in m_buffer
    };
    struct Less {
        bool operator()(const GuidData& a, const GuidData& b) const noexcept {
            return GuidDataComparer::Compare(a, b) < 0;
        }
    };

    StreamGUID* m_streamID = nullptr;
    std::map<GuidData, ClientBuffer, Less> m_receiveBuffer;
    float m_requestTimer = 0;

    // The stream callback: one packet.
    void OnReceiveLog(MemoryStream& packet);
    // The request pass.
    void RequestMissingPackets();
    // "(" + the local date and time + ")".
    static std::string TimeStr();
    // The request packet for these numbers.
    static std::vector<std::uint8_t> RequestPacket(const std::vector<std::int32_t>& missing);
    // The text as written to the file: CR and LF shown as "\r" and "\n".
    static std::string OneLine(std::string text);

protected:
    void Start() override;
    void Update() override;
    void Teardown() override;

private:
    void Append(const std::string& line);
    void WriteLine(const GuidData& client, const std::string& text);
    ClientBuffer* FindOrAdd(const GuidData& client, std::int64_t s);

    bool m_subscribed = false;
    std::size_t m_bufferedBytes = 0;
    std::uint64_t m_unreadable = 0;
};

}  // namespace Zorvik
