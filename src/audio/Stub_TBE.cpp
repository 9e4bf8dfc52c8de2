/*
 * Registers three placeholder components by name, so that scenes carrying them can load with their
 * settings. The code here only pairs field names with members; no behaviour is attached.
 * AudioSource.h supplies the full type that the header merely declares, for the Source_ reference.
 */
#include "audio/Stub_TBE.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"

// The names repeat the members exactly, trailing underscore included. A renamed member can keep
// its registered name, which leaves the name that scenes use unchanged.
ZORVIK_REGISTER_COMPONENT(Zorvik::Stub_TBE_Initialise, "Zorvik.Stub_TBE_Initialise",
                          Engine::Field("eGlobalSourcePanner_", &Zorvik::Stub_TBE_Initialise::eGlobalSourcePanner_),
                          Engine::Field("eGlobalRoomPanner_", &Zorvik::Stub_TBE_Initialise::eGlobalRoomPanner_));

// This component has no settings, so its name is all there is to register.
ZORVIK_REGISTER_COMPONENT(Zorvik::Stub_TBE_InitialiseRoomModelling, "Zorvik.Stub_TBE_InitialiseRoomModelling");

using SC = Zorvik::Stub_TBE_SourceControl;
// The alias SC shortens the long list of member pointers; the registered name is still written out
// in full. A new setting needs both a member in the header and a line here, since the list is kept
// by hand.
ZORVIK_REGISTER_COMPONENT(SC, "Zorvik.Stub_TBE_SourceControl", Engine::Field("eAttenMode_", &SC::eAttenMode_),
                          Engine::Field("eSourcePanner_", &SC::eSourcePanner_),
                          Engine::Field("eRoomPanner_", &SC::eRoomPanner_),
                          Engine::Field("eInputChannel_", &SC::eInputChannel_),
                          Engine::Field("bUseGlobalSourcePanner_", &SC::bUseGlobalSourcePanner_),
                          Engine::Field("bUseGlobalRoomPanner_", &SC::bUseGlobalRoomPanner_),
                          Engine::Field("fMinimumDistance_", &SC::fMinimumDistance_),
                          Engine::Field("fMaximumDistance_", &SC::fMaximumDistance_),
                          Engine::Field("fFactor_", &SC::fFactor_),
                          Engine::Field("fDopplerIntensity_", &SC::fDopplerIntensity_),
                          Engine::Field("customRolloffGain_", &SC::customRolloffGain_),
                          Engine::Field("EngineDopplerVal", &SC::EngineDopplerVal),
                          Engine::Field("setDopBool", &SC::setDopBool),
                          Engine::Field("roomObjectId_", &SC::roomObjectId_),
                          Engine::Field("autoRoomId_", &SC::autoRoomId_), Engine::Field("bMaxMute_", &SC::bMaxMute_),
                          Engine::Field("bDoppler_", &SC::bDoppler_), Engine::Field("bRoom_", &SC::bRoom_),
                          Engine::Field("bRoomAutoDetect_", &SC::bRoomAutoDetect_),
                          Engine::Field("bSpatialize_", &SC::bSpatialize_),
                          Engine::Field("erRoomObject_", &SC::erRoomObject_), Engine::Field("Source_", &SC::Source_),
                          Engine::Field("Position_", &SC::Position_));
