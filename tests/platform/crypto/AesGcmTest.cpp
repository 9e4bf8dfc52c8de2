#include "platform/crypto/AesGcm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crypto/CryptoError.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Hex(const std::string& h) {
    Bytes b;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2) b.push_back(static_cast<std::uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return b;
}

// Published GCM vectors (96-bit IV, zero key) pin the wiring to OpenSSL.
TEST(AesGcm, MatchesPublishedVectors) {
    struct Case {
        std::string plain, cipher, tag;
    } cases[] = {
        {"", "", "58e2fccefa7e3061367f1d57a4e7455a"},
        {"00000000000000000000000000000000", "0388dace60b6a392f328c2b971b2fe78", "ab6e47d42cec13bdf53a67b21257bddf"},
    };
    Engine::AesGcm gcm(Bytes(16, 0));
    const Bytes iv(12, 0);
    for (const auto& c : cases) {
        const Bytes plain = Hex(c.plain);
        Bytes out(plain.size()), tag(16);
        gcm.Encrypt(iv, plain, out.data(), tag.data());
        EXPECT_EQ(out, Hex(c.cipher));
        EXPECT_EQ(tag, Hex(c.tag));
        Bytes back(out.size());
        ASSERT_TRUE(gcm.Decrypt(iv, out, tag, back.data()));
        EXPECT_EQ(back, plain);
    }
}

TEST(AesGcm, ReusedContextsKeepKeyAndFollowIvLengthChanges) {
    Engine::AesGcm enc(Bytes(16, 7));
    Engine::AesGcm dec(Bytes(16, 7));
    const Bytes plain = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Alternate 4-byte and 12-byte IVs on the same contexts.
    for (int round = 0; round < 6; ++round) {
        const Bytes iv(round % 2 ? 12 : 4, static_cast<std::uint8_t>(round));
        Bytes c(plain.size()), tag(16), p(plain.size());
        enc.Encrypt(iv, plain, c.data(), tag.data());
        ASSERT_TRUE(dec.Decrypt(iv, c, tag, p.data())) << round;
        EXPECT_EQ(p, plain);
        // A fresh object agrees, so the reused one carried no stale state.
        Engine::AesGcm fresh(Bytes(16, 7));
        Bytes c2(plain.size()), tag2(16);
        fresh.Encrypt(iv, plain, c2.data(), tag2.data());
        EXPECT_EQ(c2, c);
        EXPECT_EQ(tag2, tag);
    }
}

TEST(AesGcm, EveryFlippedBitIsRejected) {
    Engine::AesGcm gcm(Bytes(16, 0x42));
    const Bytes iv = {1, 0, 0, 0};
    const Bytes plain = {'h', 'e', 'l', 'l', 'o'};
    Bytes c(plain.size()), tag(16);
    gcm.Encrypt(iv, plain, c.data(), tag.data());
    Bytes all = c;
    all.insert(all.end(), tag.begin(), tag.end());
    all.insert(all.end(), iv.begin(), iv.end());
    for (std::size_t bit = 0; bit < all.size() * 8; ++bit) {
        Bytes m = all;
        m[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        const std::span<const std::uint8_t> mc(m.data(), plain.size());
        const std::span<const std::uint8_t> mt(m.data() + plain.size(), 16);
        const std::span<const std::uint8_t> mi(m.data() + plain.size() + 16, 4);
        Bytes out(plain.size());
        EXPECT_FALSE(gcm.Decrypt(mi, mc, mt, out.data())) << "bit " << bit;
    }
    // And the context still opens the genuine message afterwards.
    Bytes out(plain.size());
    EXPECT_TRUE(gcm.Decrypt(iv, c, tag, out.data()));
}

TEST(AesGcm, RejectsBadKeyAndIvLengths) {
    EXPECT_THROW(Engine::AesGcm(Bytes(15)), Engine::CryptoError);
    Engine::AesGcm gcm(Bytes(32));
    Bytes out(1), tag(16);
    const Bytes one = {1};
    EXPECT_THROW(gcm.Encrypt(Bytes{}, one, out.data(), tag.data()), Engine::CryptoError);
}

}  // namespace
