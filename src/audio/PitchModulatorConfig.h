/*
 * Holds the pitch entries that PitchModulator searches in order; null entries are allowed, as that
 * search skips them.
 */
#pragma once

#include <memory>
#include <vector>

#include "audio/AudioSourcePitchConfig.h"
#include "audio/ModulatorConfig.h"

namespace Zorvik::ZorvikAudioTools {

class PitchModulatorConfig : public ModulatorConfig {
public:
    PitchModulatorConfig() : ModulatorConfig("PitchModulatorConfig") {}
    std::vector<std::shared_ptr<AudioSourcePitchConfig>> SourceConfigurations;
};

}  // namespace Zorvik::ZorvikAudioTools
