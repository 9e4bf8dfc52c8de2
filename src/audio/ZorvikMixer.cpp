/*
 * Applies the sound settings of one scene to its clips, sequences, loose sources and remote
 * voices, and drives the fades that open and close the scene. The scene-wide operations walk four
 * cached lists that AssignListsOfAudioObjects fills from the children of this object, so a sound
 * added later is missed until the next collection. Wake and Start hook the object up to events; a
 * loaded profile then re-applies the stored volumes and starts the coroutine that places the
 * listener. That coroutine sets spatializerPositioned, which the closing fade waits for.
 * Alongside, a loop started in Start checks once a frame whether the session has become a group or
 * gone back to solo.
 */
#include "audio/ZorvikMixer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "audio/AbstractAudioSequence.h"
#include "audio/AudioSystem.h"
#include "avatar/live/BreathingAvatar.h"
#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikAudioSequenceContainer.h"
#include "facts/ExperienceView.h"
#include "facts/MenuSources.h"
#include "facts/SoundSources.h"
#include "foundation/EventHandlers.h"
#include "foundation/ObjectSync.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioReverbFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "storage/DBPrefs.h"
#include "storage/SQLite.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/fade/ScreenFade.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikMixer, "Zorvik.ZorvikMixer",
    Engine::Field("debugTestSession", &Zorvik::ZorvikMixer::debugTestSession),
    Engine::Field("mixerEditorModeActive", &Zorvik::ZorvikMixer::mixerEditorModeActive),
    Engine::Field("mixer", &Zorvik::ZorvikMixer::mixer),
    Engine::Field("assetRef", &Zorvik::ZorvikMixer::assetRef),
    Engine::Field("busAssetRef", &Zorvik::ZorvikMixer::busAssetRef),
    Engine::Field("sceneFadeInTime", &Zorvik::ZorvikMixer::sceneFadeInTime),
    Engine::Field("sceneFadeOutTime", &Zorvik::ZorvikMixer::sceneFadeOutTime),
    Engine::Field("m_clipsToIgnoreInAr", &Zorvik::ZorvikMixer::m_clipsToIgnoreInAr),
    Engine::Field("m_sequencesToIgnoreInAr", &Zorvik::ZorvikMixer::m_sequencesToIgnoreInAr),
    Engine::Field("m_abstractsToIgnoreInAr", &Zorvik::ZorvikMixer::m_abstractsToIgnoreInAr),
    Engine::Field("m_dipValueMultiplier", &Zorvik::ZorvikMixer::m_dipValueMultiplier),
    Engine::Field("m_dipFadeTime", &Zorvik::ZorvikMixer::m_dipFadeTime),
    Engine::Field("m_headSlooshfadeRate", &Zorvik::ZorvikMixer::m_headSlooshfadeRate),
    Engine::Field("m_UIFadeTime", &Zorvik::ZorvikMixer::m_UIFadeTime),
    Engine::Field("voipGroup", &Zorvik::ZorvikMixer::voipGroup),
    Engine::Field("m_clipsToIgnoreList", &Zorvik::ZorvikMixer::m_clipsToIgnoreList),
    Engine::Field("assetRef", &Zorvik::ZorvikMixer::assetRef),
    Engine::Field("busAssetRef", &Zorvik::ZorvikMixer::busAssetRef));

namespace Zorvik {

namespace {

// A null source counts as silent, so callers can pass the pointer of an empty handle.
bool Playing(const Engine::AudioSource* src) { return src && src->isPlaying(); }

// A live entry of the receiver list gets fn; destroyed ones are dropped and
// the walk goes on with the entry that moved into their place.
template <class Fn>
void WalkReceivers(std::vector<Engine::Ref<NetVoiceReceive>>& list, Fn fn) {
    for (std::size_t i = 0; i < list.size();) {
        if (!list[i]) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // fn must leave the list alone: if it removed its own entry, the next one would move to
        // index i and be skipped by the increment.
        fn(*list[i]);
        ++i;
    }
}

template <class T>
bool Contains(const std::vector<Engine::Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const Engine::Ref<T>& r) { return r.get() == item; });
}

}  // namespace

// --- Volumes ---

