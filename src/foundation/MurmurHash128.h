#pragma once
// MurmurHash3 x64 128-bit, seed 0. The result is h1 then h2, each
// little-endian, which is the reference output order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Zorvik {

class MurmurHash128 {
public:
    static constexpr std::size_t READ_SIZE = 16;
    static constexpr std::uint64_t C1 = 0x87c37b91114253d5ull;
    static constexpr std::uint64_t C2 = 0x4cf5ad432745937full;

    using Digest = std::array<std::uint8_t, 16>;

    static Digest ComputeHash(std::span<const std::uint8_t> bytes) noexcept { return ComputeHash(bytes, 0); }
    // The reference function with a seed; the app's uses are all seed 0.
    static Digest ComputeHash(std::span<const std::uint8_t> bytes, std::uint32_t seed) noexcept;
    // Text is hashed as its UTF-8 bytes.
    static Digest HashString(std::string_view text) noexcept;

private:
    struct Words {
        std::uint64_t h1 = 0;
        std::uint64_t h2 = 0;
    };
    static void ProcessBytes(Words& w, std::span<const std::uint8_t> bytes) noexcept;
    static void MixBody(Words& w, std::uint64_t k1, std::uint64_t k2) noexcept;
    static std::uint64_t MixKey1(std::uint64_t k1) noexcept;
    static std::uint64_t MixKey2(std::uint64_t k2) noexcept;
    static void ProcessBytesRemaining(Words& w, const std::uint8_t* tail, std::size_t remaining) noexcept;
    static std::uint64_t MixFinal(std::uint64_t k) noexcept;
    static Digest GetHash(Words w, std::size_t length) noexcept;
};

}  // namespace Zorvik
