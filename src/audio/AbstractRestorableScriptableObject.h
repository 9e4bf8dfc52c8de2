#pragma once
// Base of the sound toolkit's data assets (sets, bus and modulator settings).

#include <string>
#include <utility>

#include "platform/engine/Asset.h"

namespace Zorvik::ZorvikAudioTools {

class AbstractRestorableScriptableObject : public Engine::Asset {
protected:
    explicit AbstractRestorableScriptableObject(std::string name = {}) : Engine::Asset(std::move(name)) {}
};

}  // namespace Zorvik::ZorvikAudioTools
