/*
 * Registers the mixer data type by name and binds its three members as named fields, so timeline
 * data can refer to them. It adds no per-frame work of its own.
 */
#include "xr/fade/ScreenFaderMixerBehaviour.h"

#include "platform/animation/PlayableBehaviourRegistry.h"

using Zorvik::ScreenFaderMixerBehaviour;
ZORVIK_REGISTER_PLAYABLE_BEHAVIOUR(ScreenFaderMixerBehaviour, "Zorvik.ScreenFaderMixerBehaviour",
                                   Engine::Field("m_DefaultColor", &ScreenFaderMixerBehaviour::m_DefaultColor),
                                   Engine::Field("m_TrackBinding", &ScreenFaderMixerBehaviour::m_TrackBinding),
                                   Engine::Field("m_FirstFrameHappened",
                                                 &ScreenFaderMixerBehaviour::m_FirstFrameHappened));
