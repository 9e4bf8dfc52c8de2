#include "backend/ServerStatus.h"

#include "backend/HTTP_Request.h"
#include "backend/Server.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ServerStatus, "Zorvik.ServerStatus");

namespace Zorvik {

bool ServerStatus::Online() { return exists() && instance()->online; }

void ServerStatus::RequestFailed(const HTTP_Request& request) {
    if (exists()) instance()->OnRequestFailed(request);
}

void ServerStatus::OnRequestFailed(const HTTP_Request& request) {
    // The monitor's own checks during an outage change nothing: no event for them.
    if (!online && &request == m_check) return;
    if (online)
        Engine::Debug::Log("Rechecking server: " + request.method + " " + Server::RedactURL(request.uri) +
                           " failed: " + Server::DescribeError(request));
    online = false;
    SendChanged();
}

namespace {
struct NotifySource {
    std::function<bool(LocalizedStrings)> show;
};
}  // namespace

void ServerStatus::SetNotificationSource(std::function<bool(LocalizedStrings message)> source) {
    Engine::Runtime::Get().Service<NotifySource>().show = std::move(source);
}

void ServerStatus::Notify(LocalizedStrings message) {
    if (const auto& show = Engine::Runtime::Get().Service<NotifySource>().show) show(message);
}

void ServerStatus::SendChanged() { EventHandlers::Send(this, Changed{}); }

void ServerStatus::Start() {
    Engine::Debug::Log("User agent: " + Server::USER_AGENT());
    online = false;
    inStudio = false;
    StartCoroutine(Monitor());
}

Engine::Coroutine ServerStatus::Monitor() {
    for (;;) {
        while (online && !forceCheck) {
            hasNetworking();
            co_await Engine::WaitForSecondsRealtime(kCheckInterval_s);
        }
        m_outageLogged = false;
        for (;;) {
            if (online && !forceCheck) {
                // Back (or confirmed) after a check: tell the user if they were told it was gone.
                if (notifiedOffline) {
                    Notify(LocalizedStrings::Notifications_ServerOn);
                    notifiedOffline = false;
                }
                SendChanged();
                break;
            }
            hasNetworking();
            auto request = Server::GET(Server::URL() + "/about", false);
            co_await request->Send();
            m_check = request.get();
            online = Server::OK(*request);
            m_check = nullptr;
            if (!online) {
                if (!notifiedOffline) {
                    Notify(LocalizedStrings::Notifications_ServerOff);
                    notifiedOffline = true;
                }
                if (!m_outageLogged) {
                    Engine::Debug::Log("Server offline: " + Server::DescribeError(*request));
                    m_outageLogged = true;
                }
            }
            forceCheck = false;
            startupCheckCompleted = true;
            co_await Engine::WaitForSecondsRealtime(kCheckInterval_s);
        }
    }
}

void ServerStatus::ForceOnlineCheck(std::function<void(bool)> callback) {
    forceCheck = true;
    StartCoroutine([](ServerStatus* self, std::function<void(bool)> cb) -> Engine::Coroutine {
        while (self->forceCheck) co_await Engine::NextFrame();
        if (cb) cb(self->online);
    }(this, std::move(callback)));
}

Engine::Coroutine ServerStatus::WaitUntilOnline(double timeoutSeconds) {
    const double until = Engine::Time::realtimeSinceStartup() + timeoutSeconds;
    while (!online && Engine::Time::realtimeSinceStartup() < until) co_await Engine::NextFrame();
}

bool ServerStatus::hasNetworking() {
    const auto reach = Engine::Application::internetReachability();
    Wifi = reach == Engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    Cellular = reach == Engine::NetworkReachability::ReachableViaCarrierDataNetwork;
    return Wifi || Cellular;
}

void ServerStatus::SetInStudio(bool value) {
    if (inStudio == value) return;
    inStudio = value;
    SendChanged();
}

}  // namespace Zorvik
