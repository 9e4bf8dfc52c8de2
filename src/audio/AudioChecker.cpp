/*
 * Registers the component with its two data fields, AkList and DoTest; calling its check method
 * writes one line to the debug log.
 */
#include "audio/AudioChecker.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AudioChecker, "Zorvik.AudioChecker",
                          Engine::Field("AkList", &Zorvik::AudioChecker::AkList),
                          Engine::Field("DoTest", &Zorvik::AudioChecker::DoTest));

namespace Zorvik {

void AudioChecker::CheckForMissingAudio() { Engine::Debug::Log("Testing audio references"); }

}  // namespace Zorvik
