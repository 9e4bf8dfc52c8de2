/*
 * Keeps a finite, in-range cutoff and Q from the scene fields or setters, and hands both to the
 * biquad section on each Process call.
 */
#include "platform/audio/ResonantFilter.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void ResonantFilter::Awake() {
    SetCutoffFrequency(cutoffField);
    SetResonanceQ(qField);
}

void ResonantFilter::SetCutoffFrequency(float hz) {
    // std::clamp would let NaN through; NaN and either infinity become 22000, while 5 becomes 10.
    m_cutoff = std::isfinite(hz) ? std::clamp(hz, kMinCutoff_Hz, kMaxCutoff_Hz) : kMaxCutoff_Hz;
    cutoffField = m_cutoff;
}

void ResonantFilter::SetResonanceQ(float q) {
    // Infinity falls to 1, not up to 10.
    m_q = std::isfinite(q) ? std::clamp(q, kMinQ, kMaxQ) : kMinQ;
    qField = m_q;
}

void ResonantFilter::Process(float* io, int frames, int sampleRate) {
    m_section.Process(io, frames, sampleRate, m_cutoff, m_q);
}

}  // namespace Engine