float ZorvikMixer::SliderMicValToVol(float sliderval) {
    // An exponential curve that starts at zero: slider 0 gives 10^0 - 1 = 0, 50 gives about 2.32,
    // 96 gives 9 and 100 about 10.01. The result is a gain, not a 0..100 value, and must not be
    // stored as the slider position.
    return static_cast<float>(std::pow(10.0, static_cast<double>(sliderval) / 96.0) - 1.0);
}

float ZorvikMixer::GetCommsVolume() const { return DBPrefs::GetFloat(commsVolumeKey, defaultCommsVolume); }

void ZorvikMixer::SetCommsVolume(float sliderVal, bool storepref) {
    // Nothing calls it without storing; then it does nothing.
    if (!storepref) return;
    SetVoipVolume(sliderVal);
    DBPrefs::SetFloat(commsVolumeKey, sliderVal);
}

void ZorvikMixer::SetVoipVolume(float volume) {
    WalkReceivers(netVoiceReceives, [volume](NetVoiceReceive& r) { SoundSources::FadeVoice(r, volume / 100.0f); });
    ObjectSync::Publish(CommsVolChanged(volume));
}

float ZorvikMixer::GetSfxVolume() const { return DBPrefs::GetFloat(sfxVolumeKey, defaultSfxVolume); }

// Differs from SetSFXVolume below only in letter case: this one can also store the value, the
// static one just applies and announces it.
void ZorvikMixer::SetSfxVolume(float sliderVal, bool storePref) {
    SetSFXVolume(sliderVal);
    if (storePref) DBPrefs::SetFloat(sfxVolumeKey, sliderVal);
}

void ZorvikMixer::SetSFXVolume(float SFXVol) {
    if (exists()) {
        ZorvikMixer* self = instance();
        // Set before the loops, because the clips and sequences apply this multiplier themselves
        // when told to adjust. A slider value of 80 becomes 0.8.
        self->m_finalSFXVolumeMultiplier = Engine::Mathf::RoundToEven(SFXVol / 100.0f, AUDIO_VOLUME_PRECISION);
        // Testing m_clips alone is enough for the toolkit loop below as well, since the lists are
        // assigned together.
        if (!self->m_clips) self->AssignListsOfAudioObjects();
        for (const Engine::Ref<ZorvikAudioClip>& clip : *self->m_clips) {
            if (!clip) continue;
            bool ignored = false;
            // The search goes on after a match, so a clip entered twice in the ignore list is
            // logged twice but still skipped once.
            for (const Engine::Ref<ZorvikAudioClip>& skip : self->m_clipsToIgnoreList) {
                if (skip.get() != clip.get()) continue;
                ignored = true;
                Engine::Debug::Log("<color=green>Skipping AdjustStillPlayingAudioVolume for clip: " +
                                   clip->gameObject()->name() + "</color>");
            }
            if (!ignored) clip->AdjustStillPlayingAudioVolume();
        }
        for (const Engine::Ref<AbstractAudioSequence>& seq : *self->m_toolkitSequences)
            if (seq) seq->AdjustStillPlayingAudioVolume();
    }
    // Announced even when no mixer exists; in that case no multiplier changes and only hub
    // listeners learn the value.
    ObjectSync::Publish(SFXVolChanged(SFXVol));
}

float ZorvikMixer::GetMicVolume() const { return DBPrefs::GetFloat(micVolumeKey, defaultMicVolume); }

// The gain is published but the slider position is stored: 50 goes out as about 2.32 and is saved
// as 50. Saving the gain instead would convert it a second time when the profile handler reads it
// back.
void ZorvikMixer::SetMicVolume(float sliderVal, bool storePref) {
    SetMicVolume(SliderMicValToVol(sliderVal));
    if (storePref) DBPrefs::SetFloat(micVolumeKey, sliderVal);
}

void ZorvikMixer::SetMicVolume(float MicVol) { ObjectSync::Publish(MicVolChanged(MicVol)); }

float ZorvikMixer::GetVideoVolume() const { return DBPrefs::GetFloat(videoVolumeKey, defaultVideoVolume); }

