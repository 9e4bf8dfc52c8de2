#pragma once
// Jitter buffer of a rotation (playout: NetAutoDebufferQueue.h); blends by
// normalised linear interpolation towards the nearer of q and -q. While it
// collects samples it shows the oldest one waiting; with nothing queued it
// holds the last played rotation (the identity at first). Samples with a
// non-finite component are dropped.

#include "net/objects/INetAutoDebuffer.h"
#include "net/objects/NetAutoDebufferQueue.h"
#include "platform/math/Quaternion.h"

namespace Zorvik {

struct NetAutoDebufferQuaternionFrame {
    Engine::Quaternion m_rot;
    float m_time = 0;
};

class NetAutoDebufferQuaternion : public INetAutoDebuffer, public NetAutoDebufferQueue<NetAutoDebufferQuaternionFrame> {
public:
    using Frame = NetAutoDebufferQuaternionFrame;

    void AddSample(float time, const NetValue& value) override;
    NetValue GetSample() override;

    void AddSampleQuat(float time, const Engine::Quaternion& value);
    // Advances by the frame's scaled time (Time::deltaTime), or by frame_s.
    Engine::Quaternion GetSampleQuat();
    Engine::Quaternion GetSampleQuat(float frame_s);

    Engine::Quaternion m_last_pos = Engine::Quaternion::identity;
};

}  // namespace Zorvik
