/*
 * Registers a hook whose Play makes no sound and only logs an error naming its object.
 */
#include "experiences/scene/TriggerAudioSlideSwitch.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TriggerAudioSlideSwitch, "Zorvik.TriggerAudioSlideSwitch");

namespace Zorvik {

void TriggerAudioSlideSwitch::Play() { Engine::Debug::LogError("TriggerAudioSlideSwitch on " + gameObject()->name()); }

}  // namespace Zorvik
