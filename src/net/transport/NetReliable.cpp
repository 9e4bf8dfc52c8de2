/*
 * Carries typed values in order over lossy relay streams by cutting them into numbered fragments,
 * resending them until acknowledged and rebuilding them on the far side. Send files each fragment
 * in m_awaitingAck before Transmit publishes it, and the peer's ack, taken by OnPacket, erases it.
 * Incoming fragments go from OnPacket through OnFragment, which restores the order, to
 * DeliverFragment, which rebuilds the bytes, and HandOver, which calls subscribers. Tick drives
 * resends, handshakes, probes, closing and giving up. A loop-back peer can answer inside a publish
 * call, so state is settled before publishing and table entries are looked up again afterwards.
 */
#include "net/transport/NetReliable.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

#include "net/transport/ByteCursor.h"
#include "net/transport/ClientMessages.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelaySender.h"
#include "net/transport/NetReliableUpdater.h"
#include "net/transport/NetSerialize.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Zorvik {

namespace {

std::string Bool(bool b) { return b ? "True" : "False"; }

}  // namespace

NetReliable::ClassState& NetReliable::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

// Limits on silence and age compare readings of this clock, while the closing, handshake and
// ack-check timers count down by the dt_s given to Tick.
double NetReliable::Now_s() { return Engine::Time::realtimeSinceStartup(); }

std::shared_ptr<NetReliable> NetReliable::Create(GUID* prefix, std::string_view streamName) {
    std::shared_ptr<NetReliable> channel(new NetReliable());
    // Bound before it opens: a loop-back answer may arrive within Open.
    if (streamName == Wire::NetClient::kCommsName) channel->m_expectedSenderID = prefix;
    // It handshakes until connected; once connected, silence ends it.
    channel->SetGiveUpTimeouts(0, kIdleGiveUp_s);
    channel->Open(prefix, streamName, nullptr);
    return channel;
}

std::shared_ptr<NetReliable> NetReliable::Create(
    GUID* prefix, std::string_view streamName, GUID* remote,
    const std::function<void(const std::shared_ptr<NetReliable>&)>& prepare) {
    if (!remote) throw std::invalid_argument("remote");
    std::shared_ptr<NetReliable> channel(new NetReliable());
    // The channel is not open yet, so a Send made by prepare is ignored and cannot take sequence 0
    // from the "Alive" text.
    if (prepare) prepare(channel);
    channel->Open(prefix, streamName, remote);
    return channel;
}

// Needs an object already owned by a shared_ptr, since shared_from_this and weak_from_this are
// used below; the private constructor leaves that to Create. A null remote makes this the client
// end.
void NetReliable::Open(GUID* prefix, std::string_view streamName, GUID* remote) {
    if (!prefix) throw std::invalid_argument("prefix");
    m_runtime = &Engine::Runtime::Get();
    m_prefixID = prefix;
    m_streamName = std::string(streamName);
    m_clientEnd = remote == nullptr;

    if (NetReliableUpdater::exists())
        NetReliableUpdater::instance()->Add(shared_from_this());
    else
        NetReliableUpdater::instance();  // logs the missing singleton

    if (m_clientEnd) {
        // The counter gives each client end in this runtime its own id, so two channels to the
        // same server do not share streams: the id is derived from the client id text followed by
        // 0, then 1, and so on.
        const std::int32_t nonce = Class().m_handshakeNonce++;
        m_thisID = StreamGUID::GetGlobal(MyClientID()->ToString() + std::to_string(nonce), kCompatibility);
        m_remoteID = prefix;
    } else {
        m_thisID = prefix;
        m_remoteID = remote;
    }

    const std::string dataName = "ReliableF_" + m_streamName;
    // The last two ids swap between the directions, so one end's outgoing stream is the other's
    // incoming. With prefix P and client end T, the client listens on {P, T, P} and sends on {P,
    // P, T}; the server end, whose this id is P and remote is T, gets the same two reversed.
    m_incomingStream = StreamGUID::Get({m_prefixID, m_thisID, m_remoteID}, dataName, kCompatibility);
    m_outgoingStream = StreamGUID::Get({m_prefixID, m_remoteID, m_thisID}, dataName, kCompatibility);
    if (m_clientEnd) m_handshakeStream = StreamGUID::Get(m_prefixID, "ReliableFHandhake_" + m_streamName, kCompatibility);

    // The handler is stored in the channel itself, so a strong pointer here would form a cycle and
    // the destructor would never run. Locking it also keeps the channel alive while a packet is
    // handled.
    std::weak_ptr<NetReliable> weak = weak_from_this();
    m_packetHandler = RelayNode::StreamReceiverCallback(HandlerKey(this, 1), [weak](MemoryStream& packet) {
        if (auto self = weak.lock()) self->OnPacket(packet);
    });
    RelayNode::BeginSubscribe(m_incomingStream, m_packetHandler);
    m_subscribed = true;
    RelayNode::AddStreamToPublishList(m_incomingStream, false);

    // Must be set before the Send below, which is ignored on a closed channel. Opening also counts
    // as hearing the peer, so the silence limit starts from here and not from clock zero.
    m_connectionOpen = true;
    m_opened_s = Now_s();
    m_lastHeard_s = m_opened_s;

    if (m_clientEnd) {
        PublishHandshake();
        m_nextHandshake_s = kHandshakeInterval_s;
    }
    Send(NetValue(std::string(kAliveText)), SendMode::Normal);
}