void ZorvikMixer::SetVideoVolume(float sliderVal, bool storePref) {
    SetVideoVolume(sliderVal);
    if (storePref) DBPrefs::SetFloat(videoVolumeKey, sliderVal);
}

void ZorvikMixer::SetVideoVolume(float videoVol) { ObjectSync::Publish(VideoVolChanged(videoVol)); }

// --- Multipliers and receivers ---

void ZorvikMixer::SetArSFXVolumeMultiplier(float x) {
    // An unchanged value ends here, which spares the walk over every clip and sequence.
    if (x == m_arSFXVolumeMultiplier) return;
    m_arSFXVolumeMultiplier = x;
    UpdateSFXVolume();
}

// Has no early return for an equal value, so a repeated call still updates receivers that were
// registered since the last one.
void ZorvikMixer::SetArVOIPVolumeMultiplier(float x) {
    m_arVOIPVolumeMultiplier = x;
    WalkReceivers(netVoiceReceives, [](NetVoiceReceive& r) { SoundSources::UpdateVoiceVolume(r); });
}

void ZorvikMixer::UpdateSFXVolume() {
    // Both lists are dereferenced below, so either one missing triggers a collection; this lets
    // the method run before Start.
    if (!m_clips || !m_toolkitSequences) AssignListsOfAudioObjects();
    // Honours the same ignore list as SetSFXVolume, but without logging the skipped clips.
    for (const Engine::Ref<ZorvikAudioClip>& clip : *m_clips)
        if (clip && !Contains(m_clipsToIgnoreList, clip.get())) clip->UpdateStillPlayingAudioVolume();
    for (const Engine::Ref<AbstractAudioSequence>& seq : *m_toolkitSequences)
        if (seq) seq->UpdateStillPlayingAudioVolume();
}

bool ZorvikMixer::CheckIfNetVoiceIsInList(NetVoiceReceive* val) const { return Contains(netVoiceReceives, val); }

// Duplicates are not filtered: a receiver added twice is held twice, and RemoveNetVoiceRecieve
// takes out only the first match. CheckIfNetVoiceIsInList can be asked beforehand.
void ZorvikMixer::AddNetVoiceRecieve(NetVoiceReceive* val) { netVoiceReceives.push_back(SoundSources::VoiceHandle(val)); }

void ZorvikMixer::RemoveNetVoiceRecieve(NetVoiceReceive* netVoiceRecieve) {
    const auto it = std::find_if(netVoiceReceives.begin(), netVoiceReceives.end(),
                                 [netVoiceRecieve](const Engine::Ref<NetVoiceReceive>& r) {
                                     // Compares the stored address instead of get(), so the match
                                     // does not depend on whether the object still counts as
                                     // alive. With no match the list stays as it is.
                                     return r.rawPointer() == netVoiceRecieve;
                                 });
    if (it != netVoiceReceives.end()) netVoiceReceives.erase(it);
}

// --- Scene state ---

bool ZorvikMixer::AudioSystemInitialised() const {
    if (!AudioSystem::exists()) return false;
    if (m_noSubSceneLoader) return true;
    return SoundSources::LoadHasFinished(multiSceneLite.get());
}

// Builds fresh lists and swaps them in at the end, so the members are replaced as a set and
// whoever holds an old list keeps it intact.
void ZorvikMixer::AssignListsOfAudioObjects() {
    Engine::Ref<Engine::GameObject> root(gameObject());
    auto sequences = std::make_shared<std::vector<Engine::Ref<ZorvikAudioSequenceContainer>>>();
    auto clips = std::make_shared<std::vector<Engine::Ref<ZorvikAudioClip>>>();
    auto toolkit = std::make_shared<std::vector<Engine::Ref<AbstractAudioSequence>>>();
    auto remaining = std::make_shared<std::vector<Engine::Ref<Engine::AudioSource>>>();
    for (ZorvikAudioSequenceContainer* c : root->GetComponentsInChildren<ZorvikAudioSequenceContainer>(false))
        sequences->emplace_back(c);
    for (ZorvikAudioClip* c : root->GetComponentsInChildren<ZorvikAudioClip>(false)) clips->emplace_back(c);
    for (AbstractAudioSequence* s : root->GetComponentsInChildren<AbstractAudioSequence>(false))
        toolkit->emplace_back(s);
    for (Engine::AudioSource* src : root->GetComponentsInChildren<Engine::AudioSource>(false)) {
        // Needs the finished clip list, so the sources are collected last. A source that a clip
        // drives is left out here; otherwise FadeOutSceneMaster would fade it twice, through its
        // clip and through FadeOut.
        const bool driven = std::any_of(clips->begin(), clips->end(), [src](const Engine::Ref<ZorvikAudioClip>& c) {
            return c && c->m_audioSourceToUse.get() == src;
        });
        if (!driven) remaining->emplace_back(src);
    }
    m_sequences = std::move(sequences);
    m_clips = std::move(clips);
    m_toolkitSequences = std::move(toolkit);
    m_remainingPlayingSources = std::move(remaining);
}

