#pragma once
// Explains recording once, before the recording screen first opens from
// the menu's record bubble: one tooltip, then the flag "RecordPlaybackTutorial".
// With the flag set it ends at once.

#include "onboarding/Tutorial.h"

namespace Zorvik {

class RecordPlaybackTutorial : public Tutorial {
public:
    static constexpr const char* COMPLETED_KEY = "RecordPlaybackTutorial";

protected:
    Engine::Coroutine Begin() override;
};

}  // namespace Zorvik
