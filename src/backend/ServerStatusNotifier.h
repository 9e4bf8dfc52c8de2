#pragma once
// Turns changes of the device's network into short notices: on each
// ServerStatus::Changed it reads the reachability and, when it differs from
// the last one, shows Notifications_Wifi (local area network, on a mobile
// device), Notifications_Cellular (mobile data) or Notifications_LostInternet
// (none). A change event without a change of network shows nothing.

#include "backend/ServerStatus.h"
#include "foundation/Singleton.h"

namespace Zorvik {

class ServerStatusNotifier : public Singleton<ServerStatusNotifier> {
public:
    // 0 none, 1 mobile data, 2 local area network.
    static int Reachability();

    // The reachability at the last look.
    int m_last_reachability = 0;

protected:
    void Wake() override;
    void Teardown() override;

private:
    void OnServerStatusChanged(const void* sender, ServerStatus::Changed& changed);
    bool m_subscribed = false;
};

}  // namespace Zorvik
