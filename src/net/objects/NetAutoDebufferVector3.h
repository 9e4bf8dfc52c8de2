#pragma once
// Jitter buffer of a 3-vector (playout: NetAutoDebufferQueue.h); blends
// component-wise. Before playout and between bursts it holds the last played
// value (zero at first). Samples with a non-finite component are dropped.

#include "net/objects/INetAutoDebuffer.h"
#include "net/objects/NetAutoDebufferQueue.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

struct NetAutoDebufferVector3Frame {
    Engine::Vector3 m_pos;
    float m_time = 0;
};

class NetAutoDebufferVector3 : public INetAutoDebuffer, public NetAutoDebufferQueue<NetAutoDebufferVector3Frame> {
public:
    using Frame = NetAutoDebufferVector3Frame;

    void AddSample(float time, const NetValue& value) override;
    NetValue GetSample() override;

    void AddSampleVector(float time, const Engine::Vector3& value);
    // Advances by the frame's scaled time (Time::deltaTime), or by frame_s.
    Engine::Vector3 GetSampleVector();
    Engine::Vector3 GetSampleVector(float frame_s);

    Engine::Vector3 m_last_pos{0, 0, 0};
};

}  // namespace Zorvik
