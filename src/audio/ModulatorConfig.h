#pragma once
// Base of the modulator settings; the owning sequence gives it its bus.

#include <memory>
#include <string>

#include "audio/AbstractRestorableScriptableObject.h"
#include "audio/BusConfig.h"

namespace Zorvik::ZorvikAudioTools {

class ModulatorConfig : public AbstractRestorableScriptableObject {
public:
    std::shared_ptr<BusConfig> BusConfiguration;

protected:
    explicit ModulatorConfig(std::string name) : AbstractRestorableScriptableObject(std::move(name)) {}
};

}  // namespace Zorvik::ZorvikAudioTools
