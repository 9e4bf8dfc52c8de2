#pragma once
// Explains sharing files on a gallery destination's screen once: after a
// few seconds in the destination, a tooltip with OK with the menu ball
// hidden, then the flag "FileShareScreeningRoomTutorial".

#include "onboarding/Tutorial.h"

namespace Zorvik {

class FileShareDestinationTutorial : public Tutorial {
public:
    static constexpr const char* COMPLETED_KEY = "FileShareScreeningRoomTutorial";
    // Seconds in the destination before the tooltip shows.
    static constexpr double kDelay_s = 4.0;

protected:
    Engine::Coroutine Begin() override;
};

}  // namespace Zorvik
