#pragma once
// Keeps the menu ball away while enabled: hides the ball and lowers the
// phone-view ball; when disabled raises the phone-view ball and shows the
// ball again. Scenes put it on objects whose presence must keep the menu away.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class DisableSystemMenu : public BaseComponent {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Zorvik
