#pragma once
// Why a backend request failed at the transport level (HTTP_Request::exception):
// no answer, a broken answer, or a time-out. HTTP error statuses are not
// transport errors. Input/output, socket and time-out errors are transient
// (the backend may be back soon); the others are not.

#include <stdexcept>
#include <string>

namespace Engine {
struct HttpClientResponse;
}

namespace Zorvik {

class TransportError : public std::runtime_error {
public:
    enum class Kind { IO, Socket, Timeout, Other };

    TransportError(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}

    Kind kind() const noexcept { return m_kind; }
    bool IsTransient() const noexcept { return m_kind != Kind::Other; }
    // "IOException", "SocketException", "TimeoutException", "Exception".
    const char* KindName() const noexcept;

private:
    Kind m_kind;
};

}  // namespace Zorvik
