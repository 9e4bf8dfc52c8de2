// ZorvikMixer's per-source settings and bus snapshot operations: thin
// forwards to the scene's assets, generated from one list of the settings.

#include <utility>

#include "audio/ZorvikMixer.h"

namespace Zorvik {

// A missing asset is answered here with noAsset, while an unknown name or an asset without items
// is left to the asset's own accessor. Both levels take noAsset from the same list entry, so they
// agree.
#define ZORVIK_SETTING(field, Type, itemDefault, noAsset, MGet, MSet, AGet, ASet) \
    Type ZorvikMixer::MGet(const std::string& name) const {                       \
        return assetRef ? assetRef->AGet(name) : Type(noAsset);                   \
    }                                                                             \
    void ZorvikMixer::MSet(const std::string& name, Type value) {                 \
        if (assetRef) assetRef->ASet(name, std::move(value));                     \
    }
// A null or empty curve is passed on as it is, because the asset's setter is the place that
// ignores it.
#define ZORVIK_CURVE_SETTING(field, MGet, MSet, AGet, ASet)                              \
    ZorvikMixer::AudioCurve ZorvikMixer::MGet(const std::string& name) const {           \
        return assetRef ? assetRef->AGet(name) : nullptr;                                \
    }                                                                                    \
    void ZorvikMixer::MSet(const std::string& name, const AudioCurve& curve) {           \
        if (assetRef) assetRef->ASet(name, curve);                                       \
    }
#include "audio/AudioSourceItemSettings.inc"

namespace {

// Folds two cases, no asset and an asset without items, into one null result that callers test.
// The item comes back mutable even from a const mixer, which lets ReadBusAssetVals use the same
// helper.
ZorvikMixerBusSnapshotAsset::BusSnapshotItem* BusItem(const std::shared_ptr<ZorvikMixerBusSnapshotAsset>& asset,
                                                      int index) {
    return asset ? asset->GetSpecificBusItem(index) : nullptr;
}

}  // namespace

void ZorvikMixer::WriteToBusAsset(int busItem, float sliderValue, bool solo, bool mute, float red, float green,
                                  float blue, float alpha) {
    // The item is used here for comparison only; the setters look the bus up again by index. An
    // index out of range resolves to the last item both times, so with 4 buses index 9 compares
    // against item 3 and also writes item 3.
    auto* item = BusItem(busAssetRef, busItem);
    if (!item) return;
    if (item->sliderValue != sliderValue) SetBusSilderValue(busItem, sliderValue);
    if (item->isSoloed != solo) SetBusSoloValue(busItem, solo);
    if (item->isMuted != mute) SetBusMuteValue(busItem, mute);
    const Engine::Color colour{red, green, blue, alpha};
    if (item->busColourVal != colour) SetBusColourValue(busItem, red, green, blue, alpha);
}

void ZorvikMixer::ReadBusAssetVals(int busItem, float& slider, bool& solo, bool& mute, Engine::Color& colour) const {
    // Each output is assigned whether or not an item is found, so the caller is not left with old
    // values: without an item they become 0, false, false and a default Color.
    auto* item = BusItem(busAssetRef, busItem);
    slider = item ? item->sliderValue : 0.0f;
    solo = item ? item->isSoloed : false;
    mute = item ? item->isMuted : false;
    colour = item ? item->busColourVal : Engine::Color{};
}

void ZorvikMixer::SetBusSilderValue(int busItem, float val) {
    // Without an item the value is dropped silently, as in the other bus setters.
    if (auto* item = BusItem(busAssetRef, busItem)) item->sliderValue = val;
}

void ZorvikMixer::SetBusSoloValue(int busItem, bool val) {
    if (auto* item = BusItem(busAssetRef, busItem)) item->isSoloed = val;
}

void ZorvikMixer::SetBusMuteValue(int busItem, bool val) {
    if (auto* item = BusItem(busAssetRef, busItem)) item->isMuted = val;
}

void ZorvikMixer::SetBusColourValue(int busItem, float red, float green, float blue, float alpha) {
    if (auto* item = BusItem(busAssetRef, busItem)) item->busColourVal = Engine::Color{red, green, blue, alpha};
}

}  // namespace Zorvik
