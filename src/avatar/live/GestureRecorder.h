#pragma once
// A time series of an avatar's gesture states (the packed tracked-pose
// pair), played back by time and kept as text: every frame as time ","
// state ",", with no header or count.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Zorvik {

class GestureRecorder {
public:
    struct Frame {
        std::int32_t m_gesture = 0;
        float m_time = 0;
    };

    void addFrame(std::int32_t gesture_state, float time) { m_frames.push_back(Frame{gesture_state, time}); }
    // The state at a time; the cursor only moves forward until resetPlayback,
    // so queries come in rising time. 0 without frames.
    std::int32_t getGestureState(float time);
    void resetPlayback() { m_index = 0; }
    bool hasFrames() const { return !m_frames.empty(); }
    void clearFrames() { m_frames.clear(); }
    std::size_t frameCount() const { return m_frames.size(); }
    bool hasFramesBeyond(float time) const { return !m_frames.empty() && time <= m_frames.back().m_time; }
    const std::vector<Frame>& frames() const { return m_frames; }

    void toString(std::string& b) const;
    // Appends the frames of the text. A field that is no number or a text
    // cut short keeps the whole frames before it, logs the fault and answers
    // false.
    bool fromString(std::string_view text);

private:
    std::vector<Frame> m_frames;
    std::int32_t m_index = 0;
};

}  // namespace Zorvik
