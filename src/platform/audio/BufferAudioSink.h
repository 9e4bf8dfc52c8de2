#pragma once
// Keeps the mix in memory for tests and tools to read: interleaved stereo
// floats, unclipped. Holds at most maxFrames frames (default two minutes);
// what comes after is dropped with one warning line.
//
// Room for up to kReservedFrames is reserved at once: address space only,
// whose pages are taken as the mix is written, so a long mix is never moved
// (a move held it twice) and holds no more than what was written.

#include <cstddef>
#include <vector>

#include "platform/audio/AudioSink.h"

namespace Engine {

class BufferAudioSink final : public AudioSink {
public:
    static constexpr std::size_t kReservedFrames = std::size_t{48000} * 600;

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
