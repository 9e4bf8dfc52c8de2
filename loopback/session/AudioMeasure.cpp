/*
 * Turns float samples into levels, frequencies and decay times. Interleaved input goes through
 * Channel first; the other measures take the mono samples it returns. StrongestFrequency windows
 * the signal and runs a zero-padded Fft, while ToneLevelDbfs weighs a single frequency under the
 * same window without a transform. The window and twiddle tables are thread-local and hold one
 * size at a time, so threads share nothing, but alternating sizes rebuilds them. Input too short
 * or silent to measure yields kSilence_dB, zero or an empty vector, not an error.
 */
#include "session/AudioMeasure.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace ZorvikLoopback {

namespace {

// e^(-2 pi i k / n) for k < n / 2, made once per size and thread: a report
// transforms many windows of one size.
const std::vector<std::complex<double>>& Twiddles(std::size_t n) {
    // The caller gets a reference to this table, and a call with another n on the same thread
    // overwrites it.
    thread_local std::size_t size = 0;
    thread_local std::vector<std::complex<double>> w;
    if (size != n) {
        w.resize(n / 2);
        for (std::size_t k = 0; k < n / 2; ++k) w[k] = std::polar(1.0, -2.0 * M_PI * double(k) / double(n));
        size = n;
    }
    return w;
}

// The Hann window of m samples, made once per size and thread (the reports
// weigh many windows of one size).
const std::vector<double>& Hann(std::size_t m) {
    thread_local std::size_t size = 0;
    thread_local std::vector<double> w;
    if (size != m) {
        w.resize(m);
        // Dividing by m - 1 makes both ends zero (m = 5 gives 0, 0.5, 1, 0.5, 0), so m must be at
        // least 2; both callers refuse fewer than 4 samples.
        for (std::size_t i = 0; i < m; ++i) w[i] = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / (double(m) - 1));
        size = m;
    }
    return w;
}

// In-place, unscaled forward transform. The size must be a power of two, which StrongestFrequency
// ensures by padding.
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // j counts in bit-reversed order, carrying from the top bit down: for n = 8 it runs 4, 2, 6, 1
    // and so on. Swapping only when i < j exchanges each pair once.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    const std::vector<std::complex<double>>& twiddles = Twiddles(n);
    for (std::size_t len = 2; len <= n; len <<= 1) {
        // The table is made for the full n, so shorter stages step through it: with n = 8 and len
        // = 4, k = 1 reads entry 2, which is -i.
        const std::size_t half = len / 2, stride = n / len;
        for (std::size_t i = 0; i < n; i += len)
            for (std::size_t k = 0; k < half; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + half] * twiddles[k * stride];
                a[i + k] = u + v;
                a[i + k + half] = u - v;
            }
    }
}

}  // namespace

std::vector<float> Channel(std::span<const float> interleaved, int channels, int channel, std::size_t startFrame,
                           std::size_t frames) {
    std::vector<float> out;
    if (channels < 1 || channel < 0 || channel >= channels) return out;
    const std::size_t total = interleaved.size() / std::size_t(channels);
    if (startFrame >= total) return out;
    // Compared with what remains, not with startFrame + frames, so a huge count cannot overflow
    // and simply means up to the end.
    frames = std::min(frames, total - startFrame);
    out.reserve(frames);
    for (std::size_t i = 0; i < frames; ++i) out.push_back(interleaved[(startFrame + i) * channels + channel]);
    return out;
}

double RmsDbfs(std::span<const float> mono) {
    if (mono.empty()) return kSilence_dB;
    double sum = 0;
    for (float f : mono) sum += double(f) * f;
    const double rms = std::sqrt(sum / double(mono.size()));
    // An RMS of 1e-10 is exactly -200 dB, so the cut-off meets kSilence_dB without a jump.
    return rms > 1e-10 ? 20.0 * std::log10(rms) : kSilence_dB;
}

double Peak(std::span<const float> mono) {
    double peak = 0;
    for (float f : mono) peak = std::max(peak, std::fabs(double(f)));
    return peak;
}

double PeakDbfs(std::span<const float> mono) {
    const double p = Peak(mono);
    return p > 1e-10 ? 20.0 * std::log10(p) : kSilence_dB;
}

