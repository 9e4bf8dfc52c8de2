#include "avatar/live/AvatarGestures.h"

#include "net/objects/NetSyncTable.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarGestures, "Zorvik.AvatarGestures",
                          Engine::Field("_m_gestures_mode", &Zorvik::AvatarGestures::_m_gestures_mode));
ZORVIK_NET_SYNC_FIELDS(Zorvik::AvatarGestures, "AvatarGestures",
                       Zorvik::NetSync("m_current_gesture_index", &Zorvik::AvatarGestures::m_current_gesture_index),
                       Zorvik::NetSync("m_dynamic_position", &Zorvik::AvatarGestures::m_dynamic_position)
                           .Buffered<Engine::Vector3>());

namespace Zorvik {

void AvatarGestures::SetGesturesMode(Mode mode) {
    if (mode == _m_gestures_mode) return;
    _m_gestures_mode = mode;
    m_gesture_switch_delay_time = c_mode_switch_delay_s;
}

}  // namespace Zorvik
