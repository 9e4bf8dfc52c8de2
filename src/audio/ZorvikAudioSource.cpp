/*
 * Moves stored mixer values to the live components in two halves: readers that ask the mixer for
 * one value under the object's name, and setters that write one value to the engine source or the
 * clip. The component references have to be filled first, which Awake does.
 * GetSetAudioSourceVariableValues pairs readers and setters by hand, while the clip, renderer and
 * filter code is expanded from the row tables in the header, with a different small macro for each
 * use. No settings are cached in between, so repeating an apply reads the mixer again.
 */
#include "audio/ZorvikAudioSource.h"

#include <algorithm>
#include <utility>

#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikMixer.h"
#include "platform/audio/AudioHighPassFilter.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SpatialAudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Mathf.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAudioSource, "Zorvik.ZorvikAudioSource");

namespace Zorvik {

namespace {

// A null curve counts as one without keys, so the pointer is tested before length() is called.
bool HasKeys(const ZorvikAudioSource::AudioCurve& c) { return c && c->length() > 0; }
// A curve of a single key is a constant: the plain number says the same.
bool IsShaped(const ZorvikAudioSource::AudioCurve& c) { return c && c->length() > 1; }

}  // namespace

// The mixer is searched for up the parent chain, so several sources can share one; the other three
// are looked up on this object itself.
void ZorvikAudioSource::Awake() {
    mixer = gameObject()->GetComponentInParent<ZorvikMixer>(true);
    src = gameObject()->GetComponent<Engine::AudioSource>();
    clip = gameObject()->GetComponent<ZorvikAudioClip>();
    dtsObj = gameObject()->GetComponent<Engine::SpatialAudioSource>();
}

const std::string& ZorvikAudioSource::Key() const { return gameObject()->name(); }

// Reads go through mixer and writes through src with no early return, so both must be set when
// this is called.
void ZorvikAudioSource::GetSetAudioSourceVariableValues() {
    SetVol(ReadVolumeValFromAsset());
    SetMute(ReadMuteValFromAsset());
    SetDoppler(ReadDopplerValFromAsset());
    SetMaxDistance(ReadMaxDistanceValFromAsset());
    SetMinDistance(ReadMinDistanceValFromAsset());
    // One key is enough here because there is no plain number to fall back on. With no keys, the
    // curve and roll-off mode already on the source stay as they are.
    if (AudioCurve curve = ReadVolumeCurveFromAsset(); HasKeys(curve)) SetVolumeRolloffCurve(curve);
    // With two keys the curve is applied; with one key, or a null curve, the stored float is
    // written instead. Spatial blend and spread below choose in the same way.
    if (AudioCurve curve = ReadReverbCurveFromAsset(); IsShaped(curve))
        SetReverbRolloffCurve(curve);
    else
        SetReverbFloat(ReadReverbFloatFromAsset());
    if (AudioCurve curve = ReadSpatialCurveFromAsset(); IsShaped(curve))
        SetSpatialRolloffCurve(curve);
    else
        SetSpatialFloat(ReadSpatialFloatFromAsset());
    if (AudioCurve curve = ReadSpreadCurveFromAsset(); IsShaped(curve))
        SetSpreadRolloffCurve(curve);
    else
        SetSpreadFloat(ReadSpreadFloatFromAsset());
    SetSpatialise(ReadSpatialiseValFromAsset());
    SetSpatialisePostFX(ReadSpatialisePostFXValFromAsset());
}

void ZorvikAudioSource::GetZorvikAudioClipValues() {
    if (!clip || !mixer) return;
// The row for m_shouldLoop becomes SetShouldLoopVal(mixer->GetShouldLoopVal(Key())). Field, type
// and policy are unused here because the setter itself applies them.
#define ZORVIK_COPY_CLIP_SETTING(field, Getter, Setter, Type, Policy) Setter(mixer->Getter(Key()));
    ZORVIK_AUDIO_SOURCE_CLIP(ZORVIK_COPY_CLIP_SETTING)
#undef ZORVIK_COPY_CLIP_SETTING
}

void ZorvikAudioSource::GetSetDTSVairiables() {
    if (!dtsObj) return;
// Stays defined past this method because GetSetFilterValues expands it too and then removes it, so
// the two must keep this order.
#define ZORVIK_TAKE_SETTING(Reader, Getter, Setter, Type) Setter(Reader());
    ZORVIK_AUDIO_SOURCE_DTS(ZORVIK_TAKE_SETTING)
}

void ZorvikAudioSource::GetSetFilterValues() {
    // Both filters have to be present: an object with only one of them returns here and reads
    // nothing.
    if (!gameObject()->GetComponent<Engine::AudioHighPassFilter>() ||
        !gameObject()->GetComponent<Engine::AudioLowPassFilter>())
        return;
    ZORVIK_AUDIO_SOURCE_FILTERS(ZORVIK_TAKE_SETTING)
#undef ZORVIK_TAKE_SETTING
}

// --- Readers ---

float ZorvikAudioSource::ReadVolumeValFromAsset() const { return mixer->GetVolumeVal(Key()); }
bool ZorvikAudioSource::ReadMuteValFromAsset() const { return mixer->GetMuteVal(Key()); }
float ZorvikAudioSource::ReadDopplerValFromAsset() const { return mixer->GetDopplerVal(Key()); }
float ZorvikAudioSource::ReadMaxDistanceValFromAsset() const { return mixer->GetMaxDistanceVal(Key()); }
float ZorvikAudioSource::ReadMinDistanceValFromAsset() const { return mixer->GetMinDistanceVal(Key()); }
ZorvikAudioSource::AudioCurve ZorvikAudioSource::ReadVolumeCurveFromAsset() const {
    return mixer->GetVolumeCurveVal(Key());
}
ZorvikAudioSource::AudioCurve ZorvikAudioSource::ReadReverbCurveFromAsset() const {
    return mixer->GetReverbCurveVal(Key());
}
float ZorvikAudioSource::ReadReverbFloatFromAsset() const { return mixer->GetReverbFloatVal(Key()); }
ZorvikAudioSource::AudioCurve ZorvikAudioSource::ReadSpatialCurveFromAsset() const {
    return mixer->GetSpatialCurveVal(Key());
}
float ZorvikAudioSource::ReadSpatialFloatFromAsset() const { return mixer->GetSpatialFloatVal(Key()); }
ZorvikAudioSource::AudioCurve ZorvikAudioSource::ReadSpreadCurveFromAsset() const {
    return mixer->GetSpreadCurveVal(Key());
}
float ZorvikAudioSource::ReadSpreadFloatFromAsset() const { return mixer->GetSpreadFloatVal(Key()); }
bool ZorvikAudioSource::ReadSpatialiseValFromAsset() const { return mixer->GetSpatialiseVal(Key()); }
bool ZorvikAudioSource::ReadSpatialisePostFXValFromAsset() const { return mixer->GetSpatialisePostFXVal(Key()); }

#define ZORVIK_DEFINE_READER(Reader, Getter, Setter, Type) \
    Type ZorvikAudioSource::Reader() const { return mixer->Getter(Key()); }
// Only the readers need bodies here, since the setters of these two tables are defined inline in
// the class.
ZORVIK_AUDIO_SOURCE_DTS(ZORVIK_DEFINE_READER)
ZORVIK_AUDIO_SOURCE_FILTERS(ZORVIK_DEFINE_READER)
#undef ZORVIK_DEFINE_READER

// --- Engine source setters ---

void ZorvikAudioSource::SetVol(float value) {
    // Rounding comes before the clamp: 0.12344 becomes 0.1234, and 1.2 ends as 1.0.
    src->volume = std::clamp(Engine::Mathf::RoundToEven(value, 4), 0.0f, 1.0f);
}
void ZorvikAudioSource::SetMute(bool value) { src->mute = value; }
void ZorvikAudioSource::SetDoppler(float value) { src->dopplerLevel = value; }
void ZorvikAudioSource::SetMaxDistance(float value) { src->maxDistance = value; }
void ZorvikAudioSource::SetMinDistance(float value) { src->minDistance = value; }
void ZorvikAudioSource::SetVolumeRolloffCurve(const AudioCurve& curve) {
    if (!HasKeys(curve)) return;
    // The custom roll-off is used only in the custom mode, which setting it selects.
    src->SetCustomCurve(Engine::AudioSourceCurveType::CustomRolloff, *curve);
    src->rolloffMode = Engine::AudioRolloffMode::Custom;
}
void ZorvikAudioSource::SetReverbRolloffCurve(const AudioCurve& curve) {
    if (HasKeys(curve)) src->SetCustomCurve(Engine::AudioSourceCurveType::ReverbZoneMix, *curve);
}
void ZorvikAudioSource::SetReverbFloat(float value) { src->reverbZoneMix = value; }
void ZorvikAudioSource::SetSpatialRolloffCurve(const AudioCurve& curve) {
    if (HasKeys(curve)) src->SetCustomCurve(Engine::AudioSourceCurveType::SpatialBlend, *curve);
}
void ZorvikAudioSource::SetSpatialFloat(float value) { src->spatialBlend = value; }
void ZorvikAudioSource::SetSpreadRolloffCurve(const AudioCurve& curve) {
    if (HasKeys(curve)) src->SetCustomCurve(Engine::AudioSourceCurveType::Spread, *curve);
}
void ZorvikAudioSource::SetSpreadFloat(float value) { src->spread = value; }
void ZorvikAudioSource::SetSpatialise(bool value) { src->spatialize = value; }
void ZorvikAudioSource::SetSpatialisePostFX(bool value) { src->spatializePostEffects = value; }

// --- Clip setters ---

namespace {

// Policy for rows whose value passes through unchanged.
template <class T>
T Keep(T value) {
    return value;
}
float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Both parameters deduce the same T, so a row whose type differs from its clip field fails to
// compile instead of converting silently.
template <class T>
void Assign(T& field, T value) {
    field = std::move(value);
}
// Chosen for the position list, whose pointer-like type cannot match the template above. The
// positions are copied into the clip, and a null list empties the field rather than leaving old
// positions behind.
void Assign(std::vector<Engine::Vector3>& field, const ZorvikMixerAsset::PositionList& value) {
    field = value ? *value : std::vector<Engine::Vector3>{};
}

}  // namespace

#define ZORVIK_DEFINE_CLIP_SETTER(field, Getter, Setter, Type, Policy) \
    void ZorvikAudioSource::Setter(Type value) {                       \
        if (clip) Assign(clip->field, Policy(std::move(value)));       \
    }
ZORVIK_AUDIO_SOURCE_CLIP(ZORVIK_DEFINE_CLIP_SETTER)
#undef ZORVIK_DEFINE_CLIP_SETTER

void ZorvikAudioSource::SetFinalSummedTargetVolumeVal(float value) {
    // Written by hand because this field has no row in the clip table, so GetZorvikAudioClipValues
    // leaves it alone.
    if (clip) clip->finalSummedTargetVolumeValue = std::clamp(value, 0.0f, 1.0f);
}

}  // namespace Zorvik