double StrongestFrequency(std::span<const float> mono, int sampleRate) {
    if (mono.size() < 4 || sampleRate <= 0) return 0;
    // Padding to at least twice the length narrows the bins: 1000 samples use n = 2048.
    std::size_t n = 1;
    while (n < 2 * mono.size()) n <<= 1;
    std::vector<std::complex<double>> a(n);
    const std::vector<double>& hann = Hann(mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i) a[i] = mono[i] * hann[i];
    Fft(a);
    // The peak by squared magnitude (the same bin, without a square root each).
    std::size_t best = 1;
    double bestNorm = 0;
    // Bin 0, the constant offset, is no candidate, and for real input the upper half only mirrors
    // the lower.
    for (std::size_t k = 1; k < n / 2; ++k) {
        const double norm = std::norm(a[k]);
        if (norm > bestNorm) bestNorm = norm, best = k;
    }
    if (bestNorm < 1e-18) return 0;
    // Parabola through the log magnitudes of the peak bin and its neighbours.
    double offset = 0;
    if (best > 1 && best + 1 < n / 2) {
        const double l = std::log(std::abs(a[best - 1]) + 1e-30);
        const double c = std::log(std::abs(a[best]) + 1e-30);
        const double r = std::log(std::abs(a[best + 1]) + 1e-30);
        const double den = l - 2 * c + r;
        // The offset leans towards the stronger neighbour: l = -2, c = 0, r = -1 gives den = -3
        // and an offset of about 0.17 bins.
        if (den != 0) offset = 0.5 * (l - r) / den;
    }
    return (double(best) + offset) * sampleRate / double(n);
}

double ToneLevelDbfs(std::span<const float> mono, int sampleRate, double frequency_Hz) {
    if (mono.size() < 4 || sampleRate <= 0 || !(frequency_Hz > 0) || frequency_Hz >= sampleRate / 2.0) return kSilence_dB;
    const double w = 2.0 * M_PI * frequency_Hz / sampleRate;
    const double coeff = 2.0 * std::cos(w);
    const std::vector<double>& window = Hann(mono.size());
    double s1 = 0, s2 = 0, windowSum = 0;
    for (std::size_t i = 0; i < mono.size(); ++i) {
        const double hann = window[i];
        windowSum += hann;
        // Goertzel recurrence: after the last sample, s1 and s2 alone determine the magnitude at
        // this frequency.
        const double s0 = double(mono[i]) * hann + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Rounding can leave a tiny negative value, which would make the square root NaN.
    const double power = std::max(0.0, s1 * s1 + s2 * s2 - coeff * s1 * s2);
    // A sine of amplitude A gives |X| = A * windowSum / 2; its RMS is A / sqrt 2.
    const double rms = 2.0 * std::sqrt(power) / windowSum / std::sqrt(2.0);
    return rms > 1e-10 ? 20.0 * std::log10(rms) : kSilence_dB;
}

std::vector<ToneWindow> TonePerWindow(std::span<const float> mono, int sampleRate, double window_s) {
    std::vector<ToneWindow> out;
    const auto size = std::size_t(std::llround(window_s * sampleRate));
    if (size < 4) return out;
    // A trailing part shorter than a window is dropped: 10 samples with size 4 give windows at 0
    // and 4.
    for (std::size_t at = 0; at + size <= mono.size(); at += size) {
        const auto w = mono.subspan(at, size);
        ToneWindow t;
        t.start_s = double(at) / sampleRate;
        t.level_dBFS = RmsDbfs(w);
        t.frequency_Hz = t.level_dBFS > kSilence_dB ? StrongestFrequency(w, sampleRate) : 0;
        out.push_back(t);
    }
    return out;
}

double DecayTime60(std::span<const float> mono, int sampleRate) {
    if (mono.empty() || sampleRate <= 0) return 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < mono.size(); ++i)
        if (std::fabs(mono[i]) > std::fabs(mono[start])) start = i;
    std::vector<double> edc(mono.size() - start);
    double acc = 0;
    // The test comes before the decrement, so the unsigned index also stops correctly when start
    // is 0.
    for (std::size_t i = mono.size(); i-- > start;) {
        acc += double(mono[i]) * mono[i];
        edc[i - start] = acc;
    }
    if (!(edc[0] > 0)) return 0;
    // Least-squares line through the curve between -5 and -35 dB.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    std::size_t count = 0;
    bool reached = false;
    for (std::size_t i = 0; i < edc.size(); ++i) {
        // Relative to the total energy, the curve starts at 0 dB and never rises, so the first
        // value below -35 can end the loop. The 1e-300 floor keeps the logarithm finite.
        const double dB = 10.0 * std::log10(std::max(edc[i], 1e-300) / edc[0]);
        if (dB > -5.0) continue;
        if (dB < -35.0) {
            reached = true;
            break;
        }
        const double x = double(i) / sampleRate;
        sx += x, sy += dB, sxx += x * x, sxy += x * dB;
        ++count;
    }
    if (!reached || count < 2) return 0;
    const double slope = (double(count) * sxy - sx * sy) / (double(count) * sxx - sx * sx);
    // The slope is in dB per second: -120 gives 0.5 s.
    return slope < 0 ? -60.0 / slope : 0;
}

}  // namespace ZorvikLoopback
