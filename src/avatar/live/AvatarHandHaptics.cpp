/*
 * Registers the hand vibration component and exposes its hand choice as authored data.
 */
#include "avatar/live/AvatarHandHaptics.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarHandHaptics, "Zorvik.AvatarHandHaptics",
                          Engine::Field("hand", &Zorvik::AvatarHandHaptics::hand));
