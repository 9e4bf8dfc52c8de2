#include "HearingReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "session/AudioMeasure.h"

namespace ZorvikDemo {

using ZorvikLoopback::RmsDbfs;
using ZorvikLoopback::StrongestFrequency;

namespace {
constexpr int kOutRate = 48000;
constexpr double kEnvelope_s = 0.01;
// An onset: the WAV rises above this after at least kGap_s below it.
constexpr double kOnset_dBFS = -30.0;
constexpr double kGap_s = 0.2;
// The longest microphone-to-ear delay looked for.
constexpr double kMaxDelay_s = 2.0;

// Frames in one envelope step at rate.
std::size_t EnvelopeStep(int rate) { return std::max<std::size_t>(1, static_cast<std::size_t>(kEnvelope_s * rate)); }

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Pearson(const std::vector<double>& a, const std::vector<double>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    if (n < 2) return 0;
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
    ma /= double(n);
    mb /= double(n);
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}
}  // namespace

double SpokenInput::ClockAt(double at_s) const {
    double prevClock = 0, prevConsumed = 0;
    for (const auto& [clock, consumed] : timeline) {
        if (consumed >= at_s) {
            if (consumed <= prevConsumed) return clock;
            // Within the round: the microphone takes the WAV in at its own rate.
            return prevClock + (at_s - prevConsumed);
        }
        prevClock = clock;
        prevConsumed = consumed;
    }
    return -1;
}

// RMS per kEnvelope_s of a mono signal, in dBFS.
std::vector<double> HearingReport::Envelope(const std::vector<float>& mono, int rate) {
    const std::size_t step = EnvelopeStep(rate);
    std::vector<double> out;
    for (std::size_t at = 0; at + step <= mono.size(); at += step)
        out.push_back(RmsDbfs(std::span<const float>(mono.data() + at, step)));
    return out;
}

Hearing HearingReport::Measure(const SpokenInput& spoken, const HeardOutput& heard) {
    Hearing h;
    if (!heard.output) return h;
    const auto window = static_cast<std::size_t>(kWindow_s * kOutRate);
    const auto voiceFrom = static_cast<std::size_t>(std::max(0.0, heard.voiceFrom_s - heard.start_s) * kOutRate);
    // The ear nearer the speaker (louder from the voice's start on) is the one
    // measured: a speaker at the listener's side is near silent in the other.
    const std::size_t frames = heard.output->frames();
    // The output is read in place, a window at a time: the whole ear as
    // floats would take 4 bytes a frame for the whole run (8.4 MB for 44 s).
    auto levelFrom = [&](int ear) {
        if (voiceFrom >= frames) return -200.0;
        double sum = 0;
        for (std::size_t i = voiceFrom; i < frames; ++i) {
            const float f = heard.output->At(i, ear);
            sum += double(f) * f;
        }
        const double rms = std::sqrt(sum / double(frames - voiceFrom));
        return rms > 1e-10 ? 20.0 * std::log10(rms) : ZorvikLoopback::kSilence_dB;
    };
    h.ear = levelFrom(1) > levelFrom(0) ? 1 : 0;
    std::vector<float> buffer;
    const auto ear = [&](std::size_t at, std::size_t count) {
        heard.output->Channel(h.ear, at, count, buffer);
        return std::span<const float>(buffer);
    };

    // Windows that carry the speaker: loud enough and, for the tone, at its
    // frequency. Of those, the first second gives the strongest frequency
    // and the ones with the head ahead the level (a running sum, as RmsDbfs
    // sums them).
    std::vector<float> firstVoiced;
    bool anyVoiced = false;
    double aheadSum = 0;
    std::size_t aheadCount = 0;
    for (std::size_t at = voiceFrom; at + window <= frames; at += window) {
        const std::span<const float> w = ear(at, window);
        const double level = RmsDbfs(w);
        if (level < kQuiet_dBFS) continue;
        if (spoken.toneHz > 0 &&
            std::fabs(StrongestFrequency(w, kOutRate) - spoken.toneHz) > spoken.toneHz * kToneTolerance)
            continue;
        h.heard_s += kWindow_s;
        h.lastHeard_s = heard.start_s + double(at + window) / kOutRate;
        anyVoiced = true;
        const std::size_t room = std::size_t(kOutRate) - std::min<std::size_t>(firstVoiced.size(), kOutRate);
        firstVoiced.insert(firstVoiced.end(), w.begin(), w.begin() + std::ptrdiff_t(std::min(room, w.size())));
        const double from_s = heard.start_s + double(at) / kOutRate;
        if (!(heard.turnedFrom_s >= 0 && from_s < heard.turnedTo_s && from_s + kWindow_s > heard.turnedFrom_s) &&
            from_s >= heard.levelFrom_s) {
            for (float f : w) aheadSum += double(f) * f;
            aheadCount += w.size();
        }
    }
    if (anyVoiced) h.strongest_Hz = StrongestFrequency(firstVoiced, kOutRate);
    if (aheadCount > 0) {
        const double rms = std::sqrt(aheadSum / double(aheadCount));
        h.level_dBFS = rms > 1e-10 ? 20.0 * std::log10(rms) : ZorvikLoopback::kSilence_dB;
    }
    h.toneMatched = spoken.toneHz <= 0 || (anyVoiced && std::fabs(h.strongest_Hz - spoken.toneHz) <= kToneMatch_Hz);

    // The level curve for the chart.
    const auto half = window / 2;
    for (std::size_t at = 0; at + half <= frames; at += half) {
        h.levelTimes_s.push_back(heard.start_s + double(at) / kOutRate);
        h.levels_dBFS.push_back(RmsDbfs(ear(at, half)));
    }

    // Microphone-to-ear delay per onset of the WAV: from when the
    // microphone took the onset in to the first loud envelope step heard
    // after it.
    const std::vector<double>& spokenEnv = spoken.envelope;
    std::vector<double> heardEnv;
    const std::size_t step = EnvelopeStep(kOutRate);
    for (std::size_t at = 0; at + step <= frames; at += step) heardEnv.push_back(RmsDbfs(ear(at, step)));
    const auto gapSteps = static_cast<std::size_t>(kGap_s / kEnvelope_s);
    std::vector<double> delays;
    std::size_t quiet = gapSteps;
    for (std::size_t i = 0; i < spokenEnv.size(); ++i) {
        if (spokenEnv[i] < kOnset_dBFS) {
            ++quiet;
            continue;
        }
        const bool onset = quiet >= gapSteps;
        quiet = 0;
        if (!onset) continue;
        const double micClock = spoken.ClockAt(double(i) * kEnvelope_s);
        if (micClock < 0) break;
        const double from = (micClock - heard.start_s) / kEnvelope_s;
        if (micClock < heard.voiceFrom_s || from < 0) continue;
        for (auto j = static_cast<std::size_t>(from); j < heardEnv.size() && (double(j) - from) * kEnvelope_s <= kMaxDelay_s; ++j)
            if (heardEnv[j] >= kQuiet_dBFS) {
                delays.push_back((double(j) - from) * kEnvelope_s);
                break;
            }
    }
    h.delays = static_cast<int>(delays.size());
    h.medianDelay_s = Median(delays);

    // The heard envelope against the WAV's, the WAV placed where the
    // microphone took it in plus the median delay.
    if (h.medianDelay_s >= 0) {
        std::vector<double> a, b;
        for (std::size_t i = 0; i < spokenEnv.size(); ++i) {
            const double micClock = spoken.ClockAt(double(i) * kEnvelope_s);
            if (micClock < 0) break;
            const double at = (micClock + h.medianDelay_s - heard.start_s) / kEnvelope_s;
            if (micClock + h.medianDelay_s < heard.voiceFrom_s || at < 0) continue;
            const auto j = static_cast<std::size_t>(at);
            if (j >= heardEnv.size()) break;
            a.push_back(std::max(spokenEnv[i], -80.0));
            b.push_back(std::max(heardEnv[j], -80.0));
        }
        h.correlation = Pearson(a, b);
    }
    return h;
}

std::string HearingReport::Describe(const Hearing& h, const SpokenInput& spoken) {
    char line[320];
    const char* tone = spoken.toneHz <= 0 ? "" : h.toneMatched ? " (tone matched)" : " (not the tone)";
    std::snprintf(line, sizeof line,
                  "%.1f s heard, strongest %.1f Hz%s at %.1f dBFS in the %s ear, envelope correlation %.2f",
                  h.heard_s, h.strongest_Hz, tone, h.level_dBFS, h.ear ? "right" : "left", h.correlation);
    std::string out = line;
    if (h.lastHeard_s >= 0) {
        std::snprintf(line, sizeof line, ", last heard at %.2f s", h.lastHeard_s);
        out += line;
    }
    if (h.medianDelay_s >= 0)
        std::snprintf(line, sizeof line, ", median mic-to-ear delay %.0f ms over %d onsets", h.medianDelay_s * 1000,
                      h.delays);
    else
        std::snprintf(line, sizeof line, ", mic-to-ear delay not measured (no onset heard)");
    return out + line;
}

bool HearingReport::LevelMatches(const Hearing& h, const ExpectedLevel& expected) {
    return h.ear == expected.ear && std::fabs(h.level_dBFS - expected.level_dBFS) <= kLevelTolerance_dB;
}

std::string HearingReport::DescribeLevel(const Hearing& h, const ExpectedLevel& expected) {
    char line[240];
    std::snprintf(line, sizeof line,
                  "%.1f dBFS measured, %.1f dBFS from the voice chain in the %s ear %.2f m from the voice (%s)",
                  h.level_dBFS, expected.level_dBFS, expected.ear ? "right" : "left", expected.distance_m,
                  LevelMatches(h, expected) ? "level matched" : "level off");
    return line;
}

ToneHeard HearingReport::Tone(const HeardAudioSink& output, double hz, std::size_t from, std::size_t to) {
    constexpr int rate = HeardAudioSink::kRate;
    const std::size_t window = static_cast<std::size_t>(rate) / 10;
    const std::size_t frames = std::min(output.frames(), to);
    double heard_s[2] = {0, 0};
    double sum[2] = {0, 0};
    for (int ear = 0; ear < 2; ++ear)
        for (std::size_t at = from; at + window <= frames; at += window) {
            const auto mono = output.Channel(ear, at, window);
            const double level = ZorvikLoopback::ToneLevelDbfs(mono, rate, hz);
            if (level < kQuiet_dBFS) continue;
            heard_s[ear] += kWindow_s;
            sum[ear] += std::pow(10.0, level / 10);
        }
    ToneHeard t;
    t.ear = heard_s[1] > heard_s[0] ? 1 : 0;
    t.heard_s = heard_s[t.ear];
    t.level_dBFS = t.heard_s > 0 ? 10 * std::log10(sum[t.ear] / (t.heard_s * 10)) : ZorvikLoopback::kSilence_dB;
    return t;
}

}  // namespace ZorvikDemo
