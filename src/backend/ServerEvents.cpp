/*
 * Follows the signed-in account's event stream and passes each event on to the part of the app it
 * concerns. While enabled, the component listens for the account id through ObjectSync; each id it
 * gets replaces the open stream with one for that account. Dispatch then picks a handler by the
 * event's type. Messages, dialogs and broadcasts leave through callbacks in the runtime's Sources
 * service, which other code installs, and an event whose callback is not set is dropped. Document
 * updates and session changes go to DocumentSync and SessionPresence.
 */
#include "backend/ServerEvents.h"

#include "backend/DocumentSync.h"
#include "backend/Presence.h"
#include "backend/ServerUtils.h"
#include "foundation/GUID.h"
#include "foundation/Handler.h"
#include "foundation/LocalString.h"
#include "foundation/ObjectSync.h"
#include "foundation/ProductVersion.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ServerEvents, "Zorvik.ServerEvents");

namespace Zorvik {

namespace {

// For required members: a missing member or one of another type throws, which ends the handling of
// that event. The handlers read their required members first, before they act.
std::string Text(const nlohmann::json& data, const char* member) { return data.at(member).get<std::string>(); }

std::vector<std::string> Texts(const nlohmann::json& data, const char* member) {
    return data.at(member).get<std::vector<std::string>>();
}

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ", ";
        out += item;
    }
    return out;
}

// An optional member: none when absent or null.
std::optional<std::string> Optional(const nlohmann::json& data, const char* member) {
    // Only absent and null count as none; a value that is not a string still throws.
    const auto it = data.find(member);
    if (it == data.end() || it->is_null()) return std::nullopt;
    return it->get<std::string>();
}

ServerEvents::Sources& SourcesHere() { return Engine::Runtime::Get().Service<ServerEvents::Sources>(); }

}  // namespace

void ServerEvents::SetBroadcastSource(std::function<void(const std::string& text)> source) {
    SourcesHere().broadcast = std::move(source);
}

void ServerEvents::SetDialogSource(std::function<void(const std::string& text)> source) {
    SourcesHere().dialog = std::move(source);
}

void ServerEvents::SetMessageSource(std::function<void(const nlohmann::json& event)> source) {
    // Removing looks the sources up only: the handler may go while its runtime is torn down.
    if (!source) {
        if (auto* rt = Engine::Runtime::Current())
            if (auto* sources = rt->FindService<Sources>()) sources->message = nullptr;
        return;
    }
    SourcesHere().message = std::move(source);
}

void ServerEvents::OnEnable() {
    // The flag keeps repeated enabling from subscribing twice, and lets OnDisable run again from
    // Teardown without harm.
    if (m_subscribed) return;
    m_subscribed = true;
    ObjectSync::Subscribe(MakeHandler(this, &ServerEvents::OnAccountID));
}

void ServerEvents::OnDisable() {
    if (m_subscribed) {
        m_subscribed = false;
        // Built from the same object and method as in OnEnable, so that it names the same
        // subscription.
        ObjectSync::UnSubscribe(MakeHandler(this, &ServerEvents::OnAccountID));
    }
    CloseStream();
}

void ServerEvents::Teardown() {
    OnDisable();
    Singleton<ServerEvents>::Teardown();
}

void ServerEvents::CloseStream() {
    if (!sse) return;
    sse->Close();
    sse.reset();
}

void ServerEvents::OnAccountID(const std::shared_ptr<Account::ID>& id) {
    // The old stream is closed before the id is looked at, so events of the previous account stop
    // even when the new id is missing, as after signing out.
    CloseStream();
    if (!id || !id->value()) return;
    const std::string path = "/user/" + ServerUtils::EscapePathParam(*id->value()) + "/events";
    Engine::Debug::Log("Subscribing to " + path);
    // The callback holds a bare this pointer, so the stream must not outlive the component;
    // OnDisable and Teardown both close it.
    sse = std::make_unique<ServerSentEvents>(path, [this](const nlohmann::json& data) { Dispatch(data); });
}

void ServerEvents::Dispatch(const nlohmann::json& data) {
    const std::string type = Text(data, "type");
    if (type == "message") {
        if (const auto& message = SourcesHere().message) message(data);
    } else if (type == "update") {
        const std::string path = Text(data, "path");
        // The event carries just the path, not the document, so Refresh is asked to bring it up to
        // date.
        if (DocumentSync::exists()) DocumentSync::instance()->Refresh(path);
    } else if (type == "session-kill") {
        SessionKill(data);
    } else if (type == "hello" || type == "keep-alive") {
    } else if (type == "event-started") {
        EventStarted(data);
    } else if (type == "event-due") {
        EventDueNow(data);
    } else if (type == "broadcast") {
        BroadcastText(data);
    } else {
        Engine::Debug::LogWarning("Unknown server event type: " + type);
    }
}

