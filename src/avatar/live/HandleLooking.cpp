/*
 * Steers two eye bones and blinks two eyelids from one late-update hook. LookAtTarget and
 * LookAtDirection only store a request; LateStep takes it up after animation, smooths toward it
 * and clears it, so a caller must ask again every frame to hold a gaze. The two modes hand their
 * last look to each other through prevRot and m_oldLookAtVector, so a switch starts from where the
 * eyes were. Blink runs last because it reads the eye's final rotation for the lids.
 */
#include "avatar/live/HandleLooking.h"

#include <algorithm>
#include <cmath>

#include "avatar/live/AvatarDebug.h"
#include "avatar/live/AvatarFrameOrder.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/math/Random.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::HandleLooking, "Zorvik.HandleLooking",
                          Engine::Field("OtherEye", &Zorvik::HandleLooking::OtherEye),
                          Engine::Field("BaseTransform", &Zorvik::HandleLooking::BaseTransform),
                          Engine::Field("Eyelid", &Zorvik::HandleLooking::Eyelid),
                          Engine::Field("OtherEyelid", &Zorvik::HandleLooking::OtherEyelid),
                          Engine::Field("blinkDuration", &Zorvik::HandleLooking::blinkDuration),
                          Engine::Field("shortBlinkIntervalMin", &Zorvik::HandleLooking::shortBlinkIntervalMin),
                          Engine::Field("shortBlinkIntervalMax", &Zorvik::HandleLooking::shortBlinkIntervalMax),
                          Engine::Field("longBlinkIntervalMin", &Zorvik::HandleLooking::longBlinkIntervalMin),
                          Engine::Field("longBlinkIntervalMax", &Zorvik::HandleLooking::longBlinkIntervalMax),
                          Engine::Field("maxShortBlinkRepeats", &Zorvik::HandleLooking::maxShortBlinkRepeats));

