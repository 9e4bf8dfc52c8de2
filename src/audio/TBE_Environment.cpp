/*
 * Registers the environment component with its two settings, so scenes that carry them can load.
 */
#include "audio/TBE_Environment.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TBE_Environment, "Zorvik.TBE_Environment",
                          Engine::Field("fWorldScale_", &Zorvik::TBE_Environment::fWorldScale_),
                          Engine::Field("fSpeedOfSound_", &Zorvik::TBE_Environment::fSpeedOfSound_));
