#pragma once
// Switches the engine mixer to a named snapshot whenever its object is enabled.

#include <memory>
#include <string>

#include "foundation/BaseComponent.h"

namespace Engine {
class AudioMixer;
}

namespace Zorvik {

class MixerSnapshotOnEnable : public BaseComponent {
public:
    std::shared_ptr<Engine::AudioMixer> mixer;
    std::string snapshotName;
    float blendTime = 0;

    void OnEnable() override;
};

}  // namespace Zorvik
