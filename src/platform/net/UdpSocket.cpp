/*
 * Wraps one UDP descriptor that belongs to a single object, passes on by move and is closed with
 * its owner. The socket is created non-blocking, so receiving answers at once and waiting is left
 * to a separate poll. An empty queue becomes an empty result, while real failures become
 * exceptions with the errno. The batch calls describe many datagrams in stack arrays that point
 * straight at the callers' buffers, so the payload is not copied on this side. The object does no
 * locking of its own.
 */
#include "platform/net/UdpSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/net/UdpSocketException.h"

namespace Engine {

namespace {
[[noreturn]] void Fail(const char* what) {
    // Saved first, because building the message may allocate and change errno.
    const int code = errno;
    throw UdpSocketException(std::string(what) + ": " + std::strerror(code), code);
}

void SetOption(int fd, int level, int name, int value, const char* what) {
    if (setsockopt(fd, level, name, &value, sizeof value) != 0) Fail(what);
}

// POSIX allows the two codes to differ, though on Linux they are the same number.
bool WouldBlock(int code) { return code == EAGAIN || code == EWOULDBLOCK; }
}  // namespace

UdpSocket::UdpSocket(int family) : m_family(family) {
    m_fd = ::socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) Fail("socket");
}

UdpSocket::~UdpSocket() { Close(); }

UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : m_fd(other.m_fd), m_family(other.m_family), m_bound(other.m_bound) {
    // With -1 left behind, the destructor of the moved-from socket closes nothing.
    other.m_fd = -1;
    other.m_bound = false;
}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    // Without this test a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        m_family = other.m_family;
        m_bound = other.m_bound;
        other.m_fd = -1;
        other.m_bound = false;
    }
    return *this;
}

void UdpSocket::Close() noexcept {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_bound = false;
}

void UdpSocket::SetBroadcast(bool on) { SetOption(m_fd, SOL_SOCKET, SO_BROADCAST, on ? 1 : 0, "SO_BROADCAST"); }

void UdpSocket::SetReuseAddress(bool on) { SetOption(m_fd, SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0, "SO_REUSEADDR"); }

void UdpSocket::SetReusePort(bool on) { SetOption(m_fd, SOL_SOCKET, SO_REUSEPORT, on ? 1 : 0, "SO_REUSEPORT"); }

void UdpSocket::SetBufferSizes(int sendBytes, int receiveBytes) {
    // Linux quietly caps these sizes at a system limit, so success does not prove that the full
    // size was granted.
    SetOption(m_fd, SOL_SOCKET, SO_SNDBUF, sendBytes, "SO_SNDBUF");
    SetOption(m_fd, SOL_SOCKET, SO_RCVBUF, receiveBytes, "SO_RCVBUF");
}

void UdpSocket::Bind(const UdpEndpoint& local) {
    if (::bind(m_fd, local.Sockaddr(), local.Length()) != 0) Fail("bind");
    // Set by an explicit Bind only. Sending from an unbound socket makes the kernel choose a port,
    // yet IsBound stays false.
    m_bound = true;
}

UdpEndpoint UdpSocket::LocalEndpoint() const {
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) Fail("getsockname");
    return UdpEndpoint::FromSockaddr(reinterpret_cast<sockaddr*>(&ss), len);
}

std::size_t UdpSocket::Available() const {
    if (m_fd < 0) return 0;
    int bytes = 0;
    if (::ioctl(m_fd, FIONREAD, &bytes) != 0) Fail("FIONREAD");
    if (bytes > 0) return static_cast<std::size_t>(bytes);
    // An empty datagram reports 0 bytes too: peek to tell it from none.
    std::uint8_t probe = 0;
    // MSG_PEEK leaves the datagram queued, and MSG_TRUNC returns its real length despite the
    // one-byte buffer: if 500 bytes arrived since the ioctl, n is 500, not 1.
    const ssize_t n = ::recv(m_fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT | MSG_TRUNC);
    if (n < 0) {
        if (WouldBlock(errno)) return 0;
        Fail("recv");
    }
    // An empty datagram is reported as 1, so that 0 keeps meaning that nothing is queued.
    return n == 0 ? 1 : static_cast<std::size_t>(n);
}

std::optional<std::size_t> UdpSocket::ReceiveFrom(std::span<std::uint8_t> buffer, UdpEndpoint& from) {
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    const ssize_t n = ::recvfrom(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&ss), &len);
    if (n < 0) {
        // An interrupted call looks the same as an empty queue, and the caller's endpoint is left
        // untouched. An empty datagram is different: it returns a length of 0, not none.
        if (WouldBlock(errno) || errno == EINTR) return std::nullopt;
        Fail("recvfrom");
    }
    from = UdpEndpoint::FromSockaddr(reinterpret_cast<sockaddr*>(&ss), len);
    return static_cast<std::size_t>(n);
}