// Writes the flag for both outcomes, so running it again after the target reality is no longer
// Augmented clears what an earlier run set.
void ZorvikMixer::CheckRealityTracksToPlay() {
    const bool a = ZorvikDynamicReality::TargetReality() == ZorvikDynamicReality::Reality::Augmented;
    for (const auto& c : m_clipsToIgnoreInAr)
        if (c) c->doNotPlayInAR = a;
    for (const auto& s : m_sequencesToIgnoreInAr)
        if (s) s->doNotPlayInAR = a;
    for (const auto& s : m_abstractsToIgnoreInAr)
        if (s) s->doNotPlayInAR = a;
}

Engine::Vector3 ZorvikMixer::ListenerPlace() const {
    if (Engine::Transform* centre = SoundSources::SceneCentre(scene_def.get())) return centre->position();
    Engine::Transform* root = transform()->root();
    Engine::Debug::LogWarning("ZorvikMixer: the scene has no \"SceneData\" centre; the listener is placed at " +
                              QualifiedName(Engine::Ref<Engine::GameObject>(root->gameObject())));
    return root->position();
}

Engine::Coroutine ZorvikMixer::SetAudioListenerPositionInitially() {
    // Lowered first, so that a closing fade requested while the listener is being placed waits
    // until the flag is raised again.
    spatializerPositioned = false;
    Engine::WaitUntil ready([this] { return AudioSystemInitialised(); });
    co_await ready;
    // Passing false keeps the volume each clip has now as its fade-in target, instead of putting
    // back its starting volume.
    ActivateSingularFadesOnSceneInitialEntry(false);
    co_await Engine::NextFrame();
    // If the audio system has gone in the meantime, placing is skipped but the flag below is still
    // raised, so waiting coroutines are not held up by it.
    if (AudioSystem::exists()) AudioSystem::instance()->UpdateSpatializerPosition(ListenerPlace());
    co_await Engine::NextFrame();
    spatializerPositioned = true;
    ReverbCaveHostCheck();
}

Engine::Coroutine ZorvikMixer::TestForMultiplePlayersToAdjustVolume() {
    // Each change of session reads and writes the stored SFX volume, so the loop ends once the
    // database is shutting down.
    while (!SQLite::ShuttingDown()) {
        bool inGroup = debugTestSession;
        if (!inGroup && NetObjects::exists()) {
            const NetSession* active = NetObjects::ActiveSession();
            // No active session, or one with a single member, counts as solo; debugTestSession
            // forces the group state without asking the network.
            inGroup = active && active->GetMemberCount() > 1;
        }
        if (AudioSystem::exists()) {
            AudioSystem* audio = AudioSystem::instance();
            // inGroupSession makes both branches act only on a change. With a stored volume of 80,
            // a second member joining caches 80 and re-applies it. If the user then picks 40 and
            // the group ends, 80 is applied and stored again. Flag and cached value are kept in
            // the audio system, not in this object.
            if (inGroup && !audio->inGroupSession) {
                audio->cachedSoloSessionVol = GetSfxVolume();
                SetSfxVolume(audio->cachedSoloSessionVol, true);
                audio->inGroupSession = true;
            } else if (!inGroup && audio->inGroupSession) {
                audio->inGroupSession = false;
                SetSfxVolume(audio->cachedSoloSessionVol, true);
            }
            // Repeated every frame of a group session, so voices that register late, or whose
            // player appears late, still get their filter.
            if (inGroup && !netVoiceReceives.empty()) ReverbCaveClientCheck();
        }
        co_await Engine::NextFrame();
    }
}

