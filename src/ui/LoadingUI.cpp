/*
 * Keeps the percentage as a number that Update writes to the label each frame, so setters never
 * touch the text. Showing and hiding go through animator triggers and do nothing without an
 * animator.
 */
#include "ui/LoadingUI.h"

#include <string>

#include "platform/animation/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Text.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::LoadingUI, "Zorvik.LoadingUI",
                          Engine::Field("percentageText", &Zorvik::LoadingUI::percentageText));

namespace Zorvik {

void LoadingUI::Awake() { m_animator = Engine::Ref<Engine::Animator>(GetComponent<Engine::Animator>()); }

// Clears the 100 that Complete leaves behind, so a reused label starts from 0%.
void LoadingUI::OnEnable() { currentPercentage = 0; }

void LoadingUI::Show() {
    if (m_animator) m_animator->SetTrigger("InstantShow");
}

void LoadingUI::Hide() {
    if (m_animator) m_animator->SetTrigger("InstantHide");
}

void LoadingUI::Complete() {
    currentPercentage = 100;
    Hide();
}

void LoadingUI::Update() {
    // The number is shown as given, without clamping to 0..100.
    if (percentageText) percentageText->text = std::to_string(currentPercentage) + "%";
}

}  // namespace Zorvik
