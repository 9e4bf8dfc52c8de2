#pragma once
// A marker on UI that the mouse pointer drives; it has no behaviour.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class MouseUI : public BaseComponent {};

}  // namespace Zorvik
