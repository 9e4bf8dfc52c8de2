/*
 * Plays sounds picked by the host on each device of a session. Arm gives every entry a wait; the
 * host's Update counts the waits down, and SendTrigger writes a counter and a combined
 * element-and-sound value into the active session's payload. A guest's Update notices a changed
 * counter and copies the value. Both sides then share one path: hastriggered marks a pending
 * value, and the next Update decodes triggerValue and plays it.
 */
#include "experiences/sync/AnimationRandomAudioSync.h"

#include <cmath>
#include <string>

#include "experiences/SynchronizableAnimation.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/math/Random.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AnimationRandomAudioSync, "Zorvik.AnimationRandomAudioSync",
                          Engine::Field("animationList", &Zorvik::AnimationRandomAudioSync::animationList),
                          Engine::Field("verbose", &Zorvik::AnimationRandomAudioSync::verbose));

namespace Engine {

// Only the three scene members pass through the codec. timeUntilPlay and targetObject are run-time
// state, which Awake and Start set afresh.
void FieldCodec<Zorvik::SynchronizableRandomAudioAnimation>::Read(const nlohmann::json& j,
                                                                  Zorvik::SynchronizableRandomAudioAnimation& value,
                                                                  FieldReadContext& ctx) {
    if (!j.is_object()) throw FieldFormatError("expected an object");
    using R = Zorvik::SynchronizableRandomAudioAnimation;
    Zorvik::detail::SyncReadMember<R>(j, "timeNearlyNlate", value, &R::timeNearlyNlate, ctx);
    Zorvik::detail::SyncReadMember<R>(j, "playOne", value, &R::playOne, ctx);
    Zorvik::detail::SyncReadMember<R>(j, "targetObjectName", value, &R::targetObjectName, ctx);
}

nlohmann::json FieldCodec<Zorvik::SynchronizableRandomAudioAnimation>::Write(
    const Zorvik::SynchronizableRandomAudioAnimation& value, FieldWriteContext& ctx) {
    using R = Zorvik::SynchronizableRandomAudioAnimation;
    nlohmann::json j = nlohmann::json::object();
    Zorvik::detail::SyncWriteMember<R>(j, "timeNearlyNlate", value, &R::timeNearlyNlate, ctx);
    Zorvik::detail::SyncWriteMember<R>(j, "playOne", value, &R::playOne, ctx);
    Zorvik::detail::SyncWriteMember<R>(j, "targetObjectName", value, &R::targetObjectName, ctx);
    return j;
}

}  // namespace Engine

