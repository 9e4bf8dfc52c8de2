#pragma once
// A developer singleton placed in scenes; it has no members and does nothing
// but register itself.

#include "foundation/Singleton.h"

namespace Zorvik {

class LeakDetector : public Singleton<LeakDetector> {};

}  // namespace Zorvik
