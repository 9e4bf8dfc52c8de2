#pragma once
// Feeds the experience's shared clock (session age minus the session age
// at experience load) to its renderer's material as "_networkStartTime",
// so that shader animation is in phase for everyone.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class MeshRenderer;
}

namespace Zorvik {

class earthNetworkTime : public BaseComponent {
public:
    static constexpr const char* kProperty = "_networkStartTime";

    bool gotTime = false;
    float time = 0;
    Engine::Ref<Engine::MeshRenderer> mr;

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
