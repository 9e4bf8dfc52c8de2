/*
 * Drives both sides of numbered conversations over one relay stream. StartConversation runs step 0
 * and sends message 1; OnIncoming finds or creates the matching conversation and compares the
 * message's step with m_nextStepIndex to run a step, repeat the last message or end. With three
 * steps the starter runs 0, the answerer 1, the starter 2, and message 3 closes the exchange.
 * ServiceTick, run each frame by a coroutine on a handler's host, repeats unanswered messages and
 * is the one place that removes conversations.
 */
#include "net/transport/Endpoint.h"
#include "foundation/GUID.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "foundation/GUIDComparer.h"
#include "foundation/HandlerKey.h"
#include "net/transport/NetSerialize.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {

std::string Ms(std::chrono::steady_clock::duration d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::chrono::duration<double, std::milli>(d).count());
    return text;
}

const char* Bool(bool b) { return b ? "True" : "False"; }

}  // namespace

Endpoint::Endpoint() : m_self(std::make_shared<Endpoint*>(this)) {
    std::shared_ptr<Endpoint*> self = m_self;
    // The lambda holds the shared handle rather than this, so a payload delivered after
    // destruction finds null and is dropped.
    m_receiver = RelayNode::StreamReceiverCallback(HandlerKey(this, 1), [self](MemoryStream& payload) {
        if (*self) (*self)->OnIncoming(payload);
    });
}

Endpoint::~Endpoint() {
    *m_self = nullptr;
    if (Engine::Behaviour* host = m_serviceHost.get(); host && m_serviceTask) host->StopCoroutine(m_serviceTask);
}

std::string Endpoint::Short() const { return m_streamID ? m_streamID->ToShortString() : std::string("(none)"); }

void Endpoint::Start(StreamGUID* streamID) {
    if (!streamID) throw std::invalid_argument("streamID");
    // Subscribed before m_streamID is set: if this throws, the endpoint still counts as not
    // started, and OnIncoming drops payloads until the id is there.
    RelayNode::BeginSubscribe(streamID, m_receiver);
    m_streamID = streamID;
    Engine::Debug::Log("Messging endpoint started at " + Short());
}

void Endpoint::Stop() {
    if (!m_streamID) return;
    Engine::Debug::Log("Messging endpoint stopped at " + Short());
    RelayNode::EndSubscribe(m_streamID, m_receiver);
}

void Endpoint::DeclareConversation(Engine::Behaviour* taskHost, const std::string& name, ConversationFunc func) {
    if (m_handlers.count(name)) {
        Engine::Debug::Log("Conversation " + name + " already declared at this endpoint");
        return;
    }
    m_handlers.emplace(name, Handler{std::move(func), Engine::Ref<Engine::Behaviour>(taskHost)});
}

void Endpoint::EnsureServiceTask(const Handler& handler) {
    // One task serves all conversations, on the host of the first handler used whose host is still
    // alive. With no live host nothing is started, and a later conversation tries again.
    if (m_serviceTask) return;
    Engine::Behaviour* host = handler.taskHost.get();
    if (!host) return;
    m_serviceHost = handler.taskHost;
    m_serviceTask = host->StartCoroutine(ServiceTask());
}

Engine::Coroutine Endpoint::ServiceTask() {
    // A copy in the coroutine frame, since the member is gone once the endpoint is destroyed.
    std::shared_ptr<Endpoint*> self = m_self;
    for (;;) {
        if (!*self) co_return;
        (*self)->ServiceTick();
        co_await Engine::NextFrame();
    }
}

void Endpoint::SortByRetryTime() {
    std::stable_sort(m_currentConversations.begin(), m_currentConversations.end(),
                     [](const auto& a, const auto& b) { return a->retryTime < b->retryTime; });
}

