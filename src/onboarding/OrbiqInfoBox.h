#pragma once
// Explains the spectate settings each time their info button is pressed: a
// tooltip with OK; no completion flag.

#include "onboarding/Tutorial.h"

namespace Zorvik {

class OrbiqInfoBox : public Tutorial {
public:
    static constexpr const char* kScreenName = "OrbiqTutorial";

protected:
    Engine::Coroutine Begin() override;
};

}  // namespace Zorvik
