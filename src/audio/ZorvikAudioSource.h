/*
 * Declares a component whose many small readers and setters are mostly generated from three row
 * tables. Each table is a macro that takes another macro and applies it to every row, so one list
 * yields declarations here and definitions and apply loops in the .cpp. Control runs from an apply
 * operation through a reader or mixer getter to the matching setter. A new setting in a table
 * therefore needs one row, plus a mixer getter of exactly the name given there and, for the clip
 * table, a clip field of the same type. The engine source settings are outside the tables and are
 * declared one by one.
 */
#pragma once
// Copies the settings the mixer's per-source asset holds for this object
// (looked up by this object's name) onto the engine source and the clip
// component, so that a scene's levels, distances, curves and play settings
// are tuned in one place. Nothing runs per frame; editing tools call the
// apply operations. Renderer and filter settings are read and taken by their
// setters, which apply nothing: the clip sets its filters at every play.

#include <cstdint>
#include <string>

#include "audio/ZorvikMixerAsset.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
// Forward declarations are enough here because the class holds such components only through Ref;
// the .cpp includes the full types.
class AudioSource;
class AudioHighPassFilter;
class AudioLowPassFilter;
class SpatialAudioSource;
}  // namespace Engine

// The renderer's per-object settings: reader, mixer getter, setter, type.
#define ZORVIK_AUDIO_SOURCE_DTS(X)                                                        \
    X(ReadNFOverrideValFromAsset, GetNFOverridedVal, SetNFOverrideVal, bool)               \
    X(ReadNFThreshholdValFromAsset, GetNFThresholdVal, SetNFThresholdVal, float)           \
    X(ReadFFThreshholdValFromAsset, GetFFThresholdVal, SetFFThresholdVal, float)           \
    X(ReadDirectionalValFromAsset, GetDirectionalVal, SetDirectionalVal, bool)             \
    X(ReadInnerConeValFromAsset, GetInnerConeAngleVal, SetInnerConeVal, float)             \
    X(ReadOuterConeValFromAsset, GetOuterConeAngleVal, SetOuterConeVal, float)             \
    X(ReadMaxAttenuationValFromAsset, GetMaxAttenuationVal, SetMaxAttenuationVal, float)   \
    X(ReadHFMaxAttenuationValFromAsset, GetHFMaxAttenuationVal, SetHFMaxAttenuationVal, float) \
    X(ReadHFCutoffValFromAsset, GetHFCutoffVal, SetHFCutoffVal, float)

// The filter settings, same columns.
#define ZORVIK_AUDIO_SOURCE_FILTERS(X)                                                                   \
    X(ReadUseHPValFromAsset, GetUseHighPassVal, SetUseHPVal, bool)                                        \
    X(ReadUseHPVaryValFromAsset, GetUseHPVaryVal, SetUseHPVaryVal, bool)                                  \
    X(ReadUseLPVaryValFromAsset, GetUseLPVaryVal, SetUseLPVaryVal, bool)                                  \
    X(ReadHPQValFromAsset, GetHPQVal, SetHPQVal, float)                                                   \
    X(ReadHPCutoffValFromAsset, GetHPCutoffVal, SetHPCutoffVal, float)                                    \
    X(ReadVariateHPQValFromAsset, GetVariateHighPassQVal, SetVariateHPQVal, bool)                         \
    X(ReadVariateHighPassCutoffValFromAsset, GetVariateHighPassCutoffVal, SetVariateHighPassCutoffVal, bool) \
    X(ReadHPToCutoffValFromAsset, GetHPFToCutoffVal, SetHPToCutoffVal, float)                             \
    X(ReadHPFromCutoffValFromAsset, GetHPFromCutoffVal, SetHPFromCutoffVal, float)                        \
    X(ReadHPToQValFromAsset, GetHPFToQVal, SetHPToQVal, float)                                            \
    X(ReadHPFromQValFromAsset, GetHPFromQVal, SetHPFromQVal, float)                                       \
    X(ReadUseLPValFromAsset, GetUseLowPassVal, SetUseLPVal, bool)                                         \
    X(ReadLPQValFromAsset, GetLPQVal, SetLPQVal, float)                                                   \
    X(ReadLPCutoffValFromAsset, GetLPCutoffVal, SetLPCutoffVal, float)                                    \
    X(ReadVariateLPQValFromAsset, GetVariateLowPassValQ, SetVariateLPQVal, bool)                          \
    X(ReadVariateLowPassCutoffValFromAsset, GetVariateLowPassCutoffVal, SetVariateLowPassCutoffVal, bool) \
    X(ReadLPToCutoffValFromAsset, GetLPFToCutoffVal, SetLPToCutoffVal, float)                             \
    X(ReadLPFromCutoffValFromAsset, GetLPFromCutoffVal, SetLPFromCutoffVal, float)                        \
    X(ReadLPToQValFromAsset, GetLPFToQVal, SetLPToQVal, float)                                            \
    X(ReadLPFromQValFromAsset, GetLPFromQVal, SetLPFromQVal, float)

