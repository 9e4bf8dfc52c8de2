/*
 * Keeps two process-wide atomic totals in step with buffer lifetimes: construction adds to them
 * and the first Release, explicit or from the destructor, subtracts. ComputeShader::Dispatch
 * compares the byte total with the graphics memory size.
 */
#include "platform/render/ComputeBuffer.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {
std::atomic<long> g_live{0};
std::atomic<std::size_t> g_liveBytes{0};
}  // namespace

ComputeBuffer::ComputeBuffer(std::size_t count, int stride) : m_count(count) {
    if (count < 1) throw std::invalid_argument("ComputeBuffer: count must be at least 1");
    if (stride != 4) throw std::invalid_argument("ComputeBuffer: stride " + std::to_string(stride) + " (only 4)");
    m_words.assign(count, 0u);
    // Counted only after the allocation succeeds: if assign throws, no destructor runs to take the
    // counts back.
    ++g_live;
    g_liveBytes += count * 4;
}

ComputeBuffer::~ComputeBuffer() { Release(); }

void ComputeBuffer::Release() {
    if (m_released) return;
    m_released = true;
    --g_live;
    g_liveBytes -= m_count * 4;
    // The swap gives the storage back now; clear() would keep the capacity.
    std::vector<std::uint32_t>().swap(m_words);
}

void ComputeBuffer::SetData(std::span<const std::uint32_t> data) {
    std::copy_n(data.begin(), std::min(data.size(), m_words.size()), m_words.begin());
}

void ComputeBuffer::GetData(std::span<std::uint32_t> data) const {
    std::copy_n(m_words.begin(), std::min(data.size(), m_words.size()), data.begin());
}

long ComputeBuffer::LiveInstances() noexcept { return g_live.load(); }
std::size_t ComputeBuffer::LiveBytes() noexcept { return g_liveBytes.load(); }

}  // namespace Engine
