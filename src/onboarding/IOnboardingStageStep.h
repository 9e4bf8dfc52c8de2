#pragma once
// What a stage knows of a step: start it, cancel it, initialise it with its
// UI clone and configuration, follow its six lifecycle events, and read its
// end flags and results once it reports Complete or Cancelled.

#include <any>
#include <map>
#include <string>

#include "foundation/Handler.h"

namespace Engine {
class GameObject;
}

namespace Zorvik {

class IOnboardingStageStep;

// Configurations and results: text keys to boxed values ("FIRST_LOAD" holds a bool).
using OnboardingDictionary = std::map<std::string, std::any>;

// A subscriber to a step's lifecycle events: the sender and the step.
using OnboardingStepEvent = Handler<void(const void* sender, IOnboardingStageStep& step)>;

class IOnboardingStageStep {
public:
    virtual ~IOnboardingStageStep() = default;

    virtual void StartStep() = 0;
    virtual void Cancel() = 0;
    // ui: the step's UI clone or null.
    virtual void Init(Engine::GameObject* ui, const OnboardingDictionary& config) = 0;

    virtual void AddOnInitialising(const OnboardingStepEvent& handler) = 0;
    virtual void RemoveOnInitialising(const OnboardingStepEvent& handler) = 0;
    virtual void AddOnInitialised(const OnboardingStepEvent& handler) = 0;
    virtual void RemoveOnInitialised(const OnboardingStepEvent& handler) = 0;
    virtual void AddOnStarting(const OnboardingStepEvent& handler) = 0;
    virtual void RemoveOnStarting(const OnboardingStepEvent& handler) = 0;
    virtual void AddOnStarted(const OnboardingStepEvent& handler) = 0;
    virtual void RemoveOnStarted(const OnboardingStepEvent& handler) = 0;
    virtual void AddOnEnding(const OnboardingStepEvent& handler) = 0;
    virtual void RemoveOnEnding(const OnboardingStepEvent& handler) = 0;
    virtual void AddOnEnded(const OnboardingStepEvent& handler) = 0;
    virtual void RemoveOnEnded(const OnboardingStepEvent& handler) = 0;

    virtual bool Complete() const = 0;
    virtual bool Cancelled() const = 0;
    virtual bool Rewind() const = 0;
    // The step's own results (not a copy).
    virtual OnboardingDictionary& Results() = 0;
    virtual bool ForceStageCompletion() const = 0;
    virtual bool EndOnboarding() const = 0;
};

}  // namespace Zorvik
