#pragma once
// Head gestures: the gesture-switch tool turns it on and off against the
// twist selector. It holds nothing of its own.

#include "foundation/Singleton.h"

namespace Zorvik {

class HeadGestures : public Singleton<HeadGestures> {};

}  // namespace Zorvik
