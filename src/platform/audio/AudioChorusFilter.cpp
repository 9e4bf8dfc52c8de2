/*
 * Mixes the dry signal with three moving taps of a stereo delay ring. The setters limit each value
 * and write it to both the scene field and the working member that Process reads. Process stores
 * the input in the ring before reading the taps, then overwrites the buffer in place; position and
 * phase carry over between blocks.
 */
#include "platform/audio/AudioChorusFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::AudioChorusFilter, "Engine.AudioChorusFilter",
                          Engine::Field("dryMix", &Engine::AudioChorusFilter::dryField),
                          Engine::Field("wetMix1", &Engine::AudioChorusFilter::wet1Field),
                          Engine::Field("wetMix2", &Engine::AudioChorusFilter::wet2Field),
                          Engine::Field("wetMix3", &Engine::AudioChorusFilter::wet3Field),
                          Engine::Field("delay", &Engine::AudioChorusFilter::delayField),
                          Engine::Field("rate", &Engine::AudioChorusFilter::rateField),
                          Engine::Field("depth", &Engine::AudioChorusFilter::depthField));

namespace Engine {

namespace {
// NaN and infinities take the fallback, since clamp would let a NaN through into the mix.
float Clamped(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }
// Room for the longest delay (100 ms) swung by the full depth.
constexpr double kMaxLine_s = 0.2 + 0.01;
}  // namespace

// Scene loading fills only the public fields; passing them through the setters limits them and
// brings the working members in line.
void AudioChorusFilter::Awake() {
    SetDryMix(dryField);
    SetWetMix1(wet1Field);
    SetWetMix2(wet2Field);
    SetWetMix3(wet3Field);
    SetDelay(delayField);
    SetRate(rateField);
    SetDepth(depthField);
}

void AudioChorusFilter::SetDryMix(float v) { m_dry = dryField = Clamped(v, 0, 1, 0.5f); }
void AudioChorusFilter::SetWetMix1(float v) { m_wet[0] = wet1Field = Clamped(v, 0, 1, 0.5f); }
void AudioChorusFilter::SetWetMix2(float v) { m_wet[1] = wet2Field = Clamped(v, 0, 1, 0.5f); }
void AudioChorusFilter::SetWetMix3(float v) { m_wet[2] = wet3Field = Clamped(v, 0, 1, 0.5f); }
void AudioChorusFilter::SetDelay(float ms) { m_delay = delayField = Clamped(ms, 0.1f, 100.0f, 40.0f); }
void AudioChorusFilter::SetRate(float hz) { m_rate = rateField = Clamped(hz, 0, 20, 0.8f); }
void AudioChorusFilter::SetDepth(float v) { m_depth = depthField = Clamped(v, 0, 1, 0.03f); }

// Silences the ring but keeps its length and sample rate, so the next block need not allocate.
void AudioChorusFilter::Reset() {
    std::fill(m_line.begin(), m_line.end(), 0.0f);
    m_pos = 0;
    m_phase = 0;
}

void AudioChorusFilter::Process(float* io, int frames, int sampleRate) {
    if (sampleRate != m_sampleRate || m_line.empty()) {
        // Only when the rate changes, never per block.
        const int length = std::max(4, static_cast<int>(std::ceil(kMaxLine_s * sampleRate)));
        // Two floats per frame: at 48000 Hz the ring is about 10080 frames, or 20160 floats.
        m_line.assign(static_cast<std::size_t>(2 * length), 0.0f);
        m_pos = 0;
        m_sampleRate = sampleRate;
    }
    const int length = static_cast<int>(m_line.size()) / 2;
    // The centre delay in frames: 40 ms at 48000 Hz is 1920, and a depth of 0.03 swings it by 57.6
    // either way.
    const double base = m_delay / 1000.0 * sampleRate;
    const double step = 2 * std::numbers::pi * m_rate / sampleRate;
    for (int i = 0; i < frames; ++i) {
        m_line[static_cast<std::size_t>(2 * m_pos)] = io[2 * i];
        m_line[static_cast<std::size_t>(2 * m_pos + 1)] = io[2 * i + 1];
        // The dry part is taken now, because io is overwritten after the taps. The output is not
        // fed back into the ring.
        float out[2] = {io[2 * i] * m_dry, io[2 * i + 1] * m_dry};
        for (int tap = 0; tap < 3; ++tap) {
            const double swing = std::sin(m_phase + tap * 2 * std::numbers::pi / 3);
            // At least one frame back, so the later interpolation neighbour is already written; at
            // full depth the swing could reach 0. The minimum ring of 4 frames keeps the upper
            // limit above the lower.
            const double d = std::clamp(base * (1 + m_depth * swing), 1.0, double(length - 2));
            // With m_pos 100, a delay of 1920 and a ring of 10080, this is -1820, which wraps to
            // 8260.
            double at = m_pos - d;
            while (at < 0) at += length;
            const int a = static_cast<int>(at);
            const int b = (a + 1) % length;
            // Linear interpolation between neighbours: at 10.25 gives three quarters of frame 10
            // and one quarter of frame 11. Whole-frame steps would click as the delay moves.
            const float frac = static_cast<float>(at - a);
            for (int c = 0; c < 2; ++c) {
                const float va = m_line[static_cast<std::size_t>(2 * a + c)];
                const float vb = m_line[static_cast<std::size_t>(2 * b + c)];
                out[c] += m_wet[tap] * (va + (vb - va) * frac);
            }
        }
        io[2 * i] = out[0];
        io[2 * i + 1] = out[1];
        if (++m_pos == length) m_pos = 0;
        m_phase += step;
        // Taking off a full turn leaves the sine unchanged and keeps the phase small, so it does
        // not lose precision over a long run.
        if (m_phase > 2 * std::numbers::pi) m_phase -= 2 * std::numbers::pi;
    }
}

}  // namespace Engine
