#pragma once
// The remote debug log: copies the app's log lines into a small bounded
// queue from the moment it wakes and, once the backend has said that this
// device is debugged (StartSending), posts them to POST /debug/log in
// batches of at most 10, oldest first, while the backend is online:
//
//   [{"message": "Loaded scene Library", "timestamp": 1767225600123}, ...]
//
// The queue holds at most 30 lines and then the one marker "... messages
// lost ..."; lines arriving while the marker is last are dropped. A batch
// the backend does not take stays and goes again with the next, after a
// back-off that doubles from 1 s up to 60 s of real time; one it refuses for
// good (a 4xx other than 408 and 429) is dropped with one warning.
//
// The log listener may run on any thread and only touches the queue, which
// lives apart from the component so that a line logged while it goes away
// touches nothing freed. Sending runs on the main thread.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

class DebugLogger : public Singleton<DebugLogger> {
public:
    struct LogMessage {
        std::int64_t timestamp = 0;  // Unix ms, UTC
        std::string message;
    };

    static constexpr std::size_t MAX_BUFFER = 30;
    static constexpr std::size_t MAX_SEND = 10;
    static constexpr const char* kLostMarker = "... messages lost ...";
    static constexpr const char* kPath = "/debug/log";
    static constexpr double kFirstBackoff_s = 1.0;
    static constexpr double kMaxBackoff_s = 60.0;

    // The queue and its lock; shared with the log listener.
    struct Queue {
        std::mutex lock;
        std::list<LogMessage> queue;
    };

    // Starts one more sending task; tasks share the queue.
    void StartSending();
    // The log-message callback: queues one line (any thread).
    void QueueMessage(const std::string& condition, const std::string& stackTrace, Engine::LogType type);

    // A copy of what is queued now, oldest first.
    std::vector<LogMessage> Queued() const;

    // The JSON body of a batch.
    static nlohmann::json Batch(const std::vector<LogMessage>& batch);

protected:
    void Wake() override;
    void Teardown() override;

private:
    static void Enqueue(Queue& q, const std::string& condition, const std::string& stackTrace, Engine::LogType type);
    Engine::Coroutine SendQueued();

    std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
    int m_listener = 0;
};

}  // namespace Zorvik
