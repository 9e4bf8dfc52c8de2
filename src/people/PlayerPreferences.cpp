/*
 * Runs the profile card of the selected person: the user's own card with editing, or another
 * person's to read. ShowMenu subscribes to the person's profile document, opens the matching card,
 * fills its texts and binds its buttons; OnProfile feeds the interests, languages and about text
 * those use. On the own card the buttons open the chooser, whose ticks change the sets in place
 * and come back through OnChosen to be sent and shown. Update keeps the spectator count current,
 * or fills in another person's location once their session is known. Stop closes it all, in stages
 * unless told otherwise.
 */
#include "people/PlayerPreferences.h"

#include <nlohmann/json.hpp>

#include "backend/BackendID.h"
#include "backend/DocumentState.h"
#include "backend/DocumentSync.h"
#include "backend/Profile.h"
#include "backend/ProfilePending.h"
#include "backend/ServerUtils.h"
#include "emoji/TextEmoji.h"
#include "facts/BodySources.h"
#include "facts/ExperienceView.h"
#include "facts/MenuSources.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/Handler.h"
#include "foundation/LocalString.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "people/ConnectionScreenUI.h"
#include "people/PlayerPreferenceCard.h"
#include "people/PreferenceCard.h"
#include "people/SpectatePreferences.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/UISFX.h"
#include "ui/panes/AutoResizeScrollingTextBox.h"
#include "ui/panes/AutoResizeTextBox.h"
#include "ui/panes/DialogBox.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::PlayerPreferences, "Zorvik.PlayerPreferences");

