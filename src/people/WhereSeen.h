#pragma once
// Through which channels a person is known: a set of flags.

#include <cstdint>

namespace Zorvik {

enum class WhereSeen : std::int32_t {
    Nowhere = 0,
    Self = 1,
    Friend = 2,
    // Suggested by the backend, or a friend request in either direction.
    Suggested = 4,
    BlockedList = 8,
    SearchResult = 16,
    // A random match, or a member of a session seen on the local network.
    RandomMatch = 64,
    SeenInSession = 128,
    PendingFriend = 256,
    OutstandingMail = 512,
    Spectable = 1024,
    Featured = 2048,
};

constexpr WhereSeen operator|(WhereSeen a, WhereSeen b) noexcept {
    return static_cast<WhereSeen>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr WhereSeen operator&(WhereSeen a, WhereSeen b) noexcept {
    return static_cast<WhereSeen>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr WhereSeen operator~(WhereSeen a) noexcept { return static_cast<WhereSeen>(~static_cast<std::int32_t>(a)); }
constexpr WhereSeen& operator|=(WhereSeen& a, WhereSeen b) noexcept { return a = a | b; }
constexpr WhereSeen& operator&=(WhereSeen& a, WhereSeen b) noexcept { return a = a & b; }
// Some flag of `flags` is in the set.
constexpr bool HasAny(WhereSeen set, WhereSeen flags) noexcept { return (set & flags) != WhereSeen::Nowhere; }

}  // namespace Zorvik
