#pragma once
// Developer teleport: a double tap where the view points moves the active
// camera's parent there (1 m up); a sphere marks the point looked at.

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class CameraTeleport : public BaseComponent {
public:
    // The longest gap between the two taps, in seconds.
    static constexpr float kDoubleTapWindow_s = 0.25f;

    Engine::Ref<Engine::GameObject> debugSphere;
    float tapLast = 0;  // seconds; 0: no tap pending
    float tapCount = 0;

    void Awake() override;
    void Update() override;

private:
    bool DoubleTapped();
};

}  // namespace Zorvik
