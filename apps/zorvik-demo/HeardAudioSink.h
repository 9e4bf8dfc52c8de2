#pragma once
// A listener's output as the demo keeps it for its reports: interleaved
// stereo at 48 kHz in 16 bits a sample, a quarter of what the mix's floats
// take. Full scale is kFullScale, 6 dB above the mix's 1.0, so a mix louder
// than 1.0 is still measured as it was; a sample beyond it is clipped there
// and counted, with one warning line. The step, kFullScale / 32767, sits at
// -84 dBFS, and its rounding noise at -95 dBFS: far under the reports'
// quietest window (-70 dBFS) and the envelope's floor (-80 dBFS).
//
// Holds at most maxFrames frames; what comes after is dropped with one
// warning line. Room for up to kReservedFrames is reserved at once (address
// space only, whose pages are taken as the output is written), so the
// buffer is not moved while a run of that length is kept.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/AudioSink.h"

namespace ZorvikDemo {

class HeardAudioSink final : public Engine::AudioSink {
public:
    static constexpr int kRate = 48000;
    static constexpr float kFullScale = 2.0f;
    static constexpr std::size_t kReservedFrames = std::size_t{kRate} * 1200;

    explicit HeardAudioSink(std::size_t maxFrames);

    void Write(std::span<const float> interleavedStereo) override;

    std::size_t frames() const noexcept { return m_samples.size() / 2; }
    // Samples written beyond ±kFullScale (kept at it) or not a number (kept as 0).
    std::size_t clipped() const noexcept { return m_clipped; }

    // One ear's sample of a frame (0 left, 1 right); frame < frames().
    float At(std::size_t frame, int ear) const noexcept {
        return float(m_samples[2 * frame + std::size_t(ear)]) * kStep;
    }
    // Frames [from, from + count) of one ear, clipped to what there is.
    std::vector<float> Channel(int ear, std::size_t from, std::size_t count) const;
    // The same into `out` (resized to what there is), for a reader that walks
    // the output a window at a time in one buffer.
    void Channel(int ear, std::size_t from, std::size_t count, std::vector<float>& out) const;
    // Frames [from, to) interleaved, clipped to what there is.
    std::vector<float> Stereo(std::size_t from, std::size_t to) const;

private:
    static constexpr float kStep = kFullScale / 32767.0f;

    std::size_t m_maxFrames;
    std::vector<std::int16_t> m_samples;
    std::size_t m_clipped = 0;
    bool m_warnedFull = false;
    bool m_warnedClipped = false;
};

}  // namespace ZorvikDemo
