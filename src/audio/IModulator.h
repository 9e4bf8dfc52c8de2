#pragma once
// What varies a set each time it plays (IModulator) or while it plays
// (ILiveModulator, as a task on the owning sequence).

#include <memory>

#include "audio/AudioSet.h"
#include "audio/ModulatorConfig.h"

namespace Zorvik::ZorvikAudioTools {

class AbstractAudioSequence;

class IModulator {
public:
    virtual ~IModulator() = default;
    virtual void Configure(std::shared_ptr<ModulatorConfig> config) = 0;
    virtual std::shared_ptr<ModulatorConfig> GetConfiguration() const = 0;
    virtual void Modulate(const std::shared_ptr<AudioSet>& current) = 0;
    virtual void Modulate(const std::shared_ptr<AudioSet>& current, const std::shared_ptr<AudioSet>& next) = 0;
};

class ILiveModulator {
public:
    virtual ~ILiveModulator() = default;
    virtual void ModulateOvertime(AbstractAudioSequence* context, std::shared_ptr<AudioSet> source, float time) = 0;
    virtual void Stop() = 0;
};

}  // namespace Zorvik::ZorvikAudioTools