NetReliable::~NetReliable() {
    // Finish clears m_subscribed, so a channel that ended through Tick or Abandon has already left
    // the stream and does nothing here.
    if (!m_subscribed || !m_runtime) return;
    Engine::RuntimeScope scope(m_runtime);
    // At shutdown the relay client may already be gone: nothing left to leave.
    if (m_runtime->FindService<RelayNode::ClassState>()) RelayNode::EndSubscribe(m_incomingStream, m_packetHandler);
}

// An equal handler is kept once, so adding it twice still gives one call per value and one removal
// takes it off.
void NetReliable::AddOnReceive(ReceiveFunc handler) {
    for (const auto& h : m_onReceive)
        if (h == handler) return;
    m_onReceive.push_back(std::move(handler));
}

void NetReliable::RemoveOnReceive(const ReceiveFunc& handler) {
    m_onReceive.erase(std::remove(m_onReceive.begin(), m_onReceive.end(), handler), m_onReceive.end());
}

void NetReliable::SetExpectedSender(const GuidData& client) {
    m_expectedSender = client;
    m_expectedSenderID = nullptr;
}

// A value set through SetExpectedSender wins. Otherwise the bound GUID is read on each call, so a
// change of its value takes effect with the next packet.
std::optional<GuidData> NetReliable::ExpectedSender() const {
    if (m_expectedSender) return m_expectedSender;
    if (m_expectedSenderID) return m_expectedSenderID->GetValues();
    return std::nullopt;
}

double NetReliable::SilentFor_s() const { return Now_s() - m_lastHeard_s; }

// No step clears the probe: any accepted packet moves m_lastHeard_s up to or past its start, which
// ends it. With a probe begun at 50.0 and the last packet at 47.0 this is true; after a packet at
// 50.2 it is false.
bool NetReliable::ProbingForRoom() const { return m_roomProbeSince_s >= 0 && m_lastHeard_s < m_roomProbeSince_s; }

bool NetReliable::FailedRoomProbe(double after_s) const {
    return ProbingForRoom() && Now_s() - m_roomProbeSince_s >= after_s;
}

void NetReliable::ProbeForRoom() {
    if (m_removeMe || ProbingForRoom()) return;
    const double now = Now_s();
    // Both times are stamped before publishing. An answer arriving by loop-back inside Probe would
    // otherwise look older than the probe and leave it unanswered.
    m_roomProbeSince_s = now;
    m_lastProbe_s = now;
    Probe(now);
}

// ---------------------------------------------------------------- sending

