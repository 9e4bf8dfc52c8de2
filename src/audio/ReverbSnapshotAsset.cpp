/*
 * Looks up stored reverb values by name; reading and writing both go through GetReverbPreset, so
 * they resolve a name the same way.
 */
#include "audio/ReverbSnapshotAsset.h"

#include <utility>

namespace Zorvik {

// With duplicate names the first entry wins. The pointer aims into preset, so adding or removing
// entries can invalidate it.
ReverbSnapshotAsset::ZorvikReverbPresets* ReverbSnapshotAsset::GetReverbPreset(const std::string& name) {
    if (preset.empty()) return nullptr;
    for (ZorvikReverbPresets& p : preset)
        if (p.name == name) return &p;
    return &preset.back();
}

std::vector<float> ReverbSnapshotAsset::GetListFromAsset(const std::string& name) {
    const ZorvikReverbPresets* p = GetReverbPreset(name);
    return p ? p->m_storedPresetValues : std::vector<float>{};
}

void ReverbSnapshotAsset::SetListInAsset(const std::string& name, std::vector<float> val) {
    if (ZorvikReverbPresets* p = GetReverbPreset(name)) p->m_storedPresetValues = std::move(val);
}

}  // namespace Zorvik
