#pragma once
// A panel (the first child) for the host only: hidden for everyone else;
// for the host it sinks by offsetY and shrinks away while the system bubble
// menu is shown, and comes back when it closes, half a second each way. The
// component's object rides 1.4 m above the local avatar's body.

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class Temp360PositionFixer : public BaseComponent {
public:
    Engine::Ref<Engine::GameObject> m_childObj;
    Engine::Vector3 m_childStartPos;
    float offsetY = 0.5f;
    // 1 hidden, 0 shown.
    float fuzzyHideVal = 1.0f;

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
