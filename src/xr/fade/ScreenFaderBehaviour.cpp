/*
 * Registers the clip data type by name with the timeline, with its colour as the one named field.
 */
#include "xr/fade/ScreenFaderBehaviour.h"

#include "platform/animation/PlayableBehaviourRegistry.h"

using Zorvik::ScreenFaderBehaviour;
ZORVIK_REGISTER_PLAYABLE_BEHAVIOUR(ScreenFaderBehaviour, "Zorvik.ScreenFaderBehaviour",
                                   Engine::Field("color", &ScreenFaderBehaviour::color));
