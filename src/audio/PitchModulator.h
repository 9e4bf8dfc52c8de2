#pragma once
// Gives a set the pitch of its entry in the configuration (the last
// matching entry wins).

#include <memory>

#include "audio/AbstractModulator.h"
#include "audio/PitchModulatorConfig.h"

namespace Zorvik::ZorvikAudioTools {

class PitchModulator : public AbstractModulator {
public:
    std::shared_ptr<PitchModulatorConfig> pitchConfig;

    void OnConfigurationChanged() override;
    using AbstractModulator::Modulate;
    void Modulate(const std::shared_ptr<AudioSet>& current) override;
};

}  // namespace Zorvik::ZorvikAudioTools
