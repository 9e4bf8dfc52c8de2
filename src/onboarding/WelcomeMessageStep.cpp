/*
 * Shows a splash with one button that either starts the welcome cast or skips ahead, then plays
 * the cast if it is due. Configure finds the two objects, Execute sets up the button and waits,
 * and the button's action reports back through m_skip. The decision to play is taken once for the
 * button and again after the splash.
 */
#include "onboarding/WelcomeMessageStep.h"

#include "backend/ServerStatus.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceLoader.h"
#include "foundation/LocalString.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "recording/OrbiqAutoLoader.h"
#include "ui/bubbles/BubbleNode2.h"

namespace Zorvik {

namespace {
bool CastDue() { return OrbiqAutoLoader::shouldPlay() && OrbiqAutoLoader::canPlay(); }
OrbiqAutoLoader* Loader() { return OrbiqAutoLoader::exists() ? OrbiqAutoLoader::instance() : nullptr; }
bool ExperienceLoading() { return ExperienceLoader::exists() && ExperienceLoader::instance()->IsLoading; }
}  // namespace

void WelcomeMessageStep::Configure(const OnboardingDictionary&) {
    Engine::GameObject* root = ui.get();
    if (!root) return;
    // The search includes inactive objects, since the splash and button may be switched off until
    // Execute shows them.
    splash1 = Engine::Ref<Engine::GameObject>(SceneObjectExt::FindWithInactive(root, "ZorvikSplash"));
    if (Engine::GameObject* b = SceneObjectExt::FindWithInactive(root, "Button"))
        button = Engine::Ref<BubbleNode2>(b->GetComponent<BubbleNode2>());
    if (!splash1 || !button) Engine::Debug::LogWarning("WelcomeMessageStep: the splash has no ZorvikSplash or Button");
}

void WelcomeMessageStep::OnCleanup() {
    splash1.reset();
    button.reset();
}

Engine::Coroutine WelcomeMessageStep::Execute() {
    // A missing ExperienceLibrary counts as not loading, whereas the cast loader and server status
    // must both exist.
    co_await Engine::WaitUntil([] {
        return !(ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading()) && OrbiqAutoLoader::exists() &&
               ServerStatus::exists() && ServerStatus::instance()->startupCheckCompleted;
    });
    if (Engine::GameObject* s = splash1.get()) s->SetActive(true);
    if (BubbleNode2* b = button.get()) b->gameObject()->SetActive(false);
    co_await Engine::WaitForSeconds(0.5);

    // Cleared before the action is attached, so a press from an earlier run cannot end this wait.
    m_skip = false;
    // Kept in a variable so that the label, width, analytics name and kind of wait all agree, even
    // if the cast's state changes meanwhile.
    const bool play = CastDue();
    if (BubbleNode2* b = button.get()) {
        // The action holds a reference instead of a bare pointer, so a press after the step is
        // gone does nothing.
        Engine::Ref<WelcomeMessageStep> self(this);
        b->SetAction([self](BubbleNode2*) {
            if (auto* step = self.get()) step->m_skip = true;
        });
        const auto label = play ? LocalizedStrings::Onboarding_PlayWelcomeMessage : LocalizedStrings::Menu_Skip;
        b->SetLabelText(LocalString::Get(label).value_or(""), true);
        if (Engine::RectTransform* scaler = b->scaler.get()) {
            scaler->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal,
                                              play ? playButtonWidth : skipButtonWidth);
            Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(scaler);
        }
        b->AnalyticsNameOverride = play ? "Button Play Welcome Message" : "Button Skip Splash";
        b->SetLabelAlwaysVisible(true);
        b->InitIsolateAtCurrent(BubbleType::Forward);
        b->gameObject()->SetActive(true);
        Engine::Debug::Log("Onboarding: welcome button " + b->GetLabelText());
    }
    if (play) {
        co_await Engine::WaitUntil([this] { return m_skip; });
    } else {
        // With the button shown at 12.0 s, the wait ends at 32.0 s unless it is pressed earlier.
        const double shown = Engine::Time::time();
        co_await Engine::WaitUntil([this, shown] { return m_skip || Engine::Time::time() - shown >= kSkipWait_s; });
    }
    if (Engine::GameObject* s = splash1.get()) s->SetActive(false);
    if (BubbleNode2* b = button.get()) b->gameObject()->SetActive(false);
    co_await Engine::WaitForSeconds(1);

    // Asked afresh because time has passed since the button was set up; a cast that became ready
    // meanwhile still plays after a skip.
    if (CastDue()) {
        if (OrbiqAutoLoader* loader = Loader()) loader->PlayRecording();
        co_await Engine::WaitUntil([] {
            OrbiqAutoLoader* l = Loader();
            return l && (l->isPlaying || l->isComplete);
        });
        // Completion alone is not enough: an experience still loading holds the step until it is
        // done.
        co_await Engine::WaitUntil([] {
            OrbiqAutoLoader* l = Loader();
            return l && l->isComplete && !ExperienceLoading();
        });
    }
    End();
}

}  // namespace Zorvik