void NetReliable::Send(const NetValue& value, SendMode mode) {
    if (!m_connectionOpen) return;
    MemoryStream encoded;
    NetSerialize::Serialize(encoded, value);
    if (encoded.Length() == 0) return;
    if (encoded.Length() > static_cast<std::size_t>(kMaxMessage_bytes)) {
        // The other end would refuse it: better said here than retried for ever.
        Engine::Debug::LogError("NetReliable message of " + std::to_string(encoded.Length()) +
                                " bytes exceeds the limit of " + std::to_string(kMaxMessage_bytes));
        return;
    }
    // All fragments of the message share this one immutable copy, which lives until the last
    // record pointing to it is gone.
    auto message = std::make_shared<const std::vector<std::uint8_t>>(encoded.ToArray());
    const auto total = static_cast<std::int32_t>(message->size());
    // A message of 1300 bytes becomes three fragments at offsets 0, 512 and 1024 with sizes 512,
    // 512 and 276, each taking the next sequence number.
    for (std::int32_t offset = 0; offset < total;) {
        const std::int32_t size = std::min(total - offset, static_cast<std::int32_t>(kMaxFragment_bytes));
        MessageInfo record;
        record.sequenceIndex = m_sendSequenceIndex;
        record.message = message;
        record.offset = offset;
        record.size = size;
        // Only the step from nothing outstanding to something starts these timers. Restarting them
        // on each send would let a steady stream of messages keep putting off the resend check.
        if (m_awaitingAck.empty()) {
            m_timeToNextAckCheck_s = kAckTimeout_s;
            m_awaitingSince_s = Now_s();
        }
        const std::int32_t sequence = m_sendSequenceIndex++;
        auto [it, inserted] = m_awaitingAck.insert_or_assign(sequence, std::move(record));
        (void)inserted;
        // A loop-back peer may acknowledge within the publish and erase the
        // record: each transmission looks it up afresh.
        const int copies = mode == SendMode::PanicSend ? 3 : 1;
        const double now = Now_s();
        // PanicSend publishes three copies at once instead of relying on the first resend after
        // 0.6 s. The receiver acknowledges the extra copies and drops them.
        for (int i = 0; i < copies; ++i) {
            auto found = m_awaitingAck.find(sequence);
            if (found == m_awaitingAck.end()) break;
            Transmit(found->second, now);
        }
        offset += size;
    }
}

void NetReliable::Transmit(MessageInfo& record, double now_s) {
    std::vector<std::uint8_t> packet;
    packet.reserve(static_cast<std::size_t>(kHeader_bytes + record.size));
    AppendInt32(packet, record.sequenceIndex);
    packet.push_back(static_cast<std::uint8_t>(PacketType::Send));
    // The first fragment carries the negated total in place of its offset, which is how the
    // receiver knows a message begins. For 1300 bytes the three fields are -1300, 512 and 1024.
    AppendInt32(packet, record.offset == 0 ? -static_cast<std::int32_t>(record.message->size()) : record.offset);
    AppendInt32(packet, record.size);
    const auto* begin = record.message->data() + record.offset;
    packet.insert(packet.end(), begin, begin + record.size);
    record.lastSent_s = now_s;  // stamped before the publish, which may erase the record
    // A failed publish is logged and not passed on: a record in m_awaitingAck stays there, and
    // Tick sends it again.
    try {
        PublishPacket(m_outgoingStream, packet);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("NetReliable caught send exception : ") + e.what());
    }
}

// Moves the contents out of bytes, so the caller must not use the vector afterwards.
void NetReliable::PublishPacket(StreamGUID* stream, std::vector<std::uint8_t>& bytes) {
    MemoryStream payload(std::move(bytes));
    payload.SetPosition(payload.Length());
    RelayNode::PublishRaw(stream, payload, true, true);
}

// The record stays outside m_awaitingAck, so the ack-check loop does not resend it; Tick repeats
// probes by its own rules. Its offset of 0 makes Transmit write it as a first fragment. A peer
// that already took sequence 0 acknowledges it as a duplicate, and that ack refreshes
// m_lastHeard_s.
void NetReliable::Probe(double now_s) {
    MemoryStream encoded;
    NetSerialize::Serialize(encoded, NetValue(std::string(kAliveText)));
    MessageInfo record;
    record.sequenceIndex = 0;
    record.message = std::make_shared<const std::vector<std::uint8_t>>(encoded.ToArray());
    record.size = static_cast<std::int32_t>(record.message->size());
    Transmit(record, now_s);
}

