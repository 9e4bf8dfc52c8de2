/*
 * Shows a headphones note in the step's UI clone and ends the step on a press or a timeout.
 * Configure finds the NodeUI that Execute later builds the box in, so it has to run first.
 */
#include "onboarding/PostWelcomeMessageStep.h"

#include "backend/Analytics.h"
#include "foundation/DetectedDevice.h"
#include "platform/engine/Time.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/VRBox.h"

namespace Zorvik {

void PostWelcomeMessageStep::Configure(const OnboardingDictionary&) {
    if (Engine::GameObject* root = ui.get()) bubbles2 = Engine::Ref<NodeUI>(root->GetComponentInChildren<NodeUI>(true));
}

Engine::Coroutine PostWelcomeMessageStep::Execute() {
    if (DetectedDevice::isOculusGo || DetectedDevice::isOculusQuest) {
        End();
        co_return;
    }
    Analytics::LogScreen("Note Headphones");
    Engine::Ref<VRBox> box;
    if (NodeUI* node = bubbles2.get()) {
        box = Engine::Ref<VRBox>(
            node->CreateBox("Headphones", Engine::Vector2(0, 0), Engine::Vector2(375, 190), DialogButtons::next, 2, false));
        if (VRBox* b = box.get())
            if (Engine::RichTextLabel* text = b->activeContentsText.get())
                text->alignment = Engine::TextAlignmentOptions::Center;
    }
    // Speech selection is off in this build: the box's text is not offered to it.
    const double start = Engine::Time::time();
    while (Engine::Time::time() - start < kNoteTime_s && VRBox::waitingForButton()) co_await Engine::NextFrame();
    // Reached on a press as well as on the timeout: a note shown at 100 s is given up on the first
    // frame at 110 s or later. The reference is null if the box is already gone, and then there is
    // nothing to close.
    if (VRBox* b = box.get()) b->OnBecomeDestroyed();
    End();
}

}  // namespace Zorvik