void ZorvikMixer::OnProfileLoaded(const std::shared_ptr<Profile::Loaded>& profile) {
    if (!profile) return;
    // Must pass true: with false, SetCommsVolume returns before it applies anything. The
    // microphone line can pass false because its setter applies the value either way.
    SetCommsVolume(GetCommsVolume(), true);
    SetMicVolume(GetMicVolume(), false);
    SetSfxVolume(GetSfxVolume(), true);
    SetVideoVolume(GetVideoVolume(), true);
    StartCoroutine(SetAudioListenerPositionInitially());
}

void ZorvikMixer::OnLocalAvatarMoved(const void*, NetBehaviourAvatar::LocalAvatarMoved&) {
    avatarInSeatProperly = true;
}

void ZorvikMixer::OnAudioLifeCycleEvent(const void*, AudioSystemLifeCycleEvent& e) {
    // Only FadingOut starts the fade. The FadedOut event that this class sends at the end does not
    // match, so the fade cannot set itself off again.
    if (e.AudioState == AudioLifeCycleStates::FadingOut) StartCoroutine(DoMasterFadeOut());
}

void ZorvikMixer::Wake() {
    // Runs first because the next line relies on instance() being settled. A surplus mixer returns
    // there with m_subscribed still false, so its Teardown has no profile subscription to undo.
    Singleton<ZorvikMixer>::Wake();
    if (instance() != this) return;
    ScreenFade::SetMixerFadeLevelSink(this, [](float db) { sfxFadeDB = db; });
    // The breathing avatars' sloosh.
    BreathingAvatar::SetMixerSource({[] { return exists() ? instance()->m_headSlooshfadeRate : 0.91f; },
                                     &ZorvikMixer::GetSlooshVolume, &ZorvikMixer::SetSlooshVolume});
    ZorvikDynamicReality::sides().mixerDelayPlaying.Set(this, [](bool delay) {
        if (exists()) instance()->shouldDelayPlaying = delay;
    });
    multiSceneLite = SoundSources::SubSceneLoader();
    if (!multiSceneLite) {
        m_noSubSceneLoader = true;
        Engine::Debug::LogWarning("ZorvikMixer: no sub-scene loader in this scene; its audio is ready once the "
                                  "audio system exists");
    }
    scene_def = SoundSources::FindSceneDefinition();
    m_subscribed = true;
    // Comes last because OnProfileLoaded starts the coroutine that reads the loader,
    // m_noSubSceneLoader and scene_def, all set above.
    ObjectSync::Subscribe(MakeHandler(this, &ZorvikMixer::OnProfileLoaded));
}

void ZorvikMixer::Start() {
    if (!exists() || instance() != this) return;
    EventHandlers::Add(MakeHandler(this, &ZorvikMixer::OnLocalAvatarMoved));
    if (MenuSources::exists()) uiAudioSource = MenuSources::SingleShotSound();
    // Collected before the session loop starts, since a change of session makes that loop walk
    // these lists.
    AssignListsOfAudioObjects();
    StartCoroutine(TestForMultiplePlayersToAdjustVolume());
    EventHandlers::Add(MakeHandler(this, &ZorvikMixer::OnAudioLifeCycleEvent));
    m_handlersAdded = true;
    CheckRealityTracksToPlay();
}

void ZorvikMixer::Teardown() {
    // Done first, so that exists() below tells whether another mixer remains. The breathing source
    // is not keyed by owner and is cleared only when none does; the fade sink and the delay
    // callback are registered under this and can be removed regardless.
    Singleton<ZorvikMixer>::Teardown();
    ScreenFade::RemoveMixerFadeLevelSink(this);
    if (!exists()) {
        BreathingAvatar::SetMixerSource({});
    }
    ZorvikDynamicReality::sides().mixerDelayPlaying.Remove(this);
    if (m_subscribed) {
        m_subscribed = false;
        ObjectSync::UnSubscribe(MakeHandler(this, &ZorvikMixer::OnProfileLoaded));
    }
    if (m_handlersAdded) {
        m_handlersAdded = false;
        EventHandlers::Remove(MakeHandler(this, &ZorvikMixer::OnLocalAvatarMoved));
        EventHandlers::Remove(MakeHandler(this, &ZorvikMixer::OnAudioLifeCycleEvent));
    }
    avatarInSeatProperly = false;
}