// Nothing is kept for resending. If an ack is lost, the peer sends the fragment again and
// OnFragment acknowledges it once more.
void NetReliable::PublishAck(std::int32_t sequence) {
    std::vector<std::uint8_t> packet;
    AppendInt32(packet, sequence);
    packet.push_back(static_cast<std::uint8_t>(PacketType::Ack));
    try {
        PublishPacket(m_outgoingStream, packet);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("NetReliable caught send exception : ") + e.what());
    }
}

// Handshakes have no ack of their own. Tick repeats them until the peer's sequence 0 arrives and
// sets m_connected.
void NetReliable::PublishHandshake() {
    std::vector<std::uint8_t> packet;
    m_thisID->WriteToStream(packet);
    ++m_handshakeCount;
    try {
        PublishPacket(m_handshakeStream, packet);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("NetReliable caught send exception : ") + e.what());
    }
}

void NetReliable::Close(double finalDeliveryTimeout_s) {
    if (!m_connectionOpen) return;
    // Has to come before the flag is cleared, because Send ignores a closed channel. The close
    // message is then resent by Tick like any other fragment until the timeout runs out.
    Send(NetValue(CloseMessage{}), SendMode::Normal);
    m_connectionOpen = false;
    m_timeToClose_s = finalDeliveryTimeout_s;
}

// ---------------------------------------------------------------- receiving

bool NetReliable::FromExpectedSender(const MemoryStream& packet, std::size_t payloadEnd) {
    const std::optional<GuidData> expected = ExpectedSender();
    if (!expected) return true;
    // The sender is read from what follows the payload, so payloadEnd must be exact. When no
    // sender can be read, a bound channel treats the packet as foreign.
    const std::optional<GuidData> sender = RelaySender::Of(packet, payloadEnd, m_incomingStream);
    if (sender && *sender == *expected) return true;
    ++m_droppedFromOthers;
    ++m_droppedSinceLog;
    const double now = Now_s();
    // m_loggedDrop lets the very first drop through even when the clock is still below 5 s and
    // m_lastDropLog_s is 0. Later drops within 5 s are only counted, and the next warning reports
    // their number.
    if (!m_loggedDrop || now - m_lastDropLog_s >= kDropLogInterval_s) {
        Engine::Debug::LogWarning("NetReliable " + m_streamName + " to " + m_remoteID->ToShortString() + " dropped " +
                                  std::to_string(m_droppedSinceLog) + " packet(s) not sent by its peer");
        m_loggedDrop = true;
        m_lastDropLog_s = now;
        m_droppedSinceLog = 0;
    }
    return false;
}

void NetReliable::OnPacket(MemoryStream& packet) {
    if (m_removeMe) return;
    // Kept because the sender check wants the payload's end as a position in the whole packet,
    // while data starts at the current position.
    const std::size_t start = packet.Position();
    const auto data = packet.RemainingBytes();
    if (data.size() < static_cast<std::size_t>(kAckHeader_bytes)) {
        Engine::Debug::LogWarning("NetReliable dropped a packet of " + std::to_string(data.size()) + " bytes");
        return;
    }
    ByteCursor header(data);
    const std::int32_t sequence = header.Int32();
    const auto type = static_cast<PacketType>(header.Byte());
    if (type == PacketType::Ack) {
        // A forged ack would stop a fragment's resends before the peer has it.
        if (!FromExpectedSender(packet, start + static_cast<std::size_t>(kAckHeader_bytes))) return;
        // Set only after the sender check, so packets from others cannot make a silent peer look
        // alive. Erasing a sequence that is no longer in the table does nothing, so repeated acks
        // have no effect.
        m_lastHeard_s = Now_s();
        m_awaitingAck.erase(sequence);
        return;
    }
    // A fragment: its header and size are checked before anything is believed.
    if (data.size() < static_cast<std::size_t>(kHeader_bytes)) {
        Engine::Debug::LogWarning("NetReliable dropped a fragment cut short");
        return;
    }
    const std::int32_t offsetField = header.Int32();
    const std::int32_t size = header.Int32();
    // The range test on size comes first, so the cast never sees a negative number, and the length
    // check above keeps the subtraction from wrapping. data may be longer than header plus size,
    // since the relay's tail follows.
    const bool sizeOk = size >= 1 && size <= kMaxFragment_bytes &&
                        static_cast<std::size_t>(size) <= data.size() - static_cast<std::size_t>(kHeader_bytes);
    // Widened before negating, because the lowest 32-bit value has no positive counterpart. A
    // field of -1300 with size 512 passes as a total of 1300; -100 with size 512 fails, as a
    // fragment cannot exceed its message.
    const std::int64_t total = -static_cast<std::int64_t>(offsetField);
    const bool offsetOk = offsetField < 0 ? (total >= size && total <= kMaxMessage_bytes)
                                          : static_cast<std::int64_t>(offsetField) + size <= kMaxMessage_bytes;
    if (!sizeOk || !offsetOk) {
        Engine::Debug::LogWarning("NetReliable dropped a malformed fragment (offset " + std::to_string(offsetField) +
                                  ", size " + std::to_string(size) + ")");
        return;
    }
    if (!FromExpectedSender(packet, start + static_cast<std::size_t>(kHeader_bytes + size))) return;
    m_lastHeard_s = Now_s();
    OnFragment(sequence, offsetField, data.subspan(static_cast<std::size_t>(kHeader_bytes), static_cast<std::size_t>(size)));
}

