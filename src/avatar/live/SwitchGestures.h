#pragma once
// Developer toggle on a panel: selecting by head gestures or by head twist,
// with the panel's text showing which is on. The twist selector belongs to
// the UI layer above; it is found by its registered component name.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class HeadGestures;

class SwitchGestures : public BaseComponent {
public:
    static constexpr const char* c_twist_select_type = "Zorvik.TwistSelect";

    Engine::Ref<HeadGestures> headGestures;
    Engine::Ref<BaseComponent> twistSelect;

    // Bound to the panel's button.
    void onSwitch();

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
