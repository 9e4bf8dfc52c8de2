/*
 * Owns one socket descriptor, with -1 meaning closed, and moves bytes through it using
 * non-blocking calls. Read, WriteAll and Connect pair such a call with WaitFor, which polls until
 * a fixed deadline, so retries never extend the time allowed. TryRead and TryWrite make the same
 * calls but return at once when the socket is not ready, which suits an event loop. Failures leave
 * through Fail, with an errno value as code, or 0 for a time-out.
 */
#include "platform/net/TcpConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/net/TcpSocketException.h"

namespace Engine {

namespace {
[[noreturn]] void Fail(const std::string& what, int code) {
    throw TcpSocketException(what + (code ? std::string(": ") + std::strerror(code) : std::string()), code);
}

// A passed deadline gives 0, since poll takes a negative time as no limit. Fractions are cut off:
// 1.9 ms becomes 1. The upper cap keeps the value inside an int.
int MillisUntil(TcpConnection::Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TcpConnection::Clock::now());
    if (left.count() <= 0) return 0;
    return left.count() > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(left.count());
}
}  // namespace

TcpConnection::~TcpConnection() { Close(); }

// The source is left at -1, so its destructor does not close the socket that has moved here.
TcpConnection::TcpConnection(TcpConnection&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

TcpConnection& TcpConnection::operator=(TcpConnection&& other) noexcept {
    // Without this test a move onto itself would close the socket and keep nothing.
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

TcpConnection TcpConnection::Connect(const std::string& address, std::uint16_t port, int timeout_ms,
                                     const std::string& localAddress) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) Fail("TcpConnection: bad address " + address, EINVAL);
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) Fail("TcpConnection: socket", errno);
    // From here c owns the descriptor, so every Fail below closes it while unwinding.
    TcpConnection c(fd);
    if (!localAddress.empty()) {
        sockaddr_in local{};
        // The port stays 0, which lets the system choose a free one.
        local.sin_family = AF_INET;
        if (inet_pton(AF_INET, localAddress.c_str(), &local.sin_addr) != 1)
            Fail("TcpConnection: bad address " + localAddress, EINVAL);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            Fail("TcpConnection: bind " + localAddress, errno);
    }
    // The socket is non-blocking, so EINPROGRESS is the normal answer and the wait follows below.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        if (errno != EINPROGRESS) Fail("TcpConnection: connect", errno);
        if (!c.WaitFor(POLLOUT, Clock::now() + std::chrono::milliseconds(timeout_ms)))
            Fail("TcpConnection: connect timed out", 0);
        // Becoming writable only means the attempt is over. SO_ERROR tells how it ended: 0 for
        // connected, otherwise an errno value such as ECONNREFUSED.
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err) Fail("TcpConnection: connect", err);
    }
    return c;
}

bool TcpConnection::WaitFor(short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{m_fd, events, 0};
        const int r = ::poll(&p, 1, MillisUntil(deadline));
        // Also true when poll reports just an error or hang-up; the recv or send that follows
        // brings out the cause.
        if (r > 0) return true;
        if (r == 0) return false;
        // An interrupted poll goes round again with the time left recomputed from the same
        // deadline.
        if (errno != EINTR) Fail("TcpConnection: poll", errno);
    }
}

bool TcpConnection::WaitReadable(Clock::time_point deadline) { return m_fd >= 0 && WaitFor(POLLIN, deadline); }

std::size_t TcpConnection::Read(std::uint8_t* data, std::size_t size, Clock::time_point deadline) {
    if (m_fd < 0) Fail("TcpConnection: read on a closed socket", EBADF);
    for (;;) {
        if (!WaitFor(POLLIN, deadline)) Fail("TcpConnection: read timed out", 0);
        // Readiness can prove false, so the call must not block: EAGAIN leads back to the wait.
        // This also keeps the deadline for a blocking socket given to the constructor.
        const ssize_t n = ::recv(m_fd, data, size, MSG_DONTWAIT);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) Fail("TcpConnection: read", errno);
    }
}

void TcpConnection::WriteAll(const std::uint8_t* data, std::size_t size, Clock::time_point deadline) {
    if (m_fd < 0) Fail("TcpConnection: write on a closed socket", EBADF);
    while (size > 0) {
        // Sends first and waits only when the socket takes nothing. MSG_NOSIGNAL turns a vanished
        // peer into an EPIPE error instead of a SIGPIPE that could end the process. One deadline
        // covers all the bytes, and part of them may already be sent when this throws.
        const ssize_t n = ::send(m_fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) Fail("TcpConnection: write", errno);
        if (!WaitFor(POLLOUT, deadline)) Fail("TcpConnection: write timed out", 0);
    }
}

// Keep size above zero: a zero-byte recv also returns 0, which callers take as the end of the
// stream.
std::optional<std::size_t> TcpConnection::TryRead(std::uint8_t* data, std::size_t size) {
    if (m_fd < 0) Fail("TcpConnection: read on a closed socket", EBADF);
    for (;;) {
        const ssize_t n = ::recv(m_fd, data, size, MSG_DONTWAIT);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EAGAIN || errno == EWOULDBLOCK) return std::nullopt;
        if (errno != EINTR) Fail("TcpConnection: read", errno);
    }
}

std::size_t TcpConnection::TryWrite(const std::uint8_t* data, std::size_t size) {
    if (m_fd < 0) Fail("TcpConnection: write on a closed socket", EBADF);
    for (;;) {
        const ssize_t n = ::send(m_fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        // May be fewer than size; the caller keeps the rest and tries again once the socket is
        // writable.
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        if (errno != EINTR) Fail("TcpConnection: write", errno);
    }
}

void TcpConnection::ShutdownSend() noexcept {
    // Receiving stays open, so the peer's remaining answer can still be read.
    if (m_fd >= 0) ::shutdown(m_fd, SHUT_WR);
}

void TcpConnection::SetSendBuffer(int size_bytes) noexcept {
    if (m_fd >= 0) ::setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &size_bytes, sizeof size_bytes);
}

void TcpConnection::Abort() noexcept {
    if (m_fd < 0) return;
    // Lingering switched on with a time of 0 makes close send a reset; it must be set before
    // Close.
    const linger now{1, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    Close();
}

void TcpConnection::Close() noexcept {
    // The member becomes -1 before the close runs, so a second call does nothing and cannot hit a
    // descriptor number reused elsewhere.
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
}

}  // namespace Engine
