#pragma once
// One entry of a sequence's list of sources to place at a named anchor.

#include <memory>
#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/Ref.h"

namespace Engine {
class AudioSource;
}

namespace Zorvik::ZorvikAudioTools {

class AnchoredAudioSource : public Engine::Asset {
public:
    AnchoredAudioSource() : Engine::Asset("AnchoredAudioSource") {}
    std::string AnchorName;
    Engine::Ref<Engine::AudioSource> AudioSource;
};

}  // namespace Zorvik::ZorvikAudioTools