// The clip's play settings: clip field, mixer getter, setter, type.
#define ZORVIK_AUDIO_SOURCE_CLIP(X)                                                                     \
    X(m_shouldLoop, GetShouldLoopVal, SetShouldLoopVal, bool, Keep)                                            \
    X(m_infiniteLoop, GetInfiniteLoopVal, SetInfiniteLoopVal, bool, Keep)                                      \
    X(m_numberOfLoops, GetLoopNumberVal, SetLoopNumberVal, std::int32_t, Keep)                                 \
    X(m_shouldUseDelay, GetShouldInitDelayVal, SetShouldInitDelayVal, bool, Keep)                              \
    X(m_initialDelay, GetInitDelayVal, SetInitDelayVal, float, Keep)                                           \
    X(m_shouldFadeIn, GetShouldFadeInVal, SetShouldFadeInVal, bool, Keep)                                      \
    X(m_shouldFadeOut, GetShouldFadeOutVal, SetShouldFadeOutVal, bool, Keep)                                   \
    X(m_audioTargetVolume, GetTargetVolumeVal, SetTargetVolumeVal, float, Clamp01)                                \
    X(m_audioFadeInTime, GetFadeInTimeVal, SetFadeInTimeVal, float, Keep)                                      \
    X(m_audioFadeOutTime, GetFadeOutTimeVal, SetFadeOutTimeVal, float, Keep)                                   \
    X(m_triggerFadeOutTime, GetFadeOutTriggerTimeVal, SetFadeOutTriggerTimeVal, float, Keep)                   \
    X(m_shouldAlterPitch, GetShouldAlterPitchtVal, SetShouldAlterPitchtVal, bool, Keep)                        \
    X(m_variatePitchOnPlay, GetShouldVariatePitchtVal, SetShouldVariatePitchtVal, bool, Keep)                  \
    X(m_pitchChange, GetPitchChangeVal, SetPitchChangeVal, float, Keep)                                        \
    X(m_toPitchValue, GetPitchToVal, SetPitchToVal, float, Keep)                                               \
    X(m_fromPitchValue, GetPitchFromVal, SetPitchFromVal, float, Keep)                                         \
    X(m_useVolumeVarience, GetShouldRandomiseVolVal, SetShouldRandomiseVolVal, bool, Keep)                     \
    X(m_fromVolumeRange, GetRandomVolumeFromVal, SetRandomVolumeFromVal, float, Keep)                          \
    X(m_toVolumeRange, GetRandomVolumeToVal, SetRandomVolumeToVal, float, Keep)                                \
    X(m_shouldChangePosition, GetShouldChangePosVal, SetShouldChangePosVal, bool, Keep)                        \
    X(m_numberofPositionsNeeded, GetNumPosNeededVal, SetNumPosNeededVal, std::int32_t, Keep)                   \
    X(m_isPositionChangeRandom, GetPositionChangeRandomVal, SetPositionChangeRandomVal, bool, Keep)            \
    X(m_listOfPositions, GetPositionListVal, SetPositionListVal, ZorvikMixerAsset::PositionList, Keep)         \
    X(m_shouldTrackExternalSceneObject, GetTrackSceneObjectVal, SetTrackSceneObjectVal, bool, Keep)            \
    X(attachSoundToObjectName, GetTrackingStringVal, SetTrackingStringVal, std::string, Keep)

namespace Zorvik {

// The clip's full type is needed only in the .cpp, where the generated setters write its fields by
// name.
class ZorvikAudioClip;
class ZorvikMixer;

// Readers are const and only query the mixer, while setters never consult it, so a tool can call a
// setter with its own value. Such a value lasts until the next apply operation that covers the
// setting, which overwrites it with the stored one.
class ZorvikAudioSource : public BaseComponent {
public:
    using AudioCurve = ZorvikMixerAsset::AudioCurve;

    // Source of all stored values. Every reader goes through it unchecked, so it must be set
    // before one is called; only GetZorvikAudioClipValues returns early without it.
    Engine::Ref<ZorvikMixer> mixer;
    // Target of the engine source setters, which write to it directly and so need it set.
    Engine::Ref<Engine::AudioSource> src;
    // Optional: without a clip component the clip setters do nothing and the clip apply operation
    // returns at once.
    Engine::Ref<ZorvikAudioClip> clip;
    // Serves only as a presence test: GetSetDTSVairiables returns when it is empty, and no value
    // is written to it.
    Engine::Ref<Engine::SpatialAudioSource> dtsObj;

