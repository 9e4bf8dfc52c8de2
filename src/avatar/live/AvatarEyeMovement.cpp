#include "avatar/live/AvatarEyeMovement.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarEyeMovement, "Zorvik.AvatarEyeMovement");

namespace Zorvik {

AvatarEyeMovement::~AvatarEyeMovement() = default;

}  // namespace Zorvik
