/*
 * Reads the two integers out of a DER signature, encodes them again through OpenSSL, and checks
 * the result against the data under the parsed EC key. ReadElement consumes from the front of the
 * span it is given, so the calls in VerifySha256 must follow the order of the encoding: the
 * SEQUENCE from the signature, then r and s from its content. Format errors throw, while a failed
 * check returns false.
 */
#include "platform/crypto/EcdsaVerifier.h"

#include <openssl/err.h>
#include <openssl/x509.h>

#include <climits>
#include <vector>

#include "platform/crypto/CryptoError.h"
#include "platform/crypto/OpenSslHandles.h"

namespace Engine {

namespace {

// Reads one DER element header; returns the content span and advances `in`.
std::span<const std::uint8_t> ReadElement(std::span<const std::uint8_t>& in, std::uint8_t expectedTag,
                                          const char* what) {
    if (in.size() < 2 || in[0] != expectedTag) throw CryptoError(std::string("signature: expected ") + what);
    std::size_t len = in[1];
    std::size_t header = 2;
    // In the long form the low seven bits count the length bytes that follow: 30 81 80 has one
    // such byte, giving len 128 and header 3.
    if (len & 0x80) {
        const std::size_t octets = len & 0x7f;
        if (octets == 0 || octets > 4 || in.size() < 2 + octets)
            throw CryptoError(std::string("signature: bad length of ") + what);
        len = 0;
        for (std::size_t i = 0; i < octets; ++i) len = (len << 8) | in[2 + i];
        header += octets;
    }
    // The checks above keep header within in.size(), so this subtraction cannot wrap, whereas
    // header + len could where size_t is 32 bits.
    if (len > in.size() - header) throw CryptoError(std::string("signature: ") + what + " runs past the end");
    auto content = in.subspan(header, len);
    in = in.subspan(header + len);
    return content;
}

// An INTEGER's content read as a non-negative magnitude.
BignumPtr ReadUnsigned(std::span<const std::uint8_t>& in) {
    auto content = ReadElement(in, 0x02, "INTEGER");
    if (content.empty()) throw CryptoError("signature: empty INTEGER");
    BignumPtr bn(BN_bin2bn(content.data(), static_cast<int>(content.size()), nullptr));
    if (!bn) throw CryptoError::FromOpenSsl("signature: INTEGER");
    return bn;
}

}  // namespace

bool EcdsaVerifier::VerifySha256(std::span<const std::uint8_t> publicKeyDer,
                                 std::span<const std::uint8_t> signatureDer, std::span<const std::uint8_t> data) {
    if (publicKeyDer.empty() || publicKeyDer.size() > static_cast<std::size_t>(LONG_MAX))
        throw CryptoError("authority key is empty");
    const unsigned char* p = publicKeyDer.data();
    PkeyPtr key(d2i_PUBKEY(nullptr, &p, static_cast<long>(publicKeyDer.size())));
    if (!key) throw CryptoError::FromOpenSsl("authority key is not a SubjectPublicKeyInfo");
    if (!EVP_PKEY_is_a(key.get(), "EC")) throw CryptoError("authority key is not an elliptic-curve key");

    std::span<const std::uint8_t> in = signatureDer;
    auto seq = ReadElement(in, 0x30, "SEQUENCE");
    BignumPtr r = ReadUnsigned(seq);
    BignumPtr s = ReadUnsigned(seq);

    // Re-encode canonically so OpenSSL's strict parser sees what we read.
    EcdsaSigPtr sig(ECDSA_SIG_new());
    if (!sig || ECDSA_SIG_set0(sig.get(), r.get(), s.get()) != 1) throw CryptoError::FromOpenSsl("ECDSA_SIG");
    // A successful set0 has handed both numbers to sig, so they are released here to prevent a
    // double free; on failure the handles still own them.
    r.release();
    s.release();
    unsigned char* der = nullptr;
    const int derLen = i2d_ECDSA_SIG(sig.get(), &der);
    if (derLen <= 0) throw CryptoError::FromOpenSsl("i2d_ECDSA_SIG");
    std::vector<std::uint8_t> canonical(der, der + derLen);
    OPENSSL_free(der);

    MdCtxPtr md(EVP_MD_CTX_new());
    if (!md || EVP_DigestVerifyInit_ex(md.get(), nullptr, "SHA2-256", nullptr, nullptr, key.get(), nullptr) <= 0)
        throw CryptoError::FromOpenSsl("ECDSA verify set-up");
    const int rc = EVP_DigestVerify(md.get(), canonical.data(), canonical.size(), data.data(), data.size());
    // A failed check can queue reasons; clearing them keeps them out of the next FromOpenSsl text
    // on this thread.
    ERR_clear_error();
    return rc == 1;
}

}  // namespace Engine
