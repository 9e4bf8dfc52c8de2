#pragma once
// The runtime's HTTP client (a Runtime service) on libcurl. Requests run on
// one thread of the client's own ("http"), all of them in one multi handle,
// one easy handle each; their operations complete on the main thread, in the
// frame loop's EarlyUpdate phase. Streamed bodies are written to their
// receiver on the client's thread as they arrive.
//
// In tests the frame clock is simulated while requests take real time: the
// client is a source of the runtime's RealWork, busy while a request sent has
// no answer ready, so a harness steps no frame while one is out.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/RealWork.h"
#include "platform/http/HttpClientRequest.h"
#include "platform/http/HttpOperation.h"

namespace Engine {

class Runtime;

class HttpClient {
public:
    // Streamed bodies reach their receiver in fragments of this size.
    static constexpr std::size_t kFragmentSize = 65536;
    // curl's receive buffer for a streamed body: several fragments per read.
    static constexpr std::size_t kStreamBufferSize = 4 * kFragmentSize;

    explicit HttpClient(Runtime& runtime);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Main thread. Starts the request; the operation completes on the main
    // thread. A request the client cannot take (bad header, client stopped)
    // completes at the next delivery with an error.
    HttpOperationPtr Send(HttpClientRequest request);

    // Main thread: completes the operations whose answers have arrived.
    void DeliverCompletions();
    // Blocks until an answer is ready for delivery or `max` has passed;
    // true when one is ready. For tests and tools, never for app code.
    bool WaitForCompletion(std::chrono::milliseconds max);
    // Requests sent and not yet delivered.
    std::size_t InFlight() const;
    // Requests sent whose answer is not yet ready for delivery.
    std::size_t Unanswered() const;

    // Stops the thread; requests still running end without completing.
    void Shutdown();

private:
    struct Transfer;
    struct Worker;

    void Complete(HttpOperationPtr op, HttpClientResponse response);

    Runtime& m_runtime;
    int m_hook = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::pair<HttpOperationPtr, HttpClientRequest>> m_pending;  // not yet on the thread
    std::deque<std::pair<HttpOperationPtr, HttpClientResponse>> m_done;    // awaiting delivery
    std::size_t m_inFlight = 0;
    // Progress of the real work: answers ready and body bytes received.
    std::atomic<std::uint64_t> m_answers{0};
    std::atomic<std::uint64_t> m_received_bytes{0};
    bool m_stopped = false;
    std::shared_ptr<HttpOperation::Waker> m_waker;
    std::unique_ptr<Worker> m_worker;
    RealWork::Registration m_realWork;  // last: goes first
};

}  // namespace Engine
