/*
 * Wraps one epoll instance together with an eventfd that is watched like any socket but under a
 * reserved key. Add and Modify store the caller's key in the kernel, and Wait copies it back with
 * the readiness flags, so no table of sockets is kept here. Wake writes to the eventfd, which
 * makes Wait return; Wait empties it and reports it apart from the socket events.
 */
#include "platform/net/SocketPoller.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "platform/net/TcpSocketException.h"

namespace Engine {

namespace {
// Marks the eventfd's own events, so a caller must not use this value as a key.
constexpr std::uint64_t kWakeKey = std::numeric_limits<std::uint64_t>::max();

[[noreturn]] void Fail(const std::string& what, int code) {
    throw TcpSocketException(what + ": " + std::strerror(code), code);
}

std::uint32_t EpollEvents(std::uint32_t interest) {
    return ((interest & SocketPoller::Readable) ? EPOLLIN | EPOLLRDHUP : 0u) |
           ((interest & SocketPoller::Writable) ? EPOLLOUT : 0u);
}
}  // namespace

SocketPoller::SocketPoller() {
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0) Fail("SocketPoller: epoll", errno);
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0) {
        // A constructor that throws gets no destructor call, so descriptors are closed by hand,
        // after saving errno, which close may change.
        const int code = errno;
        ::close(m_epoll);
        Fail("SocketPoller: eventfd", code);
    }
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u64 = kWakeKey;
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &e) != 0) {
        const int code = errno;
        ::close(m_wake);
        ::close(m_epoll);
        Fail("SocketPoller: watch", code);
    }
}

SocketPoller::~SocketPoller() {
    ::close(m_wake);
    ::close(m_epoll);
}

void SocketPoller::Add(int fd, std::uint32_t interest, std::uint64_t key) {
    epoll_event e{};
    e.events = EpollEvents(interest);
    e.data.u64 = key;
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &e) != 0) Fail("SocketPoller: watch", errno);
}

// Replaces both the interest and the key, so pass the key again even if only the interest changes.
void SocketPoller::Modify(int fd, std::uint32_t interest, std::uint64_t key) {
    epoll_event e{};
    e.events = EpollEvents(interest);
    e.data.u64 = key;
    if (::epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &e) != 0) Fail("SocketPoller: watch", errno);
}

void SocketPoller::Remove(int fd) noexcept { ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr); }

bool SocketPoller::Wait(std::vector<Event>& events, int timeout_ms, std::size_t maxEvents) {
    events.clear();
    // epoll_wait rejects a size of 0, so at least one slot is made.
    std::vector<epoll_event> ready(maxEvents ? maxEvents : 1);
    int n;
    do {
        n = ::epoll_wait(m_epoll, ready.data(), static_cast<int>(ready.size()), timeout_ms < 0 ? -1 : timeout_ms);
    } while (n < 0 && errno == EINTR);
    if (n < 0) Fail("SocketPoller: wait", errno);
    bool woken = false;
    for (int i = 0; i < n; ++i) {
        const epoll_event& e = ready[static_cast<std::size_t>(i)];
        if (e.data.u64 == kWakeKey) {
            std::uint64_t count = 0;
            // Reading resets the counter; left unread, it would end every later Wait at once.
            // Three Wakes before a Wait merge into one true.
            while (::read(m_wake, &count, sizeof count) > 0) {
            }
            woken = true;
            continue;
        }
        Event out;
        out.key = e.data.u64;
        // A peer that ended its sending counts as readable, so the caller reads and meets the end
        // of the stream.
        out.readable = (e.events & (EPOLLIN | EPOLLRDHUP)) != 0;
        out.writable = (e.events & EPOLLOUT) != 0;
        out.failed = (e.events & (EPOLLERR | EPOLLHUP)) != 0;
        events.push_back(out);
    }
    return woken;
}

void SocketPoller::Wake() noexcept {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
}

}  // namespace Engine
