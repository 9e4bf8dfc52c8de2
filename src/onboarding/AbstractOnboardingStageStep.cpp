/*
 * Drives a step through its life and tells subscribers at each stage. The events bracket the work,
 * so what a subscriber sees in the flags depends on the order of the statements here.
 */
#include "onboarding/AbstractOnboardingStageStep.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "ui/bubbles/BubbleNode2.h"

namespace Zorvik {

void AbstractOnboardingStageStep::Init(Engine::GameObject* uiObject, const OnboardingDictionary& config) {
    // Stored before Configure, which may read ui.
    ui = Engine::Ref<Engine::GameObject>(uiObject);
    Raise(m_onInitialising);
    Configure(config);
    Raise(m_onInitialised);
}

void AbstractOnboardingStageStep::StartStep() {
    complete = false;
    Raise(m_onStarting);
    StartCoroutine(RunStep());
    Raise(m_onStarted);
}

Engine::Coroutine AbstractOnboardingStageStep::RunStep() {
    co_await Engine::NextFrame();
    const Engine::CoroutineHandle execute = StartCoroutine(Execute());
    co_await execute;
}

void AbstractOnboardingStageStep::End() {
    Raise(m_onEnding);
    Cleanup();
    // Set between the two events: OnEnding subscribers still see Complete as false, OnEnded
    // subscribers see true.
    complete = true;
    Raise(m_onEnded);
}

void AbstractOnboardingStageStep::Cancel() {
    cancelled = true;
    Raise(m_onEnding);
    Raise(m_onEnded);
}

void AbstractOnboardingStageStep::Cleanup() {
    // Runs first, while the UI object can still be reached through ui.
    OnCleanup();
    if (Engine::GameObject* object = ui.get()) {
        if (BubbleNode2* bubble = object->GetComponent<BubbleNode2>())
            bubble->Destroy();
        else
            Engine::Object::Destroy(object);
    }
    ui.reset();
}

void AbstractOnboardingStageStep::Remove(Subscribers& list, const OnboardingStepEvent& h) {
    auto it = std::find(list.begin(), list.end(), h);
    // Removes one entry only; a handler added twice must be removed twice.
    if (it != list.end()) list.erase(it);
}

void AbstractOnboardingStageStep::Raise(const Subscribers& list) {
    // A copy: a subscriber may change the list.
    const Subscribers call = list;
    for (const auto& h : call)
        if (h) h(this, *this);
}

}  // namespace Zorvik
