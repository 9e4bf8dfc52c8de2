/*
 * Registers the marker component by name, with no fields to read.
 */
#include "avatar/live/AvatarAttachedToHead.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarAttachedToHead, "Zorvik.AvatarAttachedToHead");
