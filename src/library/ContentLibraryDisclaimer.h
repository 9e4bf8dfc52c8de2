#pragma once
// The content-sharing disclaimers, answered once per run: the host's (before
// their own picture is shown to the session) and the viewer's, per account
// whose content is about to be shown (a session's host or a file's owner).
// Answers live in memory only; the service's own account "Zorvik", its
// recordings and the user's own account need none. The command-line
// benchmark answers for the user so that no prompt interrupts the run.
//
// One client dialog is open at a time, bound to the account it asks about.
// A question about another account while it is open waits its turn: that
// account's own dialog opens once the open one is answered, so every account
// gets its own answer. Joining a session forgets refusals and unanswered
// questions; an experience load drops the questions it cut short.
//
// Main thread only.

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"

namespace Engine {
template <class C>
class ComponentFields;
}

namespace Zorvik {

class DialogBox;
class NetSession;
struct PreLoadExperience;
struct PostLoadExperience;

class ContentLibraryDisclaimer : public Singleton<ContentLibraryDisclaimer> {
public:
    // The service's own content account.
    static constexpr const char* kOfficialAccountID = "Zorvik";

    using HostAction = std::function<void(std::any&)>;

    // The account whose client dialog is open, or null when none is open.
    std::optional<std::string> m_hostID;
    // The host's answer to the host disclaimer.
    bool m_canShare = false;
    // The answer of the last disclaimer dialog.
    bool accepted = false;
    // False while a disclaimer question waits for its answer.
    bool resultValid = true;
    // Per account id: true accepted, false refused or not yet answered.
    std::map<std::string, bool> m_hostsAccepted;
    // The open client dialog, or none.
    Engine::Ref<DialogBox> m_dialogBox;

    // Host side (this client hosts the session, or there is no session): the
    // host disclaimer's answer; otherwise whether hostID is accepted.
    bool HasAccepted(const std::optional<std::string>& hostID) const;
    // Asks the host; action runs with obj after the answer (either button).
    // In benchmark mode nothing happens.
    void HostSignDisclaimer(HostAction action, std::any obj);
    // Whether this client may see hostID's content now; otherwise false,
    // having asked (or queued the question) when it had not been asked.
    bool ClientHasSignedLegalGuff(const std::string& hostID);
    // True once every question asked has its answer.
    bool HasSigned();
    // Whether hostID's content may be opened: the official account, its
    // recordings, the own account, or an accepted host.
    bool AcceptedHostOrIsMe(const std::string& hostID) const;
    // Forgets a refusal of hostID, so that the next question asks again.
    void RemoveDeniedHost(const std::string& hostID);
    void overrideAcceptedState(bool state) { accepted = state; }

    static void RegisterFields(Engine::ComponentFields<ContentLibraryDisclaimer>& f);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Teardown() override;

private:
    static bool PlayingOfficialRecording();
    static bool IsOwnAccount(const std::string& id);
    void OpenClientDialog(const std::string& hostID);
    void ClientAnswered(const std::string& hostID, bool accept);
    // A client dialog taken away without an answer (back control, menu
    // closing) counts as a refusal.
    void SettleVanishedDialog();
    void OpenNextWaiting();
    bool QuestionPending() const;
    void OnJoinedSession(NetSession* session);
    void OnPreLoad(const void* sender, PreLoadExperience& e);
    void OnPostLoad(const void* sender, PostLoadExperience& e);
    void SubscribeLoads(bool on);

    std::deque<std::string> m_waitingHosts;
    bool m_hostDialogOpen = false;
    bool m_sessionSubscribed = false;
    bool m_loadsSubscribed = false;
    // Tells the answer of a dialog closed for a load from a live one.
    unsigned m_dialogGeneration = 0;
};

}  // namespace Zorvik
