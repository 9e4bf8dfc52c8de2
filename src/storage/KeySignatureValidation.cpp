/*
 * Wraps the ECDSA verifier so that a wrong signature and input that makes the verifier throw both
 * come out as false.
 */
#include "storage/KeySignatureValidation.h"

#include <exception>
#include <string>

#include "platform/crypto/EcdsaVerifier.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

bool KeySignatureValidation::IsValid(std::span<const std::uint8_t> blob, std::span<const std::uint8_t> signature,
                                     std::span<const std::uint8_t> authorityKey) {
    try {
        // All three arguments are byte spans, so the compiler would accept them in a wrong order:
        // key, signature, then signed data.
        const bool ok = Engine::EcdsaVerifier::VerifySha256(authorityKey, signature, blob);
        Engine::Debug::Log(std::string("signer.VerifySignature returns ") + (ok ? "True" : "False"));
        return ok;
    } catch (const std::exception& e) {
        Engine::Debug::Log(std::string("Exp : ") + e.what());
        return false;
    }
}

}  // namespace Zorvik
