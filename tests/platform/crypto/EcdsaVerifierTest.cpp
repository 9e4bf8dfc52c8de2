#include "platform/crypto/EcdsaVerifier.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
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

    explicit EcKey(const char* curve = "P-256") : key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curve)) {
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

Engine::BignumPtr KeyNumber(const EcKey& k, const char* which) {
    BIGNUM* bn = nullptr;
    EVP_PKEY_get_bn_param(k.key.get(), which, &bn);
    return Engine::BignumPtr(bn);
}

// DER of the signature (r, s); takes both numbers.
Bytes SignatureOf(Engine::BignumPtr r, Engine::BignumPtr s) {
    Engine::EcdsaSigPtr sig(ECDSA_SIG_new());
    ECDSA_SIG_set0(sig.get(), r.release(), s.release());
    unsigned char* der = nullptr;
    const int n = i2d_ECDSA_SIG(sig.get(), &der);
    Bytes out(der, der + n);
    OPENSSL_free(der);
    return out;
}

Engine::BignumPtr Number(unsigned long v) {
    Engine::BignumPtr bn(BN_new());
    BN_set_word(bn.get(), v);
    return bn;
}

TEST(EcdsaVerifier, ASignatureTheLibraryCannotCheckIsFalse) {
    EcKey k;
    const Bytes blob = {'k', 'e', 'y', ' ', 'r', 'e', 'c', 'o', 'r', 'd'};
    const Engine::BignumPtr order = KeyNumber(k, "order");
    ASSERT_TRUE(order);
    auto orderPlus = [&](unsigned long add) {
        Engine::BignumPtr bn(BN_dup(order.get()));
        BN_add_word(bn.get(), add);
        return bn;
    };
    // r = -e/d mod n with s = 1 makes u1*G + u2*Q the point at infinity: the
    // library fails (-1) there instead of answering "no match" (0).
    auto rAtInfinity = [&] {
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(blob.data(), blob.size(), digest);
        Engine::BignumPtr e(BN_bin2bn(digest, sizeof digest, nullptr));
        const Engine::BignumPtr d = KeyNumber(k, "priv");
        std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> ctx(BN_CTX_new(), BN_CTX_free);
        Engine::BignumPtr dInverse(BN_mod_inverse(nullptr, d.get(), order.get(), ctx.get()));
        Engine::BignumPtr r(BN_new());
        BN_mod_mul(r.get(), e.get(), dInverse.get(), order.get(), ctx.get());
        BN_sub(r.get(), order.get(), r.get());
        return r;
    };
    Engine::BignumPtr huge(BN_new());
    BN_lshift(huge.get(), order.get(), 512);

    const EcKey otherCurve("P-384");
    const struct {
        const char* name;
        Bytes key;
        Bytes signature;
    } cases[] = {
        {"sum at infinity", k.spki, SignatureOf(rAtInfinity(), Number(1))},
        {"r zero", k.spki, SignatureOf(Number(0), Number(1))},
        {"s zero", k.spki, SignatureOf(Number(1), Number(0))},
        {"r the order", k.spki, SignatureOf(orderPlus(0), Number(1))},
        {"s the order", k.spki, SignatureOf(Number(1), orderPlus(0))},
        {"r past the order", k.spki, SignatureOf(orderPlus(1), Number(1))},
        {"s far past the order", k.spki, SignatureOf(Number(1), Engine::BignumPtr(BN_dup(huge.get())))},
        {"key on another curve", otherCurve.spki, k.Sign(blob)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool valid = true;
        EXPECT_NO_THROW(valid = Engine::EcdsaVerifier::VerifySha256(c.key, c.signature, blob));
        EXPECT_FALSE(valid);
    }
    EXPECT_TRUE(Engine::EcdsaVerifier::VerifySha256(k.spki, k.Sign(blob), blob)) << "the control";
}

TEST(EcdsaVerifier, ThrowsOnWrongKeyKindOrMalformedSignature) {
    EcKey k;
    const Bytes blob = {9};
    const Bytes sig = k.Sign(blob);
    const Bytes rsaSpki = Engine::RsaKey::Generate(1024).PublicSpkiDer();
    EXPECT_THROW(Engine::EcdsaVerifier::VerifySha256(rsaSpki, sig, blob), Engine::CryptoError);
    EXPECT_THROW(Engine::EcdsaVerifier::VerifySha256(Bytes{1, 2, 3}, sig, blob), Engine::CryptoError);
    EXPECT_THROW(Engine::EcdsaVerifier::VerifySha256(Bytes{}, sig, blob), Engine::CryptoError);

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
