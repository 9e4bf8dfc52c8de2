/*
 * Keeps one file's bytes in a single buffer with an atomic state per place, and that state decides
 * which thread may write there. A chunk gets in either through Fill, which copies it in one call,
 * or through Claim, a write into Place, and then Keep or Release. The filled state is stored with
 * release order after the bytes, so a thread that reads it with acquire order sees them whole.
 */
#include "filecache/ChunkPlaces.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Zorvik {

// The count rounds up: 10 bytes in places of 4 give (10 + 3) / 4 = 3, the last holding 2. The zero
// test sits here because the initialisers divide before the body can throw.
ChunkPlaces::ChunkPlaces(std::size_t length, std::size_t chunkSize)
    : m_chunkSize(chunkSize),
      m_length(length),
      m_places(chunkSize == 0 ? 0 : (length + chunkSize - 1) / chunkSize),
      m_bytes(length),
      m_state(new std::atomic<std::uint8_t>[m_places]) {
    if (chunkSize == 0) throw std::invalid_argument("Places of no size");
    for (std::size_t i = 0; i < m_places; ++i) m_state[i].store(kEmpty, std::memory_order_relaxed);
}

bool ChunkPlaces::Fill(std::int32_t index, std::span<const std::uint8_t> chunk) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_places) return false;
    const std::size_t at = static_cast<std::size_t>(index) * m_chunkSize;
    if (chunk.size() != std::min(m_chunkSize, m_length - at)) return false;
    std::atomic<std::uint8_t>& state = m_state[static_cast<std::size_t>(index)];
    std::uint8_t seen = kEmpty;
    if (state.compare_exchange_strong(seen, kFilling, std::memory_order_acq_rel)) {
        std::memcpy(m_bytes.data() + at, chunk.data(), chunk.size());
        state.store(kFilled, std::memory_order_release);
        state.notify_all();
        return true;
    }
    // Another thread copies the same chunk (its digest named this place).
    for (;;) {
        // The failed exchange left the current state in seen, so a filled or claimed place is
        // answered without waiting.
        if (seen == kFilled) return true;
        if (seen == kClaimed) return false;
        if (seen == kEmpty) {
            if (state.compare_exchange_strong(seen, kFilling, std::memory_order_acq_rel)) {
                std::memcpy(m_bytes.data() + at, chunk.data(), chunk.size());
                state.store(kFilled, std::memory_order_release);
                state.notify_all();
                return true;
            }
            continue;
        }
        state.wait(seen, std::memory_order_acquire);
        seen = state.load(std::memory_order_acquire);
    }
}

std::int32_t ChunkPlaces::Claim(std::size_t length) {
    // Only a hint, so relaxed order will do: the exchange below decides who gets the place. With 3
    // places and a hint of 3, the search wraps to place 0.
    const std::size_t from = std::min(m_nextClaim.load(std::memory_order_relaxed), m_places);
    for (std::size_t n = 0; n < m_places; ++n) {
        const std::size_t i = (from + n) % m_places;
        if (std::min(m_chunkSize, m_length - i * m_chunkSize) != length) continue;
        std::uint8_t seen = kEmpty;
        if (m_state[i].compare_exchange_strong(seen, kClaimed, std::memory_order_acq_rel)) {
            m_nextClaim.store(i + 1, std::memory_order_relaxed);
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

void ChunkPlaces::Keep(std::int32_t index) noexcept {
    std::atomic<std::uint8_t>& state = m_state[static_cast<std::size_t>(index)];
    state.store(kFilled, std::memory_order_release);
    state.notify_all();
}

void ChunkPlaces::Release(std::int32_t index) noexcept {
    std::atomic<std::uint8_t>& state = m_state[static_cast<std::size_t>(index)];
    // The old bytes stay; the next Fill copies over the whole place.
    state.store(kEmpty, std::memory_order_release);
    state.notify_all();
}

}  // namespace Zorvik
