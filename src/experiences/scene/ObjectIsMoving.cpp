/*
 * Turns the motion of this object into sound in two steps per frame: Measure works out isMoving,
 * then Sound compares it with oldIsMoving or maps it to a volume. Awake puts Start off until the
 * scene has loaded, and Update spends its first five runs waiting before it looks up the audio
 * object. Measure must run before Sound, which reads the state it leaves behind.
 */
#include "experiences/scene/ObjectIsMoving.h"

#include <algorithm>
#include <cmath>

#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikAudioSequenceContainer.h"
#include "foundation/DelayStartExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

using Zorvik::ObjectIsMoving;
// The member's own name becomes the field's key, so renaming a member also changes the key that
// scene data must use.
#define ZORVIK_OIM_FIELD(name) Engine::Field(#name, &ObjectIsMoving::name)
ZORVIK_REGISTER_COMPONENT(ObjectIsMoving, "Zorvik.ObjectIsMoving", ZORVIK_OIM_FIELD(AudioObjectName),
                          ZORVIK_OIM_FIELD(onPositive), ZORVIK_OIM_FIELD(onEntry), ZORVIK_OIM_FIELD(OnlyPlayOneAtATime),
                          ZORVIK_OIM_FIELD(onPosition), ZORVIK_OIM_FIELD(range), ZORVIK_OIM_FIELD(minrange),
                          ZORVIK_OIM_FIELD(maxrange), ZORVIK_OIM_FIELD(checkX), ZORVIK_OIM_FIELD(checkY),
                          ZORVIK_OIM_FIELD(checkZ), ZORVIK_OIM_FIELD(checkMinX), ZORVIK_OIM_FIELD(checkMinY),
                          ZORVIK_OIM_FIELD(checkMinZ), ZORVIK_OIM_FIELD(checkMaxX), ZORVIK_OIM_FIELD(checkMaxY),
                          ZORVIK_OIM_FIELD(checkMaxZ), ZORVIK_OIM_FIELD(rotrange), ZORVIK_OIM_FIELD(rotminrange),
                          ZORVIK_OIM_FIELD(rotmaxrange), ZORVIK_OIM_FIELD(rotcheckX), ZORVIK_OIM_FIELD(rotcheckY),
                          ZORVIK_OIM_FIELD(rotcheckZ), ZORVIK_OIM_FIELD(rotcheckMinX), ZORVIK_OIM_FIELD(rotcheckMinY),
                          ZORVIK_OIM_FIELD(rotcheckMinZ), ZORVIK_OIM_FIELD(rotcheckMaxX), ZORVIK_OIM_FIELD(rotcheckMaxY),
                          ZORVIK_OIM_FIELD(rotcheckMaxZ));
#undef ZORVIK_OIM_FIELD

