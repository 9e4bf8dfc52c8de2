#include "devtools/DebugLogger.h"

#include <algorithm>
#include "backend/ErrorReporter.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "backend/ServerTime.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DebugLogger, "Zorvik.DebugLogger");

namespace Zorvik {

void DebugLogger::Wake() {
    Singleton<DebugLogger>::Wake();
    std::weak_ptr<Queue> weak = m_queue;
    m_listener = Engine::Runtime::Get().Service<Engine::LogHub>().AddListener([weak](const Engine::LogEntry& e) {
        if (auto q = weak.lock()) Enqueue(*q, e.message, e.stackTrace, e.type);
    });
}

void DebugLogger::Teardown() {
    Singleton<DebugLogger>::Teardown();
    if (m_listener) {
        if (auto* hub = Engine::Runtime::Get().FindService<Engine::LogHub>()) hub->RemoveListener(m_listener);
        m_listener = 0;
    }
}

void DebugLogger::QueueMessage(const std::string& condition, const std::string& stackTrace, Engine::LogType type) {
    Enqueue(*m_queue, condition, stackTrace, type);
}

void DebugLogger::Enqueue(Queue& q, const std::string& condition, const std::string& stackTrace,
                          Engine::LogType type) {
    std::lock_guard lock(q.lock);
    const std::size_t n = q.queue.size();
    if (n == MAX_BUFFER) {
        q.queue.push_back({ServerTime::NowLocalUnixTimeMs(), kLostMarker});
        return;
    }
    if (n > MAX_BUFFER) return;
    std::string message = type == Engine::LogType::Log
                              ? condition
                              : std::string(Engine::LogTypeName(type)) + ": " + condition + "\n\n" +
                                    ErrorReporter::TidyStacktrace(stackTrace);
    q.queue.push_back({ServerTime::NowLocalUnixTimeMs(), std::move(message)});
}

std::vector<DebugLogger::LogMessage> DebugLogger::Queued() const {
    std::lock_guard lock(m_queue->lock);
    return {m_queue->queue.begin(), m_queue->queue.end()};
}

nlohmann::json DebugLogger::Batch(const std::vector<LogMessage>& batch) {
    nlohmann::json array = nlohmann::json::array();
    for (const LogMessage& m : batch) array.push_back({{"message", m.message}, {"timestamp", m.timestamp}});
    return array;
}

void DebugLogger::StartSending() { StartCoroutine(SendQueued()); }

namespace {
// A refusal that sending again cannot change.
bool RefusedForGood(int status) { return status >= 400 && status < 500 && status != 408 && status != 429; }
}  // namespace

Engine::Coroutine DebugLogger::SendQueued() {
    std::vector<LogMessage> sendList;
    double backoff_s = 0;
    co_await Engine::NextFrame();
    for (;;) {
        if (ServerStatus::Online()) {
            std::lock_guard lock(m_queue->lock);
            while (!m_queue->queue.empty() && sendList.size() < MAX_SEND) {
                sendList.push_back(std::move(m_queue->queue.front()));
                m_queue->queue.pop_front();
            }
        }
        if (!sendList.empty()) {
            // Log lines go to the backend with tokens and URL queries taken out.
            std::vector<LogMessage> redacted = sendList;
            for (LogMessage& m : redacted) m.message = ErrorReporter::Redact(std::move(m.message));
            auto request = Server::POST(Server::URL() + kPath, Batch(redacted));
            co_await request->Send();
            if (Server::OK(*request)) {
                sendList.clear();
                backoff_s = 0;
            } else if (const int status = Server::StatusCode(*request); RefusedForGood(status)) {
                Engine::Debug::LogWarning("DebugLogger: the backend refused " + std::to_string(sendList.size()) +
                                          " log lines (status " + std::to_string(status) + "); they are dropped");
                sendList.clear();
                backoff_s = 0;
            } else {
                backoff_s = backoff_s == 0 ? kFirstBackoff_s : std::min(backoff_s * 2, kMaxBackoff_s);
                co_await Engine::WaitForSecondsRealtime(backoff_s);
            }
        }
        co_await Engine::NextFrame();
    }
}

}  // namespace Zorvik
