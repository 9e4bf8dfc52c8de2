#pragma once
// Keeps one server event stream open for the current account
// ("/user/<id>/events") and acts on each event by its "type": messages go to
// the message handler, stale documents to the document sync, a killed
// session this client is in (by host or by id) is left for this client's own
// local session, a due scheduled event goes to the scheduled-event
// connector, and a broadcast for this app's version is presented. Follows
// Account::ID on the hub while enabled; a new id replaces the stream, none
// closes it.
//
// Presenting a broadcast (a notification sound and the text) and the dialog
// that explains a killed session belong to the menus and the UI above this
// layer: the system menu installs both ways up when it wakes. Without them
// neither is shown. The message handler, above too, installs the way to its
// messages when it wakes; the session layer's part (leaving a killed session,
// the scheduled-event connector) comes with its presence on the hub.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "backend/ServerSentEvents.h"
#include "foundation/Singleton.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ServerEvents : public Singleton<ServerEvents> {
public:
    // The text a killed session is explained with: the reason in its place,
    // or the unknown-reason text when the reason is missing or empty.
    static std::string SessionKilledMessage(const std::optional<std::string>& reason);

    // The ways up to the menus and the UI (see above); per runtime.
    class Sources {
    public:
        explicit Sources(Engine::Runtime&) {}
        std::function<void(const std::string& text)> broadcast;
        std::function<void(const std::string& text)> dialog;
        std::function<void(const nlohmann::json& event)> message;
    };
    // Plays a notification sound and shows a broadcast's text.
    static void SetBroadcastSource(std::function<void(const std::string& text)> source);
    // Shows a dialog with the text and the single button OK.
    static void SetDialogSource(std::function<void(const std::string& text)> source);
    // Hands a "message" event to the message handler (which throws on a bad one).
    static void SetMessageSource(std::function<void(const nlohmann::json& event)> source);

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
