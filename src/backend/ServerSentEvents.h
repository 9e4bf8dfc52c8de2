#pragma once
// One server event stream of the backend: opened at once on the backend base
// URL + path with the account's authorisation as it is now (reconnections
// reuse it), reconnected 5 s after it breaks, each message's data handed to
// the consumer as a JSON object. Main thread.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace Engine {
class SseClient;
struct SseEvent;
struct SseFailure;
}  // namespace Engine

namespace Zorvik {

class ServerSentEvents {
public:
    static constexpr double kReconnect_s = 5.0;

    using Consumer = std::function<void(const nlohmann::json&)>;

    ServerSentEvents(std::string path, Consumer consumer);
    ~ServerSentEvents();
    ServerSentEvents(const ServerSentEvents&) = delete;
    ServerSentEvents& operator=(const ServerSentEvents&) = delete;

    // Closes the stream; no reconnection follows.
    void Close();

    const std::string url;  // the backend path of the stream
    const Consumer despatch;
    // The event source, for tests that wait on it.
    Engine::SseClient* source() const noexcept { return m_source.get(); }

private:
    void OnOpen();
    void OnError(const Engine::SseFailure& failure);
    void OnMessage(const Engine::SseEvent& event);

    std::unique_ptr<Engine::SseClient> m_source;
};

}  // namespace Zorvik
