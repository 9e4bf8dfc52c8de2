/*
 * Drives one card layout through whichever template parts are bound to it. RegisterFields ties the
 * template's names to the fields, Start hands the buttons to the connections screen's menu, and
 * the remaining methods show the card or switch its two optional groups. Parts are tested before
 * use, so a template that lacks one loses just that part.
 */
#include "people/PreferenceCard.h"

#include "net/sessions/NetSession.h"
#include "people/ConnectionScreenUI.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/UIPaneAnimator.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::PreferenceCard, "Zorvik.PreferenceCard");

namespace Zorvik {

void PreferenceCard::RegisterFields(Engine::ComponentFields<PreferenceCard>& f) {
    f.Add("m_locationText", &PreferenceCard::m_locationText);
    f.Add("m_interestsText", &PreferenceCard::m_interestsText);
    f.Add("m_interestsButton", &PreferenceCard::m_interestsButton);
    f.Add("m_languagesText", &PreferenceCard::m_languagesText);
    f.Add("m_languagesButton", &PreferenceCard::m_languagesButton);
    f.Add("m_aboutText", &PreferenceCard::m_aboutText);
    f.Add("m_aboutButton", &PreferenceCard::m_aboutButton);
    f.Add("m_spectatorsGroup", &PreferenceCard::m_spectatorsGroup);
    f.Add("m_spectatorsText", &PreferenceCard::m_spectatorsText);
    f.Add("m_spectatorsButton", &PreferenceCard::m_spectatorsButton);
    f.Add("m_watchingGroup", &PreferenceCard::m_watchingGroup);
    f.Add("m_watchingText", &PreferenceCard::m_watchingText);
    f.Add("m_paneAnimator", &PreferenceCard::m_paneAnimator);
}

void PreferenceCard::Start() {
    NodeUI* ui = ConnectionScreenUI::nodeUI();
    // Without a menu from the connections screen the loop changes nothing.
    for (BubbleNode2* button : {m_interestsButton.get(), m_languagesButton.get(), m_spectatorsButton.get(),
                                m_aboutButton.get()})
        if (button && ui) button->SetUI(ui);
}

void PreferenceCard::Open() {
    if (m_paneAnimator)
        m_paneAnimator->Open();
    else
        gameObject()->SetActive(true);
}

void PreferenceCard::Close() {
    if (m_paneAnimator)
        m_paneAnimator->Close();
    else
        gameObject()->SetActive(false);
}

// With an animator the answer is the animator's open state; the object's own active flag is not
// consulted.
bool PreferenceCard::IsShown() const {
    if (m_paneAnimator) return m_paneAnimator->isOpen();
    return gameObject()->activeSelf();
}

// Dimming does not block input, so the button's selectable state is switched along with the alpha.
void PreferenceCard::EnableSpectatorOptions(bool enable) {
    if (m_spectatorsGroup) m_spectatorsGroup->alpha = enable ? 1.0f : kDisabledAlpha;
    if (m_spectatorsButton) m_spectatorsButton->SetSelectable(enable);
}

void PreferenceCard::EnableWatching(bool enable, NetSession* session) {
    // Both conditions must hold for full alpha: enable with a null session still gives
    // kDisabledAlpha.
    if (m_watchingGroup) m_watchingGroup->alpha = enable && session ? 1.0f : kDisabledAlpha;
    // The text follows the session and not enable, so a null session clears a name left from
    // before.
    if (!m_watchingText) return;
    std::string host;
    if (session)
        if (const auto* member = session->GetHost()) host = member->m_displayName.value_or("");
    // The host's name comes from a peer.
    m_watchingText->SetText(Engine::RichTextBase::EscapeRichText(host));
}

}  // namespace Zorvik
