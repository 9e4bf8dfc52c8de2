#include "platform/audio/SoftwareMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/audio/AudioFilter.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MicrophoneState.h"
#include "platform/audio/NullAudioSink.h"
#include "platform/audio/SpatialAudioListener.h"
#include "platform/audio/SpatialAudioSource.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Engine {

namespace {

constexpr int kBlockSamples = SoftwareMixer::kBlockFrames * SoftwareMixer::kChannels;

struct Gains {
    float left = 0;
    float right = 0;
};

// Distance law (d = distance from listener to source, min/max = the source's
// distances, all in world units):
//   Logarithmic: 1 for d <= min, else min / d with d clamped to max
//                (twice min distance = half amplitude = -6 dB);
//   Linear:      1 for d <= min, falling in a straight line to 0 at max;
//   Custom:      the CustomRolloff curve at d, clamped to 0..1 (no keys:
//                the logarithmic law).
float DistanceGain(const AudioSource& s, float d) {
    const float minD = std::max(s.minDistance, 1e-6f);
    const float maxD = std::max(s.maxDistance, minD);
    switch (s.rolloffMode) {
        case AudioRolloffMode::Linear:
            if (d <= minD) return 1.0f;
            if (maxD <= minD) return 0.0f;
            return std::clamp((maxD - d) / (maxD - minD), 0.0f, 1.0f);
        case AudioRolloffMode::Custom: {
            const auto& curve = s.GetCustomCurve(AudioSourceCurveType::CustomRolloff);
            if (curve.length() > 0) return std::clamp(curve.Evaluate(d), 0.0f, 1.0f);
            [[fallthrough]];
        }
        case AudioRolloffMode::Logarithmic:
            if (d <= minD) return 1.0f;
            return minD / std::min(d, maxD);
    }
    return 1.0f;
}

// Pan laws. 2D (panStereo p in -1..1) is a balance: the far side falls
// linearly to 0 and the near side stays at 1, so a centred 2D sound plays at
// unity in both ears. 3D (p = the direction's component along the
// listener's right, -1..1) is constant power normalised to unity at the
// centre: L = sqrt2 cos((p+1) pi/4), R = sqrt2 sin((p+1) pi/4), so a source
// straight ahead matches a centred 2D sound and L^2 + R^2 stays 2 all round.
Gains Balance(float p) {
    p = std::clamp(p, -1.0f, 1.0f);
    return p <= 0 ? Gains{1.0f, 1.0f + p} : Gains{1.0f - p, 1.0f};
}
Gains ConstantPower(float p) {
    p = std::clamp(p, -1.0f, 1.0f);
    const float a = (p + 1.0f) * 0.78539816339744831f;
    return {1.41421356237309505f * std::cos(a), 1.41421356237309505f * std::sin(a)};
}

// Adds frames [k, kEnd) of a run to `o`: frame k's position is base + k x
// stepd, and each frame and its successor lie in `d`, the clip's run whose
// first frame is `runStart` (a position's frame minus runStart indexes it).
void MixInner(const float* d, int runStart, int ch, int right, double base, double stepd, std::int64_t k,
              std::int64_t kEnd, Gains g, float* o) {
    if (ch == 1) {
#if defined(__SSE2__)
        // Four frames at a time, each lane the scalar loop's operations
        // in its order (IEEE arithmetic is the same in a lane as alone),
        // so the bytes do not depend on which loop made a frame.
        {
            const __m128d stepv = _mm_set1_pd(stepd);
            const __m128d basev = _mm_set1_pd(base);
            const __m128d four = _mm_set1_pd(4.0);
            const __m128 gains = _mm_setr_ps(g.left, g.right, g.left, g.right);
            const __m128i start = _mm_set1_epi32(runStart);
            __m128d k01 = _mm_setr_pd(double(k), double(k + 1));  // whole numbers: exact in double
            __m128d k23 = _mm_setr_pd(double(k + 2), double(k + 3));
            alignas(16) int at[4];
            for (; k + 4 <= kEnd; k += 4) {
                const __m128d p01 = _mm_add_pd(basev, _mm_mul_pd(k01, stepv));
                const __m128d p23 = _mm_add_pd(basev, _mm_mul_pd(k23, stepv));
                const __m128i i01 = _mm_cvttpd_epi32(p01);
                const __m128i i23 = _mm_cvttpd_epi32(p23);
                const __m128 frac = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(p01, _mm_cvtepi32_pd(i01))),
                                                  _mm_cvtpd_ps(_mm_sub_pd(p23, _mm_cvtepi32_pd(i23))));
                _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_sub_epi32(_mm_unpacklo_epi64(i01, i23), start));
                const __m128 a = _mm_setr_ps(d[at[0]], d[at[1]], d[at[2]], d[at[3]]);
                const __m128 b = _mm_setr_ps(d[at[0] + 1], d[at[1] + 1], d[at[2] + 1], d[at[3] + 1]);
                const __m128 v = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), frac));
                float* o4 = o + 2 * k;
                _mm_storeu_ps(o4, _mm_add_ps(_mm_loadu_ps(o4), _mm_mul_ps(_mm_unpacklo_ps(v, v), gains)));
                _mm_storeu_ps(o4 + 4, _mm_add_ps(_mm_loadu_ps(o4 + 4), _mm_mul_ps(_mm_unpackhi_ps(v, v), gains)));
                k01 = _mm_add_pd(k01, four);
                k23 = _mm_add_pd(k23, four);
            }
        }