std::string ServerEvents::SessionKilledMessage(const std::optional<std::string>& reason) {
    if (!reason || reason->empty())
        return LocalString::Get(LocalizedStrings::Notifications_Session_Killed_Reason_Unknown).value_or("");
    // Without a translation the pattern is "{0}" alone, so the user sees the bare reason. The 3
    // below is the length of that placeholder, and its first occurrence is replaced.
    std::string message = LocalString::Get(LocalizedStrings::Notifications_Session_Killed_Reason).value_or("{0}");
    const auto at = message.find("{0}");
    if (at != std::string::npos) message.replace(at, 3, *reason);
    return message;
}

void ServerEvents::SessionKill(const nlohmann::json& data) {
    const std::string host = Text(data, "host");
    const std::string session = Text(data, "session");
    const std::optional<std::string> reason = Optional(data, "reason");
    Engine::Debug::Log("Session " + session + " hosted by " + host +
                       " was killed by the server. Reason: " + reason.value_or(std::string()));

    const auto presence = ObjectSync::Get<SessionPresence>();
    // The event concerns this client if its own account hosts the session or if it is in that
    // session now; the second test needs the presence object.
    bool concerned = Account::exists() && Account::instance()->id == host;
    if (!concerned && presence) {
        // Session ids travel in events in their URL-safe Base64 form.
        const auto active = presence->objectSessionID();
        concerned = active && ServerUtils::ToBase64URL(*active) == session;
    }
    // Other sessions end here after being logged. Without a presence object there is no session to
    // quit, even for the host.
    if (!concerned || !presence) return;
    // The user is told once back in this client's own session.
    presence->quitRemoteSession([message = SessionKilledMessage(reason)] {
        // The message was built before quitting and is held by value, while the dialog callback is
        // looked up when this runs, so one installed in the meantime is used.
        if (const auto& dialog = SourcesHere().dialog) dialog(message);
    });
}

// Records the start in the log and changes no state; all five members are required even so.
void ServerEvents::EventStarted(const nlohmann::json& data) {
    const std::string event = Text(data, "event");
    const std::string name = Text(data, "name");
    const std::string host = Text(data, "host");
    const std::vector<std::string> guests = Texts(data, "guests");
    const std::string session = Text(data, "session");
    Engine::Debug::Log("Event " + event + " (" + name + ") hosted by " + host + " and featuring " + Joined(guests) +
                       " has started as session " + session);
}

// Logs the event, then hands it to the presence object with this component's game object. Without
// a presence object the log line is all that happens.
void ServerEvents::EventDueNow(const nlohmann::json& data) {
    const std::string event = Text(data, "event");
    const std::string name = Text(data, "name");
    const std::string destination = Text(data, "destination");
    const std::vector<std::string> guests = Texts(data, "guests");
    Engine::Debug::Log("EventDue " + event + " (" + name + ") in " + destination + " and featuring " +
                       Joined(guests) + " is due");
    // The connector is made on this object when there is none.
    if (const auto presence = ObjectSync::Get<SessionPresence>())
        presence->eventDue(gameObject(), event, name, destination, guests);
}

void ServerEvents::BroadcastText(const nlohmann::json& data) {
    const std::string text = Text(data, "text");
    // Both limits are optional and inclusive: with minVer 1.4 and maxVer 1.6, versions 1.4 and 1.6
    // show the text and 1.7 does not. A broadcast with neither limit reaches every version.
    if (const auto minVer = Optional(data, "minVer"); minVer && !ProductVersion::IsAtLeast(*minVer)) {
        Engine::Debug::Log("Ignoring broadcast: " + ProductVersion::VERSION() + " is not later than or equal to" +
                           *minVer);
        return;
    }
    if (const auto maxVer = Optional(data, "maxVer"); maxVer && !ProductVersion::IsAtMost(*maxVer)) {
        Engine::Debug::Log("Ignoring broadcast: " + ProductVersion::VERSION() + " is not earlier than or equal to " +
                           *maxVer);
        return;
    }
    if (const auto& broadcast = SourcesHere().broadcast) broadcast(text);
}

}  // namespace Zorvik
