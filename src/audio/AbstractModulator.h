#pragma once
// Base of the modulators: stores its configuration and lets the kind take
// it as its own typed one.

#include <memory>

#include "audio/IModulator.h"

namespace Zorvik::ZorvikAudioTools {

class AbstractModulator : public IModulator {
public:
    std::shared_ptr<ModulatorConfig> Configuration;

    void Configure(std::shared_ptr<ModulatorConfig> config) override {
        Configuration = std::move(config);
        OnConfigurationChanged();
    }
    std::shared_ptr<ModulatorConfig> GetConfiguration() const override { return Configuration; }
    virtual void OnConfigurationChanged() = 0;
    void Modulate(const std::shared_ptr<AudioSet>& current) override = 0;
    void Modulate(const std::shared_ptr<AudioSet>& current, const std::shared_ptr<AudioSet>& next) override {
        Modulate(current);
        Modulate(next);
    }
};

}  // namespace Zorvik::ZorvikAudioTools
