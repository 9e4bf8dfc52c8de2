#pragma once
// One broadcast stream per session ("AllToAll" of the session id): any client
// publishes a typed value to every member, unencrypted, and each client hands
// what arrives to the one receiver registered for the value's exact type.
// Follows the session the client is in. All state is class-wide, one per
// runtime. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "net/transport/MemoryStream.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayNode.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class SessionGUID;
class StreamGUID;

class ToAllInSession {
public:
    static constexpr const char* kStreamName = "AllToAll";
    static constexpr const char* kCompatibility = "2.10";

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        const SessionGUID* currentSession = nullptr;
        StreamGUID* currentStream = nullptr;
        // Keyed by the value's type name.
        std::map<std::string, std::function<void(const NetValue&)>, std::less<>> receivers;
        // Messages dropped as unreadable or without a receiver; anyone in the
        // session can send them, so only every kLogDroppedEvery-th is logged.
        std::uint64_t dropped = 0;
    };
    static constexpr std::uint64_t kLogDroppedEvery = 1000;

    // Moves the subscription to the stream of the session with this id,
    // derived from the id's value now.
    static void SetCurrentSession(SessionGUID* sessionID);
    template <class T>
    static void AddReceiver(std::function<void(const T&)> handler) {
        AddReceiver(NetTypeTraits<T>::kName, [handler = std::move(handler)](const NetValue& v) {
            if (const T* t = v.As<T>()) handler(*t);
        });
    }
    template <class T>
    static void RemoveReceiver() {
        RemoveReceiver(NetTypeTraits<T>::kName);
    }
    // Publishes on the current stream, with local loop-back; nothing without one.
    static void Send(const NetValue& value);

    static StreamGUID* CurrentStream() { return Class().currentStream; }
    static void OnReceive(MemoryStream& packet);
    static ClassState& Class();

private:
    static void AddReceiver(std::string_view typeName, std::function<void(const NetValue&)> receiver);
    static void RemoveReceiver(std::string_view typeName);
    static RelayNode::StreamReceiverCallback Receiver();
};

}  // namespace Zorvik
