#pragma once
// An IPv4 or IPv6 address with a port, as the socket calls take it.

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class UdpEndpoint {
public:
    UdpEndpoint() noexcept;
    // IPv4 address in host byte order.
    static UdpEndpoint IPv4(std::uint32_t address, std::uint16_t port) noexcept;
    static UdpEndpoint IPv6(const std::uint8_t (&address)[16], std::uint16_t port) noexcept;
    static UdpEndpoint Loopback(std::uint16_t port) noexcept { return IPv4(0x7F000001u, port); }
    static UdpEndpoint Any(int family, std::uint16_t port) noexcept;
    // A numeric address text (dotted IPv4 or IPv6) with the port; none when
    // the text is not a numeric address.
    static std::optional<UdpEndpoint> Parse(std::string_view address, std::uint16_t port);
    // Blocking name look-up: the first address returned (IPv4 preferred
    // order as the resolver gives it). Throws std::runtime_error on failure.
    static UdpEndpoint Resolve(const std::string& host, std::uint16_t port);
    static UdpEndpoint FromSockaddr(const sockaddr* addr, socklen_t length) noexcept;

    int Family() const noexcept { return m_storage.ss_family; }
    bool IsValid() const noexcept { return Family() == AF_INET || Family() == AF_INET6; }
    std::uint16_t Port() const noexcept;
    // IPv4 address in host byte order (0 for other families).
    std::uint32_t IPv4Address() const noexcept;
    const sockaddr* Sockaddr() const noexcept { return reinterpret_cast<const sockaddr*>(&m_storage); }
    socklen_t Length() const noexcept { return m_length; }

    // "1.2.3.4:5" or "[::1]:5".
    std::string ToString() const;

    bool operator==(const UdpEndpoint& other) const noexcept;
    bool operator<(const UdpEndpoint& other) const noexcept;
    std::size_t Hash() const noexcept;

private:
    sockaddr_storage m_storage;
    socklen_t m_length = 0;
};

struct UdpEndpointHash {
    std::size_t operator()(const UdpEndpoint& e) const noexcept { return e.Hash(); }
};

}  // namespace Engine