namespace Zorvik {

// The extra wait is drawn in whole milliseconds: with x = 5 and y = 2.5 the range is 2500, and a
// draw of 1200 gives 6.2 s. A y that is negative, not finite, under 1 ms or too large for the int
// cast adds nothing, so the wait is exactly x.
void AnimationRandomAudioSync::Arm(SynchronizableRandomAudioAnimation& entry) {
    const float range = entry.timeNearlyNlate.y * 1000.0f;
    const int span = std::isfinite(range) && range >= 1.0f && range < 2.0e9f ? static_cast<int>(range) : 0;
    const int ms = span > 0 ? Engine::Random::Range(0, span) : 0;
    entry.timeUntilPlay = entry.timeNearlyNlate.x + static_cast<float>(ms) / 1000.0f;
}

void AnimationRandomAudioSync::Awake() {
    for (SynchronizableRandomAudioAnimation& entry : animationList) {
        Arm(entry);
        entry.targetObject = {};
    }
}

void AnimationRandomAudioSync::Start() {
    for (SynchronizableRandomAudioAnimation& entry : animationList) {
        Arm(entry);
        entry.targetObject = {};
    }
    trigger = 0;
    hastriggered = false;
    if (ExperienceSession::GetIsHost() && NetObjects::exists())
        if (NetSession* active = NetObjects::ActiveSession()) {
            active->info.extra.NetAudioTrigger = 0;
            active->info.extra.NetAudioTriggerValue = 0;
        }
}

bool AnimationRandomAudioSync::Decode(int value, int& element, int& sound) const {
    // Checked before the division, which truncates toward zero: -1 would split into element 0 and
    // sound -1 and pass both upper-bound tests below. A value of 2051 gives element 2 and sound 3.
    if (value < 0) return false;
    element = value / kElementStride;
    sound = value % kElementStride;
    return element < static_cast<int>(animationList.size()) &&
           sound < static_cast<int>(animationList[static_cast<std::size_t>(element)].playOne.size());
}

// Both indices must have passed Decode, as they are not checked here. The target itself wins over
// its descendants, and the first descendant of that name over later ones; with no target or no
// match nothing sounds.
void AnimationRandomAudioSync::PlayVariant(int element, int sound) {
    const SynchronizableRandomAudioAnimation& entry = animationList[static_cast<std::size_t>(element)];
    const std::string& name = entry.playOne[static_cast<std::size_t>(sound)];
    Engine::GameObject* target = entry.targetObject.get();
    Engine::GameObject* holder = nullptr;
    if (target) {
        if (target->name() == name) holder = target;
        for (Engine::Transform* t : BaseComponent::GetChildrenRecurse(Engine::Ref<Engine::Transform>(target->transform())))
            if (!holder && t->gameObject()->name() == name) holder = t->gameObject();
    }
    if (!holder) return;
    SyncSoundRefs sound_;
    sound_.TakeFrom(holder);
    sound_.Play();
}

void AnimationRandomAudioSync::SendTrigger(int elementIndex, int soundIndex) {
    if (!NetObjects::exists()) return;
    NetSession* active = NetObjects::ActiveSession();
    if (!active) return;
    // The counter moves even when the same sound is picked twice, which is how guests tell a
    // repeat from an old value. Without an active session the method has already returned, so
    // counter and payload stay in step.
    ++trigger;
    triggerValue = soundIndex + elementIndex * kElementStride;
    active->info.extra.NetAudioTrigger = trigger;
    active->info.extra.NetAudioTriggerValue = triggerValue;
    if (verbose) Engine::Debug::Log("Sending " + std::to_string(trigger) + " value " + std::to_string(triggerValue));
    hastriggered = true;
}

void AnimationRandomAudioSync::Update() {
    if (animationList.empty()) return;
    // The first entry's reference stands for the whole list: when it is empty, every target is
    // looked up by name again.
    if (!animationList.front().targetObject)
        for (SynchronizableRandomAudioAnimation& entry : animationList)
            entry.targetObject = Engine::Ref<Engine::GameObject>(Engine::GameObject::Find(entry.targetObjectName));

    // Runs ahead of the session test, so a pending sound still plays if the session has gone. The
    // flag is cleared even when the value does not decode, so each value is tried once.
    if (hastriggered) {
        int element = 0, sound = 0;
        if (Decode(triggerValue, element, sound)) {
            const SynchronizableRandomAudioAnimation& entry = animationList[static_cast<std::size_t>(element)];
            if (verbose)
                Engine::Debug::Log("Posting Event " + entry.playOne[static_cast<std::size_t>(sound)] + " on object " +
                                   entry.targetObjectName);
            PlayVariant(element, sound);
        }
        hastriggered = false;
    }

    NetSession* active = NetObjects::exists() ? NetObjects::ActiveSession() : nullptr;
    if (!active) return;
    if (!ExperienceSession::GetIsHost()) {
        const auto& payload = active->info.extra;
        if (payload.NetAudioTrigger == trigger) return;
        // Stored before the value is checked, so a bad value is logged once and not on every
        // frame.
        trigger = payload.NetAudioTrigger;
        triggerValue = payload.NetAudioTriggerValue;
        Engine::Debug::Log("Guest Received " + std::to_string(trigger) + " value " + std::to_string(triggerValue));
        int element = 0, sound = 0;
        if (!Decode(triggerValue, element, sound)) {
            Engine::Debug::LogWarning("AnimationRandomAudioSync dropped trigger value " + std::to_string(triggerValue) +
                                      ": no such element and sound on " + gameObject()->name());
            return;
        }
        hastriggered = true;
        return;
    }
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    for (std::size_t i = 0; i < animationList.size(); ++i) {
        SynchronizableRandomAudioAnimation& entry = animationList[i];
        entry.timeUntilPlay -= dt;
        if (entry.timeUntilPlay >= 0) continue;
        // The new wait starts from here; the overshoot below zero is not carried over.
        Arm(entry);
        const int count = static_cast<int>(entry.playOne.size());
        const int sound = count > 1 ? Engine::Random::Range(0, count - 1) : 0;
        SendTrigger(static_cast<int>(i), sound);
    }
}

}  // namespace Zorvik
