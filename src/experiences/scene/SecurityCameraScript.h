#pragma once
// A marker the scene data carries; no settings and no behaviour.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class SecurityCameraScript : public BaseComponent {};

}  // namespace Zorvik