namespace Zorvik {

HandleLooking::~HandleLooking() = default;

// Each request clears the other's flag, so the last one made before the step wins.
void HandleLooking::LookAtTarget(const Engine::Vector3& pos) {
    m_target = pos;
    m_lookAtTarg = true;
    m_lookAtDirection = false;
}

void HandleLooking::LookAtDirection(const Engine::Vector3& lookOffset) {
    m_lookOffset = lookOffset;
    m_lookAtTarg = false;
    m_lookAtDirection = true;
}

void HandleLooking::OnEnable() {
    // A hook already in place is kept; a second one would step the eyes twice per frame.
    if (m_hook > 0) return;
    Engine::Ref<HandleLooking> self(this);
    m_hook = Engine::Runtime::Get().Service<Engine::FrameLoop>().AddHook(
        Engine::FramePhase::LateUpdate, AvatarFrameOrder::kEyesAfterAnimation, [self] {
            if (HandleLooking* look = self.get(); look && look->isActiveAndEnabled())
                look->LateStep(static_cast<float>(Engine::Time::deltaTime()));
        });
}

void HandleLooking::OnDisable() {
    // The runtime or its frame loop can be gone at shutdown, and then there is no hook to remove.
    // The id is reset either way, so the next OnEnable adds a new one.
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (Engine::FrameLoop* loop = rt ? rt->FindService<Engine::FrameLoop>() : nullptr; loop && m_hook > 0)
        loop->RemoveHook(m_hook);
    m_hook = -1;
}

void HandleLooking::LateStep(float dt) {
    Engine::Transform* eye = transform();
    Engine::Transform* other = OtherEye.get();
    // The eye bones' up axis is the gaze; this turns a forward look onto it.
    const Engine::Quaternion fix = Engine::Quaternion::Euler(0, -ROT_FIX, -ROT_FIX);
    if (m_lookAtTarg) {
        m_directionSet = false;
        const Engine::Vector3 p = eye->position();
        // The aim point lies 2 units from this eye toward the target, so the target's distance
        // does not change the smoothing. Both eyes then look at the one smoothed point.
        const Engine::Vector3 aim = p + (m_target - p).normalized() * 2.0f;
        // The share of the old point that is kept. At dt = 1/60 it is 0.0002^0.05, about 0.65; two
        // half-length steps multiply to the same share, so the pace does not depend on the frame
        // rate.
        const float keep = std::pow(LERP_POS_DECAY_RESIDUAL, 3.0f * dt);
        m_oldLookAtVector = Engine::Vector3::Lerp(aim, m_oldLookAtVector, keep);
        for (Engine::Transform* t : {eye, other}) {
            if (!t) continue;
            t->LookAt(m_oldLookAtVector, Engine::Vector3::up);
            t->SetRotation(t->rotation() * fix);
        }
        prevRot = eye->rotation();
        m_lookAtTarg = false;
        AvatarDebug::DrawLine(p, m_oldLookAtVector, Engine::Color(0, 1, 0, 1), 0, false);
    } else if (m_lookAtDirection) {
        // The first direction step after a target look starts from the rotation that look ended
        // on. Later steps go on from m_currentLook, not from the pose the animation has just
        // written.
        if (!m_directionSet) {
            m_currentLook = prevRot;
            m_directionSet = true;
        }
        const Engine::Vector3 base = BaseTransform ? BaseTransform->eulerAngles() : Engine::Vector3{};
        const Engine::Quaternion goal = Engine::Quaternion::Euler(base + m_lookOffset);
        // At dt = 1/60 this goes about 0.56 of the way; from 0.03 s upward the clamp makes it land
        // on the goal instead of overshooting.
        m_currentLook = Engine::Quaternion::Lerp(m_currentLook, goal, std::clamp(dt * 33.333332f, 0.0f, 1.0f));
        for (Engine::Transform* t : {eye, other})
            if (t) t->SetRotation(m_currentLook);
        // Leaves the smoothed point along the present gaze, so a later target look starts from
        // here.
        m_oldLookAtVector = eye->position() + eye->up() * 4.0f;
        m_lookAtDirection = false;
        AvatarDebug::DrawLine(eye->position(), m_oldLookAtVector, Engine::Color(0, 0, 1, 1), 0, false);
    }
    Blink(dt);
}

void HandleLooking::Blink(float dt) {
    Engine::Transform* eye = transform();
    const Engine::Vector3 parentEuler = eye->parent() ? eye->parent()->eulerAngles() : Engine::Vector3{};
    const Engine::Vector3 d = eye->eulerAngles() - parentEuler;
    EyeOffset = Engine::Vector3(0, 0, d.z);
    blinkDelay -= dt;
    if (blinkDelay < 0) {
        if (numShortBlinksRemaining > 0) {
            // Adding blinkDuration makes the random pause count from the end of this blink, not
            // from its start.
            blinkDelay = Engine::Random::Range(shortBlinkIntervalMin, shortBlinkIntervalMax) + blinkDuration;
            numShortBlinksRemaining -= 1;
        } else {
            blinkDelay = Engine::Random::Range(longBlinkIntervalMin, longBlinkIntervalMax) + blinkDuration;
            numShortBlinksRemaining = Engine::Random::Range(0, maxShortBlinkRepeats);
        }
        blinkTime = blinkDuration;
    }
    if (blinkTime > 0 && blinkDuration > 0) {
        const float t = blinkTime / blinkDuration;
        blinkTime -= dt;
        // t falls from 1 to 0 over the blink. f drops from 1 to 0 in the first quarter and climbs
        // back over the rest: with 0.1 s the lid reaches -45 degrees after 0.025 s and takes 0.075
        // s to return to the eye's own angle.
        const float f = t > 0.75f ? absf(0.75f - t) * 4.0f : absf(0.75f - t) / 0.75f;
        EyeOffset.z = f * (EyeOffset.z + 45.0f) - 45.0f;
    }
    for (Engine::Transform* lid : {Eyelid.get(), OtherEyelid.get()})
        if (lid) lid->SetLocalEulerAngles(EyeOffset);
}

}  // namespace Zorvik
