#pragma once
// The event lives below every layer that listens for it.
#include "foundation/GotAndroidPermissions.h"
