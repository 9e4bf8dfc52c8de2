#include "platform/audio/AudioHighPassFilter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::AudioHighPassFilter, "Engine.AudioHighPassFilter",
                          Engine::Field("cutoffFrequency", &Engine::AudioHighPassFilter::cutoffField),
                          Engine::Field("highpassResonanceQ", &Engine::AudioHighPassFilter::qField));

namespace Engine {

void AudioHighPassFilter::Awake() {
    SetCutoffFrequency(cutoffField);
    SetHighpassResonanceQ(qField);
}

void AudioHighPassFilter::SetCutoffFrequency(float hz) {
    m_cutoff = std::isfinite(hz) ? std::clamp(hz, kMinCutoff_Hz, kMaxCutoff_Hz) : kMaxCutoff_Hz;
    cutoffField = m_cutoff;
}

void AudioHighPassFilter::SetHighpassResonanceQ(float q) {
    m_q = std::isfinite(q) ? std::clamp(q, kMinQ, kMaxQ) : kMinQ;
    qField = m_q;
}

void AudioHighPassFilter::Process(float* io, int frames, int sampleRate) {
    m_section.Process(io, frames, sampleRate, m_cutoff, m_q);
}

}  // namespace Engine
