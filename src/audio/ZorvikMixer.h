#pragma once
// The sound manager of one experience scene, on the object under which the
// scene's sound objects lie; a singleton that comes and goes with its scene.
// What must outlive an experience (the stored volumes, the group-session
// state) lives in the preferences table and in the audio system.
//
// Volumes are slider values 0..100 stored as floats under their keys. The
// SFX volume reaches scene sounds as m_finalSFXVolumeMultiplier, which each
// sound component applies itself; no user volume is an exposed parameter of
// the engine's mixer. The voice, SFX, microphone and video volumes are
// announced as hub values.
//
// Start-up: when it wakes it subscribes to Profile::Loaded; each profile load
// re-applies the stored volumes and places the spatial listener at the scene
// centre once the scene's audio is ready (spatializerPositioned). A scene
// without a sub-scene loader is ready once the audio system exists, and one
// without a scene centre gets the listener at the scene root; both warn, so
// that a scene short of data never leaves voice and sound silent.
//
// Before an experience change (FadingOut) it fades every scene sound out,
// waits for silence (a ringing UI sound counts) and sceneFadeOutTime more,
// then sends FadedOut.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioSystemLifeCycleEvent.h"
#include "audio/ZorvikMixerAsset.h"
#include "audio/ZorvikMixerBusSnapshotAsset.h"
#include "backend/Profile.h"
#include "foundation/Singleton.h"
#include "foundation/WrappedFloat.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/math/Vector3.h"

namespace Engine {
class AudioReverbFilter;
class AudioMixer;
class AudioMixerGroup;
class AudioSource;
}  // namespace Engine

namespace Zorvik {

namespace ZorvikAudioTools {
class AbstractAudioSequence;
}
using ZorvikAudioTools::AbstractAudioSequence;
class MultiSceneLite;
class NetVoiceReceive;
class SceneDefinition;
class ZorvikAudioClip;
class ZorvikAudioSequenceContainer;

class ZorvikMixer : public Singleton<ZorvikMixer> {
public:
    static constexpr float defaultCommsVolume = 100.0f;
    static constexpr float defaultSfxVolume = 100.0f;
    static constexpr float defaultMicVolume = 50.0f;
    static constexpr float defaultVideoVolume = 25.0f;
    static constexpr const char* commsVolumeKey = "Audio.CommsVolume";
    static constexpr const char* sfxVolumeKey = "Audio.SFXVolume";
    static constexpr const char* micVolumeKey = "Audio.MicVolume2";
    static constexpr const char* videoVolumeKey = "Audio.VideoVolume";
    static constexpr int AUDIO_VOLUME_PRECISION = 4;
    static constexpr float MIN_FADE_DIST = -1.0f;
    static constexpr float MAX_FADE_DIST = 1.0f;
    static constexpr float MULT_VOIP_AR_DEFAULT = 1.0f;

    // Hub values announcing the volumes.
    struct CommsVolChanged : WrappedFloat {
        using WrappedFloat::WrappedFloat;
    };
    struct SFXVolChanged : WrappedFloat {
        using WrappedFloat::WrappedFloat;
    };
    // The microphone gain (SliderMicValToVol of the slider).
    struct MicVolChanged : WrappedFloat {
        using WrappedFloat::WrappedFloat;
    };
    struct VideoVolChanged : WrappedFloat {
        using WrappedFloat::WrappedFloat;
    };

