#pragma once
// A marker that scene data can hold; it has no behaviour of its own.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class SpectatorCameraLocator : public BaseComponent {};

}  // namespace Zorvik
