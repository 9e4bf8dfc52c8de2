#pragma once
// A reliable, ordered message channel between two clients over three relay
// streams: one data stream per direction (fragments and acknowledgements) and
// a handshake stream on which a client end announces itself to a listening
// NetReliableServer. Each message is one typed value cut into fragments of at
// most 512 bytes; every fragment has its own sequence number, is acknowledged
// on its own and resent every 0.6 s until acknowledged. The first message of
// every channel is the text "Alive" (sequence 0), which tells the other end
// that this end listens; it is never delivered.
//
// Channels are made through Create (shared ownership): the updater keeps an
// open or closing channel alive until its final delivery period is over, so
// an owner may drop its pointer right after Close. Main thread only.
//
// Packet layouts (payload of one relay data packet, integers little-endian):
//   Send:      int32 sequence | u8 0 | int32 -total length (first fragment)
//              or offset (later ones) | int32 n (1..512) | n bytes
//   Ack:       int32 sequence | u8 1
//   Handshake: the client end's this id, 16 bytes (on the handshake stream)
//
// The channel id travels in the clear on the handshake stream, so anyone may
// publish on a channel's streams. A channel bound to a sender (the server end
// to the sender of its opening handshake, a client end to ExpectedSender)
// drops every packet whose relay tail names anyone else.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/GUID.h"
#include "foundation/GuidData.h"
#include "foundation/Handler.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayNode.h"
#include "net/transport/StreamGUID.h"
#include "net/transport/TransportMessages.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class NetReliable : public std::enable_shared_from_this<NetReliable> {
public:
    using CloseMessage = Wire::NetReliable::CloseMessage;
    using ReceiveFunc = Handler<void(const NetValue&)>;

    enum class SendMode { Normal = 0, PanicSend = 1 };
    enum class PacketType : std::uint8_t { Send = 0, Ack = 1 };

    // One fragment: outgoing ones keep the whole encoding and their slice of
    // it; incoming ones kept out of order keep their own bytes.
    struct MessageInfo {
        std::int32_t sequenceIndex = 0;
        std::shared_ptr<const std::vector<std::uint8_t>> message;
        std::int32_t offset = 0;  // outgoing: offset in message; incoming: the raw offset field
        std::int32_t size = 0;
        double lastSent_s = 0;
        std::vector<std::uint8_t> fragment;  // incoming only
    };

    // Class-wide state, one per runtime.
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        std::int32_t m_handshakeNonce = 0;
    };

    static constexpr int kMaxFragment_bytes = 512;
    static constexpr int kHeader_bytes = 13;
    static constexpr int kAckHeader_bytes = 5;
    static constexpr double kAckTimeout_s = 0.6;
    static constexpr double kHandshakeInterval_s = 0.1;
    static constexpr double kCloseOnReceive_s = 2.0;
    // Caps what one message may make the receiver buffer: a peer's first
    // fragment names the total, and that must not be believed without bound.
    static constexpr int kMaxMessage_bytes = 1 << 20;
    // Caps the fragments a peer can make us hold ahead of the next expected
    // one; fragments beyond it are neither kept nor acknowledged, so the
    // sender resends them once the window has moved on.
    static constexpr int kReceiveWindow_fragments = 1024;
    static_assert(kMaxMessage_bytes / kMaxFragment_bytes >= 1, "a message is at least one fragment");
    static constexpr const char* kCompatibility = "2.10";
    static constexpr const char* kAliveText = "Alive";
    static constexpr double kProbeInterval_s = 10.0;
    // Either end gives a channel up when nothing has been heard for this
    // long: a quiet but live peer answers the probes sent from half of it.
    static constexpr double kIdleGiveUp_s = 120.0;
    // Packets from the wrong sender are logged at most once per this period.
    static constexpr double kDropLogInterval_s = 5.0;

    // The client end of a channel to the server listening on (prefix, name).
    // A client's own control channel ("ClientComms") is served by the client
    // whose id is the prefix: the channel only takes packets sent by it.
    // Once connected it gives up after kIdleGiveUp_s without a word from the
    // server, as the server end does, so an end whose server went away
    // finishes (RemoveMe) instead of sending into nothing for ever.
    static std::shared_ptr<NetReliable> Create(GUID* prefix, std::string_view streamName);
    // The server end for the one client end whose this id is remote. prepare
    // runs before the channel opens (its "Alive" may be answered at once by
    // loop-back), so subscribers are in place for the first delivery.
    static std::shared_ptr<NetReliable> Create(
        GUID* prefix, std::string_view streamName, GUID* remote,
        const std::function<void(const std::shared_ptr<NetReliable>&)>& prepare = {});

    ~NetReliable();
    NetReliable(const NetReliable&) = delete;
    NetReliable& operator=(const NetReliable&) = delete;

    // Queues one object for reliable ordered delivery; ignored once closed.
    void Send(const NetValue& value, SendMode mode = SendMode::Normal);
    // Sends the close message; the channel finishes when the timeout has run
    // out. Ignored when already closed.
    void Close(double finalDeliveryTimeout_s);

    void AddOnReceive(ReceiveFunc handler);
    void RemoveOnReceive(const ReceiveFunc& handler);

    // Binds the channel to one client: packets whose relay sender is anyone
    // else are dropped (loop-back counts as this client's own).
    void SetExpectedSender(const GuidData& client);
    // The client the channel is bound to; none when unbound.
    std::optional<GuidData> ExpectedSender() const;
    // Packets dropped because their sender was not the expected one.
    std::uint64_t DroppedFromOthers() const noexcept { return m_droppedFromOthers; }

    bool IsConnected() const noexcept { return m_connected; }
    bool IsOpen() const noexcept { return m_connectionOpen; }
    GUID* RemoteID() const noexcept { return m_remoteID; }
    GUID* ThisID() const noexcept { return m_thisID; }
    bool IsClientEnd() const noexcept { return m_clientEnd; }
    // Set when the channel has finished; the updater then drops it.
    bool RemoveMe() const noexcept { return m_removeMe; }

    StreamGUID* IncomingStream() const noexcept { return m_incomingStream; }
    StreamGUID* OutgoingStream() const noexcept { return m_outgoingStream; }
    StreamGUID* HandshakeStream() const noexcept { return m_handshakeStream; }

    // Diagnostics.
    std::size_t AwaitingAcknowledgement() const noexcept { return m_awaitingAck.size(); }
    std::size_t HeldOutOfOrder() const noexcept { return m_outOfOrder.size(); }
    std::int32_t SendSequenceIndex() const noexcept { return m_sendSequenceIndex; }
    std::int32_t ReceiveSequenceIndex() const noexcept { return m_receiveSequenceIndex; }
    std::uint64_t Retransmissions() const noexcept { return m_retryCount; }
    std::uint64_t HandshakesSent() const noexcept { return m_handshakeCount; }
    // Seconds since a packet last arrived from the other end (or since opening).
    double SilentFor_s() const;
    bool verbose = false;

    // Asks the other end to show it is still there: the first fragment again,
    // resent every kAckTimeout_s until anything is heard from it. A live end
    // acknowledges the duplicate. Nothing when a probe is already out.
    void ProbeForRoom();
    // A ProbeForRoom probe is out and unanswered.
    bool ProbingForRoom() const;
    // A ProbeForRoom probe has gone unanswered for at least after_s.
    bool FailedRoomProbe(double after_s) const;

    // One frame of the channel's timers; called by the updater.
    void Tick(double dt_s);

    // Ends the channel at once without the final delivery period.
    void Abandon();
    // Gives up (Abandon) when not connected within connect_s of opening, or
    // when nothing has been heard for idle_s (counted from the send of the
    // oldest unacknowledged fragment if that is later). A connected channel
    // with nothing to send that has heard nothing for half of idle_s sends
    // its first fragment again every kProbeInterval_s (a quarter of idle_s
    // when that is shorter): the other end
    // acknowledges a duplicate and drops it, so a live but quiet peer keeps
    // its channel and a vanished one is given up; 0
    // turns either off (the default: callers decide when to give up).
    void SetGiveUpTimeouts(double connect_s, double idle_s);

    static ClassState& Class();