void UdpSocket::SendTo(std::span<const std::uint8_t> bytes, const UdpEndpoint& to) {
    for (;;) {
        const ssize_t n = ::sendto(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, to.Sockaddr(), to.Length());
        // A datagram is sent whole or not at all, so there is no remainder to send.
        if (n >= 0) return;
        if (errno == EINTR) continue;
        // A full send buffer throws here too, whereas SendBatch stops and returns its count.
        Fail("sendto");
    }
}

std::size_t UdpSocket::ReceiveBatch(std::span<Datagram> datagrams) {
    constexpr std::size_t kMax = 64;
    mmsghdr msgs[kMax];
    iovec iovs[kMax];
    sockaddr_storage addrs[kMax];
    // The arrays live on the stack, so one call takes at most 64 datagrams. A span of 100 is
    // filled up to 64, and the caller must call again for more.
    const std::size_t count = datagrams.size() < kMax ? datagrams.size() : kMax;
    for (std::size_t i = 0; i < count; ++i) {
        iovs[i] = {datagrams[i].bytes.data(), datagrams[i].bytes.size()};
        std::memset(&msgs[i], 0, sizeof msgs[i]);
        msgs[i].msg_hdr.msg_iov = &iovs[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
        msgs[i].msg_hdr.msg_name = &addrs[i];
        // The kernel overwrites this with the real address length, so it has to start at the full
        // size for each call.
        msgs[i].msg_hdr.msg_namelen = sizeof addrs[i];
    }
    const int n = ::recvmmsg(m_fd, msgs, static_cast<unsigned>(count), MSG_DONTWAIT, nullptr);
    if (n < 0) {
        if (WouldBlock(errno) || errno == EINTR) return 0;
        Fail("recvmmsg");
    }
    for (int i = 0; i < n; ++i) {
        // Only the first n entries are updated; later ones keep their old length and peer.
        datagrams[static_cast<std::size_t>(i)].length = msgs[i].msg_len;
        datagrams[static_cast<std::size_t>(i)].peer =
            UdpEndpoint::FromSockaddr(reinterpret_cast<sockaddr*>(&addrs[i]), msgs[i].msg_hdr.msg_namelen);
    }
    return static_cast<std::size_t>(n);
}

std::size_t UdpSocket::SendBatch(std::span<const Datagram> datagrams) {
    constexpr std::size_t kMax = 64;
    std::size_t sent = 0;
    while (sent < datagrams.size()) {
        mmsghdr msgs[kMax];
        iovec iovs[kMax];
        // 150 datagrams go out as 64, 64 and 22 if the kernel takes each round whole.
        const std::size_t count = datagrams.size() - sent < kMax ? datagrams.size() - sent : kMax;
        for (std::size_t i = 0; i < count; ++i) {
            const Datagram& d = datagrams[sent + i];
            // The size of the span decides what is sent, and the length field is not read. To send
            // back a received datagram, first narrow its span to that length.
            iovs[i] = {d.bytes.data(), d.bytes.size()};
            std::memset(&msgs[i], 0, sizeof msgs[i]);
            msgs[i].msg_hdr.msg_iov = &iovs[i];
            msgs[i].msg_hdr.msg_iovlen = 1;
            msgs[i].msg_hdr.msg_name = const_cast<sockaddr*>(d.peer.Sockaddr());
            msgs[i].msg_hdr.msg_namelen = d.peer.Length();
        }
        const int n = ::sendmmsg(m_fd, msgs, static_cast<unsigned>(count), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (WouldBlock(errno)) return sent;  // a full send buffer drops the rest, as UDP may
            Fail("sendmmsg");
        }
        // The kernel may take fewer than offered, and the next round then starts at the first
        // unsent one. If that round throws, the count so far does not reach the caller.
        sent += static_cast<std::size_t>(n);
        // No progress without an error would otherwise loop for ever.
        if (n == 0) break;
    }
    return sent;
}

bool UdpSocket::WaitReadable(int timeout_ms) const {
    // poll skips a negative descriptor, so on a closed socket this waits out the time and returns
    // false. A negative timeout waits without limit.
    pollfd p{m_fd, POLLIN, 0};
    const int rc = ::poll(&p, 1, timeout_ms);
    if (rc < 0) {
        // A signal ends the wait early, so false does not prove that the full time has passed.
        if (errno == EINTR) return false;
        Fail("poll");
    }
    // poll also returns 1 for an error condition alone, hence the test of the event bit.
    return rc > 0 && (p.revents & POLLIN);
}

}  // namespace Engine
