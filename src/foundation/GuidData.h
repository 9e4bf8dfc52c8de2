#pragma once
// The value of a 128-bit identifier: two unsigned 64-bit halves. Its 16-byte
// form (wire and files) is v1 then v2, each big-endian:
//   offset 0  size 8  v1, most significant byte first
//   offset 8  size 8  v2, most significant byte first
// The prefix is the low 32 bits of v2 (bytes 12 to 15).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/IdHash.h"

namespace Zorvik {

struct GuidData {
    std::uint64_t v1 = 0;
    std::uint64_t v2 = 0;

    std::array<std::uint8_t, 16> Bytes() const noexcept {
        std::array<std::uint8_t, 16> out{};
        for (int i = 0; i < 8; ++i) {
            out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v1 >> (56 - 8 * i));
            out[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(v2 >> (56 - 8 * i));
        }
        return out;
    }
    std::uint32_t GetPrefix() const noexcept { return static_cast<std::uint32_t>(v2); }
    std::int32_t GetHashCode() const noexcept { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v1)); }
    std::string ToString() const { return "Not implemented"; }

    friend constexpr bool operator==(const GuidData&, const GuidData&) = default;
};

// Equality, hash and unsigned ordering of values.
struct GuidDataComparer {
    bool operator()(const GuidData& a, const GuidData& b) const noexcept { return a == b; }
    // Over the whole id, keyed per process (IdHash): peers choose ids.
    std::size_t operator()(const GuidData& d) const noexcept { return IdHash::Of(d.v1, d.v2); }
    static int Compare(const GuidData& a, const GuidData& b) noexcept {
        if (a.v1 != b.v1) return a.v1 < b.v1 ? -1 : 1;
        if (a.v2 != b.v2) return a.v2 < b.v2 ? -1 : 1;
        return 0;
    }
};

}  // namespace Zorvik
