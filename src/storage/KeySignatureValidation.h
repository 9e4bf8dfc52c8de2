#pragma once
// Checks that a peer's key record carries the key authority's ECDSA-SHA256
// signature (DER r, s) under the authority's DER SubjectPublicKeyInfo.

#include <cstdint>
#include <span>

namespace Zorvik {

class KeySignatureValidation {
public:
    // Never throws: every failure is logged ("Exp : " + why) and gives false.
    static bool IsValid(std::span<const std::uint8_t> blob, std::span<const std::uint8_t> signature,
                        std::span<const std::uint8_t> authorityKey);
};

}  // namespace Zorvik
