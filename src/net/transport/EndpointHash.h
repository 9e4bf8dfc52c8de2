#pragma once
// The hash of a UDP endpoint for every map and set keyed by them: the keyed
// id hash over the address and then the port and family. Source addresses
// come from the network (and a forged one costs nothing), so an unkeyed hash
// would let a sender pick endpoints that all land in one bucket.

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/IdHash.h"
#include "platform/net/UdpEndpoint.h"

namespace Zorvik {

struct EndpointHash {
    std::size_t operator()(const Engine::UdpEndpoint& e) const noexcept {
        std::uint64_t high = 0, low = 0;
        if (e.Family() == AF_INET) {
            low = e.IPv4Address();
        } else if (e.Family() == AF_INET6) {
            const auto* a = &reinterpret_cast<const sockaddr_in6*>(e.Sockaddr())->sin6_addr;
            std::memcpy(&high, a, 8);
            std::memcpy(&low, reinterpret_cast<const std::uint8_t*>(a) + 8, 8);
        }
        const std::uint64_t portAndFamily =
            (static_cast<std::uint64_t>(static_cast<std::uint16_t>(e.Family())) << 16) | e.Port();
        return IdHash::Of(static_cast<std::uint64_t>(IdHash::Of(high, low)), portAndFamily);
    }
};

}  // namespace Zorvik
