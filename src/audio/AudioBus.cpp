/*
 * Ties a bus to its sequence at start, then watches the solo switch and runs the filters every
 * frame. Awake looks up the scene loader that Start needs, Start hands over the configuration and
 * attaches the filters, and a coroutine holds back play-on-awake until the audio is ready. Solo
 * works across buses by writing SoftMuted into the configuration of every bus found in the scene.
 */
#include "audio/AudioBus.h"

#include "audio/AbstractAudioSequence.h"
#include "audio/AudioSystem.h"
#include "audio/ZorvikMixer.h"
#include "facts/SoundSources.h"
#include "foundation/DelayStartExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"

using Zorvik::ZorvikAudioTools::AudioBus;

ZORVIK_REGISTER_COMPONENT(AudioBus, "ZorvikAudioTools.AudioBus", Engine::Field("FilterTypes", &AudioBus::FilterTypes),
                          Engine::Field("BussedSequence", &AudioBus::BussedSequence));

namespace Zorvik::ZorvikAudioTools {

namespace {
// The exists() test must come first, since instance() is dereferenced right after it.
bool MixerReady() {
    if (!ZorvikMixer::exists()) return false;
    ZorvikMixer* m = ZorvikMixer::instance();
    return m->AudioSystemInitialised() && m->spatializerPositioned;
}
}  // namespace

void AudioBus::Awake() {
    DelayStartExt::DelayStartForSceneLoad(this);
    multiSceneLite = SoundSources::SubSceneLoader();
}

void AudioBus::CopyFiltersToBusConfig() {
    if (!BusConfiguration) return;
    if (!FilterTypes.empty() && FilterTypes.size() != BusConfiguration->FilterTypes.size()) {
        BusConfiguration->FilterTypes = FilterTypes;
        FilterTypes.clear();
    }
}

void AudioBus::Start() {
    AbstractBussable* sequence = BussedSequence.get();
    if (!sequence || !multiSceneLite) return;
    CopyFiltersToBusConfig();
    // The sequence must hold the configuration before it is told of the change.
    sequence->BusConfiguration = BusConfiguration;
    sequence->OnBusConfigurationChanged();
    // Every filter goes on every set: 2 filters and 3 sets make 6 Attach calls.
    for (const auto& set : sequence->GetAudioSets())
        for (const auto& filter : AudioFilters)
            if (filter && set) filter->Attach(set);
    StartCoroutine(WaitForSpatializer());
    if (BusConfiguration) BusConfiguration->initialBusVolume = BusConfiguration->BusVolume;
}

Engine::Coroutine AudioBus::WaitForSpatializer() {
    // The cast gives null for a bussable that is not an audio sequence, and the coroutine then
    // ends without playing.
    Engine::Ref<AbstractAudioSequence> sequence(dynamic_cast<AbstractAudioSequence*>(BussedSequence.get()));
    if (!sequence || !sequence->PlayOnAwake) co_return;
    auto ready = Engine::WaitUntil([this] {
        return AudioSystem::exists() && SoundSources::LoadHasFinished(multiSceneLite.get()) && ZorvikMixer::exists() &&
               ZorvikMixer::instance()->spatializerPositioned;
    });
    co_await ready;
    // The wait can span many frames and the sequence may be destroyed meanwhile, so the reference
    // is tested again.
    if (!sequence) co_return;
    bool val = false;
    sequence->CheckForIndividualBehaviours(val);
    sequence->Play(false, val);
}

void AudioBus::Update() {
    if (!MixerReady()) return;
    if (BusConfiguration) {
        // muteChanged records that solo has been applied, so a Solo held on for 100 frames scans
        // the scene once, not 100 times.
        if (BusConfiguration->Solo && !muteChanged) {
            ApplySoloState();
            muteChanged = true;
        } else if (!BusConfiguration->Solo && muteChanged) {
            ApplySoloState();
            muteChanged = false;
        }
    }
    for (const auto& filter : AudioFilters)
        if (filter) filter->Update();
}

void AudioBus::ApplySoloState() {
    const bool solo = BusConfiguration && BusConfiguration->Solo;
    for (AudioBus* bus : Engine::Object::FindObjectsOfType<AudioBus>()) {
        if (!bus->BusConfiguration) continue;
        // With A soloed and B and C not, A gets false and B and C get true, so a soloed bus is
        // never soft-muted.
        bus->BusConfiguration->SoftMuted = bus->BusConfiguration->Solo ? false : solo;
    }
}

}  // namespace Zorvik::ZorvikAudioTools
