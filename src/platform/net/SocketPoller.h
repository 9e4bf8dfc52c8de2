#pragma once
// Readiness of many sockets at once (Linux epoll, level-triggered), for an
// event loop that serves many peers on one thread without blocking on any.
// Each watched socket carries a key of the caller's; Wake, from any thread,
// ends a Wait early. Errors throw TcpSocketException.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

class SocketPoller {
public:
    enum Interest : std::uint32_t { Readable = 1, Writable = 2 };

    struct Event {
        std::uint64_t key = 0;
        bool readable = false;
        bool writable = false;
        bool failed = false;  // error or hang-up: reading tells which
    };

    SocketPoller();
    ~SocketPoller();
    SocketPoller(const SocketPoller&) = delete;
    SocketPoller& operator=(const SocketPoller&) = delete;

    // interest: Readable | Writable. A socket watched for nothing still
    // reports errors and hang-ups; Remove it while it has nothing to say.
    void Add(int fd, std::uint32_t interest, std::uint64_t key);
    void Modify(int fd, std::uint32_t interest, std::uint64_t key);
    void Remove(int fd) noexcept;

    // Waits at most timeout_ms (negative: without limit) for ready sockets
    // or a Wake, and fills events (at most maxEvents). Answers whether Wake
    // was called since the last Wait.
    bool Wait(std::vector<Event>& events, int timeout_ms, std::size_t maxEvents = 256);
    void Wake() noexcept;

private:
    int m_epoll = -1;
    int m_wake = -1;  // eventfd
};

}  // namespace Engine
