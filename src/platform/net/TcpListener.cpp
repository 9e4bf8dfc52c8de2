/*
 * Owns one IPv4 listening socket and turns failed system calls into exceptions that carry the
 * errno. The working order is construct, bind, listen, accept. An atomic descriptor and an atomic
 * shutdown flag are shared between threads, so one thread can stop another's accept loop: stopping
 * wakes the socket, and closing it is a separate, later step. Accepting has two routes, a plain
 * one and one built on a single shared attempt that also reports the peer.
 */
#include "platform/net/TcpListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/net/TcpSocketException.h"

namespace Engine {

namespace {
[[noreturn]] void Fail(const std::string& what, int code) {
    throw TcpSocketException(what + ": " + std::strerror(code), code);
}
}  // namespace

TcpListener::TcpListener() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) Fail("TcpListener: socket", errno);
    m_fd = fd;
}

TcpListener::~TcpListener() { Close(); }

void TcpListener::BindAddress(std::uint32_t addressHostOrder, std::uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    // INADDR_ANY and INADDR_LOOPBACK are host-order constants, so the conversion happens here,
    // once: 0x7F000001 goes out as the bytes 127, 0, 0, 1.
    sa.sin_addr.s_addr = htonl(addressHostOrder);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
        Fail("TcpListener: bind port " + std::to_string(port), errno);
}

void TcpListener::Bind(std::uint16_t port) { BindAddress(INADDR_ANY, port); }
void TcpListener::BindLoopback(std::uint16_t port) { BindAddress(INADDR_LOOPBACK, port); }

void TcpListener::Listen(int backlog) {
    if (::listen(m_fd, backlog) != 0) Fail("TcpListener: listen", errno);
}

std::uint16_t TcpListener::LocalPort() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // An unbound socket reports port 0 by itself, so 0 stands for that and for a failed call.
    // After Bind(0) this is how to learn the port the system picked.
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

TcpConnection TcpListener::Accept() {
    for (;;) {
        if (m_shutdown.load()) Fail("TcpListener: accept after shutdown", EBADF);
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            // Shutdown may run between the check above and the return of accept4. The new
            // descriptor has no owner yet, so it is closed by hand before the throw.
            if (m_shutdown.load()) {
                ::close(fd);
                Fail("TcpListener: accept after shutdown", EBADF);
            }
            return TcpConnection(fd);
        }
        if (errno != EINTR) Fail("TcpListener: accept", errno);
    }
}

TcpListener::Accepted TcpListener::AcceptPeer() {
    for (;;) {
        Accepted a;
        const int code = AcceptOnce(a);
        if (code == 0) return a;
        // On a listener made non-blocking, an empty queue (EAGAIN) ends up here and throws;
        // TryAcceptPeer is the call that treats it as a normal answer.
        if (code != EINTR) Fail("TcpListener: accept", code);
    }
}

// Failures of accept4 come back as a code so that each caller can choose which ones to retry, but
// a shutdown throws from here directly.
int TcpListener::AcceptOnce(Accepted& a) {
    if (m_shutdown.load()) Fail("TcpListener: accept after shutdown", EBADF);
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int fd = ::accept4(m_fd.load(), reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return errno;
    a = Accepted{TcpConnection(fd), 0, 0};
    if (m_shutdown.load()) Fail("TcpListener: accept after shutdown", EBADF);
    if (peer.sin_family == AF_INET) {
        a.peerAddress = ntohl(peer.sin_addr.s_addr);
        a.peerPort = ntohs(peer.sin_port);
    }
    return 0;
}

void TcpListener::SetNonBlocking() {
    const int fd = m_fd.load();
    // The present flags are read first because F_SETFL replaces the whole set.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) Fail("TcpListener: fcntl", errno);
}

std::optional<TcpListener::Accepted> TcpListener::TryAcceptPeer() {
    for (;;) {
        Accepted a;
        const int code = AcceptOnce(a);
        if (code == 0) return a;
        if (code == EAGAIN || code == EWOULDBLOCK) return std::nullopt;
        // A peer that reset before its accept is no failure of ours.
        if (code != EINTR && code != ECONNABORTED) Fail("TcpListener: accept", code);
    }
}

void TcpListener::Shutdown() noexcept {
    // The flag is raised before the socket is shut down, so a thread woken by the shutdown, or one
    // that still gets a connection, finds it set.
    m_shutdown = true;
    const int fd = m_fd.load();
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void TcpListener::Close() noexcept {
    // The exchange hands the descriptor to one caller only. A second Close gets -1 and cannot
    // close a number the system has since given to something else.
    const int fd = m_fd.exchange(-1);
    if (fd >= 0) ::close(fd);
}

}  // namespace Engine
