/*
 * Checks two message formats: the current one, made of ciphertext, a 16-byte tag and a 4-byte
 * counter nonce, and the legacy CBC one, made of an IV and ciphertext around a length-prefixed
 * payload. Each test creates a RuntimeHarness before it encrypts, because the nonce counter is a
 * service of the runtime and exact nonce values depend on how many were already taken from it. The
 * legacy tests use both real LegacyAES output and blocks built in LegacyMessage, which can carry
 * length fields that disagree with their payload.
 */
#include "storage/AES.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "platform/crypto/AesCbc.h"
#include "platform/crypto/CryptoError.h"
#include "storage/LegacyAES.h"
#include "storage/Nonce.h"
#include "support/RuntimeHarness.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Zorvik::AES;

TEST(AES, MessageLayoutAndNonceSequence) {
    ZorvikTest::RuntimeHarness h;
    const auto key = AES::GenerateKey();
    // Key length tells the two kinds apart: 16 bytes is the current form, 32 bytes the legacy one.
    EXPECT_EQ(key.key.size(), 16u);
    EXPECT_FALSE(key.IsLegacy());
    EXPECT_TRUE(AES::Key(Bytes(32)).IsLegacy());

    const Bytes empty = AES::Encrypt(Bytes{}, key);
    // An empty plaintext still costs 20 bytes, 16 of tag and 4 of nonce. The ASSERT also protects
    // the end() - 4 below.
    ASSERT_EQ(empty.size(), 20u);
    // The nonce sits at the end, low byte first. The counter is raised before it is used, so a
    // fresh runtime starts with 1, not 0.
    EXPECT_EQ(Bytes(empty.end() - 4, empty.end()), (Bytes{1, 0, 0, 0}));
    EXPECT_TRUE(AES::Decrypt(empty, key).empty());

    const Bytes plain = {'v', 'o', 'i', 'c', 'e'};
    const Bytes a = AES::Encrypt(plain, key);
    // The Decrypt in between took no nonce, so the second encryption gets 2.
    EXPECT_EQ(Bytes(a.end() - 4, a.end()), (Bytes{2, 0, 0, 0}));
    const Bytes b = AES::Encrypt(plain, key);
    EXPECT_NE(a, b);
    EXPECT_EQ(AES::Decrypt(a, key), plain);
    EXPECT_EQ(AES::Decrypt(b, key), plain);

    // Another app instance counts on its own.
    ZorvikTest::RuntimeHarness other;
    // h has already used three nonces, yet this call yields 1: the counter belongs to the runtime
    // instance, not to the process.
    EXPECT_EQ(Zorvik::Nonce::GetNext(), (std::array<std::uint8_t, 4>{1, 0, 0, 0}));
}

