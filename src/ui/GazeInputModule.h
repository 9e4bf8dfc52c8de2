#pragma once
// The gaze input module of the UI's pointer events: selects what the user
// looks at. Switching it off (enabled false) stops gaze selection.

#include "foundation/Singleton.h"

namespace Zorvik {

class GazeInputModule : public Singleton<GazeInputModule> {};

}  // namespace Zorvik