#endif
        for (; k < kEnd; ++k) {
            const double p = base + double(k) * stepd;
            const int i0 = static_cast<int>(p);
            const float frac = static_cast<float>(p - double(i0));
            const float a = d[i0 - runStart];
            const float v = a + (d[i0 - runStart + 1] - a) * frac;
            o[2 * k] += v * g.left;
            o[2 * k + 1] += v * g.right;
        }
        return;
    }
    for (; k < kEnd; ++k) {
        const double p = base + double(k) * stepd;
        const int i0 = static_cast<int>(p);
        const float frac = static_cast<float>(p - double(i0));
        const float* a = d + std::size_t(i0 - runStart) * ch;
        o[2 * k] += (a[0] + (a[ch] - a[0]) * frac) * g.left;
        o[2 * k + 1] += (a[right] + (a[ch + right] - a[right]) * frac) * g.right;
    }
}

// Adds `frames` frames of the clip from `ticks` on (linear interpolation
// between sample frames), advancing ticks by step per frame. Returns false
// when a clip that does not loop ran out. Mono clips feed both sides; the
// first two channels of wider clips feed left and right. The position is
// integer ticks, so no rounding builds up; inside a run without a wrap each
// frame's position is computed from the run's start, not summed. The clip's
// samples are read run by run as it keeps them (see AudioClip::Segment):
// the same samples give the same bytes however they are kept.
bool MixVoice(const AudioClip& clip, std::int64_t& ticks, std::int64_t step, bool loop, Gains g, float* out,
              int frames) {
    constexpr std::int64_t unit = SoftwareMixer::kTicksPerFrame;
    const int len = clip.samples();
    const int ch = clip.channels();
    const int runFrames = clip.segmentFrames();
    const int right = ch > 1 ? 1 : 0;
    const std::int64_t lenTicks = std::int64_t(len) * unit;
    int i = 0;
    while (i < frames) {
        if (ticks >= lenTicks || ticks < 0) {
            if (!loop) return false;
            ticks %= lenTicks;
            if (ticks < 0) ticks += lenTicks;
        }
        // Frames until the position leaves the clip.
        std::int64_t n = frames - i;
        if (step > 0)
            n = std::min<std::int64_t>(n, (lenTicks - ticks + step - 1) / step);
        else if (step < 0)
            n = std::min<std::int64_t>(n, ticks / -step + 1);
        const double base = double(ticks) / double(unit);
        const double stepd = double(step) / double(unit);
        float* o = out + 2 * i;
        // The last frame of the clip interpolates toward the first (looping)
        // or toward silence; every earlier one toward its successor.
        const float wrapL = loop ? clip.Sample(0, 0) : 0.0f;
        const float wrapR = loop ? clip.Sample(0, right) : 0.0f;
        // Frames whose successor lies inside the clip: no choice per frame
        // (the rest, at most the clip's last frame's worth, choose below).
        // The position is the same expression as theirs, so every frame
        // comes out the same whichever loop makes it. With step > 0 the
        // position never falls below 0 and stays below len - 1 here: the
        // clamp is left out.
        std::int64_t inner = 0;
        if (step > 0 && len > 1) {
            const std::int64_t lastTicks = std::int64_t(len - 1) * unit;
            if (ticks < lastTicks) inner = std::min<std::int64_t>(n, (lastTicks - ticks + step - 1) / step);
        }
        // Those run by run: the frames whose successor is in their own run
        // read it alone; a frame on a run's last sample reads its successor
        // from the next run. Where a run's frames end is found in ticks and
        // checked against the position itself, so the split follows it.
        std::int64_t k = 0;
        while (k < inner) {
            const int at = static_cast<int>(base + double(k) * stepd);
            const int run = at / runFrames;
            const int runStart = run * runFrames;
            const int runLast = std::min(len, runStart + runFrames) - 1;
            const float* d = clip.Segment(run);
            std::int64_t kEnd = inner;
            if (runLast < len - 1) {
                const std::int64_t lastTicks = std::int64_t(runLast) * unit;
                std::int64_t e = std::clamp<std::int64_t>((lastTicks - ticks + step - 1) / step, k, inner);
                while (e > k && static_cast<int>(base + double(e - 1) * stepd) >= runLast) --e;
                while (e < inner && static_cast<int>(base + double(e) * stepd) < runLast) ++e;
                kEnd = e;
            }
            MixInner(d, runStart, ch, right, base, stepd, k, kEnd, g, o);
            k = kEnd;
            if (k >= inner) break;
            const float* next = clip.Segment(run + 1);
            const float* a = d + std::size_t(runLast - runStart) * ch;
            for (; k < inner; ++k) {
                const double p = base + double(k) * stepd;
                const int i0 = static_cast<int>(p);
                if (i0 != runLast) break;
                const float frac = static_cast<float>(p - double(i0));
                o[2 * k] += (a[0] + (next[0] - a[0]) * frac) * g.left;
                o[2 * k + 1] += (a[right] + (next[right] - a[right]) * frac) * g.right;
            }
        }
        for (k = inner; k < n; ++k) {
            const double p = base + double(k) * stepd;
            const int i0 = std::clamp(static_cast<int>(p), 0, len - 1);
            const float frac = static_cast<float>(p - double(i0));
            const bool last = i0 + 1 >= len;
            const float aL = clip.Sample(i0, 0), aR = clip.Sample(i0, right);
            const float bL = last ? wrapL : clip.Sample(i0 + 1, 0);
            const float bR = last ? wrapR : clip.Sample(i0 + 1, right);
            o[2 * k] += (aL + (bL - aL) * frac) * g.left;
            o[2 * k + 1] += (aR + (bR - aR) * frac) * g.right;
        }
        ticks += n * step;
        i += int(n);
        if (step == 0) break;
    }
    if (ticks >= lenTicks || ticks < 0) {
        if (!loop) return false;
        ticks %= lenTicks;
        if (ticks < 0) ticks += lenTicks;
    }
    return true;
}

