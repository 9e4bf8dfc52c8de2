#pragma once
// A non-blocking UDP socket. Reads never wait: ReceiveFrom answers none when
// nothing is queued. Errors throw UdpSocketException.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/net/UdpEndpoint.h"

namespace Engine {

class UdpSocket {
public:
    // A datagram for the batch calls: bytes and the peer they came from / go to.
    struct Datagram {
        std::span<std::uint8_t> bytes;  // receive: the buffer to fill; send: the bytes
        std::size_t length = 0;         // receive: bytes received
        UdpEndpoint peer;
    };

    explicit UdpSocket(int family = AF_INET);
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;

    bool IsOpen() const noexcept { return m_fd >= 0; }
    int Family() const noexcept { return m_family; }
    int Handle() const noexcept { return m_fd; }
    bool IsBound() const noexcept { return m_bound; }

    void SetBroadcast(bool on);
    // On Linux both let several sockets bind one UDP port, and unicast then
    // reaches only one of them: for shared listening ports only.
    void SetReuseAddress(bool on);
    void SetReusePort(bool on);
    void SetBufferSizes(int sendBytes, int receiveBytes);
    void Bind(const UdpEndpoint& local);
    UdpEndpoint LocalEndpoint() const;
    void Close() noexcept;

    // Bytes of the next queued datagram (0 when none is queued).
    std::size_t Available() const;
    // One datagram into buffer (truncated to its size); none when nothing is queued.
    std::optional<std::size_t> ReceiveFrom(std::span<std::uint8_t> buffer, UdpEndpoint& from);
    void SendTo(std::span<const std::uint8_t> bytes, const UdpEndpoint& to);

    // Up to datagrams.size() queued datagrams in one call; returns how many.
    std::size_t ReceiveBatch(std::span<Datagram> datagrams);
    // Sends every datagram, in as few calls as the kernel allows; returns how many went.
    std::size_t SendBatch(std::span<const Datagram> datagrams);

    // Waits up to timeout_ms for a datagram; true when one is queued.
    bool WaitReadable(int timeout_ms) const;

private:
    int m_fd = -1;
    int m_family = AF_INET;
    bool m_bound = false;
};

}  // namespace Engine
