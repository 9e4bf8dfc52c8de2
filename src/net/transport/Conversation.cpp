/*
 * Sends a conversation's latest message and plans its repeats. Send stores the message, stream and
 * time before it calls Resend, which publishes the stored copy, so the first sending and the
 * repeats share one path.
 */
#include "net/transport/Conversation.h"

#include "net/transport/RelayNode.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"

namespace Zorvik {

Conversation::Conversation(StreamGUID* origin, StreamGUID* remote, std::int32_t id, std::int32_t nextStepIndex)
    : m_ultimateTimeoutTime(Now() + kUltimateTimeout_s),
      m_originEndpoint(origin),
      m_remoteEndpoint(remote),
      m_conversationID(id),
      m_nextStepIndex(nextStepIndex),
      m_rng(static_cast<std::uint32_t>(id) * 2654435761u + (origin ? static_cast<std::uint32_t>(origin->val1()) : 1u)) {}

double Conversation::Now() { return Engine::Time::realtimeSinceStartup(); }

void Conversation::Log(const std::string& text) {
    Engine::Debug::Log(text);
    debugLog.push_back(text);
}

void Conversation::Send(ConvMsg message, StreamGUID* stream) {
    m_lastSentMessage = std::move(message);
    m_lastSentStreamID = stream;
    m_lastSendTime = Now();
    Resend();
}

void Conversation::Resend() {
    if (!m_lastSentMessage || !m_lastSentStreamID) return;
    isTerminating = false;
    // Each repeat carries the log as it stands now.
    m_lastSentMessage->log.assign(debugLog.begin(), debugLog.end());
    RelayNode::Publish(m_lastSentStreamID, NetValue(*m_lastSentMessage), true);
    const double now = Now();
    // Timed from Send, not from the last repeat: during the first second a is 0.15, so the next
    // try falls 0.15 to 0.1875 s from now; after that, 0.5 to 0.625 s. The random part keeps
    // conversations from repeating in step.
    const double a = now - m_lastSendTime < kFastRetryPeriod_s ? kFastRetry_s : kSlowRetry_s;
    const double u = static_cast<double>(m_rng() - std::minstd_rand::min()) /
                     static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min());
    retryTime = now + a * (1.0 + 0.25 * u);
}

}  // namespace Zorvik
