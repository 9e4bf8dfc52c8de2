/*
 * Fills a reusable list row for one person and animates its selection. The rows share one
 * selection index: SelectUser writes it and tells the list view, and each row's Update compares it
 * with its own index, so no row has to deselect another. Init draws everything that depends on the
 * person, after which Update recolours the status dot when the status changes and moves the
 * highlight through ApplySelection.
 */
#include "people/ConnectionScreenListEntry.h"

#include <algorithm>

#include "people/ConnectionScreenListView.h"
#include "people/ConnectionScreenSelfie.h"
#include "people/MessageHandler.h"
#include "people/PersonView.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ConnectionScreenListEntry, "Zorvik.ConnectionScreenListEntry");

namespace Zorvik {

// The state is a service of the current Runtime rather than a static variable, so each runtime has
// its own selection.
ConnectionScreenListEntry::Shared& ConnectionScreenListEntry::shared() {
    return Engine::Runtime::Get().Service<Shared>();
}

void ConnectionScreenListEntry::RegisterFields(Engine::ComponentFields<ConnectionScreenListEntry>& f) {
    using C = ConnectionScreenListEntry;
    f.Add("m_ListEntry", &C::m_ListEntry);
    f.Add("m_User", &C::m_User);
    f.Add("m_Online", &C::m_Online);
    f.Add("m_barImage", &C::m_barImage);
    f.Add("m_messagePip", &C::m_messagePip);
    f.Add("m_arrowImage", &C::m_arrowImage);
}

Engine::RectTransform* ConnectionScreenListEntry::rectTransform() const {
    return gameObject()->GetComponent<Engine::RectTransform>();
}

void ConnectionScreenListEntry::ColourStatus() {
    BubbleNode2* dot = m_Online.get();
    if (!dot || !m_person) return;
    // Offline is tested first, so a person flagged busy while offline gets the offline colour.
    const char* name = !m_person->isOnline ? "BgColOnlineStatusOffline"
                       : m_person->isBusy  ? "BgColOnlineStatusBusy"
                                           : "BgColOnlineStatusOnline";
    dot->SetIconBG(NodeUI::GlobalColour(name).value_or(Engine::Color::white));
}

void ConnectionScreenListEntry::Init(const PersonPtr& person, std::optional<std::int32_t>, bool forceDraw,
                                     const Engine::Color& barColour, const Engine::Color& highlight,
                                     std::int32_t index) {
    // Stored before the early return, since scrolling can give the same person a different index,
    // and Update compares this index with the shared selection.
    m_myIndex = index;
    // Skips the redraw for an unchanged person, which also leaves the old bar colours in place;
    // pass forceDraw to apply new ones. A null person gets past this test and empties the row
    // below without touching its visuals.
    if (!forceDraw && person && person == m_person) return;
    m_person = person;
    if (!m_person) return;
    if (BubbleNode2* row = m_ListEntry.get()) {
        row->SetTitleText(PersonView::LabelText(m_person->name));
        row->InitManual(true);
    }
    m_color = barColour;
    m_highlight = highlight;
    if (Engine::Image* bar = m_barImage.get()) bar->color = barColour;
    // Records the status that ColourStatus is about to draw, so Update recolours only after a
    // later change.
    m_wasOnline = m_person->isOnline;
    m_wasBusy = m_person->isBusy;
    ColourStatus();
    BubbleNode2* picture = m_User.get();
    // Points the person at the picture now showing them, or at nothing if this row has none.
    m_person->listSelfie = Engine::Ref<BubbleNode2>(picture);
    if (picture) {
        picture->InitManual(false);
        picture->RemoveLabelText();
    }
    if (shared().m_canInteract) {
        if (picture) picture->SetAction([this](BubbleNode2* b) { SelectUser(b); });
        if (BubbleNode2* row = m_ListEntry.get()) {
            row->AllowSpriteOverride(false);
            row->SetAction([this](BubbleNode2* b) { SelectUser(b); });
        }
    } else if (picture) {
        // A reused row may still carry the action from an earlier Init, so it is cleared
        // explicitly.
        picture->SetAction({});
    }
    if (Engine::GameObject* pip = m_messagePip.get())
        pip->SetActive(MessageHandler::exists() && MessageHandler::instance()->HasUserGotUnreadMessages(m_person->accountID));
    // A step of 1 finishes any fade at once: an unselected row goes straight to 0, so a recycled
    // row doesn't show the previous person's fading highlight.
    ApplySelection(1);
    ConnectionScreenSelfie::ShowSelfie(*m_person, picture, true);
}

void ConnectionScreenListEntry::SelectUser(BubbleNode2*) {
    shared().m_selectionIndex = m_myIndex;
    if (ConnectionScreenListView* list = shared().m_connectionScreenList.get()) list->SelectPerson(m_myIndex);
}

void ConnectionScreenListEntry::EnableSelection() {
    shared().m_canInteract = true;
    if (BubbleNode2* picture = m_User.get()) picture->SetAction([this](BubbleNode2* b) { SelectUser(b); });
}

void ConnectionScreenListEntry::DisableSelection() {
    shared().m_canInteract = false;
    if (BubbleNode2* picture = m_User.get()) picture->SetAction({});
}

// Selecting jumps to 1 at once, and only deselecting is gradual, by step per call. With
// m_currentLerp at 1 and a step of 0.2, an unselected row goes to 0.8, 0.6 and so on, and the
// clamp stops it at 0. Position and colour follow the same value, so they stay in step.
void ConnectionScreenListEntry::ApplySelection(float step) {
    m_currentLerp = std::clamp(m_selected ? 1.0f : m_currentLerp - step, 0.0f, 1.0f);
    if (BubbleNode2* row = m_ListEntry.get(); row && row->scaler)
        row->scaler->transform()->SetLocalPosition(m_unSelectedPosition + (m_selectedPosition - m_unSelectedPosition) * m_currentLerp);
    const Engine::Color colour = Engine::Color::Lerp(m_color, m_highlight, m_currentLerp);
    if (Engine::Image* bar = m_barImage.get()) bar->color = colour;
    if (Engine::Image* arrow = m_arrowImage.get()) {
        arrow->gameObject()->SetActive(m_selected);
        arrow->color = colour;
    }
}

void ConnectionScreenListEntry::Update() {
    m_wasSelected = m_selected;
    // Has to be settled before ApplySelection below, which reads m_selected for both the fade and
    // the arrow.
    m_selected = m_myIndex == shared().m_selectionIndex;
    if (BubbleNode2* picture = m_User.get()) picture->graphState = BubbleNode2::GraphState::Manual;
    if (m_person && (m_person->isOnline != m_wasOnline || m_person->isBusy != m_wasBusy)) {
        ColourStatus();
        m_wasOnline = m_person->isOnline;
        m_wasBusy = m_person->isBusy;
    }
    // Scaling by frame time makes the fade last a quarter of a second at any frame rate: at 0.05 s
    // a frame the step is 0.2, so five frames.
    ApplySelection(4 * static_cast<float>(Engine::Time::deltaTime()));
}

}  // namespace Zorvik
