#pragma once
// One connected IPv4 TCP stream. Reads and writes take a deadline, so that a
// peer that sends or takes nothing cannot hold the caller for longer than it
// allows. Errors throw TcpSocketException.

#include <chrono>
#include <cstddef>
#include <cstdint>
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

    // Connects to a dotted IPv4 address, waiting at most timeout_ms.
    static TcpConnection Connect(const std::string& address, std::uint16_t port, int timeout_ms = 5000);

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
    // Ends our sending side; the peer reads end of stream.
    void ShutdownSend() noexcept;
    // Closes the socket (idempotent, errors ignored).
    void Close() noexcept;

private:
    // Waits until the socket is ready for events or the deadline passes.
    bool WaitFor(short events, Clock::time_point deadline);
    int m_fd = -1;
};

}  // namespace Engine