// Asks the memory for the clip samples a voice at `ticks` moving `step` per
// frame reads in its next `frames` frames (up to the clip's end; a wrap's
// rest is not asked for). With many sources each block reads a few
// kilobytes of every clip, too short a run for the processor's own
// prefetch to catch before it ends: asked for while the source before it
// mixes, the samples are in cache when its turn comes.
void Prefetch(const AudioClip& clip, std::int64_t ticks, std::int64_t step, int frames) {
    constexpr std::int64_t unit = SoftwareMixer::kTicksPerFrame;
    const std::int64_t len = clip.samples();
    if (len <= 0 || step == 0 || ticks < 0 || ticks >= len * unit) return;
    const std::int64_t at = ticks / unit;
    const std::int64_t span = (std::abs(step) * frames) / unit + 2;
    const std::int64_t from = step > 0 ? at : std::max<std::int64_t>(0, at - span);
    const std::int64_t to = step > 0 ? std::min(len, at + span) : at + 1;
    const std::int64_t ch = clip.channels();
    const std::int64_t runFrames = clip.segmentFrames();
    constexpr std::int64_t kLine = 64 / sizeof(float);
    for (std::int64_t f = from; f < to;) {
        const std::int64_t run = f / runFrames;
        const std::int64_t end = std::min(to, (run + 1) * runFrames);
        const float* d = clip.Segment(int(run));
        for (std::int64_t i = (f - run * runFrames) * ch; i < (end - run * runFrames) * ch; i += kLine)
            __builtin_prefetch(d + i);
        f = end;
    }
}

}  // namespace

