#pragma once
// Keeps the sources listed with it at its own position, every frame;
// sources destroyed since are skipped.

#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class AudioSource;
}

namespace Zorvik::ZorvikAudioTools {

class AudioAnchor : public BaseComponent {
public:
    std::string AnchorName;
    std::shared_ptr<std::vector<Engine::Ref<Engine::AudioSource>>> AudioSources =
        std::make_shared<std::vector<Engine::Ref<Engine::AudioSource>>>();

    void Update() override;
};

}  // namespace Zorvik::ZorvikAudioTools
