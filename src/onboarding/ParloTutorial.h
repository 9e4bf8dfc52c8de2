#pragma once
// Explains once what a friend's bubble offers on the connections screen: a
// tooltip with OK, then the completion flag "ParloIntro".

#include "onboarding/Tutorial.h"

namespace Zorvik {

class ParloTutorial : public Tutorial {
public:
    static constexpr const char* COMPLETED_KEY = "ParloIntro";

protected:
    Engine::Coroutine Begin() override;
};

}  // namespace Zorvik
