#pragma once
// The selfie camera component; the camera rig holds it.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class SelfieCam : public BaseComponent {};

}  // namespace Zorvik
