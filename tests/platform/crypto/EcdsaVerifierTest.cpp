#include "platform/crypto/EcdsaVerifier.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <vector>

#include "platform/crypto/CryptoError.h"
#include "platform/crypto/OpenSslHandles.h"
#include "platform/crypto/RsaKey.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct EcKey {
    Engine::PkeyPtr key;
    Bytes spki;

    EcKey() : key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")) {
        unsigned char* out = nullptr;
        const int n = i2d_PUBKEY(key.get(), &out);
        spki.assign(out, out + n);
        OPENSSL_free(out);
    }

    Bytes Sign(const Bytes& data) const {
        Engine::MdCtxPtr md(EVP_MD_CTX_new());
        EVP_DigestSignInit_ex(md.get(), nullptr, "SHA2-256", nullptr, nullptr, key.get(), nullptr);
        std::size_t len = 0;
        EVP_DigestSign(md.get(), nullptr, &len, data.data(), data.size());
        Bytes sig(len);
        EVP_DigestSign(md.get(), sig.data(), &len, data.data(), data.size());
        sig.resize(len);
        return sig;
    }
};

TEST(EcdsaVerifier, AcceptsGenuineAndRejectsAlteredSignatures) {
    EcKey k;
    const Bytes blob = {'k', 'e', 'y', ' ', 'r', 'e', 'c', 'o', 'r', 'd'};
    const Bytes sig = k.Sign(blob);
    EXPECT_TRUE(Engine::EcdsaVerifier::VerifySha256(k.spki, sig, blob));

    Bytes otherBlob = blob;
    otherBlob[0] ^= 1;
    EXPECT_FALSE(Engine::EcdsaVerifier::VerifySha256(k.spki, sig, otherBlob));

    // Last byte of s changed: still well-formed DER, wrong value.
    Bytes badSig = sig;
    badSig.back() ^= 1;
    EXPECT_FALSE(Engine::EcdsaVerifier::VerifySha256(k.spki, badSig, blob));

    EcKey other;
    EXPECT_FALSE(Engine::EcdsaVerifier::VerifySha256(other.spki, sig, blob));
}

TEST(EcdsaVerifier, ReadsIntegersAsMagnitudes) {
    // Signers that drop the sign octet write r with its top bit set; the value
    // is still meant as non-negative.
    EcKey k;
    const Bytes blob = {1, 2, 3};
    for (int attempt = 0; attempt < 64; ++attempt) {
        const Bytes sig = k.Sign(blob);
        // 30 len 02 rlen [00] r...
        if (sig[3] != 33 || sig[4] != 0) continue;
        Bytes trimmed;
        trimmed.push_back(0x30);
        trimmed.push_back(static_cast<std::uint8_t>(sig[1] - 1));
        trimmed.push_back(0x02);
        trimmed.push_back(32);
        trimmed.insert(trimmed.end(), sig.begin() + 5, sig.end());
        EXPECT_TRUE(Engine::EcdsaVerifier::VerifySha256(k.spki, trimmed, blob));
        return;
    }
    // r has its top bit set in half of all signatures: 64 misses is a fault.
    FAIL() << "no signature with a padded r in 64 tries";
}

TEST(EcdsaVerifier, ThrowsOnWrongKeyKindOrMalformedSignature) {
    EcKey k;
    const Bytes blob = {9};
    const Bytes sig = k.Sign(blob);
    const Bytes rsaSpki = Engine::RsaKey::Generate(1024).PublicSpkiDer();
    EXPECT_THROW(Engine::EcdsaVerifier::VerifySha256(rsaSpki, sig, blob), Engine::CryptoError);
    EXPECT_THROW(Engine::EcdsaVerifier::VerifySha256(Bytes{1, 2, 3}, sig, blob), Engine::CryptoError);

    const Bytes malformed[] = {
        {},                                  // nothing
        {0x30, 0x03, 0x02, 0x01, 0x01},      // one INTEGER only
        {0x30, 0x06, 0x02, 0x01, 0x01, 0x04, 0x01, 0x01},  // second element not an INTEGER
        {0x30, 0x7f, 0x02, 0x01, 0x01},      // length past the end
        {0x30, 0x84, 0xff, 0xff, 0xff, 0xff},  // huge long-form length
        {0x30, 0x04, 0x02, 0x00, 0x02, 0x00},  // empty INTEGERs
    };
    for (const auto& m : malformed)
        EXPECT_THROW(Engine::EcdsaVerifier::VerifySha256(k.spki, m, blob), Engine::CryptoError) << m.size();
}

}  // namespace
