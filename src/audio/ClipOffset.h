/*
 * Modulates a set by giving it a random start time, drawn between two bounds that come from a
 * config when there is one.
 */
#pragma once
// Starts every source of a set at one random play position.

#include <memory>

#include "audio/AbstractModulator.h"
#include "audio/ClipOffsetConfig.h"

namespace Zorvik::ZorvikAudioTools {

class ClipOffset : public AbstractModulator {
public:
    // These two bounds count only while clipConfig is empty; a config replaces both together.
    float minOffset = 0;
    float maxOffset = 0.25f;
    std::shared_ptr<ClipOffsetConfig> clipConfig;

    float MinOffset() const { return clipConfig ? clipConfig->MinOffset : minOffset; }
    float MaxOffset() const { return clipConfig ? clipConfig->MaxOffset : maxOffset; }
    float RandomJitterAmount() const;

    void OnConfigurationChanged() override;
    using AbstractModulator::Modulate;
    void Modulate(const std::shared_ptr<AudioSet>& current) override;
};

}  // namespace Zorvik::ZorvikAudioTools
