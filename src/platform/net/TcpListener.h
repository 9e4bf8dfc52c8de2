#pragma once
// A listening IPv4 TCP socket. Accept blocks until a peer connects or the
// listener is shut down from another thread, which is how a server's accept
// loop is stopped; an event loop makes it non-blocking and takes what is
// waiting with TryAcceptPeer. Errors throw TcpSocketException.

#include <atomic>
#include <cstdint>
#include <optional>

#include "platform/net/TcpConnection.h"

namespace Engine {

class TcpListener {
public:
    // Creates the socket (not yet bound).
    TcpListener();
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Binds every local address (port 0: one the system picks). No address
    // reuse: a port another socket holds fails with EADDRINUSE.
    void Bind(std::uint16_t port);
    // Binds the loopback address only.
    void BindLoopback(std::uint16_t port);
    void Listen(int backlog);
    // The bound port; 0 before Bind.
    std::uint16_t LocalPort() const;

    // The next connection; throws when accepting fails, and once Shutdown
    // has been called.
    TcpConnection Accept();
    // The next connection and its peer, the connection non-blocking (for an
    // event loop); as Accept otherwise (the code tells EMFILE, ...).
    struct Accepted {
        TcpConnection connection;
        std::uint32_t peerAddress = 0;  // IPv4, host order
        std::uint16_t peerPort = 0;
    };
    Accepted AcceptPeer();
    // For an event loop: the listening socket no longer blocks, and
    // TryAcceptPeer answers none when no connection is waiting (the socket
    // is then readable again once one comes); as AcceptPeer otherwise.
    void SetNonBlocking();
    std::optional<Accepted> TryAcceptPeer();
    // The socket, for a poller; -1 once closed.
    int Handle() const noexcept { return m_fd.load(); }

    // Wakes a blocked Accept (which then throws); safe from any thread,
    // errors ignored. The socket stays open until Close, so that its number
    // cannot be reused under a thread still inside Accept.
    void Shutdown() noexcept;
    // Closes the socket (idempotent); call once no thread is in Accept.
    void Close() noexcept;

    bool IsOpen() const noexcept { return m_fd.load() >= 0; }

private:
    void BindAddress(std::uint32_t addressHostOrder, std::uint16_t port);
    // One accept: 0, or the errno it failed with.
    int AcceptOnce(Accepted& accepted);
    std::atomic<int> m_fd{-1};
    std::atomic<bool> m_shutdown{false};
};

}  // namespace Engine
