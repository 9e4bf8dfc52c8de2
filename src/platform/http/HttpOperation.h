#pragma once
// A request in flight: an AsyncOperation a task can co_await. It completes on
// the main thread (in the frame loop's EarlyUpdate phase, or in
// HttpClient::DeliverCompletions), and only then is response() filled.

#include <atomic>
#include <memory>
#include <utility>

#include "platform/engine/AsyncOperation.h"
#include "platform/http/HttpClientResponse.h"

namespace Engine {

class HttpClient;

class HttpOperation : public AsyncOperation {
public:
    // Valid once isDone().
    const HttpClientResponse& response() const noexcept { return m_response; }

    // Asks the client to give up; the operation then completes with
    // HttpErrorKind::Aborted (unless it finished first). Any thread.
    void Abort();
    bool abortRequested() const noexcept { return m_abort.load(std::memory_order_acquire); }

    struct Waker;  // reaches the client's thread; gone with the client

private:
    friend class HttpClient;
    explicit HttpOperation(std::weak_ptr<Waker> waker) : m_waker(std::move(waker)) {}

    std::weak_ptr<Waker> m_waker;
    std::atomic<bool> m_abort{false};
    HttpClientResponse m_response;
};

using HttpOperationPtr = std::shared_ptr<HttpOperation>;

}  // namespace Engine