    // The four apply operations.
    void GetSetAudioSourceVariableValues();
    // Calls the setter of each clip table row with the mixer's value, so each field's policy, such
    // as the 0..1 clamp on the target volume, applies here as well.
    void GetZorvikAudioClipValues();
    // Reads each renderer row from the mixer and hands it to a setter with an empty body, so no
    // component changes.
    void GetSetDTSVairiables();
    // Runs only if the object has both a high-pass and a low-pass filter; as with the renderer
    // rows, the values go to setters that do nothing.
    void GetSetFilterValues();

    // --- Engine source ---
    float ReadVolumeValFromAsset() const;
    bool ReadMuteValFromAsset() const;
    float ReadDopplerValFromAsset() const;
    float ReadMaxDistanceValFromAsset() const;
    float ReadMinDistanceValFromAsset() const;
    // The only curve without a matching float reader, which is why an empty one leaves the
    // source's roll-off untouched.
    AudioCurve ReadVolumeCurveFromAsset() const;
    AudioCurve ReadReverbCurveFromAsset() const;
    // Used when the reverb curve is null or has fewer than two keys. The spatial and spread floats
    // stand in for their curves by the same rule.
    float ReadReverbFloatFromAsset() const;
    AudioCurve ReadSpatialCurveFromAsset() const;
    float ReadSpatialFloatFromAsset() const;
    AudioCurve ReadSpreadCurveFromAsset() const;
    float ReadSpreadFloatFromAsset() const;
    bool ReadSpatialiseValFromAsset() const;
    bool ReadSpatialisePostFXValFromAsset() const;

    // Rounded to 4 places (halves to even) and clamped to 0..1.
    void SetVol(float value);
    // This and the other plain setters below store the value as given; among the engine source
    // setters, only SetVol limits its range.
    void SetMute(bool value);
    void SetDoppler(float value);
    void SetMaxDistance(float value);
    void SetMinDistance(float value);
    // A curve without keys is ignored.
    void SetVolumeRolloffCurve(const AudioCurve& curve);
    // Unlike the volume curve, the reverb, spatial and spread curves leave the source's roll-off
    // mode alone. Here a single key is accepted; the stricter test for two keys is made by the
    // apply operation, not by the setter.
    void SetReverbRolloffCurve(const AudioCurve& curve);
    // Sets one constant mix in place of a curve shaped over distance.
    void SetReverbFloat(float value);
    void SetSpatialRolloffCurve(const AudioCurve& curve);
    void SetSpatialFloat(float value);
    void SetSpreadRolloffCurve(const AudioCurve& curve);
    void SetSpreadFloat(float value);
    void SetSpatialise(bool value);
    void SetSpatialisePostFX(bool value);

    // --- Clip play settings (each writes its one field; no clip: nothing) ---
#define ZORVIK_DECLARE_CLIP_SETTER(field, Getter, Setter, Type, Policy) void Setter(Type value);
    // Expands to one declaration per row, for example void SetShouldLoopVal(bool value). The .cpp
    // expands the same table for the bodies, so a row cannot be declared without being defined.
    // Each setter takes its value by value and moves it on, which spares a second copy of the
    // tracking string.
    ZORVIK_AUDIO_SOURCE_CLIP(ZORVIK_DECLARE_CLIP_SETTER)
#undef ZORVIK_DECLARE_CLIP_SETTER
    void SetFinalSummedTargetVolumeVal(float value);

    // --- Renderer and filter settings: read, taken, not applied ---
#define ZORVIK_DECLARE_READ_SETTER(Reader, Getter, Setter, Type) \
    Type Reader() const;                                         \
    void Setter(Type) {}
    // Each row gives a reader declaration and a complete setter, for example bool
    // ReadUseHPValFromAsset() const and void SetUseHPVal(bool) {}. The parameter is unnamed
    // because the body ignores it. Calling such a setter has no effect, so a changed value has to
    // reach the mixer's asset to be seen by later reads.
    ZORVIK_AUDIO_SOURCE_DTS(ZORVIK_DECLARE_READ_SETTER)
    ZORVIK_AUDIO_SOURCE_FILTERS(ZORVIK_DECLARE_READ_SETTER)
#undef ZORVIK_DECLARE_READ_SETTER

    void Awake() override;

private:
    // The object's name, taken afresh on each call. Renaming the object therefore switches all
    // readers to the entry stored under the new name, and two objects with the same name under one
    // mixer look up the same key.
    const std::string& Key() const;
};

}  // namespace Zorvik
