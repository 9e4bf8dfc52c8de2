#include "platform/audio/AudioReverbFilter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::AudioReverbFilter, "Engine.AudioReverbFilter",
                          Engine::Field("reverbPreset", &Engine::AudioReverbFilter::presetField),
                          Engine::Field("parameters", &Engine::AudioReverbFilter::parametersField));

namespace Engine {

namespace {

struct Range {
    float lo, hi;
};
constexpr Range kRanges[14] = {{-10000, 0}, {-10000, 0},   {-10000, 0},   {-10000, 0}, {0.1f, 20},
                               {0.1f, 2},   {-10000, 1000}, {0, 0.3f},    {-10000, 2000}, {0, 0.1f},
                               {1000, 20000}, {20, 1000},   {0, 100},     {0, 100}};

// Comb and all-pass lengths in samples at 44.1 kHz (mutually prime, as in
// the classic Schroeder-Moorer design); the right channel's are longer by
// kStereoSpread to decorrelate the ears.
constexpr int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPasses[4] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
// Early reflection taps, in milliseconds after the reflections delay.
constexpr float kTaps_ms[4] = {0.0f, 7.3f, 13.1f, 19.7f};

float MbToGain(float mB) { return mB <= -10000.0f ? 0.0f : std::pow(10.0f, mB / 2000.0f); }

// Coefficient a of the one-pole low-pass y = (1-a) x + a y whose gain at
// angular frequency w is g (0 < g < 1); 0 (no filtering) for g >= 1.
float LowPassCoefficient(float g, float w) {
    if (g >= 0.9999f) return 0.0f;
    g = std::max(g, 0.001f);
    const float c = std::cos(w);
    const float g2 = g * g;
    const float disc = 2.0f * g2 * (1.0f - c) - g2 * g2 * (1.0f - c * c);
    const float a = (1.0f - g2 * c - std::sqrt(std::max(0.0f, disc))) / (1.0f - g2);
    return std::clamp(a, 0.0f, 0.999f);
}

struct Delay {
    std::vector<float> buf;
    int at = 0;
    void Size(int n) {
        buf.assign(std::size_t(std::max(n, 1)), 0.0f);
        at = 0;
    }
};

// Feedback comb: y = delayed; delayed slot = in + lowpass(y) × feedback.
// Runs over a block in segments that do not wrap the ring; within such a
// segment every slot is read once and then written once, so the undamped
// loop has no dependency from one sample to the next and vectorises.
struct Comb {
    Delay d;
    float feedback = 0;
    float damp = 0;  // one-pole low-pass in the loop
    float store = 0;
    void Run(const float* in, float* acc, int frames) {
        const int len = int(d.buf.size());
        int i = 0;
        while (i < frames) {
            const int n = std::min(frames - i, len - d.at);
            float* slot = d.buf.data() + d.at;
            const float* x = in + i;
            float* y = acc + i;
            if (damp == 0.0f) {
                for (int k = 0; k < n; ++k) {
                    const float out = slot[k];
                    y[k] += out;
                    slot[k] = x[k] + out * feedback;
                }
            } else {
                float z = store;
                for (int k = 0; k < n; ++k) {
                    const float out = slot[k];
                    y[k] += out;
                    z = out * (1.0f - damp) + z * damp;
                    slot[k] = x[k] + z * feedback;
                }
                store = z;
            }
            d.at += n;
            if (d.at == len) d.at = 0;
            i += n;
        }
    }
};

// Schroeder all-pass, in place over a block, in the same non-wrapping segments.
struct AllPass {
    Delay d;
    void Run(float* io, int frames, float g) {
        const int len = int(d.buf.size());
        int i = 0;
        while (i < frames) {
            const int n = std::min(frames - i, len - d.at);
            float* slot = d.buf.data() + d.at;
            float* x = io + i;
            for (int k = 0; k < n; ++k) {
                const float delayed = slot[k];
                const float out = delayed - g * x[k];
                slot[k] = x[k] + g * out;
                x[k] = out;
            }
            d.at += n;
            if (d.at == len) d.at = 0;
            i += n;
        }
    }
};

constexpr int kChunk = 1024;
// Added to the tail's input: keeps the recirculating loops out of denormal
// numbers in long silences (a DC far below anything audible).
constexpr float kAntiDenormal = 1e-20f;

}  // namespace

struct AudioReverbFilter::State {
    int sampleRate = 0;
    float dry = 1, early = 0, late = 0, diffusion = 0.5f;
    float hfA = 0, lfA = 0, lfGain = 1;
    float hfZ = 0, lfZ = 0;
    Delay pre;  // input history for reflections and tail onset
    int earlyTaps[4] = {};
    int lateTap = 0;
    Comb combs[2][8];
    AllPass allPasses[2][4];
    std::vector<float> lateIn = std::vector<float>(kChunk);
    std::vector<float> earlyL = std::vector<float>(kChunk);
    std::vector<float> earlyR = std::vector<float>(kChunk);
    std::vector<float> wet[2] = {std::vector<float>(kChunk), std::vector<float>(kChunk)};
};

AudioReverbFilter::AudioReverbFilter() : m_params(PresetParameters(AudioReverbPreset::Generic)) {}
AudioReverbFilter::~AudioReverbFilter() = default;

ReverbParameters AudioReverbFilter::PresetParameters(AudioReverbPreset preset) {
    //          dry   room    roomHF  roomLF  decay  hfRatio refl   reflDly revLvl revDly hfRef  lfRef diff  dens
    switch (preset) {
        case AudioReverbPreset::Off:
            return {0, -10000, -10000, 0, 1.0f, 1.0f, -2602, 0.007f, 200, 0.011f, 5000, 250, 0, 0};
        case AudioReverbPreset::Room:
            return {0, -1000, -454, 0, 0.4f, 0.83f, -1646, 0.002f, 53, 0.003f, 5000, 250, 100, 100};
        case AudioReverbPreset::Bathroom:
            return {0, -1000, -1200, 0, 1.49f, 0.54f, -370, 0.007f, 1030, 0.011f, 5000, 250, 100, 60};
        case AudioReverbPreset::Livingroom:
            return {0, -1000, -6000, 0, 0.5f, 0.1f, -1376, 0.003f, -1104, 0.004f, 5000, 250, 100, 100};
        case AudioReverbPreset::Cave:
            return {-150, -1216, -1919, -1750, 3.26f, 1.3f, 0, 0.03f, 527, 0.02f, 8500, 200, 100, 100};
        case AudioReverbPreset::Arena:
            return {0, -1000, -698, 0, 7.24f, 0.33f, -1166, 0.02f, 16, 0.03f, 5000, 250, 100, 100};
        case AudioReverbPreset::Hangar:
            return {0, -1000, -1000, 0, 10.05f, 0.23f, -602, 0.02f, 198, 0.03f, 5000, 250, 100, 100};
        case AudioReverbPreset::Hallway:
            return {0, -1000, -300, 0, 1.49f, 0.59f, -2219, 0.007f, 441, 0.011f, 5000, 250, 100, 100};
        case AudioReverbPreset::Alley:
            return {0, -1000, -270, 0, 1.49f, 0.86f, -1204, 0.007f, -4, 0.011f, 5000, 250, 30, 100};
        case AudioReverbPreset::Forest:
            return {0, -1000, -3300, 0, 1.49f, 0.54f, -2560, 0.162f, -613, 0.088f, 5000, 250, 79, 100};
        case AudioReverbPreset::Mountains:
            return {0, -1000, -2500, 0, 1.49f, 0.21f, -2780, 0.3f, -2014, 0.1f, 5000, 250, 27, 100};
        case AudioReverbPreset::Underwater:
            return {0, -1000, -4000, 0, 1.49f, 0.1f, -449, 0.007f, 1700, 0.011f, 5000, 250, 100, 100};
        case AudioReverbPreset::Generic:
        case AudioReverbPreset::User:
            break;
    }
    return {0, -1000, -100, 0, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 5000, 250, 100, 100};
}

void AudioReverbFilter::Awake() {
    const int p = std::clamp(presetField, 0, int(AudioReverbPreset::User));
    if (AudioReverbPreset(p) == AudioReverbPreset::User && parametersField.size() == 14) {
        ReverbParameters values{};
        std::copy(parametersField.begin(), parametersField.end(), values.begin());
        SetParameters(values);
    } else if (AudioReverbPreset(p) != AudioReverbPreset::User) {
        SetReverbPreset(AudioReverbPreset(p));
    }
}

void AudioReverbFilter::SetReverbPreset(AudioReverbPreset preset) {
    if (preset != AudioReverbPreset::User) m_params = PresetParameters(preset);
    m_preset = preset;
    m_dirty = true;
}

void AudioReverbFilter::SetParameters(const ReverbParameters& values) {
    for (int i = 0; i < 14; ++i) {
        const float v = std::isfinite(values[std::size_t(i)]) ? values[std::size_t(i)] : kRanges[i].lo;
        m_params[std::size_t(i)] = std::clamp(v, kRanges[i].lo, kRanges[i].hi);
    }
    m_preset = AudioReverbPreset::User;
    m_dirty = true;
}

void AudioReverbFilter::SetParameter(int index, float value) {
    if (index < 0 || index >= 14) return;
    if (!std::isfinite(value)) value = kRanges[index].lo;
    m_params[std::size_t(index)] = std::clamp(value, kRanges[index].lo, kRanges[index].hi);
    m_preset = AudioReverbPreset::User;
    m_dirty = true;
}

void AudioReverbFilter::Reset() {
    if (m_state) m_state->sampleRate = 0;
    m_dirty = true;
}

void AudioReverbFilter::Configure(int sampleRate) {
    if (!m_state) m_state = std::make_unique<State>();
    State& s = *m_state;
    const bool resize = s.sampleRate != sampleRate;
    const float fs = float(sampleRate);
    const float rateScale = fs / 44100.0f;
    const float densityScale = 0.6f + 0.4f * density() / 100.0f;

    s.dry = MbToGain(dryLevel());
    s.early = MbToGain(room() + reflectionsLevel()) * 0.25f;
    // Input scale of the comb bank: keeps a full-scale input's tail near full scale.
    s.late = MbToGain(room() + reverbLevel()) * 0.05f;
    s.diffusion = 0.7f * diffusion() / 100.0f;
    const float twoPi = 6.28318530717958648f;
    s.hfA = LowPassCoefficient(MbToGain(roomHF()), twoPi * std::min(hfReference(), fs * 0.45f) / fs);
    s.lfA = std::exp(-twoPi * lfReference() / fs);
    s.lfGain = MbToGain(roomLF());

    const int maxPre = int(std::ceil((kRanges[7].hi + kRanges[9].hi + 0.03f) * fs)) + 2;
    if (resize) s.pre.Size(maxPre);
    for (int t = 0; t < 4; ++t)
        s.earlyTaps[t] = std::clamp(int((reflectionsDelay() + kTaps_ms[t] * 0.001f) * fs), 0, maxPre - 1);
    s.lateTap = std::clamp(int((reflectionsDelay() + reverbDelay()) * fs), 0, maxPre - 1);

    // Each comb loses 60 dB over decayTime: feedback^(decayTime fs / length) = 10^-3.
    const float hfDecay = decayTime() * decayHFRatio();
    for (int ch = 0; ch < 2; ++ch) {
        for (int c = 0; c < 8; ++c) {
            Comb& comb = s.combs[ch][c];
            const int length =
                std::max(1, int(std::lround((kCombs[c] + ch * kStereoSpread) * rateScale * densityScale)));
            if (resize || int(comb.d.buf.size()) != length) comb.d.Size(length);
            comb.feedback = std::pow(10.0f, -3.0f * float(length) / (fs * decayTime()));
            // High frequencies decay in hfDecay instead: the loop's low-pass
            // gives the extra loss at hfReference (none when they ring longer).
            const float hfFeedback = std::pow(10.0f, -3.0f * float(length) / (fs * hfDecay));
            comb.damp = hfDecay < decayTime()
                            ? LowPassCoefficient(hfFeedback / comb.feedback,
                                                 twoPi * std::min(hfReference(), fs * 0.45f) / fs)
                            : 0.0f;
        }
        for (int a = 0; a < 4; ++a) {
            AllPass& ap = s.allPasses[ch][a];
            const int length = std::max(1, int(std::lround((kAllPasses[a] + ch * kStereoSpread) * rateScale)));
            if (resize || int(ap.d.buf.size()) != length) ap.d.Size(length);
        }
    }
    s.sampleRate = sampleRate;
    m_dirty = false;
}

void AudioReverbFilter::Process(float* io, int frames, int sampleRate) {
    if (m_dirty || !m_state || m_state->sampleRate != sampleRate) Configure(sampleRate);
    State& s = *m_state;
    const int preLen = int(s.pre.buf.size());
    float* pre = s.pre.buf.data();
    // The room input's filter states and the history's write position are
    // held in locals over a chunk: stored through the state on every
    // sample they would make a chain of stores and reloads (the buffers
    // written below might alias them, as far as the compiler knows).
    const float hfA = s.hfA, lfA = s.lfA, lfGain = s.lfGain, early = s.early, late = s.late;
    const int tap0 = s.earlyTaps[0], tap1 = s.earlyTaps[1], tap2 = s.earlyTaps[2], tap3 = s.earlyTaps[3];
    const int lateTap = s.lateTap;
    float* const earlyL = s.earlyL.data();
    float* const earlyR = s.earlyR.data();
    float* const lateIn = s.lateIn.data();
    for (int start = 0; start < frames; start += kChunk) {
        const int n = std::min(kChunk, frames - start);
        float* block = io + 2 * start;
        float hfZ = s.hfZ, lfZ = s.lfZ;
        int at = s.pre.at;
        for (int i = 0; i < n; ++i) {
            // Room input: mono, high frequencies cut to roomHF at hfReference,
            // low frequencies scaled to roomLF below lfReference.
            float x = 0.5f * (block[2 * i] + block[2 * i + 1]);
            hfZ = x * (1.0f - hfA) + hfZ * hfA + kAntiDenormal;
            x = hfZ;
            lfZ = x * (1.0f - lfA) + lfZ * lfA;
            x += (lfGain - 1.0f) * lfZ;
            pre[at] = x;
            auto tap = [&](int back) {
                int from = at - back;
                if (from < 0) from += preLen;
                return pre[from];
            };
            const float e0 = tap(tap0), e1 = tap(tap1);
            const float e2 = tap(tap2), e3 = tap(tap3);
            earlyL[i] = (e0 + e1 - e2 + e3) * early;
            earlyR[i] = (e0 - e1 + e2 + e3) * early;
            lateIn[i] = tap(lateTap) * late;
            if (++at == preLen) at = 0;
        }
        s.hfZ = hfZ;
        s.lfZ = lfZ;
        s.pre.at = at;
        for (int ch = 0; ch < 2; ++ch) {
            float* wet = s.wet[ch].data();
            std::fill(wet, wet + n, 0.0f);
            for (auto& comb : s.combs[ch]) comb.Run(lateIn, wet, n);
            for (auto& ap : s.allPasses[ch]) ap.Run(wet, n, s.diffusion);
        }
        const float dry = s.dry;
        const float* wetL = s.wet[0].data();
        const float* wetR = s.wet[1].data();
        for (int i = 0; i < n; ++i) {
            block[2 * i] = block[2 * i] * dry + earlyL[i] + wetL[i];
            block[2 * i + 1] = block[2 * i + 1] * dry + earlyR[i] + wetR[i];
        }
    }
}

}  // namespace Engine
