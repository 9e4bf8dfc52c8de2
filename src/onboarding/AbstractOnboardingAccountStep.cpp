/*
 * Places the step's UI object and runs its messages as coroutines. Configure fills nodeUI, which
 * the bubble form needs, while the dialog form goes through the shared DialogBox menu and keeps
 * its state in m_messageBox and m_buttonPressed. Since objects can go away between frames, they
 * are held in Refs and checked again after each wait.
 */
#include "onboarding/AbstractOnboardingAccountStep.h"

#include "foundation/DetectedDevice.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

// Maps 0..255 to 0..1 and clamps: 110 gives about 0.43, and 300 gives 1.
float AbstractOnboardingAccountStep::NormaliseColorValue(float value) {
    return Engine::Mathf::Clamp01((value - COLOR_MIN) / (COLOR_MAX - COLOR_MIN));
}

Engine::Color AbstractOnboardingAccountStep::NormalisedColor(float r, float g, float b, float a) {
    return Engine::Color(NormaliseColorValue(r), NormaliseColorValue(g), NormaliseColorValue(b), NormaliseColorValue(a));
}

void AbstractOnboardingAccountStep::Configure(const OnboardingDictionary&) {
    bubble = ui;
    Engine::GameObject* object = bubble.get();
    // Without a UI object nodeUI stays unset, and the bubble form of ShowMessage ends at once.
    if (!object) return;
    object->transform()->SetParent(transform());
    if (ZorvikDynamicReality::isMagicWindow() && !DetectedDevice::isOculusRift)
        object->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    nodeUI = Engine::Ref<NodeUI>(object->GetComponentInChildren<NodeUI>(true));
    if (NodeUI* node = nodeUI.get()) {
        node->SetBounds(Engine::Vector3(0, 75, 0), 350, 450, false);
        node->SetCanvasOrder(9);
        object->transform()->SetPosition(node->MenuWorldPosition(0, false));
    }
}

Engine::Coroutine AbstractOnboardingAccountStep::ShowMessage(std::string text, Engine::Color bgColour, float time,
                                                             float scale) {
    NodeUI* node = nodeUI.get();
    if (!node) co_return;
    Engine::Ref<BubbleNode2> message(node->CreateBubble(text));
    co_await Engine::NextFrame();
    // The bubble may have been destroyed during the frame just waited, so the Ref is checked
    // again.
    if (BubbleNode2* b = message.get()) {
        b->SetTitleText(text, bubbleTextColour);
        b->InitIsolated(BubbleType::Select, Engine::Vector2(0, 0), Engine::Vector2(200, 200));
        b->SetTitleFontScale(scale);
        b->SetIconBG(bgColour);
    }
    co_await Engine::WaitForSeconds(time);
    if (BubbleNode2* b = message.get()) b->OnBecomeDestroyed();
}

Engine::Coroutine AbstractOnboardingAccountStep::ShowMessage(float yOffset, std::string text, DialogButtons buttons,
                                                             float time) {
    if (m_messageBox) HideMessage();
    // Clears an earlier press, which would otherwise end the wait for the next button at once.
    m_buttonPressed = DialogButtons::none;
    NodeUI* dialogs = DialogBox::ui();
    if (!dialogs) {
        Engine::Debug::LogWarning("Onboarding: no dialog menu for a message");
        co_return;
    }
    // The button action can run after this step is gone; through the Ref the press is then
    // ignored.
    Engine::Ref<AbstractOnboardingAccountStep> self(this);
    auto params = DialogBoxParams(text)
                      .WithYOffset(yOffset, 0)
                      .WithButtons(buttons)
                      .WithButtonAction([self](DialogButtons pressed) {
                          if (auto* step = self.get()) step->m_buttonPressed = pressed;
                      });
    m_messageBox = Engine::Ref<DialogBox>(dialogs->Dialog(params));
    // A timed dialog closes when the time is up or the step is cancelled; a button press is
    // recorded but does not shorten the wait.
    if (time > 0) {
        const double start = Engine::Time::time();
        while (!cancelled && Engine::Time::time() - start < time) co_await Engine::NextFrame();
        HideMessage();
        co_return;
    }
    // Without a time, only the next button is waited for. For other buttons the dialog stays open,
    // and the calling step must watch m_buttonPressed and call HideMessage.
    if (buttons != DialogButtons::next) co_return;
    while (!cancelled && m_buttonPressed == DialogButtons::none) co_await Engine::NextFrame();
    // Lets go of the reference without calling Close, unlike HideMessage.
    m_messageBox.reset();
}

Engine::Coroutine AbstractOnboardingAccountStep::ShowMessage(std::string text, DialogButtons buttons, float time) {
    co_await ShowMessage(0.0f, std::move(text), buttons, time);
}

void AbstractOnboardingAccountStep::HideMessage() {
    if (DialogBox* box = m_messageBox.get()) box->Close();
    m_messageBox.reset();
}

}  // namespace Zorvik
