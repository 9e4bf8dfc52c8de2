#pragma once
// Measurements over what a sink heard, for tests of anything that sounds:
// level (RMS in dBFS), peak, the strongest frequency, a tone per window and
// the time a decaying tail takes to fall 60 dB. Free of GoogleTest, so any
// test (or tool) can use them: the tests and the demo do.
//
// Input is interleaved samples (the buffer sink's are stereo at 48 kHz);
// Channel picks one channel out of a frame range first. dBFS here is
// 20 log10(RMS) with full scale 1.0, so a full-scale sine reads -3.01 dBFS;
// silence reads kSilence_dB.

#include <cstddef>
#include <span>
#include <vector>

namespace ZorvikLoopback {

constexpr double kSilence_dB = -200.0;

// Frames [startFrame, startFrame + frames) of one channel (clipped to what
// there is).
std::vector<float> Channel(std::span<const float> interleaved, int channels, int channel, std::size_t startFrame,
                           std::size_t frames);

double RmsDbfs(std::span<const float> mono);
double Peak(std::span<const float> mono);  // largest absolute sample
double PeakDbfs(std::span<const float> mono);

// The frequency (Hz) of the strongest spectral peak (Hann window, zero-padded
// FFT, parabolic interpolation between bins); 0 for silence.
double StrongestFrequency(std::span<const float> mono, int sampleRate);

// The level (dBFS, as RmsDbfs reads that sine alone) of the component at
// frequency_Hz, so a tone is measured apart from others sounding with it:
// the signal's spectrum at exactly that frequency (Goertzel) under a Hann
// window, scaled back to the sine's amplitude. Tones more than a few
// sampleRate / size apart do not reach each other's reading.
double ToneLevelDbfs(std::span<const float> mono, int sampleRate, double frequency_Hz);

struct ToneWindow {
    double start_s = 0;
    double frequency_Hz = 0;
    double level_dBFS = kSilence_dB;
};
// The strongest frequency and level of each whole window of window_s seconds.
std::vector<ToneWindow> TonePerWindow(std::span<const float> mono, int sampleRate, double window_s);

// Reverberation time: from the energy decay curve (backward-integrated
// squared samples, from the loudest sample on), the slope of a line fitted
// between -5 and -35 dB, extrapolated to 60 dB (T30). 0 when the tail does
// not fall 35 dB within the signal.
double DecayTime60(std::span<const float> mono, int sampleRate);

}  // namespace ZorvikLoopback
