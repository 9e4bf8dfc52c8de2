/*
 * Registers the component by name, listing no fields of its own.
 */
#include "audio/LinearAudioSequence.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAudioTools::LinearAudioSequence, "ZorvikAudioTools.LinearAudioSequence");
