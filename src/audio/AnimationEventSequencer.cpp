/*
 * Ties a sequence to an animator's events. Update keeps looking for the animator until it is
 * found, then a handler is placed on the delegate beside it. From then on each event value is
 * compared with the stop and play lists, and OnDestroy takes the handler away again.
 */
#include "audio/AnimationEventSequencer.h"

#include "audio/AnimationDelegate.h"
#include "platform/engine/GameObject.h"

using Zorvik::ZorvikAudioTools::AnimationEventSequencer;

ZORVIK_REGISTER_COMPONENT(AnimationEventSequencer, "ZorvikAudioTools.AnimationEventSequencer",
                          Engine::Field("AnimatedObjectName", &AnimationEventSequencer::AnimatedObjectName),
                          Engine::Field("EventSource", &AnimationEventSequencer::EventSource),
                          Engine::Field("OneShot", &AnimationEventSequencer::OneShot),
                          Engine::Field("ValidEvents", &AnimationEventSequencer::ValidEvents),
                          Engine::Field("StopEvents", &AnimationEventSequencer::StopEvents));

namespace Zorvik::ZorvikAudioTools {

void AnimationEventSequencer::Update() {
    AbstractAudioSequence::Update();
    // The search waits for the mixer and repeats each frame, so an animator that appears late is
    // still picked up.
    if (MixerReady() && !EventSource) InitialiseSource();
}

void AnimationEventSequencer::OnGraphicsQualityChanged(EventHandlers::Sender sender, GraphicsQualityChanged& changed) {
    AbstractAudioSequence::OnGraphicsQualityChanged(sender, changed);
    InitialiseSource();
}

void AnimationEventSequencer::InitialiseSource() {
    // An animator that is already set is kept; the name is only used to fill an empty reference.
    if (!EventSource && !AnimatedObjectName.empty())
        if (Engine::GameObject* go = Engine::GameObject::Find(AnimatedObjectName))
            EventSource = go->GetComponent<Engine::Animator>();
    if (!EventSource) return;
    AnimationDelegate* delegate = EventSource->gameObject()->GetComponent<AnimationDelegate>();
    // The delegate is created on demand, so the animated object need not carry one beforehand.
    if (!delegate) delegate = EventSource->gameObject()->AddComponent<AnimationDelegate>();
    const auto handler = MakeHandler(this, &AnimationEventSequencer::Ed_OnAnimationEvent);
    // Once only: every look-up would otherwise add another call per event.
    if (m_delegate) m_delegate->RemoveOnAnimationEvent(handler);
    // This also clears an equal handler from the delegate about to be used, which may differ from
    // the remembered one.
    delegate->RemoveOnAnimationEvent(handler);
    delegate->AddOnAnimationEvent(handler);
    m_delegate = delegate;
}

void AnimationEventSequencer::Ed_OnAnimationEvent(Engine::GameObject*, const std::string& value) {
    // Stops are handled before plays, so a value found in both lists ends the running sound and
    // then starts it afresh.
    for (const std::string& e : StopEvents)
        if (e == value) Stop();
    for (const std::string& e : ValidEvents)
        if (e == value) Play(OneShot, false);
}

void AnimationEventSequencer::OnDestroy() {
    // The delegate lives on the animator's object and can outlast this component, so its handler
    // must not keep pointing here.
    if (m_delegate) m_delegate->RemoveOnAnimationEvent(MakeHandler(this, &AnimationEventSequencer::Ed_OnAnimationEvent));
    m_delegate = {};
    AbstractAudioSequence::OnDestroy();
}

}  // namespace Zorvik::ZorvikAudioTools
