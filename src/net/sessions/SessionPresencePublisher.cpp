/*
 * Fills a SessionPresence with callables and publishes it on ObjectSync, so that code below the
 * session layer can ask about sessions without including their types. Nothing is computed at
 * publishing time: each callable reads the session classes when a reader invokes it, so answers
 * reflect that moment. Ids leave here as plain bytes or text and the session list as JSON. Two of
 * the callables act instead of reporting: one quits a remote session, the other signals an event.
 */
#include "net/sessions/SessionPresencePublisher.h"

#include <memory>

#include "backend/Presence.h"
#include "foundation/ObjectSync.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/EventConnector.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/LeaveSession.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ClientGUID.h"
#include "platform/engine/GameObject.h"

namespace Zorvik {

namespace {

// Gives nullopt when there is no active session. A session that has no id yet still yields a
// value, with sessionID left empty, so readers must test the two separately.
std::optional<SessionPresence::Active> ActiveOf() {
    const NetSession* session = NetSessions::ActiveSession();
    if (!session) return std::nullopt;
    SessionPresence::Active active;
    if (session->info.m_sessionID) {
        const auto bytes = session->info.m_sessionID->Bytes();
        active.sessionID.emplace(bytes.begin(), bytes.end());
    }
    active.originalSessionID = session->info.extra.OrginialSessionID;
    // The join flag comes from the registry's own m_activeSession, tested separately from the
    // session above; when it is null, acceptingJoins keeps its default.
    if (const auto& held = NetSessions::Class().m_activeSession) active.acceptingJoins = held->info.m_isAcceptingJoins;
    active.memberCount = session->GetMemberCount();
    return active;
}

nlohmann::json SessionsReport() {
    nlohmann::json sessions = nlohmann::json::array();
    for (const auto& session : NetSessions::AllSessions()) {
        // Null entries and sessions in the Ignoring state are left out, so the array can be
        // shorter than AllSessions().
        if (!session || session->CurrentState == NetSession::State::Ignoring) continue;
        nlohmann::json members = nlohmann::json::array();
        for (const auto& m : session->info.m_members) {
            // A missing client id becomes empty text, so every member object has the same keys and
            // a string under clientID.
            members.push_back({{"accountID", m.m_accountID},
                               {"clientID", m.m_clientID ? m.m_clientID->ToString() : std::string()},
                               {"displayName", m.m_displayName},
                               {"clientIndex", m.m_clientIndex},
                               {"seatingIndex", m.m_seatingIndex},
                               {"clientProductVersion", m.m_clientProductVersion}});
        }
        // memberCount is the size of the member list itself, so moving the JSON array in the same
        // expression does not affect it; a session without an id reports empty text.
        sessions.push_back({{"sessionID", session->info.m_sessionID ? session->info.m_sessionID->ToString() : ""},
                            {"state", NetSession::StateName(session->CurrentState)},
                            {"memberCount", session->info.m_members.size()},
                            {"members", std::move(members)}});
    }
    return sessions;
}

std::vector<std::uint8_t> MyClientIDBytes() {
    const auto bytes = MyClientID()->Bytes();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

// Calling this again is harmless: once a presence is on the hub, the call returns at once and the
// first one stays.
void PublishSessionPresence() {
    // Nothing subscribes to it: readers take it when they ask, so publishing
    // while the registry's (or the client's) state is being made calls
    // nothing back. Whichever state is made first publishes it.
    if (ObjectSync::Get<SessionPresence>()) return;
    auto presence = std::make_shared<SessionPresence>();
    presence->isHost = [] { return ExperienceSession::GetIsHost(); };
    presence->isSpectator = [] { return ExperienceSession::GetIsSpectator(); };
    presence->active = &ActiveOf;
    presence->sessions = &SessionsReport;
    // This and the next two look up the registry state on every call and capture nothing, so a
    // later change of the values shows up without publishing again.
    presence->randomMatches = [] { return NetSessions::Class().m_randomMatchesValue; };
    presence->online = [] { return NetSessions::Class().m_onlineValue; };
    presence->spectatableMode = [] { return NetSessions::Class().m_spectableModeValue; };
    presence->myClientIDBytes = &MyClientIDBytes;
    // Answers from NetObjects' active session, not from the NetSessions one that ActiveOf uses;
    // nullopt covers both no session and a session without an id.
    presence->objectSessionID = []() -> std::optional<std::vector<std::uint8_t>> {
        const NetSession* active = NetObjects::ActiveSession();
        if (!active || !active->info.m_sessionID) return std::nullopt;
        const auto bytes = active->info.m_sessionID->Bytes();
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    presence->quitRemoteSession = [](std::function<void()> whenBack) {
        LeaveSession::QuitRemoteSession(std::move(whenBack));
    };
    presence->eventDue = [](Engine::GameObject* host, const std::string& event, const std::string& name,
                            const std::string& destination, const std::vector<std::string>& guests) {
        // An existing connector is reused and host is then not touched; only when there is none
        // does host receive a new one, which handles this event as well.
        EventConnector* connector = EventConnector::exists() ? EventConnector::instance() : nullptr;
        if (!connector) connector = host->AddComponent<EventConnector>();
        connector->SignalEventDue(event, name, destination, guests);
    };
    // Published last, when every callable is set, so a reader never finds a half-filled presence.
    ObjectSync::Publish(std::move(presence));
}

}  // namespace Zorvik
