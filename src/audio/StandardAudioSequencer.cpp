/*
 * Registers the sequencer and its triggerOnly field, which decides whether it is one-shot.
 */
#include "audio/StandardAudioSequencer.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAudioTools::StandardAudioSequencer, "ZorvikAudioTools.StandardAudioSequencer",
                          Engine::Field("triggerOnly", &Zorvik::ZorvikAudioTools::StandardAudioSequencer::triggerOnly));
