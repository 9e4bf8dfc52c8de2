/*
 * Buffers 3-vectors for the shared playout, with NetValue forms that forward to the typed ones.
 * AddSampleVector filters and queues; GetSampleVector plays into m_last_pos and returns it,
 * unchanged when there is nothing to play.
 */
#include "net/objects/NetAutoDebufferVector3.h"

#include <cmath>

#include "platform/engine/Time.h"

namespace Zorvik {

void NetAutoDebufferVector3::AddSample(float time, const NetValue& value) {
    if (const auto* v = value.As<Engine::Vector3>()) AddSampleVector(time, *v);
}

NetValue NetAutoDebufferVector3::GetSample() { return NetValue(GetSampleVector()); }

void NetAutoDebufferVector3::AddSampleVector(float time, const Engine::Vector3& value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z)) return;
    if (Frame* slot = PushSlot(time)) slot->m_pos = value;
    AfterPush();
}

Engine::Vector3 NetAutoDebufferVector3::GetSampleVector() {
    return GetSampleVector(static_cast<float>(Engine::Time::deltaTime()));
}

Engine::Vector3 NetAutoDebufferVector3::GetSampleVector(float frame_s) {
    Play(
        frame_s,
        [this](const Frame& a, const Frame& b, float t) {
            // With samples at 1.0 s and 1.2 s and the clock at 1.05 s, t is 0.25, so x going from
            // 2 to 4 gives 2.5.
            m_last_pos = Engine::Vector3(a.m_pos.x + (b.m_pos.x - a.m_pos.x) * t, a.m_pos.y + (b.m_pos.y - a.m_pos.y) * t,
                                         a.m_pos.z + (b.m_pos.z - a.m_pos.z) * t);
        },
        [this](const Frame& f) { m_last_pos = f.m_pos; });
    return m_last_pos;
}

}  // namespace Zorvik
