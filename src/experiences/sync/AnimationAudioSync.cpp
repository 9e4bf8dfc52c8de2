/*
 * Registers the component and exposes animationSync, minPlayDelayTime and animationList as named
 * fields, so their values can be set from outside the class.
 */
#include "experiences/sync/AnimationAudioSync.h"

#include "experiences/AnimationSync.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AnimationAudioSync, "Zorvik.AnimationAudioSync",
                          Engine::Field("animationSync", &Zorvik::AnimationAudioSync::animationSync),
                          Engine::Field("minPlayDelayTime", &Zorvik::AnimationAudioSync::minPlayDelayTime),
                          Engine::Field("animationList", &Zorvik::AnimationAudioSync::animationList));