TEST(AES, CounterWrapsAfterItsLastValue) {
    ZorvikTest::RuntimeHarness h;
    // Setting the counter directly puts the wrap one call away. GetNext adds one first, so
    // 0xFFFFFFFE gives 0xFFFFFFFF, and the next call wraps to 0 without an error.
    h.runtime().Service<Zorvik::Nonce>().counter = 0xFFFFFFFEu;
    EXPECT_EQ(Zorvik::Nonce::GetNext(), (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Zorvik::Nonce::GetNext(), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

TEST(AES, CipherFormsInteroperateWithNewCipherForms) {
    ZorvikTest::RuntimeHarness h;
    const auto key = AES::GenerateKey();
    std::unique_ptr<AES::Cipher> enc, dec;
    // The overloads with a unique_ptr parameter leave the cipher they built in it, so later calls
    // can pass the cipher in place of the key.
    const Bytes first = AES::Encrypt(Bytes{1, 2, 3}, key, enc);
    ASSERT_TRUE(enc);
    const Bytes second = AES::Encrypt(Bytes{4, 5, 6}, *enc);
    EXPECT_EQ(AES::Decrypt(second, key, dec), (Bytes{4, 5, 6}));
    ASSERT_TRUE(dec);
    EXPECT_EQ(AES::Decrypt(first, *dec), (Bytes{1, 2, 3}));
    EXPECT_EQ(AES::Decrypt(AES::Encrypt(Bytes{7}, key), *dec), (Bytes{7}));
}

TEST(AES, AnyAlteredBitOrWrongKeyIsRejected) {
    ZorvikTest::RuntimeHarness h;
    const auto key = AES::GenerateKey();
    const Bytes msg = AES::Encrypt(Bytes{'k', 'e', 'y', 's'}, key);
    std::unique_ptr<AES::Cipher> cipher;
    // Called for its side effect: it fills cipher, which the loop then reuses for every altered
    // message.
    AES::Decrypt(msg, key, cipher);
    // The message has 4 + 20 = 24 bytes, so 192 single-bit changes reach ciphertext, tag and nonce
    // alike. Bit 37, for example, is bit 5 of byte 4, the first tag byte.
    for (std::size_t bit = 0; bit < msg.size() * 8; ++bit) {
        Bytes m = msg;
        m[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        EXPECT_THROW(AES::Decrypt(m, *cipher), Engine::CryptoError) << bit;
    }
    EXPECT_THROW(AES::Decrypt(msg, AES::GenerateKey()), Engine::CryptoError);
    // 19 bytes is one short of the smallest message, tag plus nonce.
    EXPECT_THROW(AES::Decrypt(Bytes(19), key), Engine::CryptoError);
}

TEST(AES, NoncesAreUniqueAcrossThreads) {
    ZorvikTest::RuntimeHarness h;
    constexpr int kThreads = 8, kEach = 2000;
    // Sized before the threads start and not resized afterwards, so each thread can append to its
    // own seen[t] without a lock.
    std::vector<std::vector<std::uint32_t>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.push_back(h.runtime().StartThread("nonce", [&seen, t] {
            for (int i = 0; i < kEach; ++i) {
                const auto n = Zorvik::Nonce::GetNext();
                // The top byte is widened to unsigned first, because shifting it as a promoted int
                // could reach the sign bit.
                seen[t].push_back(n[0] | (n[1] << 8) | (n[2] << 16) | (std::uint32_t(n[3]) << 24));
            }
        }));
    for (auto& t : threads) t.join();
    std::set<std::uint32_t> all;
    for (const auto& s : seen) all.insert(s.begin(), s.end());
    // The set drops duplicates, so a single repeated nonce would leave fewer than 16000 entries.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST(AES, RawKeyWrapping) {
    ZorvikTest::RuntimeHarness h;
    const auto k = AES::GenerateKey();
    // The wrapping key may be of either length. The result stays one 16-byte block, with no room
    // for a nonce or tag.
    for (const auto& e : {AES::GenerateKey(), AES::Key(Bytes(32, 9))}) {
        const Bytes wrapped = AES::EncryptKeyRaw(k, e);
        EXPECT_EQ(wrapped.size(), 16u);
        EXPECT_NE(wrapped, k.key);
        EXPECT_EQ(AES::DecryptKeyRaw(wrapped, e).key, k.key);
    }
    // Written as try and catch, since the text is checked as well as the type. FAIL() ends the
    // test if nothing is thrown.
    try {
        AES::EncryptKeyRaw(AES::Key(Bytes(32)), k);
        FAIL();
    } catch (const Engine::CryptoError& ex) {
        EXPECT_STREQ(ex.what(), "Block size 16 != key size 32");
    }
    EXPECT_THROW(AES::DecryptKeyRaw(Bytes(15), k), Engine::CryptoError);
}

TEST(AES, LegacyMessageSizes) {
    ZorvikTest::RuntimeHarness h;
    const Bytes key = Zorvik::LegacyAES::GenerateKey();
    // The ciphertext covers 2 length bytes and the payload, filled up to 128 bytes if shorter,
    // then padded to the next multiple of 16. So 5 gives 130 and then 144, 200 gives 202 and then
    // 208, and 2048 gives 2050 and then 2064.
    const std::pair<std::size_t, std::size_t> cases[] = {{5, 144}, {127, 144}, {128, 144}, {200, 208}, {2048, 2064}};
    for (const auto& [payload, cipherBytes] : cases) {
        const Bytes data(payload, 0x5A);
        const auto msg = Zorvik::LegacyAES::Encrypt(key, data);
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->size() - 16, cipherBytes) << payload;
        EXPECT_EQ(AES::Decrypt_LegacyAES(*msg, key), data);
        // Bytes beyond the message are ignored.
        Bytes longer = *msg;
        longer.insert(longer.end(), 40, 0);
        EXPECT_EQ(AES::Decrypt_LegacyAES(longer, key), data);
    }
    // 2048 bytes is the longest payload; one more yields an empty result, not an exception.
    EXPECT_FALSE(Zorvik::LegacyAES::Encrypt(key, Bytes(2049)));
}

// CBC of a hand-made inner block, as an older peer would have written it.
Bytes LegacyMessage(const Bytes& key, const Bytes& inner) {
    // The caller supplies inner complete with its two length bytes, and nothing here checks them
    // against the payload.
    const Bytes iv(16, 3);
    Engine::AesCbc cbc;
    cbc.Init(key, iv, true, true);
    Bytes out = iv;
    // Leaves room for the IV, the inner bytes and a full block of padding, then trims to what was
    // written: 130 inner bytes reserve 162 and end as 16 + 144 = 160.
    out.resize(16 + inner.size() + 16);
    std::size_t n = cbc.Update(inner, out.data() + 16);
    n += cbc.Final(out.data() + 16 + n);
    out.resize(16 + n);
    return out;
}

TEST(AES, LegacyLengthFieldIsCheckedAgainstTheMessage) {
    ZorvikTest::RuntimeHarness h;
    const Bytes key(32, 1);
    // L says 1000, but the message holds 130 inner bytes.
    Bytes inner(130, 0);
    // Low byte first: 0x03E8 is 1000, which would need 1002 bytes padded to 1008, while this
    // message has 144.
    inner[0] = 0xE8;
    inner[1] = 0x03;
    EXPECT_THROW(AES::Decrypt_LegacyAES(LegacyMessage(key, inner), key), Engine::CryptoError);
    // L = 140: the implied 144 ciphertext bytes are there, but the block
    // carries only 128 payload bytes; refused rather than read past.
    inner[0] = 140;
    inner[1] = 0;
    EXPECT_THROW(AES::Decrypt_LegacyAES(LegacyMessage(key, inner), key), Engine::CryptoError);
    EXPECT_FALSE(Zorvik::LegacyAES::Decrypt(key, LegacyMessage(key, inner)));
    h.ExpectLogged("Crypto stream size mismatch", Engine::LogType::Error);
    // An IV and one block, far below the 144 ciphertext bytes of the shortest message.
    EXPECT_THROW(AES::Decrypt_LegacyAES(Bytes(32), key), Engine::CryptoError);
}

TEST(AES, ALengthFieldOneOrTwoBytesPastThePayloadIsRefused) {
    ZorvikTest::RuntimeHarness h;
    const Bytes key(32, 7);
    // Claims of held + 1 and + 2 still imply a ciphertext the message has: only
    // the payload count itself can tell them from a whole message.
    const struct {
        std::size_t held;
        std::size_t claimed;
    } cases[] = {
        {128, 128}, {128, 129}, {128, 130}, {200, 200}, {200, 201}, {200, 202},
    };
    // With 128 held, claims of 129 and 130 give 131 and 132 inner bytes, which still pad to 144.
    // With 200 held, a claim of 202 gives 204, which pads to the same 208.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.held) + " held, " + std::to_string(c.claimed) + " claimed");
        Bytes inner(2 + c.held);
        // Every payload byte differs from its neighbours, so a result shifted by one would not
        // compare equal.
        for (std::size_t i = 2; i < inner.size(); ++i) inner[i] = static_cast<std::uint8_t>(i);
        inner[0] = static_cast<std::uint8_t>(c.claimed & 0xff);
        inner[1] = static_cast<std::uint8_t>(c.claimed >> 8);
        const Bytes message = LegacyMessage(key, inner);
        if (c.claimed == c.held) {
            EXPECT_EQ(AES::Decrypt_LegacyAES(message, key), Bytes(inner.begin() + 2, inner.end()));
            EXPECT_EQ(Zorvik::LegacyAES::Decrypt(key, message), Bytes(inner.begin() + 2, inner.end()));
        } else {
            EXPECT_THROW(AES::Decrypt_LegacyAES(message, key), Engine::CryptoError);
            EXPECT_FALSE(Zorvik::LegacyAES::Decrypt(key, message));
        }
    }
}

}  // namespace