void Endpoint::StartConversation(StreamGUID* other, const std::string& name, const NetValue& arg1,
                                 const NetValue& arg2) {
    auto found = m_handlers.find(name);
    if (found == m_handlers.end())
        throw std::invalid_argument("Conversation " + name + " is not declared at this endpoint");
    const Handler& handler = found->second;
    Engine::Debug::Log("StartConversation " + name);
    EnsureServiceTask(handler);

    auto conv = std::make_unique<Conversation>(m_streamID, other, m_nextConversationID++, 0);
    handler.func(*conv, {arg1, arg2});
    if (conv->StepCount() == 0) throw std::logic_error("Conversation " + name + " has no steps");

    const auto begin = std::chrono::steady_clock::now();
    // Step 0 gets an empty list, so it must be declared without value types; Conversation::Arg
    // would throw for any it asked for. Its input can come from start arguments the conversation
    // function captured.
    Conversation::Result values = conv->StageAt(0)({});
    conv->Log("Message step 0 took " + Ms(std::chrono::steady_clock::now() - begin) + "ms");
    conv->m_nextStepIndex = 2;
    // A failed step 0 sends nothing: the conversation is not listed yet and is destroyed here, so
    // the other side never hears of it.
    if (!values) return;

    ConvMsg msg;
    msg.replyTo = m_streamID;
    msg.conversationID = conv->m_conversationID;
    msg.stepIndex = 1;
    // The opening carries what the answerer needs to build the same steps: with step 0 returning
    // ("hi", 4), args are [name, [arg1, arg2], ["hi", 4]]. Later messages carry the step values
    // alone.
    msg.args = {NetValue(name), NetValue(std::vector<NetValue>{arg1, arg2}), NetValue(std::move(*values))};
    Conversation& c = *conv;
    // Listed before sending, because a reply may loop back during Send and must find it; the
    // reference stays valid, as only the unique_ptr moves.
    m_currentConversations.push_back(std::move(conv));
    c.Send(std::move(msg), other);
    SortByRetryTime();
}

void Endpoint::Reply(Conversation& conv, StreamGUID* to, std::int32_t stepIndex, std::vector<NetValue> values) {
    ConvMsg msg;
    msg.replyTo = m_streamID;
    msg.conversationID = conv.m_conversationID;
    msg.stepIndex = stepIndex;
    msg.args = std::move(values);
    conv.Send(std::move(msg), to);
    SortByRetryTime();
}

void Endpoint::OnIncoming(MemoryStream& payload) {
    // Anyone may write to an endpoint: the ids a message brings are kept only
    // when it belongs to one of our conversations or opens a declared one
    // (declared first: outlives the value).
    GUID::Tentative tentative;
    const NetValue value = NetSerialize::Deserialize(payload);
    const ConvMsg* found = value.As<ConvMsg>();
    if (!found || !found->replyTo || !m_streamID) return;
    const ConvMsg& msg = *found;
    if (GUID::SameValue(msg.replyTo, m_streamID)) return;  // our own message coming back

    Conversation* conv = nullptr;
    for (const auto& c : m_currentConversations)
        if (c->m_conversationID == msg.conversationID &&
            (GUID::SameValue(c->m_remoteEndpoint, msg.replyTo) || GUID::SameValue(c->m_originEndpoint, msg.replyTo))) {
            conv = c.get();
            break;
        }

    std::vector<NetValue> values = msg.args;
    if (!conv) {
        // Only message 1 may open a conversation; another number without a match belongs to
        // nothing held here and is ignored.
        if (msg.stepIndex != 1) return;
        // An opening: [name, start arguments, step 0's values], each checked before use.
        const std::string* name = msg.args.size() >= 3 ? msg.args[0].As<std::string>() : nullptr;
        const auto* startArgs = msg.args.size() >= 3 ? msg.args[1].As<std::vector<NetValue>>() : nullptr;
        const auto* stepValues = msg.args.size() >= 3 ? msg.args[2].As<std::vector<NetValue>>() : nullptr;
        if (!name || !startArgs || !stepValues) throw std::invalid_argument("Malformed conversation opening");
        auto handler = m_handlers.find(*name);
        if (handler == m_handlers.end())
            throw std::invalid_argument("Conversation " + *name + " is not declared at this endpoint");
        tentative.Keep();
        auto made = std::make_unique<Conversation>(msg.replyTo, m_streamID, msg.conversationID, 1);
        Engine::Debug::Log("Initiating conversation " + *name);
        handler->second.func(*made, *startArgs);
        EnsureServiceTask(handler->second);
        values = *stepValues;
        conv = made.get();
        // Listed only once the function has built its steps: if it throws, no half-built
        // conversation stays behind.
        m_currentConversations.push_back(std::move(made));
    }

    tentative.Keep();
    const std::int32_t n = conv->m_nextStepIndex;
    const std::int32_t s = msg.stepIndex;
    const auto N = static_cast<std::int32_t>(conv->StepCount());
    Engine::Debug::Log("*** Begin conversation log ***  my nsi=" + std::to_string(n) + " in si=" + std::to_string(s) +
                       " it=" + Bool(conv->isTerminating) + " ht=" + Bool(conv->hasTerminated));
    for (const auto& line : conv->debugLog) Engine::Debug::Log(line);
    Engine::Debug::Log("*** End my log ***");
    if (msg.log.empty()) {
        Engine::Debug::Log("*** End their log (NOT RECEIVED) ***");
    } else {
        for (const auto& line : msg.log) Engine::Debug::Log(line ? *line : std::string());
        Engine::Debug::Log("*** End their log ***");
    }
    if (conv->hasTerminated) return;

    // The other side repeats its -1, so our -2 may have been lost. This must come before the plain
    // -1 case, which would treat the repeat as a new termination.
    if (s == -1 && n == -2) {
        conv->Resend();
        SortByRetryTime();
    } else if (s == -1) {
        Engine::Debug::Log("Early termination received at " + Short());
        conv->m_nextStepIndex = -2;
        Reply(*conv, msg.replyTo, -2, {});
    } else if (n == N && s == N) {
        Engine::Debug::Log("FINAL terminating receive (nsi=" + std::to_string(n) + "," + std::to_string(N) +
                           "). Conversation will end at " + Short());
        conv->hasTerminated = true;
    } else if (n == N) {
        // Waiting for the other side's last step: an earlier message is stale.
    } else if (n == N + 1) {
        conv->Resend();
        SortByRetryTime();
    } else if (n == -1 && s == -2) {
        Engine::Debug::Log("FINAL terminating receive for early term conversation. Will end at " + Short());
        conv->hasTerminated = true;
    } else if (n == -1 || s != n) {
        // Not the message awaited, so our last one may have been lost. With five steps, an
        // answerer waiting for 3 that gets 1 again sends its message 2 once more.
        conv->Resend();
        SortByRetryTime();
    } else if (s >= 0 && s < N) {
        RunStep(*conv, msg, values);
    }
}

