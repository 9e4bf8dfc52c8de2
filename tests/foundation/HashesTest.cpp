/*
 * Checks the 32-bit and 128-bit MurmurHash3 code against fixed answers, then the text helpers
 * built on it and the 64-bit rotate and read helpers. Verification folds 256 hashes of growing
 * keys into a single 32-bit number, and both hash widths reach it through a small lambda that
 * writes the result as bytes. The later tests tie the text helpers back to MurmurHash::Hash by
 * giving it the same bytes and seed, so a changed seed or text encoding shows up there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/IntExt.h"
#include "foundation/MurmurHash.h"
#include "foundation/MurmurHash128.h"
#include "foundation/StringHashExtensions.h"

namespace {

using Zorvik::MurmurHash;
using Zorvik::MurmurHash128;

// Copies characters byte for byte, so embedded zero bytes survive and "\xff" becomes 0xFF whether
// char is signed or not.
std::vector<std::uint8_t> B(const std::string& s) { return {s.begin(), s.end()}; }

// Published MurmurHash3 x86-32 answers: lengths 0 to 5 cover every tail case.
TEST(MurmurHash, KnownAnswers) {
    struct Case {
        std::string text;
        std::uint32_t seed;
        std::uint32_t hash;
    };
    // The four zero bytes need a std::string with an explicit length; from a bare literal the text
    // would end at the first zero and become the empty case.
    const Case cases[] = {
        {"", 0, 0},
        {"", 1, 0x514E28B7u},
        {"", 0xffffffffu, 0x81F16F39u},
        {std::string("\0\0\0\0", 4), 0, 0x2362F9DEu},
        {"\xff\xff\xff\xff", 0, 0x76293B50u},
        {"!Ce\x87", 0, 0xF55B516Bu},
        {"!Ce\x87", 0x5082EDEEu, 0x2362F9DEu},
        {"!Ce", 0, 0x7E4A8634u},
        {"!C", 0, 0xA0F7B07Au},
        {"!", 0, 0x72661CF4u},
        {"a", 0x9747b28cu, 0x7FA09EA6u},
        {"aa", 0x9747b28cu, 0x5D211726u},
        {"aaa", 0x9747b28cu, 0x283E0130u},
        {"aaaa", 0x9747b28cu, 0x5A97808Au},
        {"Hello, world!", 0x9747b28cu, 0x24884CBAu},
        {"The quick brown fox jumps over the lazy dog", 0x9747b28cu, 0x2FA826CDu},
        {"foo", 0, 0xF6A5C420u},
    };
    for (const auto& c : cases) EXPECT_EQ(MurmurHash::Hash(B(c.text), c.seed), c.hash) << '"' << c.text << "\" seed " << c.seed;
}

// SMHasher's verification: hash keys {}, {0}, {0,1}, ... {0..254} with seed
// 256 - length, then hash the concatenated results with seed 0.
template <class HashFn>
std::uint32_t Verification(std::size_t hashBytes, HashFn hash) {
    // One slot of hashBytes per key, packed without gaps: with a width of 4 the array is 1024
    // bytes and the hash of key i starts at byte 4 * i.
    std::vector<std::uint8_t> key(256), hashes(hashBytes * 256);
    for (std::size_t i = 0; i < 256; ++i) {
        key[i] = static_cast<std::uint8_t>(i);
        // The length passed is i, so byte i just written is not part of this key but of the next.
        // The first call hashes nothing with seed 256, the last hashes 0..254 with seed 1.
        hash(key.data(), i, static_cast<std::uint32_t>(256 - i), &hashes[i * hashBytes]);
    }
    std::vector<std::uint8_t> final(hashBytes);
    hash(hashes.data(), hashes.size(), 0, final.data());
    // Reads the first four bytes low byte first, so hashBytes must be at least 4. The top byte is
    // made unsigned before the shift because a plain int shifted by 24 could run into the sign
    // bit.
    return final[0] | (final[1] << 8) | (final[2] << 16) | (static_cast<std::uint32_t>(final[3]) << 24);
}

TEST(MurmurHash, ReferenceVerificationValue) {
    const auto v = Verification(4, [](const std::uint8_t* d, std::size_t n, std::uint32_t seed, std::uint8_t* out) {
        const std::uint32_t h = MurmurHash::Hash(d, n, seed);
        // Writes the low byte first on every platform, matching the order in which Verification
        // puts the final bytes together.
        for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(h >> (8 * i));
    });
    EXPECT_EQ(v, 0xB0F57EE3u);
}

TEST(MurmurHash128, ReferenceVerificationValue) {
    const auto v = Verification(16, [](const std::uint8_t* d, std::size_t n, std::uint32_t seed, std::uint8_t* out) {
        const auto h = MurmurHash128::ComputeHash({d, n}, seed);
        // The slot behind out is 16 bytes wide, the same number passed to Verification, so the
        // copied hash has to be exactly that long.
        std::copy(h.begin(), h.end(), out);
    });
    EXPECT_EQ(v, 0x6384BA69u);
}

TEST(MurmurHash128, KnownAnswersSeedZero) {
    // h1 then h2, each little-endian.
    const auto foo = MurmurHash128::HashString("foo");
    const std::vector<std::uint8_t> expected = {0x61, 0x45, 0xf5, 0x01, 0x57, 0x86, 0x71, 0xe2,
                                                0x87, 0x7d, 0xba, 0x2b, 0xe4, 0x87, 0xaf, 0x7e};
    EXPECT_EQ(std::vector<std::uint8_t>(foo.begin(), foo.end()), expected);
    // With a zero seed and zero length both halves stay zero through the finaliser, so sixteen
    // zero bytes is a real answer here and not a sign of failure.
    const auto empty = MurmurHash128::HashString("");
    for (auto b : empty) EXPECT_EQ(b, 0);
}

TEST(MurmurHash, SeedsAndTextForms) {
    // The empty text is the finaliser of the seed alone.
    EXPECT_EQ(Zorvik::StringHashExtensions::GetMurmurHash(""), MurmurHash::fmix(123));
    // hashStringRaw starts from another seed than GetMurmurHash, so the two give different values
    // for one text and can't stand in for each other.
    EXPECT_EQ(MurmurHash::hashStringRaw(""), MurmurHash::fmix(1903217837u));
    EXPECT_NE(Zorvik::StringHashExtensions::GetMurmurHash(""), MurmurHash::hashStringRaw(""));
    EXPECT_EQ(Zorvik::StringHashExtensions::GetMurmurHash("__Sub_Start__"), MurmurHash::Hash(B("__Sub_Start__"), 123));
    // 0x7170CCAD is 1903217837 written in hex, the seed used in decimal above.
    EXPECT_EQ(MurmurHash::hashStringRaw("__Sub_Start__"), MurmurHash::Hash(B("__Sub_Start__"), 0x7170CCADu));
    // Text is hashed as UTF-8: U+00E9 is C3 A9.
    EXPECT_EQ(MurmurHash::hashStringRaw("\u00e9"), MurmurHash::Hash(std::vector<std::uint8_t>{0xC3, 0xA9}, 1903217837u));
}

TEST(MurmurHash, HashStringIsUpperHexWithoutPadding) {
    // Find a text whose hash is below 0x10000000 and check it prints short.
    bool sawShort = false;
    // Each text tried is compared, not just the short one. The loop stops at the first hash whose
    // top hex digit is zero, which then prints with at most seven digits.
    for (int i = 0; i < 200 && !sawShort; ++i) {
        const std::string text = "k" + std::to_string(i);
        const std::uint32_t raw = MurmurHash::hashStringRaw(text);
        // Eight hex digits and the closing zero.
        char expect[9];
        std::snprintf(expect, sizeof expect, "%X", raw);
        EXPECT_EQ(MurmurHash::hashString(text), expect);
        sawShort = raw < 0x10000000u;
    }
    EXPECT_TRUE(sawShort);
}

TEST(IntExt, RotationsAndLittleEndianRead) {
    const std::uint8_t bytes[] = {0xAA, 1, 2, 3, 4, 5, 6, 7, 8};
    // Offset 1 skips 0xAA; the byte 1 that follows becomes the lowest byte and 8 the highest.
    EXPECT_EQ(Zorvik::IntExt::GetUInt64(bytes, 1), 0x0807060504030201ull);
    // The top bit wraps round to bit 0 and the old bit 0 moves to bit 1, which gives 3.
    EXPECT_EQ(Zorvik::IntExt::RotateLeft(0x8000000000000001ull, 1), 3ull);
    EXPECT_EQ(Zorvik::IntExt::RotateRight(3ull, 1), 0x8000000000000001ull);
    // Counts work modulo 64, so 64 changes nothing and 65 acts as 1. A bare C++ shift by 64 would
    // be undefined for this type.
    EXPECT_EQ(Zorvik::IntExt::RotateLeft(5ull, 64), 5ull);
    EXPECT_EQ(Zorvik::IntExt::RotateLeft(1ull, 65), 2ull);
}

}  // namespace
