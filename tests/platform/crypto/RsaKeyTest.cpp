#include "platform/crypto/RsaKey.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "platform/crypto/CryptoError.h"
#include "platform/crypto/OpenSslHandles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RsaKey, PublicHalfTravelsAsSpkiDer) {
    const auto pair = Engine::RsaKey::Generate(1024);
    EXPECT_EQ(pair.Size(), 128u);
    const auto pub = Engine::RsaKey::FromSpkiDer(pair.PublicSpkiDer());
    EXPECT_FALSE(pub.HasPrivate());
    EXPECT_EQ(pub.PublicSpkiDer(), pair.PublicSpkiDer());

    const Bytes msg = {'s', 'e', 'c', 'r', 'e', 't'};
    EXPECT_EQ(pair.OaepSha256Decrypt(pub.OaepSha256Encrypt(msg)), msg);
    EXPECT_TRUE(pub.PssSha256Verify(msg, pair.PssSha256Sign(msg, 32), 32));
    EXPECT_THROW(pub.OaepSha256Decrypt(Bytes(128)), Engine::CryptoError);
}

TEST(RsaKey, ImportRejectsOtherKeysAndTrailingBytes) {
    Engine::PkeyPtr ec(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    unsigned char* out = nullptr;
    const int n = i2d_PUBKEY(ec.get(), &out);
    const Bytes ecDer(out, out + n);
    OPENSSL_free(out);
    EXPECT_THROW(Engine::RsaKey::FromSpkiDer(ecDer), Engine::CryptoError);

    Bytes der = Engine::RsaKey::Generate(1024).PublicSpkiDer();
    der.push_back(0);
    EXPECT_THROW(Engine::RsaKey::FromSpkiDer(der), Engine::CryptoError);
    EXPECT_THROW(Engine::RsaKey::FromSpkiDer(Bytes{}), Engine::CryptoError);
    EXPECT_THROW(Engine::RsaKey::FromSpkiDer(Bytes{0x30, 0x82, 0x01}), Engine::CryptoError);
}

}  // namespace
