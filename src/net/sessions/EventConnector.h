#pragma once
// Offers the host of a scheduled event to begin it when the backend says it
// is due, and on acceptance makes this client host its own session in the
// event's destination, opens it to spectators and reports the start with the
// session id spectators can use.
//
// An event is offered once per MinimumNotifyInterval: its entry stays for
// that long after the offer, however the offer ended. Times are real time
// since start-up (a clock change cannot make an offer come back early or
// never). Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NotificationTicket.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {


class EventConnector : public Singleton<EventConnector> {
public:
    struct EventDueInfo {
        std::string eventID;
        double timeLastNotified = 0;  // real time since start-up when it was offered
        NotificationTicket notification;  // none once dismissed or withdrawn
    };

    static constexpr double MinimumNotifyInterval = 60.0;  // seconds
    static constexpr double NotificationTimeout = 30.0;    // seconds
    static constexpr float NotificationHeight = 60.0f;

    std::map<std::string, EventDueInfo> eventsDue;

    // Offers the event unless it was offered recently; guests are not used.
    void SignalEventDue(const std::string& eventID, const std::string& eventName, const std::string& destination,
                        const std::vector<std::string>& guests);
    Engine::Coroutine AcceptEventHosting(std::string eventID, std::string eventName, std::string destination);
    void DeclineEventHosting(const std::string& eventID);
    void MarkNotificationDismissed(const std::string& eventID);
    // sessionID: the session's 16-byte form.
    Engine::Coroutine PostEventStarted(std::string eventID, std::string eventName,
                                       std::array<std::uint8_t, 16> sessionID);

    // Base URL of the start report: the device description's
    // "settings.productionBackendURL", else the backend base URL.
    static std::string ServerURL();

    void Update() override;
};

}  // namespace Zorvik
