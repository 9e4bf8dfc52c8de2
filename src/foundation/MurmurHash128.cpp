/*
 * Hashes bytes to 128 bits held in two 64-bit words that both start from the seed. ProcessBytes
 * mixes in the 16-byte blocks and passes a shorter rest to ProcessBytesRemaining. GetHash then
 * adds the length, finalises the words and writes them out as bytes. No state is kept between
 * calls, as the words live on the caller's stack.
 */
#include "foundation/MurmurHash128.h"

#include "foundation/IntExt.h"

namespace Zorvik {

MurmurHash128::Digest MurmurHash128::ComputeHash(std::span<const std::uint8_t> bytes, std::uint32_t seed) noexcept {
    Words w{seed, seed};
    ProcessBytes(w, bytes);
    return GetHash(w, bytes.size());
}

MurmurHash128::Digest MurmurHash128::HashString(std::string_view text) noexcept {
    return ComputeHash({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void MurmurHash128::ProcessBytes(Words& w, std::span<const std::uint8_t> bytes) noexcept {
    const std::size_t blocks = bytes.size() / READ_SIZE;
    for (std::size_t i = 0; i < blocks; ++i) {
        const std::size_t pos = i * READ_SIZE;
        MixBody(w, IntExt::GetUInt64(bytes.data(), pos), IntExt::GetUInt64(bytes.data(), pos + 8));
    }
    const std::size_t remaining = bytes.size() % READ_SIZE;
    if (remaining > 0) ProcessBytesRemaining(w, bytes.data() + blocks * READ_SIZE, remaining);
}

void MurmurHash128::MixBody(Words& w, std::uint64_t k1, std::uint64_t k2) noexcept {
    w.h1 ^= MixKey1(k1);
    w.h1 = IntExt::RotateLeft(w.h1, 27);
    w.h1 += w.h2;
    w.h1 = w.h1 * 5 + 0x52dce729u;
    // The second half uses the h1 just updated above, so the two halves can't be swapped or run
    // independently.
    w.h2 ^= MixKey2(k2);
    w.h2 = IntExt::RotateLeft(w.h2, 31);
    w.h2 += w.h1;
    w.h2 = w.h2 * 5 + 0x38495ab5u;
}

std::uint64_t MurmurHash128::MixKey1(std::uint64_t k1) noexcept {
    k1 *= C1;
    k1 = IntExt::RotateLeft(k1, 31);
    k1 *= C2;
    return k1;
}

std::uint64_t MurmurHash128::MixKey2(std::uint64_t k2) noexcept {
    k2 *= C2;
    k2 = IntExt::RotateLeft(k2, 33);
    k2 *= C1;
    return k2;
}

void MurmurHash128::ProcessBytesRemaining(Words& w, const std::uint8_t* tail, std::size_t remaining) noexcept {
    std::uint64_t k1 = 0;
    std::uint64_t k2 = 0;
    // Bytes from index 8 on go to k2, the first eight to k1, both little-endian. With 11
    // remaining, tail[10] is shifted by 16, tail[9] by 8 and tail[8] by 0.
    for (std::size_t i = remaining; i > 8; --i) k2 ^= static_cast<std::uint64_t>(tail[i - 1]) << (8 * (i - 9));
    for (std::size_t i = remaining < 8 ? remaining : 8; i > 0; --i)
        k1 ^= static_cast<std::uint64_t>(tail[i - 1]) << (8 * (i - 1));
    // The tail keys are only XORed in; the rotate, add and multiply of MixBody belong to full
    // blocks.
    if (remaining > 8) w.h2 ^= MixKey2(k2);
    w.h1 ^= MixKey1(k1);
}

std::uint64_t MurmurHash128::MixFinal(std::uint64_t k) noexcept {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ull;
    k ^= k >> 33;
    return k;
}

MurmurHash128::Digest MurmurHash128::GetHash(Words w, std::size_t length) noexcept {
    w.h1 ^= static_cast<std::uint64_t>(length);
    w.h2 ^= static_cast<std::uint64_t>(length);
    // Each word is added to the other before and after MixFinal, so both output halves depend on
    // both words. The order matters: h2 takes in the h1 that was already changed.
    w.h1 += w.h2;
    w.h2 += w.h1;
    w.h1 = MixFinal(w.h1);
    w.h2 = MixFinal(w.h2);
    w.h1 += w.h2;
    w.h2 += w.h1;
    Digest out{};
    for (int i = 0; i < 8; ++i) {
        // Shifting out the low byte first gives the same digest on hosts of either byte order.
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(w.h1 >> (8 * i));
        out[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(w.h2 >> (8 * i));
    }
    return out;
}

}  // namespace Zorvik
