#include "audio/ZorvikAudioListener.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAudioListener, "Zorvik.ZorvikAudioListener");
