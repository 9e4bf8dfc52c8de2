/*
 * Buffers rotations for the shared playout, with NetValue forms that forward to the typed ones.
 * AddSampleQuat filters and queues; GetSampleQuat plays into m_last_pos, the value held when
 * nothing is queued.
 */
#include "net/objects/NetAutoDebufferQuaternion.h"

#include <cmath>

#include "platform/engine/Time.h"

namespace Zorvik {

void NetAutoDebufferQuaternion::AddSample(float time, const NetValue& value) {
    if (const auto* q = value.As<Engine::Quaternion>()) AddSampleQuat(time, *q);
}

NetValue NetAutoDebufferQuaternion::GetSample() { return NetValue(GetSampleQuat()); }

void NetAutoDebufferQuaternion::AddSampleQuat(float time, const Engine::Quaternion& value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z) || !std::isfinite(value.w))
        return;
    if (Frame* slot = PushSlot(time)) slot->m_rot = value;
    AfterPush();
}

Engine::Quaternion NetAutoDebufferQuaternion::GetSampleQuat() {
    return GetSampleQuat(static_cast<float>(Engine::Time::deltaTime()));
}

Engine::Quaternion NetAutoDebufferQuaternion::GetSampleQuat(float frame_s) {
    // Play does nothing while buffering, so the oldest waiting sample is shown directly;
    // m_last_pos and the clock stay as they are.
    if (m_buffering) return Empty() ? m_last_pos : At(0).m_rot;
    Play(
        frame_s,
        [this](const Frame& a, const Frame& b, float t) { m_last_pos = Engine::Quaternion::Lerp(a.m_rot, b.m_rot, t); },
        [this](const Frame& f) { m_last_pos = f.m_rot; });
    return m_last_pos;
}

}  // namespace Zorvik
