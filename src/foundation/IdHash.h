#pragma once
// The hash of a 128-bit id for every map and set keyed by ids: SipHash-1-3
// of both halves under a key drawn at random once per process. Ids come from
// peers; a hash of part of an id, or one without a secret key, lets a peer
// pick ids that all land in one bucket and make every look-up linear.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Zorvik {

class IdHash {
public:
    struct Key {
        std::uint64_t k0 = 0;
        std::uint64_t k1 = 0;
    };
    // Drawn from the system's random source on first use.
    static const Key& ProcessKey() noexcept;

    static std::size_t Of(std::uint64_t v1, std::uint64_t v2) noexcept { return Of(v1, v2, ProcessKey()); }
    // The 16-byte form (two big-endian halves); equal ids hash equal in either form.
    static std::size_t Of(const std::array<std::uint8_t, 16>& bytes) noexcept {
        std::uint64_t v1 = 0, v2 = 0;
        for (int i = 0; i < 8; ++i) {
            v1 = (v1 << 8) | bytes[static_cast<std::size_t>(i)];
            v2 = (v2 << 8) | bytes[static_cast<std::size_t>(8 + i)];
        }
        return Of(v1, v2);
    }

    static std::size_t Of(std::uint64_t v1, std::uint64_t v2, const Key& key) noexcept {
        std::uint64_t a = key.k0 ^ 0x736f6d6570736575ull;
        std::uint64_t b = key.k1 ^ 0x646f72616e646f6dull;
        std::uint64_t c = key.k0 ^ 0x6c7967656e657261ull;
        std::uint64_t d = key.k1 ^ 0x7465646279746573ull;
        const auto round = [&] {
            a += b;
            b = Rotl(b, 13) ^ a;
            a = Rotl(a, 32);
            c += d;
            d = Rotl(d, 16) ^ c;
            a += d;
            d = Rotl(d, 21) ^ a;
            c += b;
            b = Rotl(b, 17) ^ c;
            c = Rotl(c, 32);
        };
        for (const std::uint64_t m : {v1, v2, std::uint64_t{16} << 56}) {
            d ^= m;
            round();
            a ^= m;
        }
        c ^= 0xff;
        round();
        round();
        round();
        return static_cast<std::size_t>(a ^ b ^ c ^ d);
    }

private:
    static constexpr std::uint64_t Rotl(std::uint64_t x, int n) noexcept { return (x << n) | (x >> (64 - n)); }
};

}  // namespace Zorvik
