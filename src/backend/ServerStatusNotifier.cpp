#include "backend/ServerStatusNotifier.h"

#include "foundation/EventHandlers.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "foundation/DetectedDevice.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ServerStatusNotifier, "Zorvik.ServerStatusNotifier");

namespace Zorvik {

int ServerStatusNotifier::Reachability() {
    switch (Engine::Application::internetReachability()) {
        case Engine::NetworkReachability::ReachableViaLocalAreaNetwork: return 2;
        case Engine::NetworkReachability::ReachableViaCarrierDataNetwork: return 1;
        case Engine::NetworkReachability::NotReachable: break;
    }
    return 0;
}

void ServerStatusNotifier::Wake() {
    Singleton<ServerStatusNotifier>::Wake();
    m_last_reachability = Reachability();
    EventHandlers::Add(MakeHandler(this, &ServerStatusNotifier::OnServerStatusChanged));
    m_subscribed = true;
}

void ServerStatusNotifier::Teardown() {
    Singleton<ServerStatusNotifier>::Teardown();
    if (!m_subscribed) return;
    m_subscribed = false;
    EventHandlers::Remove(MakeHandler(this, &ServerStatusNotifier::OnServerStatusChanged));
}

void ServerStatusNotifier::OnServerStatusChanged(const void*, ServerStatus::Changed&) {
    const int now = Reachability();
    switch (now) {
        case 2:
            if (m_last_reachability != 2 && DetectedDevice::isMobile) ServerStatus::Notify(LocalizedStrings::Notifications_Wifi);
            break;
        case 1:
            if (m_last_reachability != 1) ServerStatus::Notify(LocalizedStrings::Notifications_Cellular);
            break;
        default:
            if (m_last_reachability != 0) ServerStatus::Notify(LocalizedStrings::Notifications_LostInternet);
            break;
    }
    m_last_reachability = now;
}

}  // namespace Zorvik
