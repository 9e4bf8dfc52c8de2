#pragma once
// A file being fetched into memory, each checked chunk copied into its
// place (chunk i at i * chunk size) by whichever thread made its digest:
// a worker as the body streams in, or the check itself. A place is copied
// into once; a second copy of the same chunk waits for the first.
// Any thread.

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
    // before; false when the index is outside the file or the chunk is not
    // the place's length.
    bool Fill(std::int32_t index, std::span<const std::uint8_t> chunk);
    // The whole file, for the one that assembles it once every place is
    // filled: nothing writes it any more.
    std::vector<std::uint8_t> TakeBytes() noexcept { return std::move(m_bytes); }

private:
    enum : std::uint8_t { kEmpty = 0, kFilling = 1, kFilled = 2 };
    const std::size_t m_chunkSize;
    const std::size_t m_length;
    const std::size_t m_places;
    std::vector<std::uint8_t> m_bytes;
    std::unique_ptr<std::atomic<std::uint8_t>[]> m_state;
};

}  // namespace Zorvik