struct SoftwareMixer::Impl {
    struct MixerBuses {
        std::weak_ptr<AudioMixer> mixer;
        AudioMixer* raw = nullptr;
        std::vector<float> buses;  // groups × kBlockSamples
        // Which groups' buses hold sound this block (a source or a child
        // group sent to it): the others are silent and are not added up.
        std::vector<char> live;
        bool used = false;
    };
    // A source's look-ups into its object's components, kept while the
    // object's component set stays the same version (a component added or
    // destroyed makes them again before the next block uses them). Whether
    // each one is enabled is asked every block.
    struct Voice {
        AudioSource* source = nullptr;
        std::uint64_t componentSet = 0;  // 0: not looked up yet
        SpatialAudioSource* spatial = nullptr;
        std::vector<AudioFilter*> filters;  // every filter of the object, in component order
    };
    std::vector<Voice> sources;
    ObjectRegistry* objects = nullptr;  // the runtime's, found per Render
    std::vector<AudioListener*> listeners;
    std::vector<SpatialAudioListener*> spatialListeners;
    std::vector<MixerBuses> mixers;
    std::vector<float> master = std::vector<float>(kBlockSamples);
    std::vector<float> voice = std::vector<float>(kBlockSamples);
    std::vector<AudioFilter*> filters;

    // v's look-ups, made again when its object's components changed.
    void LookUp(Voice& v) const {
        GameObject* go = v.source->gameObject();
        const std::uint64_t version = objects->componentSetVersion(go);
        if (v.componentSet == version) return;
        v.componentSet = version;
        v.spatial = go->GetComponent<SpatialAudioSource>();
        v.filters.clear();
        const int count = go->componentCount();
        for (int i = 0; i < count; ++i)
            if (auto* f = dynamic_cast<AudioFilter*>(go->GetComponentAt(i))) v.filters.push_back(f);
    }

    MixerBuses* BusesOf(AudioMixer* m) {
        for (auto& b : mixers)
            if (b.raw == m && !b.mixer.expired()) return &b;
        return nullptr;
    }
};

SoftwareMixer::SoftwareMixer(Runtime& runtime)
    : m_runtime(runtime), m_sink(std::make_shared<NullAudioSink>()), m_impl(std::make_unique<Impl>()) {
    m_impl->filters.reserve(16);
    m_hookId = runtime.Service<FrameLoop>().AddHook(FramePhase::Render, kRenderHookOrder,
                                                     [this] { Render(m_runtime.Service<TimeState>().unscaledDeltaTime); });
}

SoftwareMixer::~SoftwareMixer() {
    if (auto* loop = m_runtime.FindService<FrameLoop>()) loop->RemoveHook(m_hookId);
    if (m_sink) m_sink->Flush();
}

SoftwareMixer& SoftwareMixer::Instance() { return Runtime::Get().Service<SoftwareMixer>(); }

void SoftwareMixer::SetSink(std::shared_ptr<AudioSink> sink) {
    if (m_sink) m_sink->Flush();
    m_sink = sink ? std::move(sink) : std::make_shared<NullAudioSink>();
}

void SoftwareMixer::Render(double duration_s) {
    if (!(duration_s > 0) || !std::isfinite(duration_s)) return;
    // Whole frames of this duration plus what earlier frames left over.
    m_carry += duration_s * kSampleRate;
    // A hair of tolerance, so that 70 frames of 1/70 s make 48,000 frames
    // and not 47,999 and a sliver.
    const double whole = std::floor(m_carry + 1e-6);
    m_carry -= whole;
    auto frames = static_cast<std::int64_t>(whole);
    m_impl->objects = &m_runtime.Service<ObjectRegistry>();
    while (frames > 0) {
        const int n = int(std::min<std::int64_t>(frames, kBlockFrames));
        RenderBlock(n);
        frames -= n;
    }
    m_sink->Flush();
}

