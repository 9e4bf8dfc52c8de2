#pragma once
// A sequence that sits on a bus: it takes the bus configuration and hands
// it on to what reads it.

#include <memory>
#include <vector>

#include "audio/AbstractOrderProvider.h"
#include "audio/AbstractSeekableSequence.h"
#include "audio/BusConfig.h"

namespace Zorvik::ZorvikAudioTools {

class IBussable {
public:
    virtual ~IBussable() = default;
    virtual void ApplyConfig(std::shared_ptr<BusConfig> config) = 0;
    virtual AudioSetList GetAudioSets() = 0;
};

class AbstractBussable : public AbstractSeekableSequence, public IBussable {
public:
    std::shared_ptr<BusConfig> BusConfiguration;

    void ApplyConfig(std::shared_ptr<BusConfig> config) override {
        BusConfiguration = std::move(config);
        OnBusConfigurationChanged();
    }
    virtual void OnBusConfigurationChanged() = 0;
    AudioSetList GetAudioSets() override = 0;
    // The sources of all sets, set by set.
    std::vector<Engine::Ref<Engine::AudioSource>> GetAudioSources() {
        std::vector<Engine::Ref<Engine::AudioSource>> out;
        for (const auto& set : GetAudioSets())
            if (set) out.insert(out.end(), set->AudioSources.begin(), set->AudioSources.end());
        return out;
    }
};

}  // namespace Zorvik::ZorvikAudioTools
