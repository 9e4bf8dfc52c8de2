#pragma once
// Tells a user whose avatar predates the current editor to remake it, then
// opens the editor and waits until it closes. The editor sets "avatar_2"
// itself when the user accepts the new profile picture.

#include "onboarding/Tutorial.h"

namespace Zorvik {

class ExistingToAvatar2Tutorial : public Tutorial {
protected:
    Engine::Coroutine Begin() override;
};

}  // namespace Zorvik
