/*
 * Stores a stereo float mix as 16-bit samples and hands ranges of it back as floats, with kStep as
 * the scale in both directions. Write appends up to the frame limit, and the range readers cut
 * their bounds to what is stored, so a range past the end comes back shorter or empty.
 */
#include "HeardAudioSink.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Debug.h"

namespace ZorvikDemo {

static_assert(HeardAudioSink::kFullScale == 2.0f, "the clipping warning names the full scale");

HeardAudioSink::HeardAudioSink(std::size_t maxFrames) : m_maxFrames(maxFrames) {
    m_samples.reserve(std::min(maxFrames, kReservedFrames) * 2);
}

void HeardAudioSink::Write(std::span<const float> interleavedStereo) {
    // Counted in samples, two a frame: with a limit of 100 frames and 190 samples held, 10 more
    // fit. The inner min keeps the unsigned difference from wrapping.
    const std::size_t room = m_maxFrames * 2 - std::min(m_samples.size(), m_maxFrames * 2);
    const std::size_t take = std::min(room, interleavedStereo.size());
    const std::size_t clippedBefore = m_clipped;
    for (std::size_t i = 0; i < take; ++i) {
        float scaled = interleavedStereo[i] / kStep;
        // Negated so that NaN, which fails every comparison, lands here too. A sample of 2.5
        // scales to about 40959 and is kept as 32767, which reads back as 2.0.
        if (!(std::fabs(scaled) <= 32767.0f)) {
            // Beyond full scale, or not a number (kept as silence).
            scaled = std::isnan(scaled) ? 0.0f : std::copysign(32767.0f, scaled);
            ++m_clipped;
        }
        m_samples.push_back(static_cast<std::int16_t>(std::lrint(scaled)));
    }
    if (m_clipped > clippedBefore && !m_warnedClipped) {
        m_warnedClipped = true;
        Engine::Debug::LogWarning(
            "HeardAudioSink clipped the output: a sample beyond its full scale of 2.0, or not a number");
    }
    if (take < interleavedStereo.size() && !m_warnedFull) {
        m_warnedFull = true;
        Engine::Debug::LogWarning("HeardAudioSink is full: " + std::to_string(m_maxFrames) +
                                  " frames kept, the rest dropped");
    }
}

std::vector<float> HeardAudioSink::Channel(int ear, std::size_t from, std::size_t count) const {
    std::vector<float> out;
    Channel(ear, from, count, out);
    return out;
}

void HeardAudioSink::Channel(int ear, std::size_t from, std::size_t count, std::vector<float>& out) const {
    const std::size_t n = frames();
    const std::size_t begin = std::min(from, n);
    // Limiting count before adding keeps a huge count from overflowing the sum.
    const std::size_t end = begin + std::min(count, n - begin);
    out.resize(end - begin);
    for (std::size_t f = begin; f < end; ++f) out[f - begin] = At(f, ear);
}

std::vector<float> HeardAudioSink::Stereo(std::size_t from, std::size_t to) const {
    const std::size_t n = frames();
    const std::size_t begin = std::min(from, n);
    // A `to` before `from` gives an empty range.
    const std::size_t end = std::clamp(to, begin, n);
    std::vector<float> out;
    out.reserve((end - begin) * 2);
    for (std::size_t i = 2 * begin; i < 2 * end; ++i) out.push_back(float(m_samples[i]) * kStep);
    return out;
}

}  // namespace ZorvikDemo
