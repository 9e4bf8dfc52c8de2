#pragma once
// A marker on platform objects' templates; it holds nothing and does nothing.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class PlatformAssetSwap : public BaseComponent {};

}  // namespace Zorvik