    // --- Scene data and state, in declared order ---
    bool debugTestSession = false;
    bool mixerEditorModeActive = false;
    // The engine mixer whose exposed parameters this mixer sets.
    std::shared_ptr<Engine::AudioMixer> mixer;
    float sceneFadeInTime = 3;
    float sceneFadeOutTime = 3;
    std::vector<Engine::Ref<ZorvikAudioClip>> m_clipsToIgnoreInAr;
    std::vector<Engine::Ref<ZorvikAudioSequenceContainer>> m_sequencesToIgnoreInAr;
    std::vector<Engine::Ref<AbstractAudioSequence>> m_abstractsToIgnoreInAr;
    bool m_isDipActive = false;
    float m_dipValueMultiplier = 0.5f;
    float m_dipFadeTime = 0;
    // Per-frame decay of the head-turn level (the breathing component's).
    float m_headSlooshfadeRate = 0.0f;
    float m_finalSFXVolumeMultiplier = 1;
    float m_UIFadeTime = 1;
    std::shared_ptr<Engine::AudioMixerGroup> voipGroup;
    // The system menu's one-shot UI sound source, taken at start.
    Engine::Ref<Engine::AudioSource> uiAudioSource;
    float m_arSFXVolumeMultiplier = 1;
    float m_arVOIPVolumeMultiplier = MULT_VOIP_AR_DEFAULT;
    bool spatializerPositioned = false;
    // From the last collection (AssignListsOfAudioObjects); null before.
    std::shared_ptr<std::vector<Engine::Ref<ZorvikAudioSequenceContainer>>> m_sequences;
    std::shared_ptr<std::vector<Engine::Ref<ZorvikAudioClip>>> m_clips;
    // Registered remote-voice players; the mixer does not own them.
    std::vector<Engine::Ref<NetVoiceReceive>> netVoiceReceives;
    // Clips an SFX volume change leaves alone.
    std::vector<Engine::Ref<ZorvikAudioClip>> m_clipsToIgnoreList;
    std::shared_ptr<std::vector<Engine::Ref<AbstractAudioSequence>>> m_toolkitSequences;
    std::shared_ptr<std::vector<Engine::Ref<Engine::AudioSource>>> m_remainingPlayingSources;
    Engine::Ref<MultiSceneLite> multiSceneLite;
    Engine::Ref<SceneDefinition> scene_def;
    // The screen fade's attenuation in decibels, written on every draw of the
    // fade while a mixer exists; nothing of the mixer reads it.
    static inline float sfxFadeDB = 0.0f;
    bool avatarInSeatProperly = false;
    // While true, scene clips and sequences about to start wait a frame
    // (written by the reality switch).
    bool shouldDelayPlaying = false;
    bool retriggerSequenceEnabled = false;
    // The scene's per-source settings and bus snapshot (scene data; either may be missing).
    std::shared_ptr<ZorvikMixerAsset> assetRef;
    std::shared_ptr<ZorvikMixerBusSnapshotAsset> busAssetRef;

    // --- Per-source settings, by sound object name ---
    // Without assetRef a getter answers the no-asset value and a setter does nothing.
    using AudioCurve = ZorvikMixerAsset::AudioCurve;
    using PositionList = ZorvikMixerAsset::PositionList;
#define ZORVIK_SETTING(field, Type, itemDefault, noAsset, MGet, MSet, AGet, ASet) \
    Type MGet(const std::string& name) const;                                     \
    void MSet(const std::string& name, Type value);
#define ZORVIK_CURVE_SETTING(field, MGet, MSet, AGet, ASet) \
    AudioCurve MGet(const std::string& name) const;         \
    void MSet(const std::string& name, const AudioCurve& curve);
#include "audio/AudioSourceItemSettings.inc"

    // --- Bus snapshot (busAssetRef); nothing without an asset or items ---
    void WriteToBusAsset(int busItem, float sliderValue, bool solo, bool mute, float red, float green, float blue,
                         float alpha);
    // The stored values; zero, false and a clear colour when there is no item.
    void ReadBusAssetVals(int busItem, float& slider, bool& solo, bool& mute, Engine::Color& colour) const;
    void SetBusSilderValue(int busItem, float val);
    void SetBusSoloValue(int busItem, bool val);
    void SetBusMuteValue(int busItem, bool val);
    void SetBusColourValue(int busItem, float red, float green, float blue, float alpha);

