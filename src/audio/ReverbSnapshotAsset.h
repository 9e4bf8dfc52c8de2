#pragma once
// Saved reverb parameter sets by name, for authors tuning a reverb filter.
// A name without an entry means the last entry; without entries there is
// none, and lookups then find nothing.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"

namespace Zorvik {

class ReverbSnapshotAsset : public Engine::Asset {
public:
    struct ZorvikReverbPresets {
        std::string name;
        // The fourteen filter parameters in the filter's order.
        std::vector<float> m_storedPresetValues;
    };
    // "None" (0) followed by the saved names, numbered from 1.
    struct Selection {
        std::vector<std::string> names;
        int value = 0;
        const std::string& Name() const { return names.at(static_cast<std::size_t>(value)); }
    };

    explicit ReverbSnapshotAsset(std::string name = "ReverbSnapshotAsset") : Engine::Asset(std::move(name)) {}
    static std::shared_ptr<ReverbSnapshotAsset> Create() { return std::make_shared<ReverbSnapshotAsset>(); }

    std::vector<std::string> m_reverbPresets;
    std::optional<Selection> enumTest;
    std::vector<ZorvikReverbPresets> preset;

    ZorvikReverbPresets* GetReverbPreset(const std::string& name);
    // Empty when there is no entry.
    std::vector<float> GetListFromAsset(const std::string& name);
    void SetListInAsset(const std::string& name, std::vector<float> val);
    void RemoveAudioSourceItem() {}
};

}  // namespace Zorvik
