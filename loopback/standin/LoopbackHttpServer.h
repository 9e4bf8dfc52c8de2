#pragma once
// An HTTP server on 127.0.0.1 on libmicrohttpd, a thread per connection: it
// gathers each request whole (the body capped) and hands it to its handler,
// which answers on the connection. The stand-ins of the app's services run
// on it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct MHD_Daemon;
struct MHD_Connection;

namespace ZorvikTest {

struct RecordedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;    // decoded arguments
    std::vector<std::pair<std::string, std::string>> headers;  // names as received
    std::string body;
    // The first value of a header, name compared ignoring case.
    std::optional<std::string> Header(std::string_view name) const;
};

class LoopbackHttpServer {
public:
    // Runs on the connection's thread. tooBig: the body passed the cap and
    // was cut there. false: close the connection without an answer.
    using Handler = std::function<bool(MHD_Connection*, const RecordedRequest&, bool tooBig)>;

    // name: for the error when it cannot listen.
    LoopbackHttpServer(std::string name, std::size_t maxRequestBody_bytes, Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Port 0 takes a free one. Returns the port; throws std::runtime_error
    // when it cannot listen.
    std::uint16_t Start(std::uint16_t port = 0);
    // Waits for every connection's thread to end.
    void Stop();
    bool running() const;
    std::uint16_t port() const;

    // A whole answer from memory; false when it cannot be queued.
    static bool Reply(MHD_Connection* connection, int status, std::string_view body, const std::string& contentType);

private:
    struct Glue;

    const std::string m_name;
    const std::size_t m_maxRequestBody_bytes;
    const Handler m_handler;
    mutable std::mutex m_mutex;
    MHD_Daemon* m_daemon = nullptr;
    std::uint16_t m_port = 0;
};

}  // namespace ZorvikTest
