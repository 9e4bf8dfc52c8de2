/*
 * Shows a text card whose close bubble moves with the card's height, and holds the opening,
 * closing and button helpers that the scrolling card uses too. OnEnable arms the bubble with
 * OnClose, which ends in CardOpening::Close; Update moves the bubble when the height differs from
 * m_height.
 */
#include "ui/panes/AutoResizeTextBox.h"

#include "foundation/RectTransformExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/UIPaneAnimator.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AutoResizeTextBox, "Zorvik.AutoResizeTextBox");

namespace Zorvik {

void CardOpening::Open(BaseComponent& card) {
    // With an animator on the card, showing it is left entirely to Open there; the object is
    // switched on directly only without one.
    if (auto* animator = card.gameObject()->GetComponent<UIPaneAnimator>())
        animator->Open();
    else
        card.gameObject()->SetActive(true);
}

void CardOpening::Close(BaseComponent& card) {
    if (auto* animator = card.gameObject()->GetComponent<UIPaneAnimator>())
        animator->Close();
    else
        card.gameObject()->SetActive(false);
}

void CardOpening::ArmCloseButton(BubbleNode2* closeButton, std::function<void()> close) {
    if (!closeButton) return;
    // Runs again each time a card is enabled, so the bubble gets a fresh action then. A card
    // without a button returns above and has to be closed by other means.
    closeButton->InitIsolateAtCurrent(BubbleType::Select);
    closeButton->SetAction([close](BubbleNode2*) {
        if (close) close();
    });
}

void AutoResizeTextBox::RegisterFields(Engine::ComponentFields<AutoResizeTextBox>& f) {
    f.Add("m_closeButton", &AutoResizeTextBox::m_closeButton);
    f.Add("m_text", &AutoResizeTextBox::m_text);
    f.Add("m_card", &AutoResizeTextBox::m_card);
}

void AutoResizeTextBox::Init(const std::string& text) {
    CardOpening::Open(*this);
    if (m_text) m_text->text = text;
}

void AutoResizeTextBox::OnClose() { CardOpening::Close(*this); }

void AutoResizeTextBox::OnEnable() {
    Engine::Ref<AutoResizeTextBox> self(this);
    CardOpening::ArmCloseButton(m_closeButton.get(), [self] {
        if (self) self->OnClose();
    });
}

void AutoResizeTextBox::Update() {
    if (!m_card) return;
    const float h = RectTransformExt::GetHeight(m_card.get());
    if (h == m_height) return;
    m_height = h;
    // The offset is half the height: a card 300 high puts the bubble at (170, 150).
    if (m_closeButton) m_closeButton->SetIsolatedPos(Engine::Vector2(kCloseButtonX, h / 2));
}

}  // namespace Zorvik
