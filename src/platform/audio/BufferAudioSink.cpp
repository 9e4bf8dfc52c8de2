/*
 * Appends each block to one vector, cuts the block that crosses the limit, and warns once; Clear
 * does not re-arm the warning.
 */
#include "platform/audio/BufferAudioSink.h"

#include <algorithm>

#include "platform/engine/Debug.h"

namespace Engine {

BufferAudioSink::BufferAudioSink(std::size_t maxFrames) : m_maxFrames(maxFrames) {
    m_samples.reserve(std::min(maxFrames, kReservedFrames) * 2);
}

void BufferAudioSink::Write(std::span<const float> interleavedStereo) {
    // Counted in floats, two per frame: with maxFrames 100 and 190 floats held, 10 fit. The min
    // stops the unsigned subtraction from wrapping.
    const std::size_t room = m_maxFrames * 2 - std::min(m_samples.size(), m_maxFrames * 2);
    const std::size_t take = std::min(room, interleavedStereo.size());
    m_samples.insert(m_samples.end(), interleavedStereo.begin(), interleavedStereo.begin() + std::ptrdiff_t(take));
    if (take < interleavedStereo.size() && !m_warned) {
        m_warned = true;
        Debug::LogWarning("BufferAudioSink is full: " + std::to_string(m_maxFrames) + " frames kept, the rest dropped");
    }
}

}  // namespace Engine
