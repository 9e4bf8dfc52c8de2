/*
 * Registers the random-order sequence component by name, with no fields listed.
 */
#include "audio/RandomisedAudioSequence.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAudioTools::RandomisedAudioSequence, "ZorvikAudioTools.RandomisedAudioSequence");
