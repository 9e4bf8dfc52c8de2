#pragma once
// Modulator settings by modulator type (scene data: keys and values as two
// parallel lists).

#include <map>
#include <memory>

#include "audio/ModulatorConfig.h"
#include "audio/ModulatorType.h"

namespace Zorvik::ZorvikAudioTools {

class ModulatorConfigDictionary {
public:
    void Set(ModulatorType type, std::shared_ptr<ModulatorConfig> config) { m_entries[type] = std::move(config); }
    std::shared_ptr<ModulatorConfig> Find(ModulatorType type) const {
        const auto it = m_entries.find(type);
        return it == m_entries.end() ? nullptr : it->second;
    }
    bool Contains(ModulatorType type) const { return m_entries.count(type) != 0; }
    const std::map<ModulatorType, std::shared_ptr<ModulatorConfig>>& entries() const { return m_entries; }

private:
    std::map<ModulatorType, std::shared_ptr<ModulatorConfig>> m_entries;
};

}  // namespace Zorvik::ZorvikAudioTools
