// One second of output from the software mixer with 8, 32 and 128 playing 3D
// sources (44.1 kHz clips, so every source resamples; a cave reverb on every
// fourth; one run of 128 without reverbs shows the mixer alone), as a real-time factor ("rtf": seconds of audio per second of
// work) and as a ratio to a plain multiply-add of the same samples into one
// stereo buffer ("x_plain": mixer time / plain time), and against the floor
// of resampling each clip and adding it ("of_floor": floor time / mixer time;
// with reverbs also "of_parts", the floor plus the reverbs run on their own;
// "of_floor_each" and "of_floor_worst" from a floor round run beside each
// mixed second).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ResampleAdd.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioReverbFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

namespace {

constexpr int kClipRate = 44100;

std::shared_ptr<Engine::AudioClip> Tone(int i) {
    std::vector<float> s(kClipRate);
    for (std::size_t n = 0; n < s.size(); ++n)
        s[n] = 0.25f * float(std::sin(2.0 * M_PI * (110.0 + 37.0 * i) * double(n) / kClipRate));
    return Engine::AudioClip::FromSamples("tone", std::move(s), 1, kClipRate);
}

// The same number of samples, each source's 48,000 frames times a gain per
// ear added into one stereo buffer.
double PlainMultiplyAdd_s(int sources) {
    std::vector<float> in(48000);
    for (std::size_t n = 0; n < in.size(); ++n) in[n] = float(n % 100) * 0.01f;
    std::vector<float> out(96000);
    double best = 1e9;
    for (int rep = 0; rep < 20; ++rep) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int s = 0; s < sources; ++s) {
            const float gl = 0.5f + 0.001f * float(s), gr = 0.5f - 0.001f * float(s);
            for (std::size_t n = 0; n < in.size(); ++n) {
                out[2 * n] += in[n] * gl;
                out[2 * n + 1] += in[n] * gr;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// The floor of the mixer's own work: each source's 44.1 kHz clip resampled
// to one second at 48 kHz by linear interpolation at its pitch (the
// mixer's steps) and added with a gain per ear into one stereo buffer; one
// loop per source, its clip laid out twice so no frame wraps.
class ResampleAddFloor {
public:
    explicit ResampleAddFloor(int sources) : m_out(96000) {
        for (int i = 0; i < sources; ++i) {
            const auto tone = Tone(i);
            const float* samples = tone->Segment(0);  // a clip of given samples is one run
            std::vector<float> twice(samples, samples + tone->samples());
            twice.insert(twice.end(), samples, samples + tone->samples());
            twice.push_back(samples[0]);
            m_clips.push_back(std::move(twice));
        }
    }
    // One second of it; the seconds it took.
    double Round_s() {
        const auto t0 = std::chrono::steady_clock::now();
        for (std::size_t s = 0; s < m_clips.size(); ++s) {
            const float gl = 0.5f + 0.001f * float(s), gr = 0.5f - 0.001f * float(s);
            const float pitch = 1.0f + 0.01f * float(s % 7);
            const double stepd = double(std::llround(double(kClipRate) * pitch * 4096.0)) /
                                 double(Engine::SoftwareMixer::kTicksPerFrame);
            ZorvikBench::ResampleAdd(m_clips[s].data(), stepd, m_out.data(), 48000, gl, gr);
        }
        benchmark::DoNotOptimize(m_out.data());
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

private:
    std::vector<std::vector<float>> m_clips;
    std::vector<float> m_out;
};

double ResampleAddFloor_s(int sources) {
    ResampleAddFloor floor(sources);
    double best = 1e9;
    for (int rep = 0; rep < 5; ++rep) best = std::min(best, floor.Round_s());
    return best;
}

// The reverbs' own work in the runs with reverbs: as many cave reverbs as
// the mixer runs, each over one second of a stereo block in the mixer's
// block size. With the floor above it makes the parts of those runs
// ("of_parts": their time over the mixer's).
double ReverbsAlone_s(int reverbs) {
    Engine::Runtime rt({.name = "bench-reverbs"});
    Engine::RuntimeScope scope(rt);
    std::vector<Engine::AudioReverbFilter*> filters;
    for (int i = 0; i < reverbs; ++i) {
        auto* f = Engine::GameObject::Create("Reverb")->AddComponent<Engine::AudioReverbFilter>();
        f->SetReverbPreset(Engine::AudioReverbPreset::Cave);
        filters.push_back(f);
    }
    constexpr int kBlock = Engine::SoftwareMixer::kBlockFrames;
    std::vector<float> block(2 * kBlock);
    double best = 1e9;
    for (int rep = 0; rep < 5; ++rep) {
        const auto t0 = std::chrono::steady_clock::now();
        for (auto* f : filters)
            for (int done = 0; done < Engine::SoftwareMixer::kSampleRate; done += kBlock) {
                const int n = std::min(kBlock, Engine::SoftwareMixer::kSampleRate - done);
                for (int k = 0; k < 2 * n; ++k) block[std::size_t(k)] = float((k + done) % 97) * 0.002f;
                f->Process(block.data(), n, Engine::SoftwareMixer::kSampleRate);
            }
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// range(0) sources; range(1) 1: a reverb on every fourth, 0: none.
void BM_MixOneSecond(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool reverbs = state.range(1) != 0;
    Engine::Runtime rt({.name = "bench"});
    Engine::RuntimeScope scope(rt);
    Engine::GameObject::Create("Ears")->AddComponent<Engine::AudioListener>();
    for (int i = 0; i < count; ++i) {
        auto* go = Engine::GameObject::Create("Source");
        const float a = float(i) * 0.7f;
        go->transform()->SetPosition({3.0f * std::cos(a), 0.5f, 3.0f * std::sin(a) + float(i % 5)});
        auto* s = go->AddComponent<Engine::AudioSource>();
        s->playOnAwake = false;
        s->clip = Tone(i);
        s->loop = true;
        s->spatialBlend = 1.0f;
        s->pitch = 1.0f + 0.01f * float(i % 7);
        if (reverbs && i % 4 == 0) go->AddComponent<Engine::AudioReverbFilter>()->SetReverbPreset(Engine::AudioReverbPreset::Cave);
        s->Play();
    }
    auto& mixer = Engine::SoftwareMixer::Instance();
    mixer.Render(0.1);  // reverbs set up their delay lines
    // The floor's round beside each mixed second, each first on every other
    // one, so that both meet the same load of a busy machine: of_floor_each
    // is the sum of the floor's rounds over the sum of the mixer's seconds,
    // and of_floor_worst the lowest of the per-second ratios.
    ResampleAddFloor beside(count);
    double mixed_s = 0, floorSum_s = 0, worst = 1e9;
    double quickest_s = 1e9;  // the quickest second, against the floor's quickest round
    std::int64_t second = 0;
    for (auto _ : state) {
        const bool floorFirst = ++second % 2 != 0;
        const double f0 = floorFirst ? beside.Round_s() : 0;
        const auto r0 = std::chrono::steady_clock::now();
        mixer.Render(1.0);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - r0).count();
        const double f = floorFirst ? f0 : beside.Round_s();
        state.SetIterationTime(took);  // the benchmark's time is the mixer's
        quickest_s = std::min(quickest_s, took);
        mixed_s += took;
        floorSum_s += f;
        worst = std::min(worst, f / took);
    }
    const double perSecond = mixed_s / double(state.iterations());
    state.counters["of_floor_each"] = floorSum_s / mixed_s;
    state.counters["of_floor_worst"] = worst;
    state.counters["rtf"] = 1.0 / perSecond;
    state.counters["x_plain"] = perSecond / PlainMultiplyAdd_s(count);
    // The floor's time over the mixer's (1 = as fast as resampling and adding alone).
    const double floor_s = ResampleAddFloor_s(count);
    state.counters["of_floor"] = floor_s / quickest_s;
    if (reverbs) state.counters["of_parts"] = (floor_s + ReverbsAlone_s((count + 3) / 4)) / quickest_s;
}

BENCHMARK(BM_MixOneSecond)
    ->Args({8, 1})
    ->Args({32, 1})
    ->Args({128, 1})
    ->Args({32, 0})
    ->Args({128, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
