/*
 * Checks encryption, signatures and key export with key pairs generated afresh. The fixture makes
 * one pair before each test, and the tests use the RSA functions on it, reaching through pub.key
 * only to build blocks or DER by hand. The last test also reads the harness log.
 */
#include "storage/RSA.h"

#include <gtest/gtest.h>

#include "platform/crypto/CryptoError.h"
#include "storage/KeySignatureValidation.h"
#include "support/RuntimeHarness.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Zorvik::RSA;

class RSATest : public ::testing::Test {
protected:
    void SetUp() override { RSA::GenerateKeyPair(pub, priv); }
    ZorvikTest::RuntimeHarness h;
    RSA::PublicKey pub;
    RSA::PrivateKey priv;
};

TEST_F(RSATest, EncryptsUpToSixtyOneBytes) {
    // A 128-byte modulus with SHA-256 OAEP leaves 128 - 2 * 32 - 2 = 62 bytes. The length byte
    // takes one of them, so 61 is the largest message and 62 must throw.
    for (std::size_t n : {0u, 1u, 61u}) {
        const Bytes data(n, static_cast<std::uint8_t>(n));
        const Bytes c1 = RSA::Encrypt(data, pub), c2 = RSA::Encrypt(data, pub);
        EXPECT_EQ(c1.size(), 128u);
        EXPECT_NE(c1, c2);  // OAEP is randomised
        EXPECT_EQ(RSA::Decrypt(c1, priv), data);
        EXPECT_EQ(RSA::Decrypt(c2, priv), data);
    }
    EXPECT_THROW(RSA::Encrypt(Bytes(62), pub), Engine::CryptoError);
    RSA::PublicKey otherPub;
    RSA::PrivateKey otherPriv;
    RSA::GenerateKeyPair(otherPub, otherPriv);
    EXPECT_THROW(RSA::Decrypt(RSA::Encrypt(Bytes{1}, pub), otherPriv), Engine::CryptoError);
}

TEST_F(RSATest, LengthByteBeyondTheBlockIsRejected) {
    // A block whose first byte claims more than follows it (a peer's bug or
    // forgery) must not be read past.
    const Bytes forged = pub.key.OaepSha256Encrypt(Bytes{200, 1, 2, 3});
    EXPECT_THROW(RSA::Decrypt(forged, priv), Engine::CryptoError);
    // A block without even a length byte is an error, not an empty message.
    const Bytes empty = pub.key.OaepSha256Encrypt(Bytes{});
    EXPECT_THROW(RSA::Decrypt(empty, priv), Engine::CryptoError);
    // The boundary case: the length byte says 3 and exactly three bytes follow.
    const Bytes exact = pub.key.OaepSha256Encrypt(Bytes{3, 1, 2, 3});
    EXPECT_EQ(RSA::Decrypt(exact, priv), (Bytes{1, 2, 3}));
}

TEST_F(RSATest, SignaturesAndExportedKeys) {
    const Bytes data = {'s', 'h', 'a', 'r', 'e'};
    const Bytes sig = RSA::MakeSignature(data, priv);
    EXPECT_EQ(sig.size(), 128u);
    EXPECT_TRUE(RSA::VerifySignature(data, sig, pub));
    for (std::size_t i = 0; i < data.size(); ++i) {
        Bytes d = data;
        d[i] ^= 1;
        EXPECT_FALSE(RSA::VerifySignature(d, sig, pub));
    }
    // A step of 13 samples ten positions, 0 to 117, of the 128 bytes.
    for (std::size_t i = 0; i < sig.size(); i += 13) {
        Bytes s = sig;
        s[i] ^= 0x80;
        EXPECT_FALSE(RSA::VerifySignature(data, s, pub));
    }
    // A signature of the wrong length gives false and must not throw.
    EXPECT_FALSE(RSA::VerifySignature(data, Bytes(5), pub));

    const std::string text = pub.Export();
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.substr(0, 4), "MIGf");  // SEQUENCE of a 1024-bit rsaEncryption SPKI
    const auto imported = RSA::PublicKey::Import(text);
    EXPECT_TRUE(RSA::VerifySignature(data, sig, imported));
    EXPECT_EQ(RSA::Decrypt(RSA::Encrypt(data, imported), priv), data);

    // "AAAA" is valid base64 but decodes to three zero bytes, and "MIGf" is a bare SEQUENCE header
    // with no content.
    for (const char* bad : {"", "not base64!", "AAAA", "MIGf"}) EXPECT_ANY_THROW(RSA::PublicKey::Import(bad)) << bad;
}

TEST_F(RSATest, AuthoritySignatureWithAnRsaKeyIsFalse) {
    const Bytes der = pub.key.PublicSpkiDer();
    // The key parses as DER but is of the wrong kind. The caller gets false, and the reason goes
    // to the log instead of out as an exception.
    EXPECT_FALSE(Zorvik::KeySignatureValidation::IsValid(Bytes{1}, Bytes{0x30, 0}, der));
    const auto messages = h.Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().rfind("Exp : ", 0), 0u) << messages.back();
}

}  // namespace
