/*
 * Plays clips through its object's engine source and reshapes that source's volume in fixed steps.
 * PlayOneShot starts a clip and resets time and playTime; FixedUpdate then advances playTime,
 * turns it into an envelope, multiplies that by the scene fade and writes the result to the
 * source. The same step moves this object along with the one it follows. SetOffsetStartTIme has to
 * come before the PlayOneShot it is meant for, since that call uses the offset up.
 */
#include "audio/KX_Audio_Player.h"

#include <cmath>
#include <numbers>

#include "facts/SoundSources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Random.h"

using Zorvik::KX_Audio_Player;

ZORVIK_REGISTER_COMPONENT(Zorvik::KX_Audio_Player, "Zorvik.KX_Audio_Player",
                          Engine::Field("keepAlive", &KX_Audio_Player::keepAlive),
                          Engine::Field("attachSoundToThis", &KX_Audio_Player::attachSoundToThis),
                          Engine::Field("attachSoundToObjectName", &KX_Audio_Player::attachSoundToObjectName),
                          Engine::Field("FindSubSceneObjectTime", &KX_Audio_Player::FindSubSceneObjectTime),
                          Engine::Field("FindSubSceneObjectStep", &KX_Audio_Player::FindSubSceneObjectStep),
                          Engine::Field("OffsetRangeMin", &KX_Audio_Player::OffsetRangeMin),
                          Engine::Field("OffsetRangeMax", &KX_Audio_Player::OffsetRangeMax),
                          Engine::Field("Offset", &KX_Audio_Player::Offset),
                          Engine::Field("sceneFadeInTime", &KX_Audio_Player::sceneFadeInTime),
                          Engine::Field("fadeInTime", &KX_Audio_Player::fadeInTime),
                          Engine::Field("fadeOutTime", &KX_Audio_Player::fadeOutTime),
                          Engine::Field("holdOff", &KX_Audio_Player::holdOff),
                          Engine::Field("doGraph", &KX_Audio_Player::doGraph),
                          Engine::Field("doClear", &KX_Audio_Player::doClear));

