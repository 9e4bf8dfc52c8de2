#pragma once
// Hides an object while a menu is open over the scene, and shows it again
// when none is.

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class HideDuringMenu : public BaseComponent {
public:
    Engine::Ref<Engine::GameObject> hideobj;

    void OnEnable() override;
    void Update() override;
};

}  // namespace Zorvik
