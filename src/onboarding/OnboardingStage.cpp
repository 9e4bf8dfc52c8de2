/*
 * Runs a stage as a coroutine: Start stores the owner in context, sets up notifications and the
 * menu ball, then hands over to the sequential or the monitoring loader. Both create steps through
 * LoadStep, which records them in currentSteps, and take them down through DestroyStep, which
 * looks them up by id. The monitoring loader prepares m_triggers and m_entryFinished before it
 * subscribes OnUIEvent, and a matching event that loads a step starts a WaitAndKillStep task
 * beside it. The waits poll the cancelled flag, so Cancel takes effect when their conditions are
 * next evaluated.
 */
#include "onboarding/OnboardingStage.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "backend/Profile.h"
#include "foundation/BaseComponent.h"
#include "foundation/DictionaryExt.h"
#include "foundation/EventHandlers.h"
#include "menus/SystemMenu.h"
#include "onboarding/AbstractOnboardingStageStep.h"
#include "onboarding/OnboardingDirector.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "ui/panes/Notifications.h"

namespace Zorvik {

namespace {
// Unsubscribes the stage's UI event handler however its task ends.
struct UIEventSubscription {
    Handler<void(EventHandlers::Sender, BubbleNode2::UIEvent&)> handler;
    ~UIEventSubscription() {
        if (handler) EventHandlers::Remove(handler);
    }
};
}  // namespace

Engine::Coroutine OnboardingStage::Start(BaseComponent* owner, const OnboardingDictionary* runConfig) {
    context = Engine::Ref<BaseComponent>(owner);
    if (Notifications::exists()) Notifications::instance()->Pause(!AllowNotifications);
    if (!SystemMenu::IsHidden() && HideSystemMenu) SystemMenu::SetMenuBallHidden(true);
    switch (stageType) {
        case OnboardingStageType::Active:
            co_await LoadMonitoringStage(runConfig);
            break;
        case OnboardingStageType::Sequential:
            co_await LoadSequentialStage(runConfig);
            break;
    }
    if (ShowSystemMenuOnCompletion && SystemMenu::IsHidden()) SystemMenu::SetMenuBallHidden(false);
    cancelled = false;
}

Engine::Coroutine OnboardingStage::LoadSequentialStage(const OnboardingDictionary* runConfig) {
    std::optional<OnboardingDictionary> previous;
    bool forceComplete = false;
    const int count = static_cast<int>(stageSteps.size());
    int i = 0;
    while (i < count && !cancelled) {
        Engine::Debug::Log("<color=yellow>Initialising stage step " + stageSteps[static_cast<std::size_t>(i)].name +
                           "</color>");
        // Results replace previous after a step, so the run configuration is merged in again on
        // each pass: with previous {a:1, b:2} and runConfig {b:3} the step receives {a:1, b:3}.
        // Without a run configuration the step gets the previous results alone, or null while
        // there are none.
        if (runConfig) previous = previous ? DictionaryExt::MergeLeft(*previous, *runConfig) : *runConfig;
        AbstractOnboardingStageStep* created =
            LoadStep(static_cast<std::size_t>(i), previous ? &*previous : nullptr);
        const Engine::Ref<AbstractOnboardingStageStep> step(created);
        // A null step, whether never created or destroyed from elsewhere, satisfies the wait, so
        // an entry that cannot load is passed over and does not block the loop.
        auto finished = Engine::WaitUntil([&] { return cancelled || !step || step->Complete() || step->Cancelled(); });
        co_await finished;
        // Once step has gone null, created serves just as the lookup id, so the UI clone of a
        // vanished component is still cleaned up.
        if (created) {
            if (cancelled) {
                DestroyStep(created);
                break;
            }
            if (step) {
                // The requests are tested in this order, so a step asking for both an end and a
                // rewind just sets ForceEnd; previous then keeps the input this step was given.
                if (step->EndOnboarding()) {
                    ForceEnd = true;
                } else if (step->ForceStageCompletion()) {
                    forceComplete = true;
                    DestroyStep(created);
                    break;
                } else if (step->Rewind()) {
                    // The ++i below still runs: from i = 3 this gives 1 and then 2, the entry
                    // before; from i = 1 or i = 0 the lower bound of -1 leads to entry 0.
                    i = std::clamp(i - 2, -1, count - 1);
                    previous = step->Results();
                } else {
                    previous = step->Results();
                }
            }
            DestroyStep(created);
        }
        co_await Engine::NextFrame();
        ++i;
    }
    auto settled = Engine::WaitUntil([&] {
        if (forceComplete || ForceEnd || cancelled) return true;
        return std::all_of(currentSteps.begin(), currentSteps.end(),
                           [](const LiveStep& s) { return !s.step || s.step->Complete(); });
    });
    co_await settled;
    // A forced stage completion passes this test, so completionKey is recorded for it as for a
    // stage that ran through.
    if (ForceEnd || cancelled) co_return;
    if (Profile::exists() && !completionKey.empty() && !Profile::instance()->HasCompleted(completionKey))
        Profile::instance()->SetCompleted(completionKey);
}

Engine::Coroutine OnboardingStage::LoadMonitoringStage(const OnboardingDictionary* runConfig) {
    m_triggers.clear();
    for (std::size_t i = 0; i < stageSteps.size(); ++i) {
        m_triggers.emplace(stageSteps[i].triggerEvent, i);
        co_await Engine::NextFrame();
    }
    if (stageSteps.empty()) co_return;
    m_monitorConfig = runConfig;
    m_entryFinished.assign(stageSteps.size(), false);
    // Entries that cannot load are marked finished up front, since no task would mark them later
    // and the wait below would not end.
    for (std::size_t i = 0; i < stageSteps.size(); ++i) m_entryFinished[i] = !CanLoad(stageSteps[i], runConfig);

    UIEventSubscription subscription;
    subscription.handler = MakeHandler(this, &OnboardingStage::OnUIEvent);
    EventHandlers::Add(subscription.handler);
    auto over = Engine::WaitUntil([this] {
        return cancelled || (std::all_of(m_entryFinished.begin(), m_entryFinished.end(), [](bool f) { return f; }) &&
                             !AnyLiveStep());
    });
    co_await over;
    EventHandlers::Remove(subscription.handler);
    subscription.handler = {};
    if (cancelled) DestroyAllSteps();
    m_monitorConfig = nullptr;
}

void OnboardingStage::OnUIEvent(const void*, BubbleNode2::UIEvent& e) {
    auto it = m_triggers.find(e.name);
    if (it == m_triggers.end() || cancelled) return;
    if (stageSteps[it->second].triggerEventType != e.eventType) return;
    TriggerAndWaitForMonitoringStep(it->second, m_monitorConfig);
}

void OnboardingStage::TriggerAndWaitForMonitoringStep(std::size_t entry, const OnboardingDictionary* runConfig) {
    AbstractOnboardingStageStep* step = LoadStep(entry, runConfig);
    if (!step || !context) return;
    context->StartCoroutine(WaitAndKillStep(shared_from_this(), step, Engine::Ref<AbstractOnboardingStageStep>(step)));
}

// Runs on the owner beside the stage's own wait. self keeps the stage alive while this task is
// suspended, and id finds the record even when the component is gone.
Engine::Coroutine OnboardingStage::WaitAndKillStep(std::shared_ptr<OnboardingStage> self, const void* id,
                                                   Engine::Ref<AbstractOnboardingStageStep> step) {
    auto finished = Engine::WaitUntil([&] { return self->cancelled || !step || step->Complete() || step->Cancelled(); });
    co_await finished;
    if (!self->cancelled) {
        // The record has to be read before DestroyStep erases it, because it tells which entry the
        // step came from. A step that was cancelled or vanished marks its entry finished just like
        // a completed one.
        auto live = std::find_if(currentSteps.begin(), currentSteps.end(), [&](const LiveStep& s) { return s.id == id; });
        if (live != currentSteps.end()) m_entryFinished[live->entry] = true;
    }
    self->DestroyStep(id);
}

bool OnboardingStage::CanLoad(const OnboardingStepConfig& entry, const OnboardingDictionary* additional) {
    if (!OnboardingDirector::FindStep(entry.step)) return false;
    if (entry.FirstTimeOnly && additional) {
        auto it = additional->find("FIRST_LOAD");
        if (it != additional->end()) {
            // The pointer form of any_cast gives null for a value that is not a bool, so a missing
            // or differently typed FIRST_LOAD lets the entry load.
            const bool* first = std::any_cast<bool>(&it->second);
            if (first && !*first) return false;
        }
    }
    return true;
}

AbstractOnboardingStageStep* OnboardingStage::LoadStep(std::size_t index, const OnboardingDictionary* additional) {
    const OnboardingStepConfig& entry = stageSteps[index];
    if (!context || !CanLoad(entry, additional)) return nullptr;
    const OnboardingDirector::StepFactory make = OnboardingDirector::FindStep(entry.step);
    AbstractOnboardingStageStep* step = make(*context->gameObject());
    if (!step) return nullptr;
    currentSteps.push_back(LiveStep{step, Engine::Ref<AbstractOnboardingStageStep>(step), {}, index});
    AddHandlers(*step);
    Engine::GameObject* clone = nullptr;
    if (entry.UI) {
        clone = Engine::Instantiate(entry.UI, context->transform());
        currentSteps.back().ui = Engine::Ref<Engine::GameObject>(clone);
        if (clone)
            if (auto* place = clone->GetComponent<PositionInFrontOfAvatar>()) place->DoUpdate();
    }
    step->Init(clone, entry.GetConfigDictionary(additional));
    step->StartStep();
    return step;
}

// An unknown id is ignored, so the stage and a per-step task may both ask for the same step during
// a cancel. The record leaves the list before the objects are destroyed, so a call made during
// destruction does not find it again.
void OnboardingStage::DestroyStep(const void* id) {
    auto it = std::find_if(currentSteps.begin(), currentSteps.end(), [&](const LiveStep& s) { return s.id == id; });
    if (it == currentSteps.end()) return;
    LiveStep live = std::move(*it);
    currentSteps.erase(it);
    Engine::Debug::Log("<color=yellow>Destroying stage step " + BaseComponent::Describe(live.step.get()) + "</color>");
    if (AbstractOnboardingStageStep* step = live.step.get()) {
        RemoveHandlers(*step);
        Engine::Object::DestroyImmediate(step);
    }
    // A cancelled step keeps its UI object; it goes with the step all the same.
    if (live.ui) Engine::Object::DestroyImmediate(live.ui.get());
}

void OnboardingStage::DestroyAllSteps() {
    while (!currentSteps.empty()) DestroyStep(currentSteps.front().id);
}

// Goes by the step reference, so a record whose component has vanished does not hold the stage
// open, even while it is still in currentSteps.
bool OnboardingStage::AnyLiveStep() const {
    return std::any_of(currentSteps.begin(), currentSteps.end(), [](const LiveStep& s) { return static_cast<bool>(s.step); });
}

void OnboardingStage::AddHandlers(IOnboardingStageStep& step) {
    const auto h = MakeHandler(this, &OnboardingStage::OnStepEvent);
    step.AddOnInitialising(h);
    step.AddOnInitialised(h);
    step.AddOnStarting(h);
    step.AddOnStarted(h);
    step.AddOnEnding(h);
    step.AddOnEnded(h);
}

void OnboardingStage::RemoveHandlers(IOnboardingStageStep& step) {
    const auto h = MakeHandler(this, &OnboardingStage::OnStepEvent);
    step.RemoveOnInitialising(h);
    step.RemoveOnInitialised(h);
    step.RemoveOnStarting(h);
    step.RemoveOnStarted(h);
    step.RemoveOnEnding(h);
    step.RemoveOnEnded(h);
}

void OnboardingStage::OnStepEvent(const void*, IOnboardingStageStep&) {}

}  // namespace Zorvik
