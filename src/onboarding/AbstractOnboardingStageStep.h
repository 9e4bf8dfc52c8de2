#pragma once
// Base of every onboarding step: a component that a stage adds, initialises,
// starts, waits for and destroys.
//
// Lifecycle:
//   Init(ui, config)  stores ui, raises OnInitialising, calls Configure, raises OnInitialised
//   StartStep()       clears Complete, raises OnStarting, starts RunStep, raises OnStarted
//   RunStep           waits one frame, then runs Execute as a task of this component
//   End()             raises OnEnding, cleans up (OnCleanup, then the UI object goes),
//                     sets Complete, raises OnEnded
//   Cancel()          sets Cancelled, raises OnEnding and OnEnded; no clean-up
// Execute ending by itself changes nothing: a step finishes only by End or
// Cancel. The end flags (rewind, forceStageCompletion, endOnboarding) are set
// by the step class before it calls End or Cancel; the stage reads them then.
// Destroying the component stops its tasks and nothing else happens.

#include <vector>

#include "foundation/BaseComponent.h"
#include "onboarding/IOnboardingStageStep.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class AbstractOnboardingStageStep : public BaseComponent, public IOnboardingStageStep {
public:
    void StartStep() final;
    void Cancel() final;
    void Init(Engine::GameObject* ui, const OnboardingDictionary& config) final;

    void AddOnInitialising(const OnboardingStepEvent& h) final { Add(m_onInitialising, h); }
    void RemoveOnInitialising(const OnboardingStepEvent& h) final { Remove(m_onInitialising, h); }
    void AddOnInitialised(const OnboardingStepEvent& h) final { Add(m_onInitialised, h); }
    void RemoveOnInitialised(const OnboardingStepEvent& h) final { Remove(m_onInitialised, h); }
    void AddOnStarting(const OnboardingStepEvent& h) final { Add(m_onStarting, h); }
    void RemoveOnStarting(const OnboardingStepEvent& h) final { Remove(m_onStarting, h); }
    void AddOnStarted(const OnboardingStepEvent& h) final { Add(m_onStarted, h); }
    void RemoveOnStarted(const OnboardingStepEvent& h) final { Remove(m_onStarted, h); }
    void AddOnEnding(const OnboardingStepEvent& h) final { Add(m_onEnding, h); }
    void RemoveOnEnding(const OnboardingStepEvent& h) final { Remove(m_onEnding, h); }
    void AddOnEnded(const OnboardingStepEvent& h) final { Add(m_onEnded, h); }
    void RemoveOnEnded(const OnboardingStepEvent& h) final { Remove(m_onEnded, h); }

    bool Complete() const final { return complete; }
    bool Cancelled() const final { return cancelled; }
    bool Rewind() const final { return rewind; }
    OnboardingDictionary& Results() final { return results; }
    bool ForceStageCompletion() const final { return forceStageCompletion; }
    bool EndOnboarding() const final { return endOnboarding; }

protected:
    // Reads what the step needs from ui or from the configuration.
    virtual void Configure(const OnboardingDictionary& config) = 0;
    // Releases the step's own references when it ends; the base does nothing.
    virtual void OnCleanup() {}
    // The step's own task; it finishes the step by calling End or Cancel.
    virtual Engine::Coroutine Execute() = 0;

    void End();

    Engine::Ref<Engine::GameObject> ui;
    OnboardingDictionary results;
    bool cancelled = false;
    bool rewind = false;
    bool forceStageCompletion = false;
    bool endOnboarding = false;

private:
    using Subscribers = std::vector<OnboardingStepEvent>;
    static void Add(Subscribers& list, const OnboardingStepEvent& h) { list.push_back(h); }
    static void Remove(Subscribers& list, const OnboardingStepEvent& h);
    void Raise(const Subscribers& list);
    void Cleanup();
    Engine::Coroutine RunStep();

    bool complete = false;
    Subscribers m_onInitialising, m_onInitialised, m_onStarting, m_onStarted, m_onEnding, m_onEnded;
};

}  // namespace Zorvik
