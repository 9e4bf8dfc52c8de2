/*
 * Registers the component by name, with no fields exposed.
 */
#include "experiences/scene/ZorvikSceneCameraFollower.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikSceneCameraFollower, "Zorvik.ZorvikSceneCameraFollower");