    // --- Volumes ---
    float GetCommsVolume() const;
    void SetCommsVolume(float sliderVal, bool storepref);
    float GetNormalCommsVolume() const { return GetCommsVolume() / 100.0f; }
    void SetVoipVolume(float volume);
    float GetSfxVolume() const;
    void SetSfxVolume(float sliderVal, bool storePref);
    static void SetSFXVolume(float SFXVol);
    float GetMicVolume() const;
    void SetMicVolume(float sliderVal, bool storePref);
    static void SetMicVolume(float MicVol);
    float GetVideoVolume() const;
    void SetVideoVolume(float sliderVal, bool storePref);
    static void SetVideoVolume(float videoVol);
    static float SlidervalToVol(float sliderval) { return sliderval; }
    static float SliderMicValToVol(float sliderval);

    // --- Multipliers and receivers ---
    float finalSFXVolumeMultiplier() const { return m_finalSFXVolumeMultiplier; }
    float arSFXVolumeMultiplier() const { return m_arSFXVolumeMultiplier; }
    void SetArSFXVolumeMultiplier(float x);
    float arVOIPVolumeMultiplier() const { return m_arVOIPVolumeMultiplier; }
    void SetArVOIPVolumeMultiplier(float x);
    void UpdateSFXVolume();
    bool CheckIfNetVoiceIsInList(NetVoiceReceive* val) const;
    void AddNetVoiceRecieve(NetVoiceReceive* val);
    void RemoveNetVoiceRecieve(NetVoiceReceive* netVoiceRecieve);

    // --- Scene state ---
    // The audio system exists and the sub-scene loader has finished (a scene
    // without a loader counts as finished).
    bool AudioSystemInitialised() const;
    bool SpatializerPositioned() const { return spatializerPositioned; }
    void AssignListsOfAudioObjects();
    void CheckRealityTracksToPlay();
    Engine::Coroutine SetAudioListenerPositionInitially();
    Engine::Coroutine TestForMultiplePlayersToAdjustVolume();

    // --- Fades, dips and retriggers ---
    Engine::Coroutine DoMasterFadeOut();
    Engine::Coroutine FadeOutSceneMasterEvented();
    void FadeOutSceneMaster();
    Engine::Coroutine FadeOut(Engine::Ref<Engine::AudioSource> src, bool stopSource);
    bool AnyPlaying() const;
    void ActivateSingularFadesOnSceneInitialEntry(bool useOriginalVolume);
    void ResetFades(ZorvikAudioClip* clip, bool useOriginalVolume);
    void ResetSequence(ZorvikAudioSequenceContainer* seq);
    void RetriggerAudioSequences();
    void RetriggerAudioClips();
    bool UseSequenceContainers() const;
    void EnableDip();
    void DisableDip() { m_isDipActive = false; }
    static void SetSlooshVolume(float Volume);
    static float GetSlooshVolume();
    static void SetGallery360Volume(float Volume);
    static void SetFadeVolume(float fade_dB) { sfxFadeDB = fade_dB; }
    void RemoveASObject() {}

    // --- Cave reverb on voices in the experience "Cave" ---
    static constexpr const char* kCaveExperienceID = "Cave";
    static void SetCaveReverb(Engine::AudioReverbFilter* verb);
    // Adds the cave reverb to every registered remote voice in the cave and
    // removes it elsewhere.
    void ReverbCaveClientCheck();
    // The host's own voice: the same on the local transmitter's object.
    void ReverbCaveHostCheck();

    void Start() override;
    void OnApplicationQuit() override;

protected:
    void Wake() override;
    void Teardown() override;

private:
    void OnProfileLoaded(const std::shared_ptr<Profile::Loaded>& profile);
    void OnLocalAvatarMoved(const void* sender, NetBehaviourAvatar::LocalAvatarMoved& e);
    void OnAudioLifeCycleEvent(const void* sender, AudioSystemLifeCycleEvent& e);
    // The point the listener is placed at: the scene centre, or the scene
    // root when the scene has none (with a warning).
    Engine::Vector3 ListenerPlace() const;
    bool m_subscribed = false;
    bool m_handlersAdded = false;
    // No sub-scene loader when the mixer woke: the scene's audio is ready
    // once the audio system exists.
    bool m_noSubSceneLoader = false;
};

}  // namespace Zorvik