void ZorvikMixer::OnApplicationQuit() { StopAllCoroutines(); }

// --- Fades, dips and retriggers ---

Engine::Coroutine ZorvikMixer::DoMasterFadeOut() {
    // A scene whose audio never became ready is not faded.
    Engine::WaitUntil ready([this] { return AudioSystemInitialised() && spatializerPositioned; });
    co_await ready;
    co_await FadeOutSceneMasterEvented();
}

// Silence is awaited first, then sceneFadeOutTime once more. At the default 3 seconds, sounds that
// take 3 seconds to fade lead to FadedOut after about 6; a scene that is already silent sends it
// after about 3.
Engine::Coroutine ZorvikMixer::FadeOutSceneMasterEvented() {
    FadeOutSceneMaster();
    Engine::WaitWhile playing([this] { return AnyPlaying(); });
    co_await playing;
    co_await Engine::WaitForSeconds(sceneFadeOutTime);
    AudioSystemLifeCycleEvent faded(AudioLifeCycleStates::FadedOut);
    EventHandlers::Send(this, faded);
}

// Each list is tested for null because a fade may be asked for before anything was collected. A
// clip that is already fading is left to finish instead of having its fade started over.
void ZorvikMixer::FadeOutSceneMaster() {
    if (m_sequences)
        for (const auto& seq : *m_sequences)
            if (seq) seq->StopSequence(sceneFadeOutTime, false);
    if (m_clips)
        for (const auto& clip : *m_clips)
            if (clip && clip->IsPlaying() && !clip->IsFadingOut()) clip->StopSingleShotAudio(sceneFadeOutTime, false);
    if (m_toolkitSequences)
        for (const auto& seq : *m_toolkitSequences)
            if (seq) seq->FadeOutAndStop(sceneFadeOutTime, true);
    if (m_remainingPlayingSources)
        for (const auto& src : *m_remainingPlayingSources)
            if (Playing(src.get())) StartCoroutine(FadeOut(src, true));
}

Engine::Coroutine ZorvikMixer::FadeOut(Engine::Ref<Engine::AudioSource> src, bool stopSource) {
    if (!src) co_return;
    // Every source reaches silence after sceneFadeOutTime, whatever its level.
    const float distance = std::clamp(-Engine::Mathf::RoundToEven(src->volume, AUDIO_VOLUME_PRECISION), MIN_FADE_DIST, MAX_FADE_DIST);
    // The rate is negative, in volume per second: a source at 0.6 with 3 seconds gets -0.2, so a
    // frame of 0.02 seconds takes off 0.004. A fade time of zero or less uses a rate so steep that
    // the first step with any frame time reaches zero.
    const float rate = sceneFadeOutTime > 0 ? distance / sceneFadeOutTime : -1e9f;
    // The handle is tested again after every frame, since the source may be destroyed while the
    // coroutine is suspended.
    while (src) {
        if (src->volume > 0) {
            src->volume = std::max(0.0f, src->volume + rate * static_cast<float>(Engine::Time::deltaTime()));
            co_await Engine::NextFrame();
            continue;
        }
        if (stopSource) src->Stop();
        co_await Engine::NextFrame();
        co_return;
    }
}

bool ZorvikMixer::AnyPlaying() const {
    if (m_sequences)
        for (const auto& seq : *m_sequences)
            if (seq && !seq->Stopped) return true;
    if (m_clips)
        for (const auto& clip : *m_clips)
            if (clip && clip->IsPlaying()) return true;
    if (m_toolkitSequences)
        for (const auto& seq : *m_toolkitSequences)
            if (seq && seq->IsPlaying()) return true;
    if (m_remainingPlayingSources)
        for (const auto& src : *m_remainingPlayingSources)
            if (Playing(src.get())) return true;
    return Playing(uiAudioSource.get());
}