namespace Zorvik {

namespace {

// One axis against its three kinds of limit.
bool AxisMoving(float v, bool check, float lim, bool checkMin, float minLim, bool checkMax, float maxLim) {
    // Comparisons are strict and each kind of limit has its own switch. With lim 0.1, a v of -0.2
    // counts as moving because its size is 0.2, while 0.1 itself does not; the min and max limits
    // tell the directions apart. A checked lim of 0 lets any nonzero value count.
    return (check && std::fabs(v) > lim) || (checkMin && v < minLim) || (checkMax && v > maxLim);
}

void Widen(Engine::Vector3& lo, Engine::Vector3& hi, const Engine::Vector3& v) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
}

float WrapHalfTurn(float d) {
    // Takes the short way round when an angle crosses zero: from 350 to 10 degrees the raw
    // difference is -340, which becomes 20. Two angles within 0 to 360 differ by at most 360, so
    // one correction is enough.
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

void ObjectIsMoving::Awake() {
    onesec = 3;
    DelayStartExt::DelayStartForSceneLoad(this);
}

void ObjectIsMoving::Start() {
    pos = transform()->position();
    isMoving = oldIsMoving = false;
    // Counts Update calls, not seconds: the fifth does the lookup and returns, and measuring
    // begins with the sixth.
    letAKStart = 5;
    minimum = maximum = rotminimum = rotmaximum = {};
}

void ObjectIsMoving::Update() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    // Runs during the waiting frames too. Frames of a second or longer are left out, so a loading
    // hitch can't use up the three seconds.
    if (onesec > 0 && dt < 1) onesec -= dt;
    if (letAKStart >= 1) {
        if (--letAKStart == 0 && !AudioObjectName.empty()) {
            // the container first; the clip only without one
            Engine::GameObject* go = Engine::GameObject::Find(AudioObjectName);
            ZorvikAudioSequence = Engine::Ref<ZorvikAudioSequenceContainer>(
                go ? go->GetComponent<ZorvikAudioSequenceContainer>() : nullptr);
            if (!ZorvikAudioSequence && go) audioClip = Engine::Ref<ZorvikAudioClip>(go->GetComponent<ZorvikAudioClip>());
        }
        return;
    }
    Measure();
    Sound();
}

void ObjectIsMoving::Measure() {
    isMoving = false;
    const Engine::Vector3 now = transform()->position();
    offset = now - pos;
    pos = now;
    // Running extremes of the per-frame change, even when onPosition tests the position instead.
    // They start at zero, so minimum never rises above it and maximum never falls below it.
    Widen(minimum, maximum, offset);
    // onPosition swaps only the value tested against the position limits; the rotation limits
    // always see the per-frame change.
    const Engine::Vector3 v = onPosition ? now : offset;
    isMoving = AxisMoving(v.x, checkX, range.x, checkMinX, minrange.x, checkMaxX, maxrange.x) ||
               AxisMoving(v.y, checkY, range.y, checkMinY, minrange.y, checkMaxY, maxrange.y) ||
               AxisMoving(v.z, checkZ, range.z, checkMinZ, minrange.z, checkMaxZ, maxrange.z);
    const Engine::Vector3 angles = transform()->localEulerAngles();
    const Engine::Vector3 d = angles - rot;
    rotoffset = {WrapHalfTurn(d.x), WrapHalfTurn(d.y), WrapHalfTurn(d.z)};
    rot = angles;
    Widen(rotminimum, rotmaximum, rotoffset);
    const Engine::Vector3& r = rotoffset;
    isMoving = isMoving ||
               AxisMoving(r.x, rotcheckX, rotrange.x, rotcheckMinX, rotminrange.x, rotcheckMaxX, rotmaxrange.x) ||
               AxisMoving(r.y, rotcheckY, rotrange.y, rotcheckMinY, rotminrange.y, rotcheckMaxY, rotmaxrange.y) ||
               AxisMoving(r.z, rotcheckZ, rotrange.z, rotcheckMinZ, rotminrange.z, rotcheckMaxZ, rotmaxrange.z);
}

void ObjectIsMoving::Sound() {
    const bool free = ZorvikAudioSequence && !ZorvikAudioSequence->m_isPlayingSequence;
    // Returning here leaves oldIsMoving as it was, so a change that comes while the sequence plays
    // still counts when it ends, provided the state still differs then.
    if (!free && OnlyPlayOneAtATime) return;
    if (onPositive) {
        // Without onEntry both starting and stopping trigger a sound; with it only starting does.
        if (isMoving != oldIsMoving && (!onEntry || isMoving)) {
            if (ZorvikAudioSequence) {
                // An entry in the opening seconds is dropped, not postponed, because oldIsMoving
                // is updated below all the same. The clip branch has no such wait.
                if (!onEntry || onesec < 0) ZorvikAudioSequence->TriggerSequence();
            } else if (audioClip) {
                audioClip->PlaySingleShotAudio();
            }
        }
    } else {
        const float level = isMoving ? 1.0f : 0.0f;
        // The level is written every frame, to each clip of the container and to the single clip
        // if there is one.
        if (ZorvikAudioSequence)
            for (const auto& clip : ZorvikAudioSequence->m_audioClips)
                if (clip) clip->SetAudioSourceVolume(level);
        if (audioClip) audioClip->SetAudioSourceVolume(level);
    }
    oldIsMoving = isMoving;
}

}  // namespace Zorvik
