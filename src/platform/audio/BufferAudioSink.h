#pragma once
// Keeps the mix in memory for tests and tools to read: interleaved stereo
// floats, unclipped. Holds at most maxFrames frames (default two minutes);
// what comes after is dropped with one warning line.

#include <cstddef>
#include <vector>

#include "platform/audio/AudioSink.h"

namespace Engine {

class BufferAudioSink final : public AudioSink {
public:
    explicit BufferAudioSink(std::size_t maxFrames = 48000 * 120);

    void Write(std::span<const float> interleavedStereo) override;

    const std::vector<float>& samples() const noexcept { return m_samples; }
    std::size_t frames() const noexcept { return m_samples.size() / 2; }
    void Clear() { m_samples.clear(); }

private:
    std::size_t m_maxFrames;
    std::vector<float> m_samples;
    bool m_warned = false;
};

}  // namespace Engine