void ZorvikMixer::ActivateSingularFadesOnSceneInitialEntry(bool useOriginalVolume) {
    if (!m_clips) return;
    for (const auto& clip : *m_clips)
        if (clip) ResetFades(clip.get(), useOriginalVolume);
}

void ZorvikMixer::ResetFades(ZorvikAudioClip* clip, bool useOriginalVolume) {
    // Only clips that play on awake and have no fade-in pending are prepared, so calling this
    // twice for a clip changes nothing the second time.
    if (!clip || !clip->m_playSequenceOnAwake || clip->m_shouldFadeIn) return;
    clip->m_shouldFadeIn = true;
    if (useOriginalVolume) clip->SetAudioSourceVolume(clip->MaxVolumeAtStart);
    // Read after the optional reset above, so the fade aims at the restored volume when
    // useOriginalVolume is set.
    clip->finalSummedTargetVolumeValue = std::clamp(clip->audioSourceVolume(), 0.0f, 1.0f);
    const float length = clip->SoundLength();
    // Only a clip longer than the scene fade takes over its time: with 3 seconds, a 10-second clip
    // fades in over 3, while a 2-second clip, or one of length 0, keeps its own setting.
    if (length != 0 && length > sceneFadeInTime) clip->m_audioFadeInTime = sceneFadeInTime;
    clip->m_shouldClearFadeInFlag = true;
}

void ZorvikMixer::ResetSequence(ZorvikAudioSequenceContainer* seq) {
    if (!seq) return;
    seq->shouldPlaySequence = true;
    seq->Stopped = false;
    for (const auto& clip : seq->m_audioClips) {
        if (!clip) continue;
        // Has to precede the two steps below, which both look at the clip's own flag: it decides
        // whether the source is unmuted and whether ResetFades does anything.
        if (seq->m_playSequenceOnAwake) clip->m_playSequenceOnAwake = true;
        if (clip->m_playSequenceOnAwake && clip->m_audioSourceToUse) clip->m_audioSourceToUse->mute = false;
        ResetFades(clip.get(), true);
    }
}

void ZorvikMixer::RetriggerAudioSequences() {
    ActivateSingularFadesOnSceneInitialEntry(true);
    for (ZorvikAudioSequenceContainer* seq : gameObject()->GetComponentsInChildren<ZorvikAudioSequenceContainer>(false)) {
        // A running sequence is left undisturbed; resetting it would clear its state in the middle
        // of playback.
        if (seq->m_isPlayingSequence) continue;
        ResetSequence(seq);
        seq->TriggerSequence();
    }
    retriggerSequenceEnabled = false;
}

// The fades are prepared from the cached list but the clips are started from a fresh search, so a
// clip added since the last collection starts without a prepared fade.
void ZorvikMixer::RetriggerAudioClips() {
    ActivateSingularFadesOnSceneInitialEntry(true);
    for (ZorvikAudioClip* clip : gameObject()->GetComponentsInChildren<ZorvikAudioClip>(false)) clip->StartClip(true);
}

bool ZorvikMixer::UseSequenceContainers() const {
    return gameObject()->GetComponentInChildren<ZorvikAudioSequenceContainer>(false) != nullptr;
}

// The flag is raised even when nothing has been collected. Only clips playing now are told to dip,
// and DisableDip merely lowers the flag.
void ZorvikMixer::EnableDip() {
    m_isDipActive = true;
    if (!m_clips) return;
    for (const auto& clip : *m_clips)
        if (clip && clip->IsPlaying()) clip->DipAudio();
}

namespace {
// Names under which the engine mixer exposes these parameters; renaming one there means changing
// it here too.
constexpr const char* kSlooshVolume = "SlooshVolume";
constexpr const char* kGallery360Volume = "MyExposedParam";

// Gives null when there is no current experience, no mixer object or no engine mixer assigned, so
// callers need a single test.
ZorvikMixer* MixerWithExposedParameters() {
    if (!ExperienceView::CurrentExperience()) return nullptr;
    if (!ZorvikMixer::exists()) return nullptr;
    ZorvikMixer* self = ZorvikMixer::instance();
    return self->mixer ? self : nullptr;
}
}  // namespace

