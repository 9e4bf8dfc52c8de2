/*
 * Makes the sequencer's scene data loadable by registering the component and its one field.
 */
#include "experiences/sync/AnimationSequencer.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AnimationSequencer, "Zorvik.AnimationSequencer",
                          Engine::Field("sequences", &Zorvik::AnimationSequencer::sequences));
