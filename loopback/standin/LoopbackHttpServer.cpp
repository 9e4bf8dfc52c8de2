/*
 * Runs a libmicrohttpd daemon on the loopback address and turns its repeated access callbacks into
 * one handler call per request. The first callback allocates a Pending record with method, path,
 * headers and arguments, later ones append body pieces, and the one with no data left passes the
 * record to the handler. The completion callback frees it. Handlers answer through Reply on the
 * connection's own thread; the mutex covers just the daemon pointer and the port.
 */
#include "standin/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

namespace ZorvikTest {

namespace {

// The casts are needed because std::tolower is undefined for negative values, which bytes above
// 127 become where char is signed.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

struct Pending {
    RecordedRequest request;
    bool tooBig = false;
};

// An argument without "=" arrives with a null value and is kept as an empty string; MHD_YES
// continues the iteration.
MHD_Result Collect(void* into, MHD_ValueKind, const char* key, const char* value) {
    static_cast<std::vector<std::pair<std::string, std::string>>*>(into)->emplace_back(key, value ? value : "");
    return MHD_YES;
}

}  // namespace

std::optional<std::string> RecordedRequest::Header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (SameName(n, name)) return v;
    return std::nullopt;
}

struct LoopbackHttpServer::Glue {
    static MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                                const char*, const char* uploadData, size_t* uploadDataSize, void** context) {
        auto* self = static_cast<LoopbackHttpServer*>(cls);
        // A null context marks the first call, made before the body is read; returning MHD_YES
        // with no answer queued asks for the body.
        if (!*context) {
            auto pending = std::make_unique<Pending>();
            pending->request.method = method;
            pending->request.path = url;
            MHD_get_connection_values(connection, MHD_HEADER_KIND, &Collect, &pending->request.headers);
            MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &Collect, &pending->request.query);
            *context = pending.release();
            return MHD_YES;
        }
        auto* pending = static_cast<Pending*>(*context);
        if (*uploadDataSize > 0) {
            // A piece that would pass the cap is dropped whole: with a cap of 10 and 8 bytes held,
            // 4 more set tooBig and leave 8. The size is zeroed either way to report the piece as
            // consumed.
            if (pending->request.body.size() + *uploadDataSize > self->m_maxRequestBody_bytes)
                pending->tooBig = true;
            else
                pending->request.body.append(uploadData, *uploadDataSize);
            *uploadDataSize = 0;
            return MHD_YES;
        }
        return self->m_handler(connection, pending->request, pending->tooBig) ? MHD_YES : MHD_NO;
    }

    // Runs however the request ended; the context is still null if it never reached OnRequest, and
    // deleting null does nothing.
    static void OnCompleted(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
        delete static_cast<Pending*>(*context);
        *context = nullptr;
    }
};

LoopbackHttpServer::LoopbackHttpServer(std::string name, std::size_t maxRequestBody_bytes, Handler handler)
    : m_name(std::move(name)), m_maxRequestBody_bytes(maxRequestBody_bytes), m_handler(std::move(handler)) {}

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

std::uint16_t LoopbackHttpServer::Start(std::uint16_t port) {
    Stop();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION, port, nullptr, nullptr, &Glue::OnRequest,
        this, MHD_OPTION_NOTIFY_COMPLETED, &Glue::OnCompleted, this, MHD_OPTION_SOCK_ADDR,
        reinterpret_cast<sockaddr*>(&address), MHD_OPTION_LISTENING_ADDRESS_REUSE, 1u, MHD_OPTION_END);
    if (!daemon) throw std::runtime_error(m_name + ": cannot listen on port " + std::to_string(port));
    // With port 0 the system picks the port, so the real one has to be asked of the running
    // daemon.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    std::lock_guard lock(m_mutex);
    m_daemon = daemon;
    m_port = info ? info->port : port;
    return m_port;
}

void LoopbackHttpServer::Stop() {
    MHD_Daemon* daemon;
    {
        // The lock is released before MHD_stop_daemon, which waits for the connection threads: a
        // handler calling port() or running() would otherwise deadlock with it.
        std::lock_guard lock(m_mutex);
        daemon = m_daemon;
    }
    if (!daemon) return;
    MHD_stop_daemon(daemon);
    std::lock_guard lock(m_mutex);
    m_daemon = nullptr;
}

bool LoopbackHttpServer::running() const {
    std::lock_guard lock(m_mutex);
    return m_daemon != nullptr;
}

std::uint16_t LoopbackHttpServer::port() const {
    std::lock_guard lock(m_mutex);
    return m_port;
}

bool LoopbackHttpServer::Reply(MHD_Connection* connection, int status, std::string_view body,
                               const std::string& contentType) {
    // The body is copied because it is sent after this call returns, when the view may be gone.
    MHD_Response* response =
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return false;
    if (!contentType.empty()) MHD_add_response_header(response, "Content-Type", contentType.c_str());
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(status), response);
    // A queued response holds its own reference; this drops the one from creation, whether or not
    // queuing worked.
    MHD_destroy_response(response);
    return queued == MHD_YES;
}

}  // namespace ZorvikTest
