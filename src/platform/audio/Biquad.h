#pragma once
// A second-order (biquad) section on interleaved stereo, after the audio
// cookbook's resonant low-pass and high-pass: at the cutoff the gain is Q
// (Q 0.7071 is the flat Butterworth response), 12 dB per octave beyond.
// Coefficients are recomputed only when cutoff, Q or the rate change.

namespace Engine {

class Biquad {
public:
    enum class Kind { LowPass, HighPass };

    explicit Biquad(Kind kind) : m_kind(kind) {}
    void Process(float* interleavedStereo, int frames, int sampleRate, float cutoff_Hz, float q);
    void Reset();

private:
    void Configure(int sampleRate, float cutoff_Hz, float q);

    Kind m_kind;
    int m_rate = 0;
    float m_cutoff = 0, m_q = 0;
    float m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    // Transposed direct form II state per channel.
    float m_z1[2] = {0, 0}, m_z2[2] = {0, 0};
};

}  // namespace Engine
