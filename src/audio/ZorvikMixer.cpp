#include "audio/ZorvikMixer.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikMixer, "Zorvik.ZorvikMixer",
                          Engine::Field("m_headSlooshfadeRate", &Zorvik::ZorvikMixer::m_headSlooshfadeRate));