// With the next expected sequence at 10, the window takes sequences up to 1033 and ignores 1034
// and beyond. The sum is made in 64 bits so that it cannot overflow near the top of the range.
void NetReliable::OnFragment(std::int32_t sequence, std::int32_t offsetField, std::span<const std::uint8_t> bytes) {
    // Beyond the window: neither kept nor acknowledged, so the sender resends it later.
    if (static_cast<std::int64_t>(sequence) >=
        static_cast<std::int64_t>(m_receiveSequenceIndex) + kReceiveWindow_fragments)
        return;
    // Comes before the duplicate test on purpose: a repeat often means the earlier ack was lost,
    // and probes count on a duplicate being answered.
    PublishAck(sequence);
    if (sequence < m_receiveSequenceIndex) return;  // a duplicate
    if (sequence > m_receiveSequenceIndex || m_delivering) {
        // Ahead of the next expected one, or arriving (by loop-back) while a
        // delivery is under way: the delivery loop takes it from the table.
        if (!m_outOfOrder.count(sequence)) {
            // The bytes are copied because the span only views the packet being handled.
            MessageInfo record;
            record.sequenceIndex = sequence;
            record.offset = offsetField;
            record.size = static_cast<std::int32_t>(bytes.size());
            record.fragment.assign(bytes.begin(), bytes.end());
            m_outOfOrder.emplace(sequence, std::move(record));
        }
        return;
    }
    // While this is set, fragments arriving from inside a handler are only stored, so deliveries
    // do not nest and the order holds.
    m_delivering = true;
    std::int32_t s = sequence;
    std::int32_t a = offsetField;
    std::vector<std::uint8_t> held(bytes.begin(), bytes.end());
    // Delivers the run that has become complete. If 5 is expected and 6 and 7 are held, the
    // arrival of 5 delivers all three and leaves the index at 8.
    for (;;) {
        // The index moves on first, so that a delivery's side effects see it.
        ++m_receiveSequenceIndex;
        // An exception must not leave the loop, or m_delivering would stay set and later fragments
        // would be stored but not delivered. The index has already moved on, so the failed
        // fragment is not tried again.
        try {
            DeliverFragment(s, a, held);
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("Caught exception in NetReliable delivery : ") + e.what());
        }
        // A handler may have called Abandon; held fragments are then left undelivered.
        if (m_removeMe) break;
        auto next = m_outOfOrder.find(m_receiveSequenceIndex);
        if (next == m_outOfOrder.end()) break;
        s = next->first;
        a = next->second.offset;
        held = std::move(next->second.fragment);
        m_outOfOrder.erase(next);
    }
    m_delivering = false;
}

// Buffer and size are cleared together, since DeliverFragment takes either one left over as an
// unfinished message.
void NetReliable::DiscardReassembly() {
    m_payloadBuffer.reset();
    m_expectedPayloadSize = 0;
}

