/*
 * Turns parsed JSON into the three kinds of audio asset and registers one reader for each under
 * its type name. A reader creates the asset, then fills its lists through Items, which makes an
 * item per entry and hands it to a lambda that reads the members by key. The two codecs at the top
 * let values held by shared pointer go through the codec of the value itself. A list of the wrong
 * shape throws FieldFormatError, so the reader returns no half-filled asset.
 */
#include "audio/AudioAssetFiles.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/ReverbSnapshotAsset.h"
#include "audio/ZorvikMixerAsset.h"
#include "audio/ZorvikMixerBusSnapshotAsset.h"
#include "foundation/AssetFiles.h"
#include "platform/animation/AnimationCurveField.h"
#include "platform/engine/FieldCodec.h"

// Curves and position lists of the settings, as the asset files write them.
namespace Engine {

// A null in the file clears the pointer, which is not the same as a curve without keys.
template <>
struct FieldCodec<std::shared_ptr<AnimationCurve>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<AnimationCurve>& value, FieldReadContext& ctx) {
        if (j.is_null()) {
            value.reset();
            return;
        }
        // Reading into a new object leaves the old value as it was if the read throws, and never
        // writes into a curve shared with another item.
        auto curve = std::make_shared<AnimationCurve>();
        FieldCodec<AnimationCurve>::Read(j, *curve, ctx);
        value = std::move(curve);
    }
};

// Has no branch of its own for null: a read that succeeds leaves a list, perhaps empty, never a
// null pointer.
template <>
struct FieldCodec<std::shared_ptr<std::vector<Vector3>>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<std::vector<Vector3>>& value, FieldReadContext& ctx) {
        auto list = std::make_shared<std::vector<Vector3>>();
        FieldCodec<std::vector<Vector3>>::Read(j, *list, ctx);
        value = std::move(list);
    }
};

}  // namespace Engine

namespace Zorvik {

namespace {

using Json = nlohmann::json;
// An absent key gives an empty list, but a present key must hold an array of objects: {"asItems":
// 5} throws with the text "asItems": expected an array. Items keep the file's order.
template <class Item, class ReadItem>
std::vector<Item> Items(const Json& j, const char* key, ReadItem read) {
    std::vector<Item> items;
    auto list = j.find(key);
    if (list == j.end()) return items;
    if (!list->is_array()) throw Engine::FieldFormatError(std::string("\"") + key + "\": expected an array");
    for (const Json& entry : *list) {
        if (!entry.is_object()) throw Engine::FieldFormatError(std::string("\"") + key + "\": expected objects");
        // Made anew for each entry, so nothing carries over from the entry before.
        Item item;
        read(entry, item);
        items.push_back(std::move(item));
    }
    return items;
}

std::shared_ptr<Engine::Asset> MixerAsset(const std::string& name, const Json& j, Engine::FieldReadContext& ctx) {
    auto asset = ZorvikMixerAsset::Create(name);
    asset->asItems = Items<ZorvikMixerAsset::AudioSourceItem>(j, "asItems", [&](const Json& e, auto& item) {
        AssetFiles::Member(e, "name", item.name, ctx);
// The include below expands these macros once per setting. #field turns the member's name into the
// JSON key, so renaming a setting also changes the key that files must use.
#define ZORVIK_SETTING(field, Type, itemDefault, noAsset, MGet, MSet, AGet, ASet) AssetFiles::Member(e, #field, item.field, ctx);
#define ZORVIK_CURVE_SETTING(field, MGet, MSet, AGet, ASet) AssetFiles::Member(e, #field, item.field, ctx);
#include "audio/AudioSourceItemSettings.inc"
    });
    return asset;
}

std::shared_ptr<Engine::Asset> BusAsset(const std::string& name, const Json& j, Engine::FieldReadContext& ctx) {
    auto asset = ZorvikMixerBusSnapshotAsset::Create(name);
    asset->busItems = Items<ZorvikMixerBusSnapshotAsset::BusSnapshotItem>(j, "busItems", [&](const Json& e, auto& item) {
        AssetFiles::Member(e, "name", item.name, ctx);
        AssetFiles::Member(e, "sliderValue", item.sliderValue, ctx);
        AssetFiles::Member(e, "isMuted", item.isMuted, ctx);
        AssetFiles::Member(e, "isSoloed", item.isSoloed, ctx);
        AssetFiles::Member(e, "busColourVal", item.busColourVal, ctx);
    });
    return asset;
}

std::shared_ptr<Engine::Asset> ReverbAsset(const std::string& name, const Json& j, Engine::FieldReadContext& ctx) {
    auto asset = std::make_shared<ReverbSnapshotAsset>(name);
    AssetFiles::Member(j, "m_reverbPresets", asset->m_reverbPresets, ctx);
    asset->preset = Items<ReverbSnapshotAsset::ZorvikReverbPresets>(j, "preset", [&](const Json& e, auto& item) {
        AssetFiles::Member(e, "name", item.name, ctx);
        AssetFiles::Member(e, "m_storedPresetValues", item.m_storedPresetValues, ctx);
    });
    return asset;
}

}  // namespace

// The strings must match the "type" values in the files exactly.
void RegisterAudioAssetKinds() {
    AssetFiles::Register("Zorvik.ZorvikMixerAsset", &MixerAsset);
    AssetFiles::Register("Zorvik.ZorvikMixerBusSnapshotAsset", &BusAsset);
    AssetFiles::Register("Zorvik.ReverbSnapshotAsset", &ReverbAsset);
}

}  // namespace Zorvik
