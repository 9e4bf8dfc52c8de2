#pragma once
// A member of the scene sound family that scenes carry; it does nothing.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class KX_Audio_Controller_Controller : public BaseComponent {};

}  // namespace Zorvik
