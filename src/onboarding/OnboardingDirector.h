#pragma once
// Runs the first-run onboarding flow (an OnboardingFlow asset, field "flow"):
// stage after stage, skipping a stage whose completion flag the profile
// already has, each handed the run configuration { "FIRST_LOAD": bool }.
// Product init starts it once per run and waits for it; a user switch
// (SystemMenu::SwitchingUser) starts it again with "FIRST_LOAD" false.
//
// Rules of a run:
//   - StartOnboarding's task ends after the flow's last sequential stage (or
//     after a stage whose step ended onboarding). A monitoring stage the run
//     reaches listens on as a task of the director, and the run goes on to the
//     next stage at once; it ends when its entries are done or when a later
//     start cancels it.
//   - One run at a time: every start takes a new token, and a run whose token
//     is no longer the latest starts no further stage. A start cancels the
//     current sequential stage and every listening monitoring stage and waits
//     for them to end before its own run begins.
//   - IsRunning: a run is under way, from its first stage to the end of
//     StartOnboarding's task (listening monitoring stages do not count).
//
// The step table (stepMap) turns a step kind into a step class. It is type
// data shared by all runtimes, filled by the modules' component registration
// (RegisterStep); a later registration of a kind replaces the earlier one.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Singleton.h"
#include "menus/SystemMenu.h"
#include "onboarding/AbstractOnboardingStageStep.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingStage.h"
#include "onboarding/StageStep.h"
#include "platform/engine/Coroutine.h"
#include "ui/bubbles/BubbleNode2.h"

namespace Zorvik {

class OnboardingDirector : public Singleton<OnboardingDirector> {
public:
    // Adds a new step component of one class to a scene object.
    using StepFactory = AbstractOnboardingStageStep* (*)(Engine::GameObject&);
    using StepMap = std::array<StepFactory, kStageStepCount>;

    // The flow asset; none: nothing runs.
    std::shared_ptr<OnboardingFlow> flow;
    // Set while a start waits for the interrupted stage to end.
    bool Cancelling = false;

    static StepMap stepMap();
    // The kind's step class, or null when it has none.
    static StepFactory FindStep(StageStep kind);
    static void RegisterStep(StageStep kind, StepFactory make);
    template <class T>
    static void RegisterStep(StageStep kind) {
        RegisterStep(kind, [](Engine::GameObject& go) -> AbstractOnboardingStageStep* { return go.AddComponent<T>(); });
    }

    // The run configuration handed to every stage (one object for every run).
    const OnboardingDictionary& defaultConfig() const { return m_defaultConfig; }
    // The sequential stage being run, or null.
    OnboardingStage* currentStage() const { return m_currentStage.get(); }
    // Monitoring stages still listening.
    std::size_t ListeningStages() const { return m_listening.size(); }
    bool IsRunning() const { return m_runsUnderWay > 0; }

    // A task that ends when the run it starts has ended its sequential part,
    // or at once when no flow is set.
    Engine::Coroutine StartOnboarding(bool skipFirstOpenSteps);

    void OnSwitchingUser(const void* sender, SystemMenu::SwitchingUser& e);
    void OnUIEvent(const void* sender, BubbleNode2::UIEvent& e);

protected:
    void Start() override;
    void Teardown() override;

private:
    Engine::Coroutine ExecuteOnboarding(std::uint64_t token);
    Engine::Coroutine Listen(std::shared_ptr<OnboardingStage> stage);
    Engine::Coroutine CancelEarlierStages();
    bool StagesLive() const { return m_currentStage || !m_listening.empty(); }

    OnboardingDictionary m_defaultConfig{{"FIRST_LOAD", true}};
    std::shared_ptr<OnboardingStage> m_currentStage;
    std::vector<std::shared_ptr<OnboardingStage>> m_listening;
    std::uint64_t m_runToken = 0;
    int m_runsUnderWay = 0;
    bool m_switchSubscribed = false;
    bool m_uiSubscribed = false;
};

}  // namespace Zorvik
