#pragma once
// The menu ball of the phone view (no stereo): a ball object that can be
// shown enlarged. Others only hide it.

#include "foundation/Singleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class MonoMenu : public Singleton<MonoMenu> {
public:
    // Scene data: the ball's object.
    Engine::Ref<Engine::GameObject> m_ball;
    // The ball is shown enlarged.
    bool m_enlarged = false;

    // Hides the ball and clears its enlarged state; nothing without a mono menu.
    static void HideBall();
};

}  // namespace Zorvik
