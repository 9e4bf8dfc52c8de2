/*
 * Fits an information card's frames to the height its text takes, and switches to scrolling once
 * that height passes MaximumBoxHeight. Init sets the text and puts mask, scroller and
 * startedScrolling back to rest. Update then compares the card's height with m_height and either
 * lays out the frames or starts the scroller, for which startedScrolling is the latch.
 */
#include "ui/panes/AutoResizeScrollingTextBox.h"

#include "foundation/RectTransformExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/AutoScroller.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/AutoResizeTextBox.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AutoResizeScrollingTextBox, "Zorvik.AutoResizeScrollingTextBox");

namespace Zorvik {

void AutoResizeScrollingTextBox::RegisterFields(Engine::ComponentFields<AutoResizeScrollingTextBox>& f) {
    f.Add("OuterFrame", &AutoResizeScrollingTextBox::OuterFrame);
    f.Add("InnerMargin", &AutoResizeScrollingTextBox::InnerMargin);
    f.Add("InnerFrame", &AutoResizeScrollingTextBox::InnerFrame);
    f.Add("m_card", &AutoResizeScrollingTextBox::m_card);
    f.Add("m_closeButton", &AutoResizeScrollingTextBox::m_closeButton);
    f.Add("m_text", &AutoResizeScrollingTextBox::m_text);
    f.Add("scrolller", &AutoResizeScrollingTextBox::scrolller);
    f.Add("mask", &AutoResizeScrollingTextBox::mask);
    f.Add("MaximumBoxHeight", &AutoResizeScrollingTextBox::MaximumBoxHeight);
}

void AutoResizeScrollingTextBox::Init(const std::string& text) {
    CardOpening::Open(*this);
    if (m_text) m_text->text = text;
    if (mask) mask->SetEnabled(false);
    startedScrolling = false;
    if (scrolller) {
        scrolller->SetEnabled(false);
        if (auto* rect = scrolller->gameObject()->GetComponent<Engine::RectTransform>())
            rect->SetAnchoredPosition(Engine::Vector2());
    }
}

void AutoResizeScrollingTextBox::OnClose() { CardOpening::Close(*this); }

void AutoResizeScrollingTextBox::OnEnable() {
    // The button's action tests this Ref at the press, so a press that comes when the card is gone
    // does nothing.
    Engine::Ref<AutoResizeScrollingTextBox> self(this);
    CardOpening::ArmCloseButton(m_closeButton.get(), [self] {
        if (self) self->OnClose();
    });
}

void AutoResizeScrollingTextBox::LayOut(float width, float height) {
    if (InnerFrame) {
        RectTransformExt::SetWidth(InnerFrame.get(), width);
        RectTransformExt::SetHeight(InnerFrame.get(), height);
        InnerFrame->transform()->SetLocalPosition(Engine::Vector3());
    }
    if (OuterFrame) {
        // The margin is the total added, not the share of one side: a width of 300 with the
        // default margin of 20 gives an outer frame of 320.
        RectTransformExt::SetWidth(OuterFrame.get(), width + InnerMargin.x);
        RectTransformExt::SetHeight(OuterFrame.get(), height + InnerMargin.y);
    }
}

void AutoResizeScrollingTextBox::Update() {
    if (!m_card) return;
    const float h = RectTransformExt::GetHeight(m_card.get());
    if (h == m_height) return;
    const float width = RectTransformExt::GetWidth(m_card.get());
    if (MaximumBoxHeight == 0 || h <= MaximumBoxHeight) {
        LayOut(width, h);
        m_height = h;
        return;
    }
    // m_height is not updated for a text over the limit, so the height test above keeps passing;
    // startedScrolling is what stops a restart on the next frame.
    if (!scrolller || startedScrolling) return;
    LayOut(width, MaximumBoxHeight);
    // The fitter would go on setting the card's size from its content, so it is switched off
    // before the scroller takes over.
    if (auto* fitter = m_card->gameObject()->GetComponent<Engine::ContentSizeFitter>()) fitter->SetEnabled(false);
    if (mask) mask->SetEnabled(true);
    // For a limit of 200 and a text 500 high the scroll runs from 100 - 250 = -150 to 400.
    scrolller->startValue = MaximumBoxHeight / 2 - h / 2;
    scrolller->endValue = 2 * MaximumBoxHeight;
    scrolller->SetEnabled(true);
    startedScrolling = true;
}

}  // namespace Zorvik
