/*
 * Walks a time-sorted copy of the events with a cursor and hands each due event to
 * AnimationEventReceiver::Send. Play makes the copy and rewinds; Update advances the clock and
 * lets FireUpTo move the cursor. A called method may stop the player, so the loops test m_playing
 * on each round.
 */
#include "platform/animation/AnimationEventPlayer.h"

#include <algorithm>

#include "platform/animation/AnimationEventReceiver.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Engine::AnimationEventPlayer, "Engine.AnimationEventPlayer",
                          Engine::Field("length", &Engine::AnimationEventPlayer::length),
                          Engine::Field("loop", &Engine::AnimationEventPlayer::loop),
                          Engine::Field("playOnEnable", &Engine::AnimationEventPlayer::playOnEnable),
                          Engine::Field("events", &Engine::AnimationEventPlayer::events));

namespace Engine {

void AnimationEventPlayer::Play() {
    // Later edits to events count from the next Play. The stable sort keeps list order for equal
    // times.
    m_sorted = events;
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    m_next = 0;
    m_time = 0;
    m_playing = true;
}

void AnimationEventPlayer::OnEnable() {
    if (playOnEnable) Play();
}

void AnimationEventPlayer::FireUpTo(double upTo) {
    Ref<GameObject> self(gameObject());
    while (m_playing && m_next < m_sorted.size() && m_sorted[m_next].time <= upTo) {
        // Copied, with the cursor already moved on, because the called method may call Play and
        // replace m_sorted.
        const AnimationEvent e = m_sorted[m_next++];
        AnimationEventReceiver::Send(self.get(), e);
        if (!self) return;  // a method destroyed the object
    }
}

void AnimationEventPlayer::Update() {
    if (!m_playing) return;
    m_time += Time::deltaTime();
    const double pass = std::max(double(length), 0.0);
    if (loop && pass > 0) {
        // With length 2 and m_time 4.5, two whole passes fire, then the events up to 0.5.
        while (m_playing && m_time >= pass) {
            FireUpTo(pass);
            m_time -= pass;
            m_next = 0;
        }
        FireUpTo(m_time);
        return;
    }
    FireUpTo(m_time);
    // An event after length keeps the pass open: length 1 with an event at 1.5 ends at 1.5.
    if (m_time >= pass && m_next >= m_sorted.size()) m_playing = false;
}

}  // namespace Engine
