/*
 * Keeps a socket address in the layout the kernel takes, with port and address in network order,
 * and converts to host order, text or resolver results at the edges. The factories set the storage
 * and its length together, so a filled endpoint can go straight to a bind or send call. A default
 * endpoint has family 0 and length 0 and counts as not valid. Comparison, ordering and hashing
 * look at the same three things: family, address and port.
 */
#include "platform/net/UdpEndpoint.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstring>
#include <stdexcept>

namespace Engine {

// Clearing the whole storage sets the family to 0, which IsValid rejects, and gives the factories
// zeroes in the fields they do not write.
UdpEndpoint::UdpEndpoint() noexcept { std::memset(&m_storage, 0, sizeof m_storage); }

UdpEndpoint UdpEndpoint::IPv4(std::uint32_t address, std::uint16_t port) noexcept {
    UdpEndpoint e;
    auto* sin = reinterpret_cast<sockaddr_in*>(&e.m_storage);
    sin->sin_family = AF_INET;
    sin->sin_port = htons(port);
    sin->sin_addr.s_addr = htonl(address);
    e.m_length = sizeof(sockaddr_in);
    return e;
}

UdpEndpoint UdpEndpoint::IPv6(const std::uint8_t (&address)[16], std::uint16_t port) noexcept {
    UdpEndpoint e;
    auto* sin6 = reinterpret_cast<sockaddr_in6*>(&e.m_storage);
    sin6->sin6_family = AF_INET6;
    sin6->sin6_port = htons(port);
    // Only family, port and address are set. The flow label and scope id stay 0, so a link-local
    // address built here names no interface.
    std::memcpy(&sin6->sin6_addr, address, 16);
    e.m_length = sizeof(sockaddr_in6);
    return e;
}

UdpEndpoint UdpEndpoint::Any(int family, std::uint16_t port) noexcept {
    if (family == AF_INET6) {
        const std::uint8_t any[16] = {};
        return IPv6(any, port);
    }
    // Any family other than AF_INET6 gets the IPv4 wildcard.
    return IPv4(INADDR_ANY, port);
}

std::optional<UdpEndpoint> UdpEndpoint::Parse(std::string_view address, std::uint16_t port) {
    // inet_pton needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string text(address);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return IPv4(ntohl(v4.s_addr), port);
    std::uint8_t v6[16];
    if (inet_pton(AF_INET6, text.c_str(), v6) == 1) return IPv6(v6, port);
    return std::nullopt;
}

UdpEndpoint UdpEndpoint::Resolve(const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    // Without a socket type the resolver may list the same address once for each type. No service
    // is passed either, so the port is filled in at the end.
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_family = AF_UNSPEC;
    addrinfo* result = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &result);
    if (rc != 0 || !result) throw std::runtime_error("Name look-up of '" + host + "' failed: " + gai_strerror(rc));
    UdpEndpoint e;
    for (addrinfo* ai = result; ai; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET || ai->ai_family == AF_INET6) {
            e = FromSockaddr(ai->ai_addr, ai->ai_addrlen);
            break;
        }
    }
    // FromSockaddr has copied the address, so the list can go now. Freeing it before the validity
    // check keeps the throw below from leaking it.
    freeaddrinfo(result);
    if (!e.IsValid()) throw std::runtime_error("Name look-up of '" + host + "' returned no address");
    if (e.Family() == AF_INET)
        reinterpret_cast<sockaddr_in*>(&e.m_storage)->sin_port = htons(port);
    else
        reinterpret_cast<sockaddr_in6*>(&e.m_storage)->sin6_port = htons(port);
    return e;
}

UdpEndpoint UdpEndpoint::FromSockaddr(const sockaddr* addr, socklen_t length) noexcept {
    UdpEndpoint e;
    if (!addr) return e;
    // The length is checked before the copy, so a short address or another family gives an
    // endpoint that is not valid instead of a half-filled one. The stored length is the size of
    // the structure, even when the caller passed a larger one.
    if (addr->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
        std::memcpy(&e.m_storage, addr, sizeof(sockaddr_in));
        e.m_length = sizeof(sockaddr_in);
    } else if (addr->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
        std::memcpy(&e.m_storage, addr, sizeof(sockaddr_in6));
        e.m_length = sizeof(sockaddr_in6);
    }
    return e;
}

std::uint16_t UdpEndpoint::Port() const noexcept {
    if (Family() == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&m_storage)->sin_port);
    if (Family() == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&m_storage)->sin6_port);
    return 0;
}

std::uint32_t UdpEndpoint::IPv4Address() const noexcept {
    if (Family() != AF_INET) return 0;
    return ntohl(reinterpret_cast<const sockaddr_in*>(&m_storage)->sin_addr.s_addr);
}

std::string UdpEndpoint::ToString() const {
    char buf[INET6_ADDRSTRLEN] = {};
    if (Family() == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&m_storage)->sin_addr, buf, sizeof buf);
        return std::string(buf) + ":" + std::to_string(Port());
    }
    if (Family() == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&m_storage)->sin6_addr, buf, sizeof buf);
        // The brackets keep the colons of the address apart from the one before the port.
        return "[" + std::string(buf) + "]:" + std::to_string(Port());
    }
    return "(none)";
}

bool UdpEndpoint::operator==(const UdpEndpoint& other) const noexcept {
    // Only the address bytes are compared below, not the whole storage, so IPv6 scope id and flow
    // label make no difference. Two default endpoints are equal.
    if (Family() != other.Family() || Port() != other.Port()) return false;
    if (Family() == AF_INET) return IPv4Address() == other.IPv4Address();
    if (Family() == AF_INET6)
        return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(&m_storage)->sin6_addr,
                           &reinterpret_cast<const sockaddr_in6*>(&other.m_storage)->sin6_addr, 16) == 0;
    return true;
}

bool UdpEndpoint::operator<(const UdpEndpoint& other) const noexcept {
    if (Family() != other.Family()) return Family() < other.Family();
    if (Family() == AF_INET6) {
        const int c = std::memcmp(&reinterpret_cast<const sockaddr_in6*>(&m_storage)->sin6_addr,
                                  &reinterpret_cast<const sockaddr_in6*>(&other.m_storage)->sin6_addr, 16);
        if (c != 0) return c < 0;
    } else if (IPv4Address() != other.IPv4Address()) {
        return IPv4Address() < other.IPv4Address();
    }
    return Port() < other.Port();
}

std::size_t UdpEndpoint::Hash() const noexcept {
    // Must use no field that operator== ignores, or equal endpoints could land in different
    // buckets. Multiplication binds tighter than ^: for IPv4 (family 2 on Linux) and port 5, 2 *
    // 1000003 = 2000006, and ^ 5 makes 2000003.
    std::size_t h = static_cast<std::size_t>(Family()) * 1000003u ^ Port();
    if (Family() == AF_INET) return h * 31u ^ IPv4Address();
    if (Family() == AF_INET6) {
        const auto* a = reinterpret_cast<const std::uint8_t*>(&reinterpret_cast<const sockaddr_in6*>(&m_storage)->sin6_addr);
        for (int i = 0; i < 16; ++i) h = h * 131u ^ a[i];
    }
    return h;
}

}  // namespace Engine
