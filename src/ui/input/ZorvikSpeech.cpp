/*
 * Registers the speech service as a component without scene fields.
 */
#include "ui/input/ZorvikSpeech.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikSpeech, "Zorvik.ZorvikSpeech");
