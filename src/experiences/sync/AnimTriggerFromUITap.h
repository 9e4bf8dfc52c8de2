#pragma once
// Fires an animator trigger when the user taps the object: always, or only
// while some layer of the animator (found in the parents) is in m_inState.
// The object registers with the interaction controller while enabled.

#include <string>

#include "foundation/BaseComponent.h"
#include "ui/input/InteractionObject.h"

namespace Zorvik {

class AnimTriggerFromUITap : public BaseComponent, public InteractionObject {
public:
    std::string m_inState;
    std::string m_trigger;
    bool registered = false;

    void OnEnter() override {}
    void OnExit() override {}
    void OnCancel() override {}
    void OnBack() override {}
    void OnTap() override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void TryRegister();
    bool m_refused = false;
};

}  // namespace Zorvik
