#pragma once
// Explains the busy toggle once: a tooltip with OK, then the flag
// "BusyEnableTutorial" and the system menu opens.

#include "onboarding/Tutorial.h"

namespace Zorvik {

class BusyStateTutorial : public Tutorial {
public:
    static constexpr const char* COMPLETED_KEY = "BusyEnableTutorial";

protected:
    Engine::Coroutine Begin() override;
};

}  // namespace Zorvik
