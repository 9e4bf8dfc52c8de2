#pragma once
// Hides the menu ball of a member who is not the host while the scene's
// synchronised show plays: its child "Disabler" carries a DisableSystemMenu
// and is active exactly then.

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class TimelineSync;

class DisableSystemMenuDuringShow : public BaseComponent {
public:
    Engine::Ref<TimelineSync> timeLine;
    Engine::Ref<Engine::GameObject> disableSystemMenu;

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
