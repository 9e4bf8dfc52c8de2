#pragma once

#include "audio/ModulatorConfig.h"

namespace Zorvik::ZorvikAudioTools {

// Start-offset range in seconds.
class ClipOffsetConfig : public ModulatorConfig {
public:
    ClipOffsetConfig() : ModulatorConfig("ClipOffsetConfig") {}
    float MaxOffset = 0;
    float MinOffset = 0;
};

}  // namespace Zorvik::ZorvikAudioTools
