#pragma once
// The magic-window view's on-screen button: a release of the pointer over
// the object "Mono360Button" (the top hit of its object's UI ray caster)
// sets I_wasTouched. The button shows in the magic-window view for the host
// (scaled away while the system bubble menu is shown); a guest's is active
// but scaled to zero; outside the magic-window view it is inactive.

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/BaseRaycaster.h"

namespace Zorvik {

class Mono360Button : public BaseComponent {
public:
    static constexpr const char* kButtonName = "Mono360Button";

    bool I_wasTouched = false;
    Engine::Ref<Engine::BaseRaycaster> caster;
    Engine::Ref<Engine::GameObject> button;

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
