#pragma once
// A file being fetched into memory, each chunk at its place (chunk i at
// i * chunk size). Chunks mostly come in their list's order, so the
// download writes each one straight into the place it is likely to have
// (Claim) as its bytes arrive; once its digest names the place it stays
// (Keep), else the place is freed (Release) and the chunk copied where its
// digest says (Fill), by whichever thread settles it. A place is filled
// once; a second copy of the same chunk waits for the first.
// Any thread.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Zorvik {

class ChunkPlaces {
public:
    // A file of `length` bytes in places of `chunkSize` (the last shorter);
    // the bytes are made here, zeroed (a while for a large file: made while
    // its request is out).
    ChunkPlaces(std::size_t length, std::size_t chunkSize);
    ChunkPlaces(const ChunkPlaces&) = delete;
    ChunkPlaces& operator=(const ChunkPlaces&) = delete;

    std::size_t PlaceCount() const noexcept { return m_places; }
    // The chunk whose digest names place `index` is in it, copied now or
    // before; false when the index is outside the file, the chunk is not
    // the place's length, or a chunk written in ahead is still being
    // settled there (never waited for: its settling may wait on this one).
    bool Fill(std::int32_t index, std::span<const std::uint8_t> chunk);

    // The next empty place of `length` bytes from where the last claim
    // ended, held for the bytes of one arriving chunk; -1 when none is left.
    std::int32_t Claim(std::size_t length);
    // The bytes of a claimed place (or a filled one).
    std::span<std::uint8_t> Place(std::int32_t index) noexcept {
        const std::size_t at = static_cast<std::size_t>(index) * m_chunkSize;
        return {m_bytes.data() + at, std::min(m_chunkSize, m_length - at)};
    }
    // The chunk written into claimed place `index` is the place's own.
    void Keep(std::int32_t index) noexcept;
    // It is not: the place is empty again.
    void Release(std::int32_t index) noexcept;
    // The whole file, for the one that assembles it once every place is
    // filled: nothing writes it any more.
    std::vector<std::uint8_t> TakeBytes() noexcept { return std::move(m_bytes); }

private:
    enum : std::uint8_t { kEmpty = 0, kFilling = 1, kFilled = 2, kClaimed = 3 };
    const std::size_t m_chunkSize;
    const std::size_t m_length;
    const std::size_t m_places;
    std::vector<std::uint8_t> m_bytes;
    std::unique_ptr<std::atomic<std::uint8_t>[]> m_state;
    std::atomic<std::size_t> m_nextClaim{0};
};

}  // namespace Zorvik