namespace Zorvik {

namespace {

std::string Localised(LocalizedStrings id) { return LocalString::Get(id).value_or(""); }

// The first entry, "..." after it when there are more, or none given.
std::string Summary(const std::set<std::string>& entries) {
    if (entries.empty()) return Localised(LocalizedStrings::Connections_NoneGiven);
    // A set is sorted, so the entry shown is the first in sort order and not the first one chosen:
    // Music and Chess give "Chess...".
    std::string text = Engine::RichTextBase::EscapeRichText(*entries.begin());
    if (entries.size() > 1) text += "...";
    return text;
}

std::string Joined(const std::set<std::string>& entries) {
    if (entries.empty()) return Localised(LocalizedStrings::Connections_NoneGiven);
    std::string text;
    for (const auto& entry : entries) {
        if (!text.empty()) text += ", ";
        text += entry;
    }
    // Escaped once after joining, so tags in an entry show as text. The result is ready for
    // ShowInfo, which does no escaping itself.
    return Engine::RichTextBase::EscapeRichText(text);
}

nlohmann::json Array(const std::set<std::string>& entries) {
    // Starting from an explicit array makes an empty set come out as [] and not as null, so
    // clearing the last tick still sends a list.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& entry : entries) list.push_back(entry);
    return list;
}

void SetText(const Engine::Ref<Engine::RichTextLabel>& label, const std::string& text) {
    if (label) label->SetText(text);
}

// Buttons are optional in a card, so a missing one is passed over. The action is moved into the
// button's own closure and lives as long as that does.
void Arm(const Engine::Ref<BubbleNode2>& button, std::function<void()> action) {
    if (!button) return;
    button->InitIsolateAtCurrent(BubbleType::Select);
    button->SetAction([action = std::move(action)](BubbleNode2*) { action(); });
}

bool IsNull(const std::optional<GuidData>& id) { return !id || *id == GuidData{}; }

// The registry's record of a session, or none.
NetSession* SessionInfo(const std::optional<GuidData>& id) {
    // The registry owns the result. Null covers both no id and an id the registry doesn't list.
    if (IsNull(id)) return nullptr;
    for (const auto& s : NetSessions::AllSessions())
        if (s->info.m_sessionID && s->info.m_sessionID->GetValues() == *id) return s.get();
    return nullptr;
}

bool IsSpectator() { return NetObjects::exists() && NetObjects::instance()->IsSpectator(); }

}  // namespace

void PlayerPreferences::RegisterFields(Engine::ComponentFields<PlayerPreferences>& f) {
    f.Add("m_myCard", &PlayerPreferences::m_myCard);
    f.Add("m_theirCard", &PlayerPreferences::m_theirCard);
    f.Add("m_chooser", &PlayerPreferences::m_chooser);
    f.Add("m_spectatePanel", &PlayerPreferences::m_spectatePanel);
    f.Add("m_infoBox", &PlayerPreferences::m_infoBox);
    f.Add("m_scrollingInfoBox", &PlayerPreferences::m_scrollingInfoBox);
    f.Add("m_interestsIcon", &PlayerPreferences::m_interestsIcon);
    f.Add("m_languagesIcon", &PlayerPreferences::m_languagesIcon);
}

void PlayerPreferences::OnEnable() {
    // ShowMenu subscribes only while the component is active; a person chosen before that gets the
    // subscription here.
    if (m_person) Subscribe();
}

void PlayerPreferences::OnDisable() { Unsubscribe(); }

void PlayerPreferences::Subscribe() {
    // The old subscription has to go before m_preferencesPath is overwritten, because Unsubscribe
    // uses that path to name it. With no person set, this is all the call does.
    Unsubscribe();
    if (!m_person || !DocumentSync::exists()) return;
    // The id is checked before it becomes part of a path, and then escaped so that it stays a
    // single path segment.
    if (!BackendID::Check(m_person->accountID, "a profile card")) return;
    m_preferencesPath = "/user/" + ServerUtils::EscapePathParam(m_person->accountID) + "/profile";
    m_subscribed = true;
    // A stored copy arrives at once, before the card's texts are set.
    DocumentSync::instance()->Subscribe(m_preferencesPath, kProfileSyncSecs,
                                        MakeHandler(this, &PlayerPreferences::OnProfile));
}

void PlayerPreferences::Unsubscribe() {
    // The flag allows repeated calls, from OnDisable as well as from Subscribe, without releasing
    // a subscription twice.
    if (!m_subscribed) return;
    m_subscribed = false;
    if (DocumentSync::exists())
        DocumentSync::instance()->Unsubscribe(m_preferencesPath, MakeHandler(this, &PlayerPreferences::OnProfile));
}

void PlayerPreferences::OnProfile(const void*, DocumentState& state) {
    const nlohmann::json& document = state.document;
    // The replace handler matters: by default dump throws on invalid UTF-8, and a bad byte in a
    // profile would then stop the update before it is applied.
    Engine::Debug::Log(document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!document.is_object()) return;
    // The document is the whole of what the backend holds: from now on a
    // choice starts from it.
    m_documentApplied = true;
    // A document without a profile object still counts as applied, since it says that nothing is
    // stored. Someone with an empty profile can therefore open the choosers and make a first
    // choice.
    const auto profile = document.find("profile");
    if (profile == document.end() || !profile->is_object()) return;
    // Both lists are read the same way. A key that is missing or not an array is passed over
    // without touching its set, and entries that aren't strings are skipped.
    for (const auto& [key, into] : {std::pair{"interests", &m_myInterests}, std::pair{"languages", &m_myLanguages}}) {
        const auto list = profile->find(key);
        if (list == profile->end() || !list->is_array()) continue;
        for (const auto& entry : *list)
            if (entry.is_string()) into->insert(entry.get<std::string>());
    }
    if (const auto about = profile->find("about"); about != profile->end() && about->is_string())
        m_myAbout = about->get<std::string>();
}

// Subscribing comes before SetTexts so that a stored profile copy is already in the sets when the
// texts are written. Both cards are closed first, so switching between the own card and another
// person's never leaves two open. A null person ends the subscription and closes the cards.
void PlayerPreferences::ShowMenu(PersonPtr person) {
    m_person = std::move(person);
    if (isActiveAndEnabled()) Subscribe();
    for (auto* card : {m_myCard.get(), m_theirCard.get()})
        if (card) card->Close();
    if (!m_person) return;
    const bool own = m_person->isSelf();
    // Remembered for later calls: Update compares it with m_myCard to choose its work, and
    // OnChosen rewrites its texts.
    m_shownCard = own ? m_myCard : m_theirCard;
    PreferenceCard* card = m_shownCard.get();
    if (!card) return;
    card->Open();
    SetTexts(*card);
    BindButtons(*card, own);
    if (own) {
        // No real count is -1, so the call below sees a change and writes the text even if the
        // count is the same as when the card was last open.
        spectateCount = -1;
        permissionEnabled = false;
        UpdateSpectatorText();
        card->EnableWatching(IsSpectator() && !BodySources::PlayingRecording(), NetObjects::ActiveSession());
        card->EnableSpectatorOptions(!IsSpectator());
    } else {
        card->EnableWatching(m_person->isSpectator,
                             SessionInfo(m_person->sessionGUID));
        card->transform()->SetLocalScale(Engine::Vector3(0.99f, 0.99f, 0.99f));
    }
}

// A replay takes precedence over any place name. For the user it is the localised name of the
// current experience, with the key built from its id: an id of abc looks up Experiences_abc_name.
// For others it is the session name from their record, and if that is still empty UpdateTheirCard
// tries again each frame.
std::string PlayerPreferences::Location() const {
    if (!m_person) return {};
    if (m_person->isSelf()) {
        if (BodySources::PlayingRecording()) return Localised(LocalizedStrings::Connections_WatchingReplay);
        const std::string id = ExperienceView::ExperienceID();
        return LocalString::Get("Experiences_" + id + "_name").value_or("");
    }
    if (m_person->isPlayingRecording) return Localised(LocalizedStrings::Connections_WatchingReplay);
    return m_person->sessionName;
}

std::string PlayerPreferences::AboutText() const {
    // Only a missing about text leads here; SetTexts and ShowAboutInfo both rely on this method
    // for the replacement wording.
    if (!m_myAbout) return Localised(LocalizedStrings::Connections_NoneGiven);
    // The stored text has its brackets escaped; shown as typed, tags as text.
    return Engine::RichTextBase::EscapeRichText(TextEmoji::Unescape(*m_myAbout));
}

void PlayerPreferences::SetTexts(PreferenceCard& card) {
    SetText(card.m_locationText, Location());
    SetText(card.m_interestsText, Summary(m_myInterests));
    SetText(card.m_languagesText, Summary(m_myLanguages));
    SetText(card.m_aboutText, AboutText());
}

// The same buttons do different work by owner: interests and languages open the chooser on the own
// card and a read-only box on another person's. The about button shows the text in both cases, and
// the spectators button is bound on the own card alone.
void PlayerPreferences::BindButtons(PreferenceCard& card, bool own) {
    Engine::Ref<PlayerPreferences> self(this);
    // Turns a member function into a button action. The returned closure copies the Ref and the
    // member pointer, so it doesn't depend on this stack frame, and a press after the component is
    // gone does nothing.
    auto run = [self](void (PlayerPreferences::*action)()) {
        return [self, action] {
            if (self) (self.get()->*action)();
        };
    };
    if (own) {
        Arm(card.m_interestsButton, run(&PlayerPreferences::ChooseInterests));
        Arm(card.m_languagesButton, run(&PlayerPreferences::ChooseLanguages));
        Arm(card.m_aboutButton, run(&PlayerPreferences::ShowAboutInfo));
        Arm(card.m_spectatorsButton, run(&PlayerPreferences::ToggleSpectateSettings));
    } else {
        Arm(card.m_interestsButton, run(&PlayerPreferences::ShowInterestsInfo));
        Arm(card.m_languagesButton, run(&PlayerPreferences::ShowLanguagesInfo));
        Arm(card.m_aboutButton, run(&PlayerPreferences::ShowAboutInfo));
    }
}

void PlayerPreferences::ShowInfo(const std::string& text) {
    if (m_infoBox) m_infoBox->Init(text);
    if (m_scrollingInfoBox) m_scrollingInfoBox->Init(text);
}

void PlayerPreferences::ShowInterestsInfo() { ShowInfo(Joined(m_myInterests)); }
void PlayerPreferences::ShowLanguagesInfo() { ShowInfo(Joined(m_myLanguages)); }

void PlayerPreferences::ShowAboutInfo() {
    const PreferenceCard* card = m_shownCard.get();
    // Prefers the text already on the card, so the box repeats what the user sees. That text was
    // escaped by AboutText when it was set and must not be escaped again.
    ShowInfo(card && card->m_aboutText ? card->m_aboutText->text : AboutText());
}

// Closes the chooser and the spectate panel before any test, so a press clears the other panes
// even when the chooser can't open yet.
void PlayerPreferences::ChooseInterests() {
    if (m_chooser) m_chooser->Close();
    if (m_spectatePanel) m_spectatePanel->Close();
    // Until the profile document has been applied the set is only part of
    // what is stored, and a tick would replace the whole value with it.
    if (!ConnectionScreenUI::IsActive() || !m_documentApplied || !m_chooser) return;
    const auto* list = ConnectionScreenUI::interestsList();
    // The options are copied, and a list that is absent or not loaded yet gives an empty chooser
    // instead of a null access.
    const std::vector<std::string> options = list && *list ? **list : std::vector<std::string>{};
    Engine::Ref<PlayerPreferences> self(this);
    // The chooser edits m_myInterests through this pointer, so by the time OnChosen runs the
    // member already holds the new choice.
    m_chooser->Init(Localised(LocalizedStrings::Menu_Topics), m_interestsIcon, options, &m_myInterests,
                    [self] {
                        if (self) self->OnChosen(true);
                    },
                    1);
}

// Works as ChooseInterests does, including the wait for the profile document, but edits the
// languages and reports to OnChosen with false.
void PlayerPreferences::ChooseLanguages() {
    if (m_chooser) m_chooser->Close();
    if (m_spectatePanel) m_spectatePanel->Close();
    if (!ConnectionScreenUI::IsActive() || !m_documentApplied || !m_chooser) return;
    const auto* list = ConnectionScreenUI::languagesList();
    const std::vector<std::string> options = list && *list ? **list : std::vector<std::string>{};
    Engine::Ref<PlayerPreferences> self(this);
    m_chooser->Init(Localised(LocalizedStrings::Menu_Spoken_Languages), m_languagesIcon, options, &m_myLanguages,
                    [self] {
                        if (self) self->OnChosen(false);
                    },
                    1);
}

// Sends the complete set after each tick, not the single change. Interests go through
// ProfilePending and languages straight to Profile; if the one needed doesn't exist, nothing is
// sent but the card still updates.
void PlayerPreferences::OnChosen(bool interests) {
    if (interests) {
        if (ProfilePending::exists()) ProfilePending::instance()->AppendSetInterests(Array(m_myInterests));
    } else if (Profile::exists()) {
        Profile::instance()->SetLanguages(Array(m_myLanguages));
    }
    // Only the first entry shows on the card, so a tick may change the summary from "Chess" to
    // "Chess..." without naming the new entry.
    if (m_shownCard) SetTexts(*m_shownCard);
}

void PlayerPreferences::ToggleSpectateSettings() {
    if (m_spectatePanel && m_spectatePanel->IsShown()) {
        m_spectatePanel->Close();
        return;
    }
    // Set while OpenSpectateSettings waits for its dialog, so pressing the button again doesn't
    // start a second coroutine and stack another dialog.
    if (m_opening) return;
    StartCoroutine(OpenSpectateSettings());
}

Engine::Coroutine PlayerPreferences::OpenSpectateSettings() {
    m_opening = true;
    if (MenuSources::IsBusy()) {
        if (NodeUI* ui = DialogBox::ui()) {
            auto params = DialogBoxParams(LocalizedStrings::Notifications_OrbiqBusy).WithButtons(DialogButtons::OK);
            co_await ui->DialogTask(params);
        }
    }
    m_opening = false;
    // Tested after the wait, because the user may have gone offline or the panel may have been
    // opened while the dialog was up. The busy notice itself doesn't cancel the opening.
    if (!NetSessions::m_online() || !m_spectatePanel || m_spectatePanel->IsShown()) co_return;
    if (m_chooser) m_chooser->Close();
    m_spectatePanel->Close();
    m_spectatePanel->Init();
    if (UISFX::exists()) MenuSources::Play(UISFX::Pick(UISFX::instance()->select));
}

// Runs each frame. The own card is refreshed only while it is shown; another person's card is
// polled until its location is filled.
void PlayerPreferences::Update() {
    if (!m_person || !m_shownCard) return;
    if (m_shownCard == m_myCard) {
        if (m_myCard->IsShown()) UpdateSpectatorText();
    } else {
        UpdateTheirCard();
    }
}

// Writes the text only when the count or its form changes. permissionEnabled records the form last
// written: at 3 spectators, turning the permission bit off leaves the count equal, but the flag is
// still true, so the text is rewritten as plain "3". Without a session the text stays as it was.
void PlayerPreferences::UpdateSpectatorText() {
    NetSession* session = NetObjects::ActiveSession();
    if (!session || !m_myCard) return;
    const std::int32_t mode = NetSessions::m_spectableMode();
    if ((mode & NetSessions::AllowSpectate) == 0) {
        permissionEnabled = false;
        // Forgets the last count, so that allowing spectators again writes a number over "Off"
        // even when the count hasn't changed.
        spectateCount = -1;
        SetText(m_myCard->m_spectatorsText, "Off");
        return;
    }
    const int count = session->GetSpectatorCount();
    if ((mode & NetSessions::PermissionSpectate) != 0) {
        if (count != spectateCount || !permissionEnabled)
            SetText(m_myCard->m_spectatorsText, std::to_string(count) + " of " + std::to_string(kMaxSpectators));
        permissionEnabled = true;
    } else if (permissionEnabled || count != spectateCount) {
        permissionEnabled = false;
        SetText(m_myCard->m_spectatorsText, std::to_string(count));
    }
    spectateCount = count;
}

void PlayerPreferences::UpdateTheirCard() {
    PreferenceCard* card = m_shownCard.get();
    // An empty location marks a card opened before the session was known. Once text is there,
    // including the replay wording, this returns early and leaves the card alone.
    if (!card || !card->m_locationText || !card->m_locationText->text.empty()) return;
    if (IsNull(m_person->sessionGUID)) return;
    card->m_locationText->SetText(m_person->sessionName);
    // ShowMenu may have set this without a session, so it is repeated now that the person has a
    // session id.
    card->EnableWatching(m_person->isSpectator, SessionInfo(m_person->sessionGUID));
}

// Returns true once the cards themselves are closed. With the chooser or spectate panel open, a
// normal call closes only those and returns false, and the next call closes the cards. killAll
// does both in one call. The info boxes are closed either way.
bool PlayerPreferences::Stop(bool killAll) {
    if (m_infoBox) m_infoBox->OnClose();
    if (m_scrollingInfoBox) m_scrollingInfoBox->OnClose();
    const bool chooserOpen = m_chooser && m_chooser->IsShown();
    const bool panelOpen = m_spectatePanel && m_spectatePanel->IsShown();
    if (killAll || chooserOpen || panelOpen) {
        if (m_chooser) m_chooser->Close();
        if (m_spectatePanel) m_spectatePanel->Close();
        if (!killAll) return false;
    }
    for (auto* card : {m_myCard.get(), m_theirCard.get()})
        if (card) card->Close();
    return true;
}

}  // namespace Zorvik
