/*
 * Registers the breath settings as a component that data can name, and ties each data key to the
 * member it fills.
 */
#include "avatar/live/BreathInfo.h"

#include "platform/engine/ComponentRegistry.h"

// The strings are what data has to spell: a member can be renamed freely, but changing its string
// cuts it off from data written with the old key.
ZORVIK_REGISTER_COMPONENT(Zorvik::BreathInfo, "Zorvik.BreathInfo",
                          Engine::Field("BreathingType", &Zorvik::BreathInfo::BreathingType),
                          Engine::Field("TalkTrigger", &Zorvik::BreathInfo::TalkTrigger),
                          Engine::Field("TalkDelay", &Zorvik::BreathInfo::TalkDelay),
                          Engine::Field("ShoutTrigger", &Zorvik::BreathInfo::ShoutTrigger),
                          Engine::Field("m_breath", &Zorvik::BreathInfo::m_breath),
                          Engine::Field("m_breathRotation", &Zorvik::BreathInfo::m_breathRotation),
                          Engine::Field("m_talk", &Zorvik::BreathInfo::m_talk),
                          Engine::Field("m_talkRotation", &Zorvik::BreathInfo::m_talkRotation),
                          Engine::Field("m_shout", &Zorvik::BreathInfo::m_shout));
