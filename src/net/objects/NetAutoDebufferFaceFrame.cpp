/*
 * Feeds copies of face frames into the shared playout queue and plays them out into m_last_frame,
 * which GetSample returns by reference.
 */
#include "net/objects/NetAutoDebufferFaceFrame.h"

#include "platform/engine/Time.h"

namespace Zorvik {

void NetAutoDebufferFaceFrame::AddSample(float time, const FaceFrame& value) {
    if (Frame* slot = PushSlot(time)) slot->m_pos = value;
    AfterPush();
}

const FaceFrame& NetAutoDebufferFaceFrame::GetSample() {
    return GetSample(static_cast<float>(Engine::Time::deltaTime()));
}

const FaceFrame& NetAutoDebufferFaceFrame::GetSample(float frame_s) {
    // When Play calls neither function, m_last_frame keeps the previous result.
    Play(
        frame_s, [this](const Frame& a, const Frame& b, float t) { FaceFrame::Lerp(a.m_pos, b.m_pos, t, m_last_frame); },
        [this](const Frame& f) { m_last_frame = f.m_pos; });
    return m_last_frame;
}

}  // namespace Zorvik
