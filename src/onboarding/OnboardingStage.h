#pragma once
// One stage of the onboarding flow: a list of step entries, run one after
// the other (Sequential) or loaded by the bubble UI events of the menus
// (Active, a monitoring stage).
//
// Sequential: each entry's step gets the previous step's results merged with
// the run configuration (the run configuration wins on equal keys). The end
// flags steer the loop: Rewind runs the entry before again (from the first or
// second entry, the first), ForceStageCompletion ends the stage at once,
// EndOnboarding sets ForceEnd and lets the remaining entries run. Finished,
// a stage records its completionKey unless ForceEnd is set or it was cancelled.
//
// Active: an event whose name and type match an entry loads that entry's
// step (the run configuration only, no results between steps); every match
// loads a new step. The stage ends once every entry has finished a step at
// least once (an entry that can load no step on this run, for want of a
// class or being first-time-only on a later load, counts as finished) and no
// step of the stage is live. It records no completion flag.
//
// Whichever way a step ends, DestroyStep removes its component and its UI
// clone. Cancel ends every wait of the stage; its live steps are destroyed.
// The stage is a run's own copy of the flow asset's data: the asset never
// changes.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "onboarding/IOnboardingStageStep.h"
#include "onboarding/OnboardingStepConfig.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "ui/bubbles/BubbleNode2.h"

namespace Zorvik {

class AbstractOnboardingStageStep;
class BaseComponent;

enum class OnboardingStageType : std::int32_t { Sequential = 0, Active = 1 };

class OnboardingStage : public std::enable_shared_from_this<OnboardingStage> {
public:
    std::string name;
    bool HideSystemMenu = false;
    bool ShowSystemMenuOnCompletion = false;
    bool AllowNotifications = true;
    std::string completionKey;
    OnboardingStageType stageType = OnboardingStageType::Sequential;
    std::vector<OnboardingStepConfig> stageSteps;

    // Set when a step asked to end onboarding; the director ends the run after this stage.
    bool ForceEnd = false;

    // Runs the whole stage; its tasks run on owner, whose object gets the
    // step components and whose transform the UI clones. The stage is held
    // by a std::shared_ptr while it runs (its monitoring tasks hold it too).
    Engine::Coroutine Start(BaseComponent* owner, const OnboardingDictionary* runConfig);
    void Cancel() { cancelled = true; }
    bool IsCancelled() const { return cancelled; }
    // Live steps, for the director and for tests.
    std::size_t LiveSteps() const { return currentSteps.size(); }

private:
    struct LiveStep {
        const void* id = nullptr;  // the step, also once its component is gone
        Engine::Ref<AbstractOnboardingStageStep> step;
        Engine::Ref<Engine::GameObject> ui;
        std::size_t entry = 0;
    };

    Engine::Coroutine LoadSequentialStage(const OnboardingDictionary* runConfig);
    Engine::Coroutine LoadMonitoringStage(const OnboardingDictionary* runConfig);
    AbstractOnboardingStageStep* LoadStep(std::size_t entry, const OnboardingDictionary* additional);
    void TriggerAndWaitForMonitoringStep(std::size_t entry, const OnboardingDictionary* runConfig);
    Engine::Coroutine WaitAndKillStep(std::shared_ptr<OnboardingStage> self, const void* id,
                                      Engine::Ref<AbstractOnboardingStageStep> step);
    void DestroyStep(const void* id);
    void DestroyAllSteps();
    bool AnyLiveStep() const;
    void AddHandlers(IOnboardingStageStep& step);
    void RemoveHandlers(IOnboardingStageStep& step);
    void OnStepEvent(const void* sender, IOnboardingStageStep& step);
    void OnUIEvent(const void* sender, BubbleNode2::UIEvent& e);
    // Whether entry can load a step on this run.
    static bool CanLoad(const OnboardingStepConfig& entry, const OnboardingDictionary* additional);

    std::vector<LiveStep> currentSteps;
    Engine::Ref<BaseComponent> context;
    bool cancelled = false;
    // Monitoring: the run configuration, each entry's finished mark.
    const OnboardingDictionary* m_monitorConfig = nullptr;
    std::map<std::string, std::size_t> m_triggers;
    std::vector<bool> m_entryFinished;
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::OnboardingStage> {
    using C = Zorvik::OnboardingStage;
    static constexpr auto members =
        std::tuple{RecordMember{"name", &C::name},
                   RecordMember{"HideSystemMenu", &C::HideSystemMenu},
                   RecordMember{"ShowSystemMenuOnCompletion", &C::ShowSystemMenuOnCompletion},
                   RecordMember{"AllowNotifications", &C::AllowNotifications},
                   RecordMember{"completionKey", &C::completionKey},
                   RecordMember{"stageType", &C::stageType},
                   RecordMember{"stageSteps", &C::stageSteps}};
};
