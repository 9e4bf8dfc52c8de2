/*
 * Looks up a sound object's settings by name and defines the getter and setter of each setting.
 * One macro gives the shape of a plain setting, the other that of a curve setting, and including
 * AudioSourceItemSettings.inc expands them, so an edit to a macro changes the accessors made from
 * it. The accessors go through GetSpecificAudioSourceItem, and curve setters hand over to
 * CheckForChangesOnCurve, which writes into the curve the item already holds.
 */
#include "audio/ZorvikMixerAsset.h"

#include <cstddef>

#include "platform/engine/Debug.h"

namespace Zorvik {

ZorvikMixerAsset::AudioSourceItem* ZorvikMixerAsset::GetSpecificAudioSourceItem(const std::string& name) {
    // The search lives in the const overload. Removing const from its result is valid because the
    // item was reached through a non-const asset.
    return const_cast<AudioSourceItem*>(static_cast<const ZorvikMixerAsset*>(this)->GetSpecificAudioSourceItem(name));
}

const ZorvikMixerAsset::AudioSourceItem* ZorvikMixerAsset::GetSpecificAudioSourceItem(const std::string& name) const {
    if (asItems.empty()) return nullptr;
    for (const AudioSourceItem& item : asItems)
        if (item.name == name) return &item;
    return &asItems.back();
}

void ZorvikMixerAsset::CheckForChangesOnCurve(Engine::AnimationCurve* assetCurve,
                                              const Engine::AnimationCurve& audioSourceCurve) {
    // Without a stored curve the comparison would be of the new curve with
    // itself: nothing to log and nothing to keep.
    if (!assetCurve) return;
    // Equal lengths must come first, since the loop indexes both curves with i. With 2 stored keys
    // and 5 new ones, (*assetCurve)[2] would otherwise lie past the end.
    if (assetCurve->length() != audioSourceCurve.length()) assetCurve->SetKeys(audioSourceCurve.keys());
    for (int i = 0; i < audioSourceCurve.length(); ++i) {
        const Engine::Keyframe& stored = (*assetCurve)[i];
        const Engine::Keyframe& next = audioSourceCurve[i];
        if (stored.inTangent != next.inTangent) Engine::Debug::Log("inTangent is different, changing");
        if (stored.outTangent != next.outTangent) Engine::Debug::Log("outTangent is different, changing");
        if (stored.inTangentMode != next.inTangentMode || stored.outTangentMode != next.outTangentMode)
            Engine::Debug::Log("TangentMode is different, changing");
        if (stored.time != next.time) Engine::Debug::Log("time is different, changing");
        if (stored.value != next.value) Engine::Debug::Log("value is different, changing");
    }
    *assetCurve = audioSourceCurve;
}

// The getter answers noAsset only when the asset has no items, because the look-up otherwise falls
// back to the last one.
#define ZORVIK_SETTING(field, Type, itemDefault, noAsset, MGet, MSet, AGet, ASet) \
    Type ZorvikMixerAsset::AGet(const std::string& name) const {                  \
        const AudioSourceItem* item = GetSpecificAudioSourceItem(name);           \
        return item ? item->field : Type(noAsset);                                \
    }                                                                             \
    void ZorvikMixerAsset::ASet(const std::string& name, Type value) {            \
        if (AudioSourceItem* item = GetSpecificAudioSourceItem(name)) item->field = std::move(value); \
    }
// A curve without keys counts as none: the getter answers nullptr for it and the setter ignores
// it, so a setter cannot clear a stored curve. The getter returns the item's own pointer, so
// editing the returned curve edits the item, while the setter copies the new curve and does not
// keep the caller's pointer.
#define ZORVIK_CURVE_SETTING(field, MGet, MSet, AGet, ASet)                                   \
    ZorvikMixerAsset::AudioCurve ZorvikMixerAsset::AGet(const std::string& name) const {      \
        const AudioSourceItem* item = GetSpecificAudioSourceItem(name);                       \
        if (!item || !item->field || item->field->length() == 0) return nullptr;              \
        return item->field;                                                                   \
    }                                                                                         \
    void ZorvikMixerAsset::ASet(const std::string& name, const AudioCurve& curve) {           \
        AudioSourceItem* item = GetSpecificAudioSourceItem(name);                             \
        if (!item) {                                                                          \
            Engine::Debug::LogError("item is null");                                          \
            return;                                                                           \
        }                                                                                     \
        if (!curve || curve->length() == 0) return;                                           \
        CheckForChangesOnCurve(item->field.get(), *curve);                                    \
    }
#include "audio/AudioSourceItemSettings.inc"

}  // namespace Zorvik
