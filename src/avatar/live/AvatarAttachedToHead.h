#pragma once
// Marks an object of a template that rides on the avatar's head.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class AvatarAttachedToHead : public BaseComponent {};

}  // namespace Zorvik