// Relies on being called in sequence order, so each offset must equal the bytes gathered so far.
// For 1300 bytes, -1300 sets the total and adds 512, offset 512 brings it to 1024, and offset 1024
// with 276 bytes completes it.
void NetReliable::DeliverFragment(std::int32_t sequence, std::int32_t offsetField, std::span<const std::uint8_t> bytes) {
    std::int32_t offset = offsetField;
    if (offsetField < 0) {
        if (m_payloadBuffer || m_expectedPayloadSize != 0)
            Engine::Debug::LogError("First fragment delivered but payload buffer wasn't empty");
        m_expectedPayloadSize = -offsetField;  // bounded by OnPacket's check
        m_payloadBuffer.emplace();
        m_payloadBuffer->reserve(static_cast<std::size_t>(m_expectedPayloadSize));
        offset = 0;
    } else if (!m_payloadBuffer || m_expectedPayloadSize == 0) {
        Engine::Debug::LogError("Follow-on fragment delivered but payload buffer was empty");
        return;
    }
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (static_cast<std::size_t>(offset) != m_payloadBuffer->size() || offset + size > m_expectedPayloadSize) {
        // Not the continuation of the message being rebuilt: it cannot be whole.
        Engine::Debug::LogError("Fragment does not continue its message (offset " + std::to_string(offset) +
                                ", size " + std::to_string(size) + " of " + std::to_string(m_expectedPayloadSize) +
                                "); message dropped");
        DiscardReassembly();
        return;
    }
    m_payloadBuffer->insert(m_payloadBuffer->end(), bytes.begin(), bytes.end());
    if (offset + size != m_expectedPayloadSize) return;
    // The reassembly state is emptied before decoding and handing over, so an exception from
    // either leaves the next message a clean start.
    MemoryStream whole(std::move(*m_payloadBuffer));
    DiscardReassembly();
    const NetValue value = NetSerialize::Deserialize(whole);
    HandOver(sequence, value);
}

// sequence is that of the message's last fragment. Sequence 0 is taken as the sign that the peer
// listens, whatever its value, and does not reach subscribers.
void NetReliable::HandOver(std::int32_t sequence, const NetValue& value) {
    if (sequence == 0) {
        m_connected = true;
        // Whatever went out before the other end listened goes again now.
        std::vector<std::int32_t> pending;
        // The sequence numbers are copied first because a loop-back ack during Transmit can erase
        // records and would invalidate an iterator over the table.
        pending.reserve(m_awaitingAck.size());
        for (const auto& [seq, record] : m_awaitingAck) pending.push_back(seq);
        const double now = Now_s();
        for (const std::int32_t seq : pending) {
            auto it = m_awaitingAck.find(seq);
            if (it != m_awaitingAck.end()) Transmit(it->second, now);
        }
        return;
    }
    if (value.Is<CloseMessage>()) {
        // The channel stays subscribed for 2 s more, so that if the ack of the close message is
        // lost, the peer's resend is still acknowledged.
        m_connectionOpen = false;
        m_timeToClose_s = kCloseOnReceive_s;
        return;
    }
    // After a local Close, messages still arriving are acknowledged but no longer handed over.
    if (!m_connectionOpen) return;
    const auto handlers = m_onReceive;  // a subscriber may add or remove others
    // Runs over the copy, so a handler removed during this loop still receives the current value
    // and one added during it waits for the next.
    for (const auto& h : handlers) h(value);
}

// ---------------------------------------------------------------- timers

void NetReliable::Finish() {
    // Makes a second call harmless and the unsubscribe happen once. OnPacket and Tick both return
    // early once the flag is set.
    if (m_removeMe) return;
    m_removeMe = true;
    if (m_subscribed) {
        RelayNode::EndSubscribe(m_incomingStream, m_packetHandler);
        m_subscribed = false;
    }
}

// No close message is sent, so the peer learns of the end only through silence.
void NetReliable::Abandon() {
    m_connectionOpen = false;
    Finish();
}

// Tick reads both limits each frame, so they can change on an open channel. They are measured from
// opening and from the last packet, not from this call.
void NetReliable::SetGiveUpTimeouts(double connect_s, double idle_s) {
    m_connectTimeout_s = connect_s;
    m_idleTimeout_s = idle_s;
}

