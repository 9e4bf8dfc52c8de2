#pragma once
// GCM nonces from one counter per app instance: 1, 2, 3 ... as 4 bytes, least
// significant first, wrapping to 0 after 2^32 - 1. Never stored, so every run
// starts again at 1; the keys that encrypt are made afresh in every run, so a
// key never meets a nonce twice.

#include <array>
#include <atomic>
#include <cstdint>

namespace Engine {
class Runtime;
}

namespace Zorvik {

class Nonce {
public:
    static constexpr int Length = 4;

    explicit Nonce(Engine::Runtime&) {}

    // Atomic: two threads never receive the same nonce.
    static std::array<std::uint8_t, 4> GetNext();

    std::atomic<std::uint32_t> counter{0};
};

}  // namespace Zorvik