private:
    NetReliable() = default;
    void Open(GUID* prefix, std::string_view streamName, GUID* remote);
    void OnPacket(MemoryStream& packet);
    // False (and the packet counted and logged) when the payload ending at
    // payloadEnd was not sent by the expected sender.
    bool FromExpectedSender(const MemoryStream& packet, std::size_t payloadEnd);
    void OnFragment(std::int32_t sequence, std::int32_t offsetField, std::span<const std::uint8_t> bytes);
    void DeliverFragment(std::int32_t sequence, std::int32_t offsetField, std::span<const std::uint8_t> bytes);
    void HandOver(std::int32_t sequence, const NetValue& value);
    void Transmit(MessageInfo& record, double now_s);
    void PublishAck(std::int32_t sequence);
    // Sends the "Alive" fragment (sequence 0) again, without waiting for its ack.
    void Probe(double now_s);
    void PublishHandshake();
    void PublishPacket(StreamGUID* stream, std::vector<std::uint8_t>& bytes);
    void Finish();
    void DiscardReassembly();
    static double Now_s();

    Engine::Runtime* m_runtime = nullptr;
    bool m_clientEnd = false;
    GUID* m_prefixID = nullptr;
    GUID* m_thisID = nullptr;
    GUID* m_remoteID = nullptr;
    std::string m_streamName;
    StreamGUID* m_incomingStream = nullptr;
    StreamGUID* m_outgoingStream = nullptr;
    StreamGUID* m_handshakeStream = nullptr;
    RelayNode::StreamReceiverCallback m_packetHandler;
    bool m_subscribed = false;

    std::vector<ReceiveFunc> m_onReceive;
    bool m_connectionOpen = false;
    bool m_connected = false;
    bool m_removeMe = false;
    double m_timeToClose_s = 0;
    double m_nextHandshake_s = 0;
    std::uint64_t m_handshakeCount = 0;
    std::uint64_t m_retryCount = 0;
    std::int32_t m_sendSequenceIndex = 0;
    std::int32_t m_receiveSequenceIndex = 0;
    std::map<std::int32_t, MessageInfo> m_awaitingAck;
    double m_timeToNextAckCheck_s = 0;
    std::map<std::int32_t, MessageInfo> m_outOfOrder;
    std::optional<std::vector<std::uint8_t>> m_payloadBuffer;
    std::int32_t m_expectedPayloadSize = 0;
    double m_lastHeard_s = 0;
    bool m_delivering = false;
    double m_opened_s = 0;
    double m_awaitingSince_s = 0;
    double m_lastProbe_s = 0;
    double m_roomProbeSince_s = -1;  // when ProbeForRoom sent its first probe; -1: none
    double m_connectTimeout_s = 0;
    double m_idleTimeout_s = 0;
    // Bound by SetExpectedSender, or to a GUID whose value is followed (the
    // prefix of a "ClientComms" channel) so that a changed client id still binds.
    std::optional<GuidData> m_expectedSender;
    GUID* m_expectedSenderID = nullptr;
    std::uint64_t m_droppedFromOthers = 0;
    std::uint64_t m_droppedSinceLog = 0;
    double m_lastDropLog_s = 0;
    bool m_loggedDrop = false;
};

}  // namespace Zorvik
