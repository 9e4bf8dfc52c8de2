#pragma once
// A server-sent event stream on libcurl (an EventSource). The connection
// runs on a thread of its own, one curl handle per attempt; its open, message
// and error callbacks are delivered on the main thread, in the frame loop's
// EarlyUpdate phase. After an error or a close by the server it connects
// again once reconnect_s of runtime real time (the simulated clock in
// tests) have passed, until Close.
//
// In tests the stream takes real time while the clock is simulated. The
// client is a source of its runtime's RealWork, busy from the start of each
// connection attempt until the answer's head (or the attempt's end) is
// queued for Deliver, as a request is until its answer; then while bytes
// wait unread at its connection's socket or its thread is between taking
// bytes from the socket and queueing their events (and the connection's
// end): a harness that settles real work steps no frame before what has
// reached this end of the connection is ready for that frame. A server that
// never sends the head keeps it waiting, as a request without a time-out
// does, until the harness gives the stalled work up and names this source.
// Bytes not yet at this end are the server's to account for: a server on
// loopback in the same process registers a source of its own.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/RealWork.h"
#include "platform/http/SseEvent.h"

namespace Engine {

class Runtime;

struct SseRequest {
    std::string url;  // absolute http:// or https:// URL
    // Sent with every attempt; a name or value holding CR, LF or NUL fails it.
    std::vector<std::pair<std::string, std::string>> headers;
    double reconnect_s = 5.0;
    int connectTimeout_s = 20;
};

// Why a connection ended.
struct SseFailure {
    bool closedByServer = false;  // the server ended the stream cleanly
    int status = 0;               // the status when the server refused the stream
    std::string message;
};

class SseClient {
public:
    // Caps the events waiting for the main thread: a server that sends faster
    // than frames handle them has its connection dropped (and retried).
    static constexpr std::size_t kMaxQueued_bytes = 8u * 1024u * 1024u;

    struct Callbacks {
        std::function<void()> open;
        std::function<void(const SseEvent&)> message;
        std::function<void(const SseFailure&)> error;
    };

    // Main thread. Connects at once.
    SseClient(Runtime& runtime, SseRequest request, Callbacks callbacks);
    ~SseClient();
    SseClient(const SseClient&) = delete;
    SseClient& operator=(const SseClient&) = delete;

    // Main thread. Ends the stream; no callback and no reconnection follow.
    void Close();
    bool closed() const noexcept { return m_closed; }
    // The open callback has run and no error since.
    bool connected() const noexcept { return m_connected; }
    // Connections attempted so far (the first included).
    std::size_t attempts() const noexcept { return m_attempts; }
    const std::string& url() const noexcept { return m_request.url; }

    // Main thread: runs the callbacks of what has arrived; connects again
    // when the reconnection time has passed. The frame loop calls it.
    void Deliver();
    // Blocks until something is ready for Deliver or max has passed; false
    // at once while waiting to reconnect. For tests and tools.
    bool WaitForActivity(std::chrono::milliseconds max);

    struct Link;

private:
    void Connect();
    void StopLink();

    Runtime& m_runtime;
    SseRequest m_request;
    Callbacks m_callbacks;
    int m_hook = 0;
    std::shared_ptr<Link> m_link;  // the attempt running, or none
    std::thread m_thread;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::string m_lastEventId;
    double m_retryAt_s = 0;
    std::size_t m_attempts = 0;
    bool m_connected = false;
    bool m_closed = false;
    // Body bytes taken from the connections so far: the real work's progress.
    std::shared_ptr<std::atomic<std::uint64_t>> m_received_bytes = std::make_shared<std::atomic<std::uint64_t>>(0);
    RealWork::Registration m_realWork;  // last: goes first
};

}  // namespace Engine
