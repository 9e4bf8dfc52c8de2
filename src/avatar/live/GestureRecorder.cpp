/*
 * Plays back a gesture time series and turns it to and from text. Playback keeps a cursor between
 * calls, so rising queries walk on from the last answer instead of searching from the start. The
 * text form is handled field by field, time before state, and both directions must keep that
 * order.
 */
#include "avatar/live/GestureRecorder.h"

#include <algorithm>

#include "avatar/live/RecorderText.h"
#include "foundation/NumberText.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

std::int32_t GestureRecorder::getGestureState(float time) {
    if (m_frames.empty()) return 0;
    if (time >= m_frames.back().m_time) return m_frames.back().m_gesture;
    // Clamped because clearFrames leaves the cursor alone, so it can lie beyond a shorter
    // recording. The walk then stops at the last frame strictly before the time: with frames at 0,
    // 1 and 2, time 1.5 answers frame 1.
    std::size_t i = std::min(static_cast<std::size_t>(std::max(m_index, 0)), m_frames.size() - 1);
    while (i + 1 < m_frames.size() && m_frames[i + 1].m_time < time) ++i;
    m_index = static_cast<std::int32_t>(i);
    return m_frames[i].m_gesture;
}

void GestureRecorder::toString(std::string& b) const {
    for (const Frame& frame : m_frames) {
        NumberText::Append(b, frame.m_time);
        b += ',';
        NumberText::Append(b, frame.m_gesture);
        b += ',';
    }
}

bool GestureRecorder::fromString(std::string_view s) {
    RecorderText text(s);
    // Frames already held stay, so the log counts only those this call added.
    const std::size_t before = m_frames.size();
    while (text.moreFrames()) {
        Frame frame;
        if (!text.nextFloat(frame.m_time) || !text.nextInt(frame.m_gesture)) {
            Engine::Debug::LogError("Gesture recording stopped reading: " + text.fault() + "; kept " +
                                    std::to_string(m_frames.size() - before) + " frames");
            return false;
        }
        m_frames.push_back(frame);
    }
    return true;
}

}  // namespace Zorvik