// Stores the level already scaled by the SFX volume: 0.8 at a multiplier of 0.5 is written as 0.4,
// and GetSlooshVolume then reads back 0.4.
void ZorvikMixer::SetSlooshVolume(float Volume) {
    if (ZorvikMixer* self = MixerWithExposedParameters())
        self->mixer->SetFloat(kSlooshVolume, self->m_finalSFXVolumeMultiplier * Volume);
}

float ZorvikMixer::GetSlooshVolume() {
    ZorvikMixer* self = MixerWithExposedParameters();
    // -1 tells the caller that there is nothing to read from, which differs from a level of 0.
    if (!self) return -1.0f;
    float value = 0;
    self->mixer->GetFloat(kSlooshVolume, value);
    return value;
}

// Unlike the sloosh volume this needs no current experience and is not scaled by the SFX volume.
void ZorvikMixer::SetGallery360Volume(float Volume) {
    if (!exists()) return;
    ZorvikMixer* self = instance();
    if (self->mixer) self->mixer->SetFloat(kGallery360Volume, Volume);
}

}  // namespace Zorvik

namespace Zorvik {

// --- Cave reverb ---

namespace {

bool InCave() {
    const std::optional<ExperienceView::Current> current = ExperienceView::CurrentExperience();
    return current && current->experienceID == ZorvikMixer::kCaveExperienceID;
}

}  // namespace

void ZorvikMixer::SetCaveReverb(Engine::AudioReverbFilter* verb) {
    // Lets callers hand over the result of AddComponent directly, even when it is null.
    if (!verb) return;
    verb->SetDryLevel(-150);
    verb->SetRoom(-1216);
    verb->SetRoomHF(-1919);
    verb->SetDecayTime(3.26f);
    verb->SetDecayHFRatio(1.3f);
    verb->SetReflectionsLevel(0);
    verb->SetReflectionsDelay(0.03f);
    verb->SetReverbLevel(527);
    verb->SetReverbDelay(0.02f);
    verb->SetDiffusion(100);
    verb->SetDensity(100);
    verb->SetHFReference(8500);
    verb->SetRoomLF(-1750);
    verb->SetLFReference(200);
}

// Safe to repeat: a filter is added only where it is missing in the cave and destroyed only where
// it is present elsewhere. Without an ExperienceView nothing is touched, whereas a view with no
// current experience counts as outside the cave.
void ZorvikMixer::ReverbCaveClientCheck() {
    if (!ExperienceView::Exists()) return;
    const bool cave = InCave();
    for (const Engine::Ref<NetVoiceReceive>& receiver : netVoiceReceives) {
        Engine::GameObject* voice = SoundSources::VoiceObject(receiver.get());
        if (!voice) continue;
        auto* player = voice->GetComponentInChildren<Engine::AudioSource>(true);
        if (!player) continue;
        // The filter goes on the object that carries the audio source, which may be a child of the
        // voice object.
        Engine::GameObject* go = player->gameObject();
        auto* verb = go->GetComponent<Engine::AudioReverbFilter>();
        if (verb && !cave)
            Engine::Object::Destroy(verb);
        else if (!verb && cave)
            SetCaveReverb(go->AddComponent<Engine::AudioReverbFilter>());
    }
}

// Runs once per listener placement, not every frame. On a machine that is not the host it returns
// before looking at the transmitter, so a filter already there stays.
void ZorvikMixer::ReverbCaveHostCheck() {
    if (!ExperienceView::Exists() || !ExperienceSession::GetIsHost()) return;
    Engine::GameObject* go = SoundSources::TransmitterObject();
    if (!go) return;
    auto* verb = go->GetComponent<Engine::AudioReverbFilter>();
    if (InCave()) {
        // An existing filter is kept with its present settings; the cave values are written only
        // to a newly added one.
        if (verb) return;
        verb = go->AddComponent<Engine::AudioReverbFilter>();
        if (!verb) {
            Engine::Debug::LogError("Could not retrieve or add reverb filter.");
            return;
        }
        SetCaveReverb(verb);
    } else if (verb) {
        Engine::Object::Destroy(verb);
    }
}

}  // namespace Zorvik
