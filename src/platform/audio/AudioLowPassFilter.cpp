#include "platform/audio/AudioLowPassFilter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::AudioLowPassFilter, "Engine.AudioLowPassFilter",
                          Engine::Field("cutoffFrequency", &Engine::AudioLowPassFilter::cutoffField),
                          Engine::Field("lowpassResonanceQ", &Engine::AudioLowPassFilter::qField));

namespace Engine {

void AudioLowPassFilter::Awake() {
    SetCutoffFrequency(cutoffField);
    SetLowpassResonanceQ(qField);
}

void AudioLowPassFilter::SetCutoffFrequency(float hz) {
    m_cutoff = std::isfinite(hz) ? std::clamp(hz, kMinCutoff_Hz, kMaxCutoff_Hz) : kMaxCutoff_Hz;
    cutoffField = m_cutoff;
}

void AudioLowPassFilter::SetLowpassResonanceQ(float q) {
    m_q = std::isfinite(q) ? std::clamp(q, kMinQ, kMaxQ) : kMinQ;
    qField = m_q;
}

void AudioLowPassFilter::Process(float* io, int frames, int sampleRate) {
    m_section.Process(io, frames, sampleRate, m_cutoff, m_q);
}

}  // namespace Engine
