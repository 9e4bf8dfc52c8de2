#pragma once
// Keeps one server event stream open for the current account
// ("/user/<id>/events") and acts on each event by its "type": messages,
// stale documents, killed sessions, scheduled events, broadcasts. Follows
// Account::ID on the hub while enabled; a new id replaces the stream, none
// closes it.
//
// The subsystems that act on an event hear of it on the event bus:
//   MessageReceived   the message handler (the event's JSON object, whole)
//   FindActiveSession asked before deciding on a killed session: the
//                     replicated-object layer fills in the active session
//   SessionKilled     the session layer leaves for this client's own local
//                     session, then shows `message` with the single button OK
//   EventDue          the scheduled-event connector (SignalEventDue)
//   Broadcast         the menus play a notification sound picked with the
//                     strong random generator and show the text: in the avatar
//                     customisation menu's box when that menu exists, else in
//                     a dialog (button skip, 10 s, not modal)
// Document updates go straight to DocumentSync.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "backend/ServerSentEvents.h"
#include "foundation/EventArgs.h"
#include "foundation/Singleton.h"

namespace Zorvik {

class ServerEvents : public Singleton<ServerEvents> {
public:
    struct MessageReceived : EventArgs {
        nlohmann::json message;
    };
    struct FindActiveSession : EventArgs {
        std::optional<std::vector<std::uint8_t>> sessionID;  // 16 bytes
    };
    struct SessionKilled : EventArgs {
        std::string host;
        std::string session;
        std::string reason;
        std::string message;  // the localised text to show
    };
    struct EventDue : EventArgs {
        std::string event;
        std::string name;
        std::string destination;
        std::vector<std::string> guests;
    };
    struct Broadcast : EventArgs {
        std::string text;
    };

    // The open stream, or none.
    std::unique_ptr<ServerSentEvents> sse;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Teardown() override;

private:
    // Acts on one event's JSON object; errors raise (the stream logs them).
    void Dispatch(const nlohmann::json& data);
    void OnAccountID(const std::shared_ptr<Account::ID>& id);
    void CloseStream();
    void SessionKill(const nlohmann::json& data);
    void EventStarted(const nlohmann::json& data);
    void EventDueNow(const nlohmann::json& data);
    void BroadcastText(const nlohmann::json& data);

    bool m_subscribed = false;
};

}  // namespace Zorvik
