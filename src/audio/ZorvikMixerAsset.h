#pragma once
// A scene's per-source settings: for each named sound object a complete set
// of sound settings, filled in by the scene's authors. Items are found by
// exact name; a name without an item of its own reads (and a setter writes)
// the last item. An asset without items has no last item: its getters answer
// the values of a mixer without an asset and its setters change nothing.
//
// The settings and their operation names come from AudioSourceItemSettings.inc.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class ZorvikMixerAsset : public Engine::Asset {
public:
    // A curve setting: none, or a curve that the item owns.
    using AudioCurve = std::shared_ptr<Engine::AnimationCurve>;
    // Shared with the clips the settings are copied onto.
    using PositionList = std::shared_ptr<std::vector<Engine::Vector3>>;
    static PositionList MakePositionList() { return std::make_shared<std::vector<Engine::Vector3>>(); }

    struct AudioSourceItem {
        std::string name;
#define ZORVIK_SETTING(field, Type, itemDefault, noAsset, MGet, MSet, AGet, ASet) Type field = itemDefault;
#define ZORVIK_CURVE_SETTING(field, MGet, MSet, AGet, ASet) AudioCurve field;
#include "audio/AudioSourceItemSettings.inc"
    };

    explicit ZorvikMixerAsset(std::string name = "ZorvikMixerAsset") : Engine::Asset(std::move(name)) {}
    static std::shared_ptr<ZorvikMixerAsset> Create(std::string name = "ZorvikMixerAsset") {
        return std::make_shared<ZorvikMixerAsset>(std::move(name));
    }

    std::vector<AudioSourceItem> asItems;

    // The first item named exactly `name`, else the last item; null without items.
    AudioSourceItem* GetSpecificAudioSourceItem(const std::string& name);
    const AudioSourceItem* GetSpecificAudioSourceItem(const std::string& name) const;

    // Brings a stored curve to the new curve's keys, logging each property of
    // a key that changes. A missing stored curve stays missing.
    static void CheckForChangesOnCurve(Engine::AnimationCurve* assetCurve,
                                       const Engine::AnimationCurve& audioSourceCurve);

    void RemoveAudioSourceItem() {}

#define ZORVIK_SETTING(field, Type, itemDefault, noAsset, MGet, MSet, AGet, ASet) \
    Type AGet(const std::string& name) const;                                     \
    void ASet(const std::string& name, Type value);
#define ZORVIK_CURVE_SETTING(field, MGet, MSet, AGet, ASet) \
    AudioCurve AGet(const std::string& name) const;         \
    void ASet(const std::string& name, const AudioCurve& curve);
#include "audio/AudioSourceItemSettings.inc"
};

}  // namespace Zorvik
