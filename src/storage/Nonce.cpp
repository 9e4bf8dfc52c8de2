/*
 * Turns the current runtime's shared counter into nonces: each call adds one atomically and splits
 * the result into bytes.
 */
#include "storage/Nonce.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

std::array<std::uint8_t, 4> Nonce::GetNext() {
    // fetch_add returns the value before the addition, so + 1 makes the first nonce 1. Value 258
    // becomes {2, 1, 0, 0}.
    const std::uint32_t v = Engine::Runtime::Get().Service<Nonce>().counter.fetch_add(1, std::memory_order_relaxed) + 1;
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

}  // namespace Zorvik
