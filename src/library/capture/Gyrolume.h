#pragma once
// The 360 panorama capture component; the camera rig holds it.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class Gyrolume : public BaseComponent {};

}  // namespace Zorvik
