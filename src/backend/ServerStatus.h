#pragma once
// The online monitor: whether the backend can be reached, and the kind of
// network the device is on. Any request that fails at the transport level
// marks the backend offline (Server::OK calls RequestFailed); while offline
// the monitor asks "/about" every 5 seconds of wall-clock time until it
// answers. Changes go out as the event ServerStatus::Changed.
//
// The user is told of an outage and of the return (Notifications_ServerOff,
// Notifications_ServerOn) through the notification queue, which sits above
// the backend and installs its way to show them when it wakes
// (SetNotificationSource); without a queue nobody is told.

#include <functional>
#include <string>

#include "foundation/EventArgs.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class HTTP_Request;

class ServerStatus : public Singleton<ServerStatus> {
public:
    // Sent when the online or developer-zone state changes.
    struct Changed : EventArgs {};

    // The kind of network the device is on, by the numbers the video
    // player's resolution choice compares.
    enum class ConnectionType { None = 0, Cellular = 1, Wifi = 2 };

    static constexpr double kCheckInterval_s = 5.0;

    bool online = false;
    bool inStudio = false;
    bool notifiedOffline = false;
    bool startupCheckCompleted = false;
    bool Wifi = false;
    bool Cellular = false;
    bool clientChecked = false;
    bool forceCheck = false;

    // Shows a notification; false when there is no notification queue.
    static void SetNotificationSource(std::function<bool(LocalizedStrings message)> source);
    // Shows a notification when the notification queue exists.
    static void Notify(LocalizedStrings message);

    // The online flag of the current runtime's monitor; false without one.
    static bool Online();
    // From Server::OK for a request that ended in a transport error.
    static void RequestFailed(const HTTP_Request& request);

    // Asks for a check now; calls back with the online flag once done.
    void ForceOnlineCheck(std::function<void(bool)> callback);
    // Ends once online, or after timeoutSeconds of real time.
    Engine::Coroutine WaitUntilOnline(double timeoutSeconds);
    bool NotifiedOffline() const noexcept { return !online && notifiedOffline; }
    // Reads the device's reachability into Wifi and Cellular; any network at all.
    bool hasNetworking();
    // From the last hasNetworking: Wi-Fi before mobile data.
    ConnectionType GetConnectionType() const noexcept {
        return Wifi ? ConnectionType::Wifi : Cellular ? ConnectionType::Cellular : ConnectionType::None;
    }
    bool InStudio() const noexcept { return inStudio; }
    void SetInStudio(bool value);

protected:
    void Start() override;

private:
    Engine::Coroutine Monitor();
    void OnRequestFailed(const HTTP_Request& request);
    void SendChanged();

    bool m_outageLogged = false;
    const HTTP_Request* m_check = nullptr;  // the monitor's check being judged
};

}  // namespace Zorvik
