#pragma once
// A reusable SHA-256 state: Reset, Update any number of times, Finish. One
// context serves one thread at a time.

#include <array>
#include <cstdint>
#include <span>

#include "platform/crypto/OpenSslHandles.h"

namespace Engine {

class Sha256Context {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256Context();
    void Reset();
    void Update(std::span<const std::uint8_t> bytes);
    // The digest of everything since the last Reset; the context must be
    // reset before it is used again.
    Digest Finish();

    static Digest Hash(std::span<const std::uint8_t> bytes);

private:
    MdCtxPtr m_ctx;
};

}  // namespace Engine
