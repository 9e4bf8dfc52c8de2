#include "backend/ServerEvents.h"

#include "backend/DocumentSync.h"
#include "backend/ServerUtils.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/LocalString.h"
#include "foundation/ObjectSync.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "startup/ProductVersion.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ServerEvents, "Zorvik.ServerEvents");

namespace Zorvik {

namespace {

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
    const auto it = data.find(member);
    if (it == data.end() || it->is_null()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

void ServerEvents::OnEnable() {
    if (m_subscribed) return;
    m_subscribed = true;
    ObjectSync::Subscribe(MakeHandler(this, &ServerEvents::OnAccountID));
}

void ServerEvents::OnDisable() {
    if (m_subscribed) {
        m_subscribed = false;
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
    CloseStream();
    if (!id || !id->value()) return;
    const std::string path = "/user/" + *id->value() + "/events";
    Engine::Debug::Log("Subscribing to " + path);
    sse = std::make_unique<ServerSentEvents>(path, [this](const nlohmann::json& data) { Dispatch(data); });
}

void ServerEvents::Dispatch(const nlohmann::json& data) {
    const std::string type = Text(data, "type");
    if (type == "message") {
        MessageReceived e;
        e.message = data;
        EventHandlers::Send(this, e);
    } else if (type == "update") {
        const std::string path = Text(data, "path");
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

void ServerEvents::SessionKill(const nlohmann::json& data) {
    const std::string host = Text(data, "host");
    const std::string session = Text(data, "session");
    const std::string reason = Optional(data, "reason").value_or(std::string());

    std::string message;
    if (!reason.empty()) {
        message = LocalString::Get(LocalizedStrings::Notifications_Session_Killed_Reason).value_or("{0}");
        const auto at = message.find("{0}");
        if (at != std::string::npos) message.replace(at, 3, reason);
    } else {
        message = LocalString::Get(LocalizedStrings::Notifications_Session_Killed_Reason_Unknown).value_or("");
    }
    Engine::Debug::Log("Session " + session + " hosted by " + host + " was killed by the server. Reason: " + reason);

    bool concerned = Account::exists() && Account::instance()->id == host;
    if (!concerned) {
        FindActiveSession active;
        EventHandlers::Send(this, active);
        concerned = active.sessionID && ServerUtils::ToBase64URL(*active.sessionID) == session;
    }
    if (!concerned) return;
    SessionKilled e;
    e.host = host;
    e.session = session;
    e.reason = reason;
    e.message = message;
    EventHandlers::Send(this, e);
}

void ServerEvents::EventStarted(const nlohmann::json& data) {
    const std::string event = Text(data, "event");
    const std::string name = Text(data, "name");
    const std::string host = Text(data, "host");
    const std::vector<std::string> guests = Texts(data, "guests");
    const std::string session = Text(data, "session");
    Engine::Debug::Log("Event " + event + " (" + name + ") hosted by " + host + " and featuring " + Joined(guests) +
                       " has started as session " + session);
}

void ServerEvents::EventDueNow(const nlohmann::json& data) {
    EventDue e;
    e.event = Text(data, "event");
    e.name = Text(data, "name");
    e.destination = Text(data, "destination");
    e.guests = Texts(data, "guests");
    Engine::Debug::Log("EventDue " + e.event + " (" + e.name + ") in " + e.destination + " and featuring " +
                       Joined(e.guests) + " is due");
    EventHandlers::Send(this, e);
}

void ServerEvents::BroadcastText(const nlohmann::json& data) {
    Broadcast e;
    e.text = Text(data, "text");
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
    EventHandlers::Send(this, e);
}

}  // namespace Zorvik
