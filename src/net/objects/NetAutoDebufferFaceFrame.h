#pragma once
// Jitter buffer of face frames (playout: NetAutoDebufferQueue.h); blends
// with FaceFrame::Lerp into its own output frame, so a frame's playout makes
// no new frames. Before playout and between bursts it holds the last played
// frame (an empty one at first). A face frame is no typed value, so this
// buffer has only its typed forms.

#include "avatar/live/FaceFrame.h"
#include "net/objects/NetAutoDebufferQueue.h"

namespace Zorvik {

struct NetAutoDebufferFaceFrameFrame {
    FaceFrame m_pos;
    float m_time = 0;
};

class NetAutoDebufferFaceFrame : public NetAutoDebufferQueue<NetAutoDebufferFaceFrameFrame> {
public:
    using Frame = NetAutoDebufferFaceFrameFrame;

    // Queues a copy of the frame.
    void AddSample(float time, const FaceFrame& value);
    // Advances by the frame's scaled time (Time::deltaTime), or by frame_s;
    // the result is the buffer's output frame, valid until the next call.
    const FaceFrame& GetSample();
    const FaceFrame& GetSample(float frame_s);

    FaceFrame m_last_frame;
};

}  // namespace Zorvik
