/*
 * Keeps one relay subscription in step with the current session and passes what arrives to
 * receivers found by type name. SetCurrentSession derives the stream that Send publishes on, and
 * OnReceive strips the relay tail, reads the value and calls its receiver. A message that cannot
 * be read or has no receiver is counted and dropped.
 */
#include "net/transport/ToAllInSession.h"

#include "foundation/GUID.h"
#include "foundation/HandlerKey.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

ToAllInSession::ClassState& ToAllInSession::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

RelayNode::StreamReceiverCallback ToAllInSession::Receiver() {
    // The callback is built anew on each call, but its key (the class state and 1) stays the same,
    // so EndSubscribe gets the key that BeginSubscribe got.
    return RelayNode::StreamReceiverCallback(HandlerKey(&Class(), 1), [](MemoryStream& m) { OnReceive(m); });
}

void ToAllInSession::SetCurrentSession(SessionGUID* sessionID) {
    ClassState& s = Class();
    // Compares pointers, not id values: passing the same id object again does not subscribe anew.
    if (sessionID == s.currentSession) return;
    // Must come before currentStream is overwritten, as the old stream is remembered only there.
    if (s.currentStream) RelayNode::EndSubscribe(s.currentStream, Receiver());
    s.currentSession = sessionID;
    s.currentStream = nullptr;
    if (!sessionID) return;
    s.currentStream = StreamGUID::Get(sessionID, kStreamName, kCompatibility);
    RelayNode::BeginSubscribe(s.currentStream, Receiver());
}

void ToAllInSession::AddReceiver(std::string_view typeName, std::function<void(const NetValue&)> receiver) {
    auto& receivers = Class().receivers;
    // The first receiver of a type stays; to replace it, call RemoveReceiver first.
    if (receivers.count(std::string(typeName))) {
        Engine::Debug::LogError("ToAllInSession already has a receiver for " + std::string(typeName));
        return;
    }
    receivers.emplace(std::string(typeName), std::move(receiver));
}

void ToAllInSession::RemoveReceiver(std::string_view typeName) {
    auto& receivers = Class().receivers;
    const auto it = receivers.find(typeName);
    if (it == receivers.end()) {
        Engine::Debug::LogError("ToAllInSession doesn't have a receiver for " + std::string(typeName));
        return;
    }
    receivers.erase(it);
}

void ToAllInSession::Send(const NetValue& value) {
    ClassState& s = Class();
    if (!s.currentStream) return;
    RelayNode::Publish(s.currentStream, value, true);
}

namespace {

// The first drop is logged as it is; after that one line per
// kLogDroppedEvery, with the count, so a flood cannot fill the log.
void LogDropped(const std::string& text) {
    // Both causes of a drop share this counter. Drops 2 to 999 are silent, and drop 1000 is logged
    // with its count.
    const std::uint64_t n = ++ToAllInSession::Class().dropped;
    if (n == 1)
        Engine::Debug::LogError(text);
    else if (n % ToAllInSession::kLogDroppedEvery == 0)
        Engine::Debug::LogError(text + " (" + std::to_string(n) + " all-to-all messages dropped)");
}

}  // namespace

void ToAllInSession::OnReceive(MemoryStream& packet) {
    // Anyone may publish here: the ids a value brings are kept only when a
    // receiver takes it (declared first: outlives the value).
    GUID::Tentative tentative;
    NetValue value;
    try {
        // From the network the payload is followed by the relay tail.
        const auto bytes = packet.GetBuffer();
        std::size_t size = bytes.size();
        const ClassState& s = Class();
        if (size >= RelayPackets::kDataTailSize && s.currentStream) {
            const auto tail = RelayPackets::ReadDataTail(bytes);
            const auto trailer = RelayPackets::ReadTrailer(bytes);
            // The tail is cut off only when it names the current stream; otherwise the whole
            // buffer is read as payload, as a message without a tail needs.
            if (tail && trailer && trailer->type == RelayPacketType::Data && tail->first == s.currentStream->Bytes())
                size -= RelayPackets::kDataTailSize;
        }
        MemoryStream payload(bytes.first(size));
        value = NetSerialize::Deserialize(payload);
    } catch (const std::exception&) {
        LogDropped("Error reading all-to-all message");
        return;
    }
    const auto& receivers = Class().receivers;
    const auto it = receivers.find(value.TypeName());
    if (it == receivers.end()) {
        LogDropped("No handler for all-to-all message " + std::string(value.TypeName()));
        return;
    }
    // The ids are kept before the receiver runs, so they stay even if it throws. The call is
    // outside the try block, so such an exception reaches the caller and does not count as a drop.
    tentative.Keep();
    it->second(value);
}

}  // namespace Zorvik
