#pragma once
// A named trigger for the sequence container on another scene object.

#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class ZorvikAudioSequenceContainer;

class SFX_Reference : public BaseComponent {
public:
    std::string SFX_Ref;
    Engine::Ref<ZorvikAudioSequenceContainer> SFX_Player;

    // Triggers the container's sequence unless it is still playing one.
    void PlayIt();

    // The first reference that wakes lets the breathing avatars (a lower
    // layer) find and play the shout sounds of their experience.
    void Awake() override;
};

}  // namespace Zorvik
