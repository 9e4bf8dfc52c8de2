#include "onboarding/OnboardedTourController.h"

#include "backend/Profile.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "menus/SystemMenu.h"
#include "onboarding/OnboardingDirector.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Ref.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OnboardedTourController, "Zorvik.OnboardedTourController",
                          Engine::Field("stops", &Zorvik::OnboardedTourController::stops));

namespace Zorvik {

namespace {

std::string StopLine(const char* what, int index, const std::string& experienceID) {
    return "Tour stop " + std::to_string(index) + " - " + what + experienceID;
}

// The id of the experience a load left, or empty when it left none.
std::string LeftExperienceID(const PostLoadExperience& e) {
    if (const Experience* previous = e.previousExperience.get())
        return previous == e.experience.get() ? std::string() : previous->experienceID;
    if (!e.previousExperience.rawPointer()) return {};
    // The root left went with its scene; the registry kept its id.
    return ExperienceLibrary::exists() ? ExperienceLibrary::instance()->previousExperienceID : std::string();
}

}  // namespace

void OnboardedTourController::Start() {
    if (m_subscribed) return;
    m_subscribed = true;
    EventHandlers::Add(MakeHandler(this, &OnboardedTourController::OnPreLoadExperience));
    EventHandlers::Add(MakeHandler(this, &OnboardedTourController::OnPostLoadExperience));
}

void OnboardedTourController::Teardown() {
    Singleton<OnboardedTourController>::Teardown();
    if (!m_subscribed) return;
    m_subscribed = false;
    EventHandlers::Remove(MakeHandler(this, &OnboardedTourController::OnPreLoadExperience));
    EventHandlers::Remove(MakeHandler(this, &OnboardedTourController::OnPostLoadExperience));
}

void OnboardedTourController::StartTour() {
    std::vector<TourStop> chosen;
    for (const TourStop& stop : stops)
        if (stop.Evaluate()) chosen.push_back(stop);
    currentTour = std::move(chosen);
    currentTourStopIndex = -1;
    StopCoroutine(m_configureTask);
    m_configureTask = StartCoroutine(ConfigureTour());
}

Engine::Coroutine OnboardedTourController::ConfigureTour() {
    auto profileLoaded = Engine::WaitUntil([] { return Profile::exists() && Profile::instance()->loaded(); });
    co_await profileLoaded;
    StartCoroutine(ConfirmNextStop());
}

bool OnboardedTourController::HasNextStop() const {
    return currentTour && !currentTour->empty() &&
           currentTourStopIndex < static_cast<int>(currentTour->size()) - 1;
}

const TourStop* OnboardedTourController::CurrentStop() const {
    if (!currentTour || currentTourStopIndex < 0 || currentTourStopIndex >= static_cast<int>(currentTour->size()))
        return nullptr;
    return &(*currentTour)[static_cast<std::size_t>(currentTourStopIndex)];
}

Engine::Coroutine OnboardedTourController::ConfirmNextStop() {
    // Started by the flow's tour step, the tour would ask while the flow
    // still runs; product init closes the system menu as the flow ends, a
    // close that takes every pane off the stack, the question with it. The
    // question waits until the flow is over and that close has settled.
    auto screenFree = Engine::WaitUntil([] {
        return !(OnboardingDirector::exists() && OnboardingDirector::instance()->IsRunning()) &&
               !(UIStack::exists() && UIStack::instance()->closing());
    });
    co_await screenFree;
    if (!HasNextStop()) co_return;
    SystemMenu::SetMenuBallHidden(false);
    const int index = ++currentTourStopIndex;
    // A copy: a new tour may replace the list while the question is open.
    const TourStop stop = (*currentTour)[static_cast<std::size_t>(index)];
    if (stop.requireConfirmation) {
        NodeUI* ui = DialogBox::ui();
        Engine::Ref<DialogBox> dialog;
        if (ui) {
            if (stop.confirmationDialogImage) {
                auto params = DialogBoxParams(stop.confirmationDialogImage)
                                  .WithButtons(DialogButtons::yesNo)
                                  .WithVerticalLayoutSpacing(stop.verticalLayoutSpacing)
                                  .WithYOffset(0, stop.yOffset);
                dialog = Engine::Ref<DialogBox>(ui->Dialog(params));
            } else {
                auto params = DialogBoxParams(stop.confirmationDialogText).WithButtons(DialogButtons::yesNo);
                dialog = Engine::Ref<DialogBox>(ui->Dialog(params));
            }
        }
        if (!dialog) {
            // Nobody can be asked: the stop is neither loaded nor marked.
            Engine::Debug::LogWarning(StopLine("No dialog host to offer Experience ID: ", index, stop.experienceID));
            co_return;
        }
        auto answered = Engine::WaitUntil(
            [dialog] { return !dialog || !dialog->isOpen() || dialog->m_buttonPressed != DialogButtons::none; });
        co_await answered;
        const DialogButtons pressed = dialog ? dialog->m_buttonPressed : DialogButtons::none;
        // Closed by something else (a menu taking the screen) is no answer:
        // nothing is marked and nothing loads.
        if (pressed == DialogButtons::none) co_return;
        if (pressed != DialogButtons::yes) {
            Engine::Debug::Log(StopLine("User opted out of Experience ID: ", index, stop.experienceID));
            stop.Complete();
            co_return;
        }
    }
    Engine::Debug::Log(StopLine("Loading Experience ID: ", index, stop.experienceID));
    if (ExperienceLibrary::exists()) ExperienceLibrary::instance()->Load(stop.experienceID);
}

void OnboardedTourController::OnPreLoadExperience(const void*, PreLoadExperience& e) {
    const TourStop* current = CurrentStop();
    if (current && e.experienceID == current->experienceID) current->Complete();
}

void OnboardedTourController::OnPostLoadExperience(const void*, PostLoadExperience& e) {
    const TourStop* current = CurrentStop();
    if (!current || !HasNextStop()) return;
    if (LeftExperienceID(e) == current->experienceID) StartCoroutine(ConfirmNextStop());
}

}  // namespace Zorvik
