#pragma once
// A graphics buffer of 32-bit words for compute kernels (ComputeShader.h).
// There is no GPU: the words live in memory, zeroed at creation, and
// GetData reads them back synchronously. Release frees them; a released
// buffer reads and writes nothing and dispatches that bind it do not run.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/LiveCounter.h"

namespace Engine {

class ComputeBuffer {
public:
    // count words of stride bytes; only stride 4 is supported (the engine's
    // words). Throws std::invalid_argument for a count below 1 or another stride.
    ComputeBuffer(std::size_t count, int stride = 4);

    std::size_t count() const noexcept { return m_count; }
    int stride() const noexcept { return 4; }
    bool IsValid() const noexcept { return !m_released; }
    void Release();

    // Copies the first min(data, count) words in or out.
    void SetData(std::span<const std::uint32_t> data);
    void GetData(std::span<std::uint32_t> data) const;

    // The words, for kernels; empty once released.
    std::span<std::uint32_t> words() noexcept { return m_words; }
    std::span<const std::uint32_t> words() const noexcept { return m_words; }

    // Buffers not yet released, and their bytes, in the process.
    static long LiveInstances() noexcept;
    static std::size_t LiveBytes() noexcept;

private:
    std::size_t m_count;
    bool m_released = false;
    std::vector<std::uint32_t> m_words;

public:
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;
};

}  // namespace Engine
