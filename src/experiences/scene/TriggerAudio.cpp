/*
 * Registers the hook, whose one method reports its object's name at error level.
 */
#include "experiences/scene/TriggerAudio.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TriggerAudio, "Zorvik.TriggerAudio");

namespace Zorvik {

void TriggerAudio::Play() { Engine::Debug::LogError("TriggerAudio on " + gameObject()->name()); }

}  // namespace Zorvik
