/*
 * Runs a stereo delay line with feedback over a source's signal. The setters clamp a value and
 * store it in both the live member and the scene field, so the two stay in step; Awake passes the
 * scene fields through them. A changed delay only marks the line dirty, and the next Process call
 * rebuilds it through Configure at that block's sample rate.
 */
#include "platform/audio/AudioEchoFilter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::AudioEchoFilter, "Engine.AudioEchoFilter",
                          Engine::Field("delay", &Engine::AudioEchoFilter::delayField),
                          Engine::Field("decayRatio", &Engine::AudioEchoFilter::decayField),
                          Engine::Field("wetMix", &Engine::AudioEchoFilter::wetField),
                          Engine::Field("dryMix", &Engine::AudioEchoFilter::dryField));

namespace Engine {

namespace {
float Unit(float v, float fallback) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : fallback; }
}  // namespace

void AudioEchoFilter::Awake() {
    SetDelay(delayField);
    SetDecayRatio(decayField);
    SetWetMix(wetField);
    SetDryMix(dryField);
}

void AudioEchoFilter::SetDelay(float ms) {
    const float d = std::isfinite(ms) ? std::clamp(ms, kMinDelay_ms, kMaxDelay_ms) : 500.0f;
    // Setting the same delay again keeps the echoes in the line; a real change drops them at the
    // next block.
    if (d != m_delay) m_dirty = true;
    m_delay = delayField = d;
}
void AudioEchoFilter::SetDecayRatio(float v) { m_decay = decayField = Unit(v, 0.5f); }
void AudioEchoFilter::SetWetMix(float v) { m_wet = wetField = Unit(v, 1.0f); }
void AudioEchoFilter::SetDryMix(float v) { m_dry = dryField = Unit(v, 1.0f); }

void AudioEchoFilter::Reset() {
    std::fill(m_line.begin(), m_line.end(), 0.0f);
    m_pos = 0;
}

void AudioEchoFilter::Configure(int sampleRate) {
    // Only when the delay or the rate changes, never per block.
    const int frames = std::max(1, static_cast<int>(std::lround(m_delay / 1000.0 * sampleRate)));
    // Two floats per frame: 500 ms at 48000 Hz is 24000 frames, so 48000 zeros.
    m_line.assign(static_cast<std::size_t>(2 * frames), 0.0f);
    m_pos = 0;
    m_rate = sampleRate;
    m_dirty = false;
}

void AudioEchoFilter::Process(float* io, int frames, int sampleRate) {
    if (m_dirty || m_rate != sampleRate || m_line.empty()) Configure(sampleRate);
    const int length = static_cast<int>(m_line.size()) / 2;
    for (int i = 0; i < frames; ++i) {
        float* line = &m_line[static_cast<std::size_t>(2 * m_pos)];
        for (int c = 0; c < 2; ++c) {
            const float in = io[2 * i + c];
            const float echo = line[c];
            // The slot is read before it is overwritten, so it holds the sound of one delay ago.
            // With m_decay 0.5 a lone sample of 1 comes back as 1, then 0.5, then 0.25.
            line[c] = in + echo * m_decay;
            io[2 * i + c] = in * m_dry + echo * m_wet;
        }
        if (++m_pos == length) m_pos = 0;
    }
}

}  // namespace Engine
