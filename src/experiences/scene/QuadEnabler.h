#pragma once
// Shows a quad exactly while a bubble widget sits among the component's
// children, checked every 0.5 s while the quad exists.

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class QuadEnabler : public BaseComponent {
public:
    static constexpr double kCheckInterval_s = 0.5;

    Engine::Ref<Engine::GameObject> m_targetQuad;

    void Start() override;

private:
    Engine::Coroutine Watch();
};

}  // namespace Zorvik
