#pragma once
// The app's pane stack, back and close controls and modal dialog layer in
// one runtime, and small panes to push on the stack.

#include <string>

#include "support/XRScript.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "support/DialogAnswers.h"
#include "support/RuntimeHarness.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/UIPaneAnimator.h"
#include "ui/panes/UIStack.h"
#include "xr/XRSystemControl.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace PaneTest {

struct Panes {
    Panes() {
        // The stereo view, where the controls sit side by side under the pane.
        ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
        ZorvikTest::SetStereo(true);
        ZorvikTest::AddDialogHost();
        // The controls take pushes once they have started.
        h.StepFrames(1);
    }

    Zorvik::UIStack& stack() { return *Zorvik::UIStack::instance(); }
    Zorvik::BackAndClose& controls() { return *Zorvik::BackAndClose::instance(); }
    Zorvik::NodeUI& dialogs() { return *Zorvik::DialogBox::ui(); }

    // A pane with an animator over its own canvas group.
    Engine::GameObject* Pane(const std::string& name, bool modal = false, float modalAlpha = 1) {
        auto* go = Engine::GameObject::Create(name);
        go->SetActive(false);
        auto* group = go->AddComponent<Engine::CanvasGroup>();
        auto* animator = go->AddComponent<Zorvik::UIPaneAnimator>();
        animator->m_alphaCanvas = Engine::Ref<Engine::CanvasGroup>(group);
        animator->isModal = modal;
        animator->modalAlpha = modalAlpha;
        animator->m_animationTime = 0.25f;
        return go;
    }

    static Zorvik::UIPaneAnimator* Animator(Engine::GameObject* pane) {
        return pane->GetComponent<Zorvik::UIPaneAnimator>();
    }
    static Engine::CanvasGroup* Group(Engine::GameObject* pane) { return pane->GetComponent<Engine::CanvasGroup>(); }

    ZorvikTest::RuntimeHarness h;
};

}  // namespace PaneTest
