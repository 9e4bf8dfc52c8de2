#pragma once
// The first-run avatar step: opens the avatar editor with the menu ball
// hidden, waits until the user leaves it and any experience load is over,
// thanks the user with a tooltip and sets "onboard_avatar". Its start is
// recorded first as "onboard_avatar_started".

#include "onboarding/Tutorial.h"

namespace Zorvik {

class EditAvatarTutorial : public Tutorial {
public:
    static constexpr const char* COMPLETED_KEY = "onboard_avatar";
    static constexpr const char* STARTED_KEY = "onboard_avatar_started";

protected:
    Engine::Coroutine Begin() override;
};

}  // namespace Zorvik
