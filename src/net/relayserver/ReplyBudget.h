#pragma once
// What a relay socket may send toward an endpoint that has not shown it can
// receive there: at most kFactor times the bytes that endpoint sent to this
// socket (the limit QUIC sets before an address is validated). UDP source
// addresses can be forged, so a reply larger than its request would
// otherwise let anyone aim the relay's answers at a third party. One per
// socket; the loops of other sockets of the process spend it too when they
// forward data to a subscriber of this one that has not shown its address
// (AddressTokens), so it is under a lock of its own.
//
// Spending is all or nothing: a reply that does not fit is not sent, and its
// bytes stay unspent. The table is capped; when it is full it is emptied,
// which loses credit (an endpoint then earns its next reply anew) but never
// grants any. An endpoint silent for kForget_s is forgotten the same way.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "net/transport/EndpointHash.h"
#include "platform/net/UdpEndpoint.h"

namespace Zorvik {

class ReplyBudget {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::uint64_t kFactor = 3;
    // Caps what a flood of made-up source addresses can make a socket keep.
    static constexpr std::size_t kMaxEndpoints = 16384;
    static constexpr std::chrono::seconds kForget_s{30};

    void Received(const Engine::UdpEndpoint& from, std::size_t bytes, Clock::time_point now);
    // True, and the bytes counted as sent, when they fit what from earned.
    bool Spend(const Engine::UdpEndpoint& to, std::size_t bytes);
    std::size_t Size() const {
        std::lock_guard lock(m_lock);
        return m_accounts.size();
    }

private:
    struct Account {
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
        Clock::time_point last;
    };
    void Sweep(Clock::time_point now);

    mutable std::mutex m_lock;
    std::unordered_map<Engine::UdpEndpoint, Account, Zorvik::EndpointHash> m_accounts;
    Clock::time_point m_nextSweep{};
};

}  // namespace Zorvik
