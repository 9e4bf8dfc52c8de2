#pragma once
// Sent once the required Android permissions are all granted.

#include "foundation/EventArgs.h"

namespace Zorvik {

struct GotAndroidPermissions : EventArgs {};

}  // namespace Zorvik