// Runs step s and answers with message s + 1. If the step throws, nothing is sent and
// m_nextStepIndex stays, so the other side's repeat runs the step again.
void Endpoint::RunStep(Conversation& conv, const ConvMsg& msg, const std::vector<NetValue>& values) {
    const std::int32_t s = msg.stepIndex;
    const auto N = static_cast<std::int32_t>(conv.StepCount());
    const auto begin = std::chrono::steady_clock::now();
    // A step that throws leaves the conversation at the same step.
    Conversation::Result result = conv.StageAt(static_cast<std::size_t>(s))(values);
    conv.Log("Message step " + std::to_string(s) + " took " + Ms(std::chrono::steady_clock::now() - begin) + "ms");
    // Advanced by two because the other side runs the step between; done before Reply, which may
    // loop back into OnIncoming.
    conv.m_nextStepIndex += 2;
    std::int32_t next = s + 1;
    if (!result) {
        // A failing last step has no successor to cancel: message N goes out without values and
        // the exchange ends normally. With three steps, failure in step 1 sends -1, failure in
        // step 2 sends 3.
        if (s < N - 1) {
            conv.Log("Step has failed. Terminating conversation early at " + Short());
            conv.m_nextStepIndex = -1;
            next = -1;
        }
        result.emplace();
    }
    Reply(conv, msg.replyTo, next, std::move(*result));
}

void Endpoint::ServiceTick() {
    const double now = Conversation::Now();
    bool repeated = false;
    // A snapshot: a repeat may reach, by loop-back, code that adds or re-sorts.
    std::vector<Conversation*> walk;
    for (const auto& c : m_currentConversations) walk.push_back(c.get());
    for (Conversation* conv : walk) {
        Conversation& c = *conv;
        bool remove = false;
        try {
            const auto N = static_cast<std::int32_t>(c.StepCount());
            const std::int32_t n = c.m_nextStepIndex;
            if (c.hasTerminated || now > c.m_ultimateTimeoutTime) {
                Engine::Debug::Log("Removing terminated conv " + Short());
                remove = true;
            } else if (c.retryTime > now) {
                // not due yet
            } else if (n != -2 && n != N + 1) {
                // This message still expects an answer. A -2 or a message N gets none, so those
                // (next step -2 or N + 1) go out again only when the other side repeats.
                c.Resend();
                repeated = true;
            } else if (!c.isTerminating) {
                c.retryTime = now + kTerminatingWait_s;
                c.isTerminating = true;
            } else {
                Engine::Debug::Log("Conv is terminated normally by timeout at " + Short());
                remove = true;
            }
        } catch (const std::exception&) {
            // One conversation's failure does not stop the walk.
        }
        // Erased by address, not position, as the list may have been re-sorted since the snapshot.
        if (remove)
            std::erase_if(m_currentConversations, [conv](const auto& p) { return p.get() == conv; });
    }
    if (repeated) SortByRetryTime();
}

}  // namespace Zorvik
