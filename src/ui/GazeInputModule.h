#pragma once
// The gaze input module of the UI's pointer events: selects what the user
// looks at. Switching it off (enabled false) stops gaze selection.

#include "foundation/Singleton.h"
#include "platform/ui/BaseInputModule.h"

namespace Zorvik {

class GazeInputModule : public Singleton<GazeInputModule>, public Engine::BaseInputModule {
public:
    void Process() override {}
};

}  // namespace Zorvik
