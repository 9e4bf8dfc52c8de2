/*
 * Registers the component and its lastPlayedID field by name.
 */
#include "audio/SoundIDPlayed.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SoundIDPlayed, "Zorvik.SoundIDPlayed",
                          Engine::Field("lastPlayedID", &Zorvik::SoundIDPlayed::lastPlayedID));
