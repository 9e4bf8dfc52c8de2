#pragma once
// A jitter buffer of one value type: timestamped samples in, one smoothed
// value per frame out (NetAutoDebufferQueue.h has the playout). The generic
// forms carry the value as a NetValue; a value of another type is ignored.

#include "net/transport/NetValue.h"

namespace Zorvik {

class INetAutoDebuffer {
public:
    virtual ~INetAutoDebuffer() = default;
    // Queues the value sampled at time (seconds, the sender's clock).
    virtual void AddSample(float time, const NetValue& value) = 0;
    // Advances the playout by this frame and gives its value. Once a frame.
    virtual NetValue GetSample() = 0;
};

}  // namespace Zorvik