void SoftwareMixer::RenderBlock(int frames) {
    Impl& im = *m_impl;
    const double dt = double(frames) / kSampleRate;
    const std::size_t samples = std::size_t(frames) * kChannels;

    // Mixers' clocks and microphones move with audio time.
    for (auto& b : im.mixers) {
        b.used = false;
        if (auto m = b.mixer.lock()) m->Advance(dt);
    }
    std::erase_if(im.mixers, [](const Impl::MixerBuses& b) { return b.mixer.expired(); });
    if (auto* mics = m_runtime.FindService<MicrophoneState>()) mics->Advance(dt);

    std::fill(im.master.begin(), im.master.begin() + std::ptrdiff_t(samples), 0.0f);

    AudioListener* listener = nullptr;
    for (auto* l : im.listeners)
        if (l->isActiveAndEnabled()) {
            listener = l;
            break;
        }
    SpatialAudioListener* spatial = nullptr;
    for (auto* l : im.spatialListeners)
        if (l->isActiveAndEnabled()) {
            spatial = l;
            break;
        }
    Vector3 ears, right(1, 0, 0);
    if (listener) {
        ears = listener->transform()->position();
        right = listener->transform()->right();
    }

    auto prefetch = [&im, frames](std::size_t index) {
        if (index >= im.sources.size()) return;
        const AudioSource* s = im.sources[index].source;
        if (!s->m_playing || !s->clip || s->m_paused) return;
        const float pitch = std::clamp(s->pitch, -3.0f, 3.0f);
        Prefetch(*s->clip, s->m_ticks, std::llround(double(s->clip->frequency()) * pitch * 4096.0), frames);
    };
    prefetch(0);
    for (std::size_t index = 0; index < im.sources.size(); ++index) {
        prefetch(index + 1);
        Impl::Voice& entry = im.sources[index];
        AudioSource* s = entry.source;
        const bool main = s->m_playing && s->clip;
        if (!main && s->m_oneShots.empty()) continue;
        if (s->m_paused) continue;
        if (listenerPaused && !s->ignoreListenerPause) continue;

        // Gains (see the laws above).
        im.LookUp(entry);
        auto* spatialObj = entry.spatial;
        if (spatialObj && !spatialObj->isActiveAndEnabled()) spatialObj = nullptr;
        bool heard = listener != nullptr && !(spatialObj && !spatial);
        Gains g;
        if (heard) {
            const float blend = std::clamp(s->spatialBlend, 0.0f, 1.0f);
            float dist = 1.0f;
            Gains pan = Balance(s->panStereo);
            if (blend > 0) {
                const Vector3 to = s->transform()->position() - ears;
                const float d = to.magnitude();
                float dg = DistanceGain(*s, d);
                if (spatialObj && spatialObj->maxAttenuation > 0)
                    dg = std::max(dg, std::pow(10.0f, -spatialObj->maxAttenuation / 20.0f));
                dist = 1.0f + (dg - 1.0f) * blend;
                const float p3 = d > 1e-6f ? Vector3::Dot(to, right) / d : 0.0f;
                const Gains p = ConstantPower(p3);
                pan.left += (p.left - pan.left) * blend;
                pan.right += (p.right - pan.right) * blend;
            }
            float level = std::clamp(s->volume, 0.0f, 1.0f) * dist * (s->mute ? 0.0f : 1.0f);
            if (!s->ignoreListenerVolume) level *= listenerVolume;
            g = {level * pan.left, level * pan.right};
        }

        // Its filters, and the bus it goes to.
        im.filters.clear();
        float* target = im.master.data();
        if (heard) {
            if (!s->bypassEffects)
                for (AudioFilter* f : entry.filters)
                    if (f->isActiveAndEnabled()) im.filters.push_back(f);
            AudioMixerGroup* group = s->outputAudioMixerGroup.get();
            if (spatialObj && spatial && spatial->outputAudioMixerGroup) group = spatial->outputAudioMixerGroup.get();
            if (group && group->audioMixer()) {
                Impl::MixerBuses* b = im.BusesOf(group->audioMixer());
                if (!b) {
                    AddMixer(group->audioMixer()->shared_from_this());
                    b = im.BusesOf(group->audioMixer());
                }
                if (!b->used) {
                    std::fill(b->buses.begin(), b->buses.end(), 0.0f);
                    b->live.assign(b->buses.size() / kBlockSamples, 0);
                    b->used = true;
                }
                const auto& groups = group->audioMixer()->groups();
                std::size_t index = 0;
                while (index < groups.size() && groups[index].get() != group) ++index;
                if (index < b->live.size()) b->live[index] = 1;
                target = b->buses.data() + index * kBlockSamples;
            }
        }
        // A heard clip alone with nothing to filter it is resampled straight
        // into its bus, in one pass: its voice buffer would hold exactly its
        // products (0 + x is x), and adding those to the bus is the same sum.
        // One-shots and filters need the source's own sum first.
        const bool direct = heard && main && s->m_oneShots.empty() && im.filters.empty();
        float* voice = direct ? target : im.voice.data();
        if (!direct) std::fill(im.voice.begin(), im.voice.begin() + std::ptrdiff_t(samples), 0.0f);
        const float pitch = std::clamp(s->pitch, -3.0f, 3.0f);
        if (main) {
            int skip = 0;
            if (s->m_delayLeft_s > 0) {
                skip = int(std::min<double>(frames, std::ceil(s->m_delayLeft_s * kSampleRate - 1e-9)));
                s->m_delayLeft_s = std::max(0.0, s->m_delayLeft_s - dt);
            }
            if (skip < frames) {
                const auto step = std::llround(double(s->clip->frequency()) * pitch * 4096.0);
                if (!MixVoice(*s->clip, s->m_ticks, step, s->loop, g, voice + 2 * skip, frames - skip)) {
                    s->m_playing = false;
                    s->m_ticks = 0;
                }
            }
        }
        if (direct) continue;
        for (auto& o : s->m_oneShots) {
            if (!o.clip) continue;
            const auto step = std::llround(double(o.clip->frequency()) * pitch * 4096.0);
            const Gains og{g.left * o.volumeScale, g.right * o.volumeScale};
            if (!MixVoice(*o.clip, o.ticks, step, false, og, im.voice.data(), frames)) o.clip.reset();
        }
        std::erase_if(s->m_oneShots, [](const AudioSource::OneShot& o) { return !o.clip; });

        if (!heard) continue;
        for (AudioFilter* f : im.filters) f->Process(im.voice.data(), frames, kSampleRate);
        const float* v = im.voice.data();
        for (std::size_t i = 0; i < samples; ++i) target[i] += v[i];
    }

    // Group buses, children (later in the list) before parents.
    for (auto& b : im.mixers) {
        if (!b.used) continue;
        auto m = b.mixer.lock();
        if (!m) continue;
        const auto& groups = m->groups();
        for (std::size_t gi = groups.size(); gi-- > 0;) {
            const AudioMixerGroup* grp = groups[gi].get();
            const float gain = grp->gain();
            // A silent bus adds +0 everywhere (gains are not negative), which
            // leaves every sum as it is; a gain that is not finite still goes
            // through, as it would turn even silence into NaN.
            const bool live = gi < b.live.size() && b.live[gi];
            if (!live && std::isfinite(gain)) continue;
            float* bus = b.buses.data() + gi * kBlockSamples;
            float* to = im.master.data();
            if (auto* parent = grp->parent()) {
                std::size_t pi = 0;
                while (pi < groups.size() && groups[pi].get() != parent) ++pi;
                to = b.buses.data() + pi * kBlockSamples;
                if (pi < b.live.size()) b.live[pi] = 1;
            }
            for (std::size_t i = 0; i < samples; ++i) to[i] += bus[i] * gain;
        }
    }

    m_framesRendered += frames;
    m_sink->Write(std::span<const float>(im.master.data(), samples));
}

void SoftwareMixer::AddSource(AudioSource* source) { m_impl->sources.push_back({.source = source}); }
void SoftwareMixer::RemoveSource(AudioSource* source) {
    std::erase_if(m_impl->sources, [source](const Impl::Voice& v) { return v.source == source; });
}
void SoftwareMixer::AddListener(AudioListener* listener) { m_impl->listeners.push_back(listener); }
void SoftwareMixer::RemoveListener(AudioListener* listener) { std::erase(m_impl->listeners, listener); }
void SoftwareMixer::AddSpatialListener(SpatialAudioListener* listener) {
    m_impl->spatialListeners.push_back(listener);
}
void SoftwareMixer::RemoveSpatialListener(SpatialAudioListener* listener) {
    std::erase(m_impl->spatialListeners, listener);
}

void SoftwareMixer::AddMixer(const std::shared_ptr<AudioMixer>& mixer) {
    if (!mixer || m_impl->BusesOf(mixer.get())) return;
    Impl::MixerBuses b;
    b.mixer = mixer;
    b.raw = mixer.get();
    b.buses.assign(mixer->groups().size() * kBlockSamples, 0.0f);
    m_impl->mixers.push_back(std::move(b));
}

}  // namespace Engine
