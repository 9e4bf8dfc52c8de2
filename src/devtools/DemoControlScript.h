#pragma once
// A developer marker placed in scenes; it has no fields and does nothing.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class DemoControlScript : public BaseComponent {};

}  // namespace Zorvik
