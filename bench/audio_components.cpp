// Frame cost of the scene sound components: 1,000 playing clip components
// and 100 endlessly looping sequence containers (two members each) under a
// ready scene mixer, beside the same sources playing without components
// (the software mixer's share) and 1,000 empty behaviours (the engine's
// floor, as in engine_frame.cpp). The components' own cost per frame is
// the clip run minus the plain-source run.
//
// The sound toolkit's share: 100 linear sequences (two sets each) on buses
// with a live level jitter, against 100 plain playing sources; both beside
// the same empty-behaviour floor.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/AudioBus.h"
#include "audio/AudioSystem.h"
#include "audio/LinearAudioSequence.h"
#include "audio/VolumeJitterConfig.h"
#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikAudioSequenceContainer.h"
#include "audio/ZorvikMixer.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/MultiSceneLite.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

namespace {

// Times one FrameLoop::Tick of 1/60 s per iteration over scenes full of sounds. Scene and
// ToolkitScene each build their scene in one of two ways, chosen by a bool: with the sound
// components, or with bare sources that the benchmark starts itself. Both run five untimed ticks,
// start the bare sources, count what plays and report an error if too little does, so a silent
// scene cannot pass as a fast one. Each run has a Runtime and a scope of its own.
constexpr int kClips = 1000;
constexpr int kContainers = 100;
// With two members in each of 100 containers, Scene holds 1,000 + 200 = 1,200 sources, of which
// 1,100 are expected to play.
constexpr int kMembers = 2;
constexpr int kSequences = 100;
constexpr int kSets = 2;

class EmptyUpdate : public Engine::Behaviour {
public:
    // ClobberMemory is a barrier for the compiler only, so what is measured is the engine's cost
    // of calling Update.
    void Update() override { benchmark::ClobberMemory(); }
};

// 48,000 samples at 48 kHz make one second of mono sound, a sine of about 382 Hz (0.05 * 48000 / 2
// pi). A scene makes it once and shares it among its sources.
std::shared_ptr<Engine::AudioClip> Tone() {
    std::vector<float> s(48000);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.001f * std::sin(0.05f * static_cast<float>(i));
    return Engine::AudioClip::FromSamples("Tone", std::move(s), 1, 48000);
}

Engine::AudioSource* Source(Engine::GameObject* go, const std::shared_ptr<Engine::AudioClip>& tone) {
    auto* src = go->AddComponent<Engine::AudioSource>();
    // The source stays silent until a component or Play starts it. It loops because the tone lasts
    // one second, or 60 ticks, and would otherwise run out during the timing.
    src->playOnAwake = false;
    src->loop = true;
    src->clip = tone;
    return src;
}

void BM_EmptyBehaviours(benchmark::State& state) {
    Engine::Runtime rt({.name = "bench"});
    Engine::RuntimeScope scope(rt);
    for (int i = 0; i < kClips; ++i) Engine::GameObject::Create("obj")->AddComponent<EmptyUpdate>();
    auto& loop = rt.Service<Engine::FrameLoop>();
    // An untimed first frame keeps the work done once for new objects out of the figures.
    loop.Tick(1.0 / 60);
    for (auto _ : state) loop.Tick(1.0 / 60);
}

// withComponents false: the same sources, playing on their own.
void Scene(benchmark::State& state, bool withComponents) {
    Engine::Runtime rt({.name = "bench"});
    Engine::RuntimeScope scope(rt);
    const auto tone = Tone();
    Engine::GameObject::Create("AudioSystem")->AddComponent<Zorvik::AudioSystem>();
    auto* library = Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
    auto* root = Engine::GameObject::Create("Root")->AddComponent<Zorvik::Experience>();
    root->experienceID = "Customisation";
    library->currentExperience = root;
    Engine::GameObject::Create("MultiSceneLite")->AddComponent<Zorvik::MultiSceneLite>();
    // The sources all go below this object, since the count before the timing searches only there.
    auto* audio = Engine::GameObject::Create("Audio");
    auto* mixer = audio->AddComponent<Zorvik::ZorvikMixer>();
    mixer->spatializerPositioned = true;  // the scene's audio is ready
    std::vector<Engine::AudioSource*> plain;
    for (int i = 0; i < kClips; ++i) {
        auto* go = Engine::GameObject::Create("Clip", audio->transform());
        Engine::AudioSource* src = Source(go, tone);
        if (!withComponents) {
            // Only sources in this list are started by hand; with components it stays empty and
            // the components must start the sounds.
            plain.push_back(src);
            continue;
        }
        auto* clip = go->AddComponent<Zorvik::ZorvikAudioClip>();
        clip->m_audioSourceToUse = src;
        clip->m_audioClipToPlay = tone;
        clip->m_playSequenceOnAwake = true;
        clip->m_infiniteLoop = true;
    }
    for (int c = 0; c < kContainers; ++c) {
        auto* go = Engine::GameObject::Create("Music", audio->transform());
        // Stays null without components; the member loop then leaves each pass before seq is used.
        Zorvik::ZorvikAudioSequenceContainer* seq = nullptr;
        if (withComponents) {
            seq = go->AddComponent<Zorvik::ZorvikAudioSequenceContainer>();
            seq->m_playSequenceOnAwake = true;
            seq->m_loopSequence = true;
            seq->m_infiniteLoop = true;
        }
        for (int m = 0; m < kMembers; ++m) {
            auto* member = Engine::GameObject::Create("Member", go->transform());
            // Made in both modes, so that the idle second member of a container weighs on both
            // runs alike.
            Engine::AudioSource* src = Source(member, tone);
            // One member of each container sounds at a time.
            if (!withComponents) {
                if (m == 0) plain.push_back(src);
                continue;
            }
            auto* clip = member->AddComponent<Zorvik::ZorvikAudioClip>();
            clip->m_audioSourceToUse = src;
            clip->m_audioClipToPlay = tone;
            // The member is left to its container: it is marked Sequence and, unlike the clips
            // above, not told here to play on awake.
            clip->m_containerType = Zorvik::ZorvikAudioClip::ContainerType::Sequence;
            seq->m_audioClips.emplace_back(clip);
        }
    }
    auto& loop = rt.Service<Engine::FrameLoop>();
    for (int i = 0; i < 5; ++i) loop.Tick(1.0 / 60);  // start, wait for the scene, play
    for (Engine::AudioSource* src : plain) src->Play();
    int playing = 0;
    for (Engine::AudioSource* src : audio->GetComponentsInChildren<Engine::AudioSource>(false))
        if (src->isPlaying()) ++playing;
    // The least allowed is 1,000 + 100 = 1,100; more is accepted. After SkipWithError the timed
    // loop below runs no iteration, so a broken scene gives an error and no figure.
    if (playing < kClips + kContainers) state.SkipWithError("not every sound plays");
    for (auto _ : state) loop.Tick(1.0 / 60);
    state.counters["playing"] = playing;
}

void BM_PlainSources(benchmark::State& state) { Scene(state, false); }
void BM_ClipComponentsAndContainers(benchmark::State& state) { Scene(state, true); }

// withToolkit false: one plain playing source per sequence.
void ToolkitScene(benchmark::State& state, bool withToolkit) {
    Engine::Runtime rt({.name = "bench"});
    Engine::RuntimeScope scope(rt);
    const auto tone = Tone();
    Engine::GameObject::Create("AudioSystem")->AddComponent<Zorvik::AudioSystem>();
    auto* library = Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
    auto* root = Engine::GameObject::Create("Root")->AddComponent<Zorvik::Experience>();
    root->experienceID = "Customisation";
    library->currentExperience = root;
    Engine::GameObject::Create("MultiSceneLite")->AddComponent<Zorvik::MultiSceneLite>()->LoadHasFinished = true;
    auto* audio = Engine::GameObject::Create("Audio");
    auto* mixer = audio->AddComponent<Zorvik::ZorvikMixer>();
    mixer->spatializerPositioned = true;
    mixer->sceneFadeInTime = 0.1f;
    std::vector<Engine::AudioSource*> plain;
    using namespace Zorvik::ZorvikAudioTools;
    for (int q = 0; q < kSequences; ++q) {
        auto* go = Engine::GameObject::Create("Sequence", audio->transform());
        if (!withToolkit) {
            // One source stands here against a sequence of two sets, so the plain run has 100
            // sources and the toolkit run 200. Unlike in Scene, the second source is therefore
            // part of the difference between the runs.
            plain.push_back(Source(go, tone));
            continue;
        }
        auto* seq = go->AddComponent<LinearAudioSequence>();
        seq->ClipDuration = 0.5f;
        seq->TransitionTime = 0.1f;
        for (int i = 0; i < kSets; ++i)
            seq->AudioSources.emplace_back(Source(Engine::GameObject::Create("Set", go->transform()), tone));
        auto jitter = std::make_shared<VolumeJitterConfig>();
        jitter->JitterMax = 0.1f;
        jitter->JitterCurve = Engine::AnimationCurve::Linear(0, 0.5f, 1, 1);
        // The list names the modulator and the map holds its settings under the same key, so the
        // two must be changed together.
        seq->LiveModulators = {ModulatorType::Volume};
        seq->LiveModulatorConfigs.Set(ModulatorType::Volume, jitter);
        auto* bus = go->AddComponent<AudioBus>();
        bus->BusConfiguration = BusConfig::Create();
        bus->BusConfiguration->BusVolume = 0.8f;
        bus->BussedSequence = seq;
    }
    auto& loop = rt.Service<Engine::FrameLoop>();
    for (int i = 0; i < 5; ++i) loop.Tick(1.0 / 60);
    for (Engine::AudioSource* src : plain) src->Play();
    int playing = 0;
    for (Engine::AudioSource* src : audio->GetComponentsInChildren<Engine::AudioSource>(false))
        if (src->isPlaying()) ++playing;
    // One sounding source per sequence makes the minimum of 100. The count is taken once, before
    // the timing, so the reported counter tells how the run began and is no average.
    if (playing < kSequences) state.SkipWithError("not every sequence plays");
    for (auto _ : state) loop.Tick(1.0 / 60);
    state.counters["playing"] = playing;
}

void BM_PlainSequenceSources(benchmark::State& state) { ToolkitScene(state, false); }
void BM_ToolkitSequencesOnBuses(benchmark::State& state) { ToolkitScene(state, true); }

// Benchmarks run in the order they are registered, so the empty behaviours come out first, as the
// floor for the two pairs after them.
BENCHMARK(BM_EmptyBehaviours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSources)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClipComponentsAndContainers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSequenceSources)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToolkitSequencesOnBuses)->Unit(benchmark::kMicrosecond);

}  // namespace
