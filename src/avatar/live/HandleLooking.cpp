#include "avatar/live/HandleLooking.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::HandleLooking, "Zorvik.HandleLooking");

namespace Zorvik {

HandleLooking::~HandleLooking() = default;

}  // namespace Zorvik
