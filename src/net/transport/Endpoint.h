#pragma once
// A messaging endpoint: listens on its own relay stream and runs short
// scripted conversations (Conversation) with other endpoints. Both sides
// declare the same conversation function under a shared name; the endpoint
// carries the values between the steps, numbers them, repeats its last
// message until the other side answers, ends an exchange early when a step
// fails, and forgets every conversation 10 s after it began. Messages are
// ConvMsg typed values, published unencrypted. Main thread only.
//
// Step numbers, with N steps: the starter runs the even steps, the answerer
// the odd ones; message k asks the receiver to run step k, message N ends
// the exchange, -1 ends it early (a step failed) and -2 acknowledges that.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/transport/Conversation.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayNode.h"
#include "net/transport/StreamGUID.h"
#include "net/transport/TransportMessages.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class Endpoint {
public:
    using ConvMsg = Wire::Endpoint::ConvMsg;
    // The conversation function, taking its two start arguments as values.
    using ConversationFunc = std::function<void(Conversation&, const std::vector<NetValue>& args)>;

    struct Handler {
        ConversationFunc func;
        Engine::Ref<Engine::Behaviour> taskHost;
    };

    static constexpr double kTerminatingWait_s = 20.0;

    Endpoint();
    ~Endpoint();
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    void Start(StreamGUID* streamID);
    void Stop();

    // Registers a conversation function under name; a name declared already
    // keeps its first function.
    void DeclareConversation(Engine::Behaviour* taskHost, const std::string& name, ConversationFunc func);
    template <class T1, class T2, class F>
    void DeclareConversation(Engine::Behaviour* taskHost, const std::string& name, F&& fn) {
        DeclareConversation(taskHost, name,
                            ConversationFunc([fn = std::forward<F>(fn)](Conversation& c, const std::vector<NetValue>& a) {
                                fn(c, StartArg<T1>(a, 0), StartArg<T2>(a, 1));
                            }));
    }

    // Starts a declared conversation with the endpoint on `other`
    // (std::invalid_argument when name is not declared here).
    void StartConversation(StreamGUID* other, const std::string& name, const NetValue& arg1, const NetValue& arg2);

    // Every payload on the endpoint's stream.
    void OnIncoming(MemoryStream& payload);
    // One pass of the service task (repeats and removals).
    void ServiceTick();

    StreamGUID* StreamID() const noexcept { return m_streamID; }
    const std::vector<std::unique_ptr<Conversation>>& currentConversations() const noexcept {
        return m_currentConversations;
    }
    bool HasServiceTask() const noexcept { return static_cast<bool>(m_serviceTask); }

private:
    template <class T>
    static T StartArg(const std::vector<NetValue>& args, std::size_t i) {
        if (i >= args.size()) throw std::invalid_argument("Conversation start arguments missing");
        if constexpr (std::is_same_v<T, NetValue>) {
            return args[i];
        } else {
            const T* v = args[i].As<T>();
            if (!v) throw std::invalid_argument("Conversation start argument " + std::to_string(i) + " has another type");
            return *v;
        }
    }

    void EnsureServiceTask(const Handler& handler);
    Engine::Coroutine ServiceTask();
    void SortByRetryTime();
    void RunStep(Conversation& conv, const ConvMsg& msg, const std::vector<NetValue>& values);
    void Reply(Conversation& conv, StreamGUID* to, std::int32_t stepIndex, std::vector<NetValue> values);
    std::string Short() const;

    std::int32_t m_nextConversationID = 0;
    StreamGUID* m_streamID = nullptr;
    std::vector<std::unique_ptr<Conversation>> m_currentConversations;
    std::unordered_map<std::string, Handler> m_handlers;
    Engine::CoroutineHandle m_serviceTask;
    Engine::Ref<Engine::Behaviour> m_serviceHost;
    RelayNode::StreamReceiverCallback m_receiver;
    // Cleared on destruction: a service task outliving us must not touch us.
    std::shared_ptr<Endpoint*> m_self;
};

}  // namespace Zorvik
