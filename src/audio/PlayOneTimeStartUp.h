#pragma once
// Plays a scene sound container once, on the first frame after the scene load.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class KX_Audio_Container;

class PlayOneTimeStartUp : public BaseComponent {
public:
    Engine::Ref<KX_Audio_Container> KXAC;
    bool playedIt = false;

    void Awake() override;
    void Update() override;
};

}  // namespace Zorvik
