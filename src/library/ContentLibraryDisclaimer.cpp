#include "library/ContentLibraryDisclaimer.h"

#include <algorithm>
#include <exception>

#include "backend/Account.h"
#include "experiences/ExperienceEvents.h"
#include "facts/DevToolSources.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/LocalizedStrings.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "recording/RelayRecord.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryDisclaimer, "Zorvik.ContentLibraryDisclaimer");

namespace Zorvik {

void ContentLibraryDisclaimer::RegisterFields(Engine::ComponentFields<ContentLibraryDisclaimer>& f) {
    f.Add("accepted", &ContentLibraryDisclaimer::accepted);
}

// --- life ---

void ContentLibraryDisclaimer::Start() {
    m_hostsAccepted.clear();
    if (!m_sessionSubscribed) {
        m_sessionSubscribed = true;
        NetSession::AllSessions().OnJoinedSession.Add(MakeHandler(this, &ContentLibraryDisclaimer::OnJoinedSession));
    }
}

void ContentLibraryDisclaimer::Teardown() {
    Singleton<ContentLibraryDisclaimer>::Teardown();
    SubscribeLoads(false);
    if (m_sessionSubscribed) {
        m_sessionSubscribed = false;
        NetSession::AllSessions().OnJoinedSession.Remove(MakeHandler(this, &ContentLibraryDisclaimer::OnJoinedSession));
    }
}

void ContentLibraryDisclaimer::OnEnable() { SubscribeLoads(true); }
void ContentLibraryDisclaimer::OnDisable() { SubscribeLoads(false); }

void ContentLibraryDisclaimer::SubscribeLoads(bool on) {
    if (on == m_loadsSubscribed) return;
    m_loadsSubscribed = on;
    if (on) {
        EventHandlers::Add(MakeHandler(this, &ContentLibraryDisclaimer::OnPreLoad));
        EventHandlers::Add(MakeHandler(this, &ContentLibraryDisclaimer::OnPostLoad));
    } else {
        EventHandlers::Remove(MakeHandler(this, &ContentLibraryDisclaimer::OnPreLoad));
        EventHandlers::Remove(MakeHandler(this, &ContentLibraryDisclaimer::OnPostLoad));
    }
}

// --- who needs no disclaimer ---

bool ContentLibraryDisclaimer::PlayingOfficialRecording() {
    if (!RelayRecord::IsPlayingRecording()) return false;
    const auto owner = RelayRecord::CurrentPlaybackOwnerAccountID();
    return owner && *owner == kOfficialAccountID;
}

bool ContentLibraryDisclaimer::IsOwnAccount(const std::string& id) {
    if (!Account::exists()) return false;
    const auto& own = Account::instance()->id;
    return own && !own->empty() && *own == id;
}

// --- queries ---

bool ContentLibraryDisclaimer::HasAccepted(const std::optional<std::string>& hostID) const {
    if (ExperienceSession::GetIsHost()) return m_canShare;
    if (!hostID) return false;
    const auto it = m_hostsAccepted.find(*hostID);
    return it != m_hostsAccepted.end() && it->second;
}

bool ContentLibraryDisclaimer::AcceptedHostOrIsMe(const std::string& hostID) const {
    if (PlayingOfficialRecording() || hostID == kOfficialAccountID || IsOwnAccount(hostID)) return true;
    const auto it = m_hostsAccepted.find(hostID);
    return it != m_hostsAccepted.end() && it->second;
}

bool ContentLibraryDisclaimer::QuestionPending() const {
    return m_dialogBox.get() != nullptr || !m_waitingHosts.empty() || m_hostDialogOpen;
}

bool ContentLibraryDisclaimer::HasSigned() {
    SettleVanishedDialog();
    return resultValid;
}

void ContentLibraryDisclaimer::RemoveDeniedHost(const std::string& hostID) {
    const auto it = m_hostsAccepted.find(hostID);
    if (it == m_hostsAccepted.end() || it->second) return;
    // A question still open or waiting keeps its place: its answer comes.
    if (m_hostID == hostID) return;
    if (std::find(m_waitingHosts.begin(), m_waitingHosts.end(), hostID) != m_waitingHosts.end()) return;
    m_hostsAccepted.erase(it);
}

// --- the client dialog ---

bool ContentLibraryDisclaimer::ClientHasSignedLegalGuff(const std::string& hostID) {
    SettleVanishedDialog();
    if (!QuestionPending()) resultValid = true;
    if (PlayingOfficialRecording() || hostID == kOfficialAccountID) return true;
    if (const auto it = m_hostsAccepted.find(hostID); it != m_hostsAccepted.end()) return it->second;
    if (IsOwnAccount(hostID)) return true;

    Engine::Debug::Log("Looking for host: " + hostID);
    m_hostsAccepted[hostID] = false;
    // The benchmark answers once for the user; later questions find the
    // entry and are refused, as nobody is there to answer.
    if (DevToolSources::RunningBenchmark()) return true;

    resultValid = false;
    if (m_dialogBox) {
        // One dialog at a time: this host's own dialog opens after the open one's answer.
        m_waitingHosts.push_back(hostID);
        return false;
    }
    OpenClientDialog(hostID);
    return false;
}

void ContentLibraryDisclaimer::OpenClientDialog(const std::string& hostID) {
    NodeUI* ui = DialogBox::ui();
    DialogBox* dialog = nullptr;
    const unsigned generation = ++m_dialogGeneration;
    if (ui) {
        Engine::Ref<ContentLibraryDisclaimer> self(this);
        dialog = ui->Dialog(DialogBoxParams(LocalizedStrings::Content_ClientDisclaimer)
                                .WithButtons(DialogButtons::acceptDecline)
                                .WithButtonAction([self, hostID, generation](DialogButtons pressed) {
                                    if (!self || self->m_dialogGeneration != generation) return;
                                    self->ClientAnswered(hostID, pressed == DialogButtons::accept);
                                }));
    }
    if (!dialog) {
        // Nobody can be asked: a refusal, as any answer but accept is.
        Engine::Debug::LogWarning("No dialog for the content disclaimer of " + hostID);
        m_hostID = hostID;
        ClientAnswered(hostID, false);
        return;
    }
    m_hostID = hostID;
    m_dialogBox = Engine::Ref<DialogBox>(dialog);
}

void ContentLibraryDisclaimer::ClientAnswered(const std::string& hostID, bool accept) {
    m_dialogBox.reset();
    ++m_dialogGeneration;
    accepted = accept;
    // The answer belongs to the host this dialog was shown for, whoever was asked since.
    m_hostsAccepted[hostID] = accept;
    m_hostID.reset();
    OpenNextWaiting();
    if (!QuestionPending()) resultValid = true;
}

void ContentLibraryDisclaimer::OpenNextWaiting() {
    while (!m_dialogBox && !m_waitingHosts.empty()) {
        const std::string next = m_waitingHosts.front();
        m_waitingHosts.pop_front();
        const auto it = m_hostsAccepted.find(next);
        // Forgotten since (a session join) or answered elsewhere: nothing to ask.
        if (it == m_hostsAccepted.end() || it->second) continue;
        OpenClientDialog(next);
    }
}

void ContentLibraryDisclaimer::SettleVanishedDialog() {
    DialogBox* dialog = m_dialogBox.get();
    if (m_dialogBox.rawPointer() && (!dialog || !dialog->isOpen()) && m_hostID) ClientAnswered(*m_hostID, false);
}

// --- the host dialog ---

void ContentLibraryDisclaimer::HostSignDisclaimer(HostAction action, std::any obj) {
    if (DevToolSources::RunningBenchmark()) return;
    NodeUI* ui = DialogBox::ui();
    if (!ui) {
        Engine::Debug::LogWarning("No dialog for the host content disclaimer");
        return;
    }
    Engine::Ref<ContentLibraryDisclaimer> self(this);
    DialogBox* dialog = ui->Dialog(
        DialogBoxParams(LocalizedStrings::Content_HostDisclaimer)
            .WithButtons(DialogButtons::acceptDecline)
            .WithButtonAction([self, action = std::move(action), obj = std::move(obj)](DialogButtons pressed) mutable {
                if (!self) return;
                self->m_hostDialogOpen = false;
                self->accepted = self->m_canShare = pressed == DialogButtons::accept;
                self->resultValid = !self->QuestionPending();
                if (action) action(obj);
            }));
    if (!dialog) return;
    resultValid = false;
    m_hostDialogOpen = true;
    // Until the answer comes, the previous one holds.
    m_canShare = accepted;
}

// --- sessions and loads ---

void ContentLibraryDisclaimer::OnJoinedSession(NetSession*) {
    for (auto it = m_hostsAccepted.begin(); it != m_hostsAccepted.end();) {
        // The open dialog's host keeps its question: its answer is on the way.
        if (!it->second && it->first != m_hostID)
            it = m_hostsAccepted.erase(it);
        else
            ++it;
    }
    m_waitingHosts.clear();
    if (!QuestionPending()) resultValid = true;
}

void ContentLibraryDisclaimer::OnPreLoad(const void*, PreLoadExperience&) {
    if (DialogBox* dialog = m_dialogBox.get()) {
        ++m_dialogGeneration;  // its closing is no answer
        dialog->Close();
    }
    m_dialogBox.reset();
}

void ContentLibraryDisclaimer::OnPostLoad(const void*, PostLoadExperience&) {
    // Questions cut short by the load are forgotten and asked again later.
    for (const std::string& waiting : m_waitingHosts) {
        const auto it = m_hostsAccepted.find(waiting);
        if (it != m_hostsAccepted.end() && !it->second) m_hostsAccepted.erase(it);
    }
    m_waitingHosts.clear();
    if (m_hostID) {
        Engine::Debug::Log("Removing host: " + *m_hostID);
        m_hostsAccepted.erase(*m_hostID);
        m_hostID.reset();
        StopAllCoroutines();
    }
    if (!QuestionPending()) resultValid = true;
}

}  // namespace Zorvik
