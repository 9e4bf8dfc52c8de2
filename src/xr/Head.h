#pragma once
// The user's head: the camera rig. Start-up only asks whether it exists.

#include "foundation/Singleton.h"

namespace Zorvik {

class Head : public Singleton<Head> {};

}  // namespace Zorvik
