#pragma once
// The system menu's 3D ball as the interaction controller sees it: while
// enabled it is registered (its object needs a collider), and lookingAt
// follows the gaze or pointer entering and leaving it.

#include "foundation/BaseComponent.h"
#include "ui/input/InteractionObject.h"

namespace Zorvik {

class SystemMenuBall : public BaseComponent, public InteractionObject {
public:
    bool lookingAt = false;

    void OnEnable() override;
    void OnDisable() override;
    // The interaction controller may come after the ball (the camera rig
    // loads after the system menu): registers once it is there.
    void Update() override { Register(); }

    void OnEnter() override { lookingAt = true; }
    void OnExit() override { lookingAt = false; }
    void OnCancel() override {}
    void OnTap() override {}
    void OnBack() override {}

private:
    void Register();
    bool m_registered = false;
};

}  // namespace Zorvik
