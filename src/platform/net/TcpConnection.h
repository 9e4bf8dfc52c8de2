#pragma once
// One connected IPv4 TCP stream. Reads and writes take a deadline, so that a
// peer that sends or takes nothing cannot hold the caller for longer than it
// allows. Errors throw TcpSocketException.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Engine {

class TcpConnection {
public:
    using Clock = std::chrono::steady_clock;

    TcpConnection() = default;
    // Takes ownership of a connected socket.
    explicit TcpConnection(int fd) noexcept : m_fd(fd) {}
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;
    TcpConnection(TcpConnection&& other) noexcept;
    TcpConnection& operator=(TcpConnection&& other) noexcept;

    // Connects to a dotted IPv4 address, waiting at most timeout_ms. A
    // localAddress binds our end first (another loopback address, say).
    static TcpConnection Connect(const std::string& address, std::uint16_t port, int timeout_ms = 5000,
                                 const std::string& localAddress = {});

    bool IsOpen() const noexcept { return m_fd >= 0; }
    int Handle() const noexcept { return m_fd; }

    // Whether bytes (or the end of the stream) can be read before the deadline.
    bool WaitReadable(Clock::time_point deadline);
    // Up to size bytes; 0 when the peer has closed its side. Throws with code
    // 0 when nothing arrived before the deadline.
    std::size_t Read(std::uint8_t* data, std::size_t size, Clock::time_point deadline);
    // All size bytes, or throws (time-out, reset, closed).
    void WriteAll(const std::uint8_t* data, std::size_t size, Clock::time_point deadline);
    void WriteAll(const std::string& text, Clock::time_point deadline) {
        WriteAll(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), deadline);
    }
    // Without waiting (the socket is non-blocking, as accepted by
    // TcpListener::TryAccept): the bytes read, 0 at the end of the stream,
    // none when nothing has arrived; throws on a reset or other error.
    std::optional<std::size_t> TryRead(std::uint8_t* data, std::size_t size);
    // Without waiting: how many bytes the socket took (0 when its buffer is
    // full); throws when the peer has gone.
    std::size_t TryWrite(const std::uint8_t* data, std::size_t size);

    // Ends our sending side; the peer reads end of stream.
    void ShutdownSend() noexcept;
    // Caps the system's send buffer of this socket (which then no longer
    // grows by itself); errors ignored.
    void SetSendBuffer(int size_bytes) noexcept;
    // Closes with a reset, dropping whatever is still unsent.
    void Abort() noexcept;
    // Closes the socket (idempotent, errors ignored).
    void Close() noexcept;

private:
    // Waits until the socket is ready for events or the deadline passes.
    bool WaitFor(short events, Clock::time_point deadline);
    int m_fd = -1;
};

}  // namespace Engine
