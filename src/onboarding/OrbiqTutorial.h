#pragma once
// Explains once what the user's own bubble does on the connections screen: a
// tooltip with OK, then the completion flag "OrbiqIntro".

#include "onboarding/Tutorial.h"

namespace Zorvik {

class OrbiqTutorial : public Tutorial {
public:
    static constexpr const char* COMPLETED_KEY = "OrbiqIntro";

protected:
    Engine::Coroutine Begin() override;
};

}  // namespace Zorvik
