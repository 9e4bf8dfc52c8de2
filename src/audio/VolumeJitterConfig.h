#pragma once
// Level jitter settings; the bus level, when there is a bus, is the cap.

#include "audio/ModulatorConfig.h"
#include "platform/math/AnimationCurve.h"

namespace Zorvik::ZorvikAudioTools {

class VolumeJitterConfig : public ModulatorConfig {
public:
    VolumeJitterConfig() : ModulatorConfig("VolumeJitterConfig") {}
    float JitterMax = 0;
    float _maxVolume = 1;
    float MinVolume = 0;
    Engine::AnimationCurve JitterCurve;

    float MaxVolume() const { return BusConfiguration ? BusConfiguration->BusVolume : _maxVolume; }
    void SetMaxVolume(float v) { _maxVolume = v; }
};

}  // namespace Zorvik::ZorvikAudioTools