void NetReliable::Tick(double dt_s) {
    if (m_removeMe) return;
    if (m_connectTimeout_s > 0 && !m_connected && Now_s() - m_opened_s > m_connectTimeout_s) {
        Engine::Debug::LogWarning("NetReliable " + m_streamName + " to " + m_remoteID->ToShortString() +
                                  " gave up: never connected");
        Abandon();
        return;
    }
    // Silence counts from the last packet heard, or from when the oldest
    // unacknowledged fragment was sent after a long quiet spell; a connected
    // channel with nothing outstanding is given up too (its peer may be gone).
    const double silentSince =
        m_awaitingAck.empty() ? m_lastHeard_s : std::max(m_lastHeard_s, m_awaitingSince_s);
    // Does not depend on m_connected, so a client end that hears nothing ends 120 s after opening.
    // If a packet was last heard at 100 and a fragment sent at 210 into an empty table goes
    // unacknowledged, the limit runs out at 330 and not at 220.
    if (m_idleTimeout_s > 0 && Now_s() - silentSince > m_idleTimeout_s) {
        Engine::Debug::LogWarning("NetReliable " + m_streamName + " to " + m_remoteID->ToShortString() +
                                  " gave up: nothing heard for " + std::to_string(static_cast<int>(m_idleTimeout_s)) +
                                  " s");
        Abandon();
        return;
    }
    if (ProbingForRoom() && Now_s() - m_lastProbe_s >= kAckTimeout_s) {
        m_lastProbe_s = Now_s();
        Probe(m_lastProbe_s);
    }
    // Outstanding fragments already provoke acks through their resends, so probes are needed only
    // when there are none. With a limit of 120 s they start after 60 s of silence, 10 s apart;
    // with 20 s they start after 10 s, 5 s apart.
    if (m_idleTimeout_s > 0 && m_connected && m_awaitingAck.empty()) {
        const double now = Now_s();
        if (now - m_lastHeard_s >= m_idleTimeout_s / 2 &&
            now - m_lastProbe_s >= std::min(kProbeInterval_s, m_idleTimeout_s / 4)) {
            m_lastProbe_s = now;
            Probe(now);
        }
    }
    if (verbose)
        Engine::Debug::Log("m_connected=" + Bool(m_connected) + " rsi=" + std::to_string(m_receiveSequenceIndex) +
                           " ssi=" + std::to_string(m_sendSequenceIndex) + " nak=" +
                           std::to_string(m_awaitingAck.size()) + " nhs=" + std::to_string(m_handshakeCount) +
                           " rtc=" + std::to_string(m_retryCount));
    // A closing channel still runs the resend code below until the countdown drops under zero,
    // which gives its last messages time to arrive.
    if (!m_connectionOpen) {
        m_timeToClose_s -= dt_s;
        if (m_timeToClose_s < 0) {
            Finish();
            return;
        }
    }
    if (!m_connected && m_clientEnd) {
        m_nextHandshake_s -= dt_s;
        if (m_nextHandshake_s < 0) {
            m_nextHandshake_s = kHandshakeInterval_s;
            PublishHandshake();
        }
    }
    // The timer may stay stale here, because Send sets it again when the table stops being empty.
    if (m_awaitingAck.empty()) return;
    m_timeToNextAckCheck_s -= dt_s;
    if (m_timeToNextAckCheck_s > 0) return;

    const double now = Now_s();
    // Times the next check for the oldest fragment not yet due. With ages of 0.6 and 0.4 s the
    // first is resent now and the next check comes in 0.2 s; if all were due, it comes in 0.6 s.
    double largestAge = 0;
    std::vector<std::int32_t> due;
    for (const auto& [seq, record] : m_awaitingAck) {
        const double age = now - record.lastSent_s;
        if (age >= kAckTimeout_s)
            due.push_back(seq);
        else
            largestAge = std::max(largestAge, age);
    }
    for (const std::int32_t seq : due) {
        auto it = m_awaitingAck.find(seq);
        if (it == m_awaitingAck.end()) continue;  // acknowledged by loop-back meanwhile
        ++m_retryCount;
        Transmit(it->second, now);
    }
    m_timeToNextAckCheck_s = kAckTimeout_s - largestAge;
}

}  // namespace Zorvik
