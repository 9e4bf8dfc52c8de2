#pragma once
// The playout shared by the jitter buffers: a queue of timestamped samples
// and a playout clock that runs a little behind the newest sample, faster
// when samples pile up and slower when the queue is about to run dry.
//
// AddSample: an empty queue sets the clock to the sample's time; playout
// starts once m_buffer_size samples are queued. Each frame (Play): the speed
// target from the queue length n and B = m_buffer_size is max(2 - B/n, 0.5)
// below B, else min(n/B, 5); the speed moves a tenth of the way there and
// the clock advances by the frame's time times the speed. Samples whose
// successor is not later than the clock are dropped; the output blends the
// oldest two around the clock. When one sample is left and the clock reaches
// it, it is played and the buffer collects again.
//
// Two guards against what a sender can do: the queue is capped (a ring of
// kMaxQueued: no allocation per sample or per frame), and samples with a
// non-finite time, or older than the newest queued, are dropped.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace Zorvik {

template <class Frame>
class NetAutoDebufferQueue {
public:
    // Caps what a sender can make a receiver hold (a disabled avatar plays
    // nothing out while samples keep coming); beyond 25 queued samples the
    // speed is at its maximum already, so the playout is the same below it.
    static constexpr std::size_t kMaxQueued = 64;
    static constexpr float kMinRubber = 0.5f;
    static constexpr float kMaxRubber = 5.0f;
    static constexpr float kRubberStep = 0.1f;

    std::int32_t m_buffer_size = 5;
    float m_current_time = 0;
    float m_rubber_factor = 1;
    bool m_buffering = true;

    std::size_t Count() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    // i = 0 is the oldest queued sample.
    const Frame& At(std::size_t i) const { return m_frames[(m_head + i) % kMaxQueued]; }
    // Samples dropped since the buffer was made: non-finite or overtaken
    // times, and the oldest ones beyond the cap.
    std::uint64_t DroppedSamples() const { return m_dropped; }

protected:
    // A slot for a sample at time, the oldest given up when the queue is full;
    // null (sample dropped) for a time that is not finite or earlier than the
    // newest queued one (a packet overtaken on the way: played, it would step
    // the value back). The caller fills the slot's value; its time is set.
    Frame* PushSlot(float time) {
        if (!std::isfinite(time) || (m_count > 0 && time < At(m_count - 1).m_time)) {
            ++m_dropped;
            return nullptr;
        }
        if (m_count == 0) m_current_time = time;
        if (m_count == kMaxQueued) {
            PopFront();
            ++m_dropped;
        }
        Frame& slot = m_frames[(m_head + m_count) % kMaxQueued];
        ++m_count;
        slot.m_time = time;
        return &slot;
    }
    void AfterPush() {
        if (m_buffering && static_cast<std::int64_t>(m_count) >= m_buffer_size) m_buffering = false;
    }

    // One frame of playout over dt seconds. Calls blend(a, b, t) with the two
    // samples around the clock, or single(f) with the last one left; neither
    // when there is nothing to play (the caller keeps its last output).
    template <class Blend, class Single>
    void Play(float dt, Blend&& blend, Single&& single) {
        if (m_count == 0 || m_buffering) return;
        const float n = static_cast<float>(m_count);
        const float b = static_cast<float>(m_buffer_size > 0 ? m_buffer_size : 1);
        float target;
        if (n < b) {
            target = 2.0f - b / n;
            if (target < kMinRubber) target = kMinRubber;
        } else {
            target = n / b;
            if (target > kMaxRubber) target = kMaxRubber;
        }
        m_rubber_factor += (target - m_rubber_factor) * kRubberStep;
        m_current_time += dt * m_rubber_factor;

        while (m_count >= 2) {
            const Frame& a = At(0);
            const Frame& next = At(1);
            if (next.m_time > m_current_time) {
                const float span = next.m_time - a.m_time;
                float t = span != 0.0f ? (m_current_time - a.m_time) / span : 0.0f;
                if (!(t > 0.0f))
                    t = 0.0f;  // also NaN
                else if (t > 1.0f)
                    t = 1.0f;
                blend(a, next, t);
                return;
            }
            PopFront();
        }
        const Frame& last = At(0);
        single(last);
        if (m_current_time >= last.m_time) {
            PopFront();
            m_buffering = true;
        }
    }

private:
    void PopFront() {
        m_head = (m_head + 1) % kMaxQueued;
        --m_count;
    }

    std::array<Frame, kMaxQueued> m_frames{};
    std::size_t m_head = 0;
    std::size_t m_count = 0;
    std::uint64_t m_dropped = 0;
};

}  // namespace Zorvik
