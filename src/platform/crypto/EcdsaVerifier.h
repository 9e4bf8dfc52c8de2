#pragma once
// ECDSA-SHA256 verification of a DER signature under a DER SubjectPublicKeyInfo
// of an elliptic-curve key (whatever curve the key names).

#include <cstdint>
#include <span>

namespace Engine {

class EcdsaVerifier {
public:
    // True when signature is a valid ECDSA signature of SHA-256(data). Throws
    // CryptoError when the key is not an EC public key or the signature is not
    // a DER SEQUENCE of two INTEGERs; a well-formed wrong signature gives false.
    static bool VerifySha256(std::span<const std::uint8_t> publicKeyDer, std::span<const std::uint8_t> signatureDer,
                             std::span<const std::uint8_t> data);
};

}  // namespace Engine
