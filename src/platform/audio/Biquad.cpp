/*
 * Filters stereo blocks in place, each channel with its own two state values. The state is carried
 * from call to call, so consecutive blocks join without a break. Process calls Configure first
 * whenever a setting differs from the last one used.
 */
#include "platform/audio/Biquad.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Biquad::Reset() {
    m_z1[0] = m_z1[1] = m_z2[0] = m_z2[1] = 0;
}

void Biquad::Configure(int sampleRate, float cutoff_Hz, float q) {
    // The values are stored as passed, before clamping, because Process compares against them; a
    // stored clamped cutoff would differ on every call.
    m_rate = sampleRate;
    m_cutoff = cutoff_Hz;
    m_q = q;
    // Kept below Nyquist, where the section would turn unstable.
    const double f = std::clamp(double(cutoff_Hz), 1.0, 0.49 * sampleRate);
    const double w = 2.0 * M_PI * f / sampleRate;
    // The floor on q prevents a division by zero.
    const double alpha = std::sin(w) / (2.0 * std::max(double(q), 0.01));
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    double b0, b1;
    if (m_kind == Kind::LowPass) {
        b0 = (1.0 - c) / 2.0;
        b1 = 1.0 - c;
    } else {
        b0 = (1.0 + c) / 2.0;
        b1 = -(1.0 + c);
    }
    m_b0 = float(b0 / a0);
    m_b1 = float(b1 / a0);
    m_b2 = float(b0 / a0);
    m_a1 = float(-2.0 * c / a0);
    m_a2 = float((1.0 - alpha) / a0);
}

void Biquad::Process(float* io, int frames, int sampleRate, float cutoff_Hz, float q) {
    if (sampleRate != m_rate || cutoff_Hz != m_cutoff || q != m_q) Configure(sampleRate, cutoff_Hz, q);
    for (int ch = 0; ch < 2; ++ch) {
        float z1 = m_z1[ch], z2 = m_z2[ch];
        for (int i = 0; i < frames; ++i) {
            float& x = io[2 * i + ch];
            const float y = m_b0 * x + z1;
            z1 = m_b1 * x - m_a1 * y + z2;
            z2 = m_b2 * x - m_a2 * y;
            // Written last, since x refers into io and both state updates need the input sample.
            x = y;
        }
        // Out of denormal numbers after a long silence.
        if (std::fabs(z1) < 1e-25f) z1 = 0;
        if (std::fabs(z2) < 1e-25f) z2 = 0;
        m_z1[ch] = z1;
        m_z2[ch] = z2;
    }
}

}  // namespace Engine
