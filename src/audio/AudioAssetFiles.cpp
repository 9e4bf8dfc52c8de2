#include "audio/AudioAssetFiles.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/ReverbSnapshotAsset.h"
#include "audio/ZorvikMixerAsset.h"
#include "audio/ZorvikMixerBusSnapshotAsset.h"
#include "platform/animation/AnimationCurveField.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Resources.h"

namespace Zorvik {

namespace {

using Json = nlohmann::json;

template <class T>
void ReadValue(const Json& j, T& value, Engine::FieldReadContext& ctx) {
    Engine::FieldCodec<T>::Read(j, value, ctx);
}

void ReadValue(const Json& j, ZorvikMixerAsset::AudioCurve& value, Engine::FieldReadContext& ctx) {
    if (j.is_null()) {
        value.reset();
        return;
    }
    auto curve = std::make_shared<Engine::AnimationCurve>();
    Engine::FieldCodec<Engine::AnimationCurve>::Read(j, *curve, ctx);
    value = std::move(curve);
}

void ReadValue(const Json& j, ZorvikMixerAsset::PositionList& value, Engine::FieldReadContext& ctx) {
    auto list = ZorvikMixerAsset::MakePositionList();
    Engine::FieldCodec<std::vector<Engine::Vector3>>::Read(j, *list, ctx);
    value = std::move(list);
}

// Reads key `name` of `j` into value when present; the reason names the key.
template <class T>
void Member(const Json& j, const char* name, T& value, Engine::FieldReadContext& ctx) {
    auto it = j.find(name);
    if (it == j.end()) return;
    try {
        ReadValue(*it, value, ctx);
    } catch (const Engine::FieldFormatError& e) {
        throw Engine::FieldFormatError(std::string("\"") + name + "\": " + e.what());
    }
}

template <class Item, class ReadItem>
std::vector<Item> Items(const Json& j, const char* key, ReadItem read) {
    std::vector<Item> items;
    auto list = j.find(key);
    if (list == j.end()) return items;
    if (!list->is_array()) throw Engine::FieldFormatError(std::string("\"") + key + "\": expected an array");
    for (const Json& entry : *list) {
        if (!entry.is_object()) throw Engine::FieldFormatError(std::string("\"") + key + "\": expected objects");
        Item item;
        read(entry, item);
        items.push_back(std::move(item));
    }
    return items;
}

std::shared_ptr<Engine::Asset> MixerAsset(const std::string& name, const Json& j, Engine::FieldReadContext& ctx) {
    auto asset = ZorvikMixerAsset::Create(name);
    asset->asItems = Items<ZorvikMixerAsset::AudioSourceItem>(j, "asItems", [&](const Json& e, auto& item) {
        Member(e, "name", item.name, ctx);
#define ZORVIK_SETTING(field, Type, itemDefault, noAsset, MGet, MSet, AGet, ASet) Member(e, #field, item.field, ctx);
#define ZORVIK_CURVE_SETTING(field, MGet, MSet, AGet, ASet) Member(e, #field, item.field, ctx);
#include "audio/AudioSourceItemSettings.inc"
    });
    return asset;
}

std::shared_ptr<Engine::Asset> BusAsset(const std::string& name, const Json& j, Engine::FieldReadContext& ctx) {
    auto asset = ZorvikMixerBusSnapshotAsset::Create(name);
    asset->busItems = Items<ZorvikMixerBusSnapshotAsset::BusSnapshotItem>(j, "busItems", [&](const Json& e, auto& item) {
        Member(e, "name", item.name, ctx);
        Member(e, "sliderValue", item.sliderValue, ctx);
        Member(e, "isMuted", item.isMuted, ctx);
        Member(e, "isSoloed", item.isSoloed, ctx);
        Member(e, "busColourVal", item.busColourVal, ctx);
    });
    return asset;
}

std::shared_ptr<Engine::Asset> ReverbAsset(const std::string& name, const Json& j, Engine::FieldReadContext& ctx) {
    auto asset = std::make_shared<ReverbSnapshotAsset>(name);
    Member(j, "m_reverbPresets", asset->m_reverbPresets, ctx);
    asset->preset = Items<ReverbSnapshotAsset::ZorvikReverbPresets>(j, "preset", [&](const Json& e, auto& item) {
        Member(e, "name", item.name, ctx);
        Member(e, "m_storedPresetValues", item.m_storedPresetValues, ctx);
    });
    return asset;
}

using Reader = std::shared_ptr<Engine::Asset> (*)(const std::string&, const Json&, Engine::FieldReadContext&);

// The asset when the file is one of `type`; null otherwise or when refused.
std::shared_ptr<Engine::Asset> Load(const Engine::ResourceFile& file, std::string_view type, Reader read) {
    const Json j = Json::parse(file.contents, nullptr, false);
    if (!j.is_object()) return nullptr;
    auto t = j.find("type");
    if (t == j.end() || !t->is_string() || t->get_ref<const std::string&>() != type) return nullptr;
    try {
        Engine::FieldReadContext ctx;
        return read(file.name, j, ctx);
    } catch (const Engine::FieldFormatError& e) {
        Engine::Debug::LogError(std::string(type) + " '" + file.file.string() + "' refused: " + e.what());
        return nullptr;
    }
}

bool IsAssetFile(std::string_view extension) { return extension == ".asset"; }

}  // namespace

void RegisterAudioAssetKinds() {
    Engine::Resources::RegisterKind(
        {"ZorvikMixerAsset", -10, &IsAssetFile,
         [](const Engine::ResourceFile& f) { return Load(f, "Zorvik.ZorvikMixerAsset", &MixerAsset); }});
    Engine::Resources::RegisterKind(
        {"ZorvikMixerBusSnapshotAsset", -10, &IsAssetFile,
         [](const Engine::ResourceFile& f) { return Load(f, "Zorvik.ZorvikMixerBusSnapshotAsset", &BusAsset); }});
    Engine::Resources::RegisterKind(
        {"ReverbSnapshotAsset", -10, &IsAssetFile,
         [](const Engine::ResourceFile& f) { return Load(f, "Zorvik.ReverbSnapshotAsset", &ReverbAsset); }});
}

}  // namespace Zorvik