namespace Zorvik {

namespace {
// Phase of the envelope in one step; Plot turns it into a colour, with Silent drawn black.
enum PlotColour { Silent, FadingIn, Full, FadingOut };
}

void KX_Audio_Player::Start() {
    m_source = GetComponent<Engine::AudioSource>();
    m_sceneFadeToGo = sceneFadeInTime;
    m_fadeLevel = 0;
    if (keepAlive && m_source) {
        m_source->clip = nullptr;
        m_source->volume = 0;
    }
}

// Arms the offset for one play only. A PlayOneShot that returns early, for a null clip or a
// missing source, leaves it armed for the next call.
void KX_Audio_Player::SetOffsetStartTIme(float seconds) {
    hasOffsetStartTime = true;
    offsetStartTime = seconds;
}

void KX_Audio_Player::PlayOneShot(const std::shared_ptr<Engine::AudioClip>& clip) {
    if (!clip) {
        // haveWarned limits this to one message, so a caller that keeps passing null doesn't flood
        // the log.
        if (!haveWarned) Engine::Debug::LogError("PlayOneShot passed null AudioClip!");
        haveWarned = true;
        return;
    }
    // Each play draws a new offset within the range; FixedUpdate adds it to the followed object's
    // position.
    Offset = Engine::Vector3(Engine::Random::Range(OffsetRangeMin.x, OffsetRangeMax.x),
                             Engine::Random::Range(OffsetRangeMin.y, OffsetRangeMax.y),
                             Engine::Random::Range(OffsetRangeMin.z, OffsetRangeMax.z));
    // Covers a play requested before Start has looked the source up.
    if (!m_source) m_source = GetComponent<Engine::AudioSource>();
    if (!m_source) {
        Engine::Debug::LogError("Can't find audioSource on " + gameObject()->name());
        return;
    }
    // With a fade-in the source starts at zero, so nothing is heard at full level before the next
    // fixed step applies the envelope.
    m_source->volume = fadeInTime == 0 ? volume : 0;
    m_source->pitch = pitch;
    if (offsetStartTime < 0) offsetStartTime = 0;
    if (hasOffsetStartTime) {
        // A clip shorter than the offset is not started: that play stays silent.
        if (clip->length() > offsetStartTime) {
            m_source->clip = clip;
            m_source->Play();
            m_source->SetTime(offsetStartTime);
        }
        hasOffsetStartTime = false;
    } else {
        m_source->clip = clip;
        m_source->Play();
    }
    // A pitch of zero would divide by zero; a length of 0 makes the next step treat the play as
    // ended.
    time = pitch != 0 ? clip->length() / pitch : 0;
    playTime = 0;
}

void KX_Audio_Player::FixedUpdate() {
    const float step = static_cast<float>(Engine::Time::fixedDeltaTime());
    // Steps longer than a second are dropped whole: neither the fades, the play position nor the
    // follow window advance. The same goes for holdOff.
    if (holdOff || step > 1.0f) return;
    isPlaying = m_source && m_source->isPlaying();

    if (m_sceneFadeToGo > 0) {
        // The level is taken before the countdown, so the first step is silent. With
        // sceneFadeInTime 3 and 1.5 seconds to go it is 1 - 1.5 / 3 = 0.5.
        m_fadeLevel = sceneFadeInTime > 0 ? 1.0f - m_sceneFadeToGo / sceneFadeInTime : 1.0f;
        m_sceneFadeToGo -= step;
    } else {
        m_fadeLevel = 1;
    }

    playTime += pitch * step;
    float e = 0;
    int colour = Silent;
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
    // The order of the cases matters. The end is tested before the fades, and a fade-in wins where
    // it overlaps the fade-out. A fade time of zero never reaches its own division, because its
    // case can't be true once the earlier ones have failed.
    if (playTime < 0) {
        e = 0;
    } else if (playTime >= time) {
        e = 0;
        // Overrides what the source reported: past the computed length the play counts as over,
        // though the source isn't stopped here.
        isPlaying = false;
    } else if (playTime < fadeInTime) {
        // A quarter sine wave: halfway through the fade the level is sin(45 degrees), about 0.71
        // of volume. The fade-out mirrors it, measured from the end.
        e = volume * std::sin(playTime / fadeInTime * kHalfPi);
        colour = FadingIn;
    } else if (playTime > time - fadeOutTime) {
        e = volume * std::sin((time - playTime) / fadeOutTime * kHalfPi);
        colour = FadingOut;
    } else {
        e = volume;
        colour = Full;
    }
    m_envelope = e;

    if (doGraph) Plot(e, colour);

    // Follow: the object once known, or looked up by name during the window.
    m_followTime += step;
    // The lookup repeats each step until it finds the object or the window closes; the window is
    // counted from the component's first steps, not from a play.
    if (!attachSoundToThis && !attachSoundToObjectName.empty() && m_followTime <= FindSubSceneObjectTime)
        attachSoundToThis = Engine::GameObject::Find(attachSoundToObjectName);
    if (attachSoundToThis) {
        Engine::Transform* to = attachSoundToThis->transform();
        // Offset is added along the world axes, so it doesn't turn with the followed object's
        // rotation.
        transform()->SetPositionAndRotation(to->position() + Offset, to->rotation());
    }

    if (m_source && m_source->isPlaying()) {
        m_source->volume = e * m_fadeLevel;
        m_source->pitch = pitch;
    }
}

void KX_Audio_Player::Plot(float e, int colour) {
    PlotOnMe* paper = SoundSources::FindPlot();
    Engine::Transform* parent = transform()->parent();
    // Drawing needs a plot and at least two ancestors above this object; otherwise the step is
    // skipped and the column stays put.
    if (!paper || !parent || !parent->parent()) return;
    const Engine::Vector2 size = SoundSources::PlotSize(*paper);
    const int width = static_cast<int>(size.x);
    const int height = static_cast<int>(size.y);
    if (m_plotColumn >= width) {
        m_plotColumn = 0;
        if (doClear) SoundSources::ClearPlot(*paper);
    }
    const float r = colour == FadingIn ? 1.0f : 0.0f;
    const float g = colour == Full ? 1.0f : 0.0f;
    const float b = colour == FadingOut ? 1.0f : 0.0f;
    // Scaled by height - 1 so that an envelope of 1 lands on the last row: with height 100, 0.5
    // gives row 49.
    SoundSources::Plot(*paper, m_plotColumn++, static_cast<int>(e * static_cast<float>(height - 1)), r, g, b, 1.0f);
}

}  // namespace Zorvik
