#pragma once
// The notification stack, a component singleton on the object of its
// NotificationPool. Index 0 of notificationStack is the front: timed, placed
// before the head, its responses shown. Positions 0 to 2 are visible, later
// ones wait hidden; each entry is a child of the one before it, so that
// moving or hiding the front carries the stack.
//
// It starts paused: start-up resumes it once onboarding or the welcome is
// done. While paused, new notifications are held back (inactive, in
// `pending`) and shown in arrival order on resume; immediate ones break
// through at the front. The front's elapsed display time is frozen while
// paused.
//
// Time-outs read Engine::Time::realtimeSinceStartup: a monotonic clock that
// runs on while frames stall and never jumps with the wall clock.
//
// While it exists it is how the layers below the UI show notices: the
// databases, the server status, the account and the sessions get their
// sources when it wakes and lose them when it goes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/LocalizedStrings.h"
#include "foundation/NotificationParams.h"
#include "foundation/NotificationTicket.h"
#include "foundation/Singleton.h"
#include "foundation/UISFXRecord.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "ui/panes/Notification.h"

namespace Zorvik {

class NotificationPool;

class Notifications : public Singleton<Notifications> {
public:
    // A notification held back while paused.
    struct NotificationArgs {
        std::string prefix;
        std::string suffix;
        float displayTimeout = 0;
        std::optional<std::string> response1Text;
        Notification::Responder response1Func;
        std::optional<std::string> response2Text;
        Notification::Responder response2Func;
        Engine::Ref<Notification> notification;
        std::optional<UISFXRecord> overridesfx;
        bool immediate = false;
    };

    // --- Scene data ---
    Engine::Ref<NotificationPool> m_pool;
    float depth = 1.5f;
    float height = 0.25f;
    float displayTimeSecs = 3;
    Engine::Vector3 stackOffset;
    std::int32_t maxVisibleInStack = 3;
    bool verbose = false;

    // --- State ---
    std::vector<Engine::Ref<Notification>> notificationStack;
    // Realtime seconds at which the front's display time started (may lie ahead).
    double frontTime = 0;
    bool paused = true;
    std::optional<std::vector<NotificationArgs>> pending;
    // Seconds, whatever the name says.
    float pauseElapsedTimeMs = 0;
    Engine::Vector3 stickyHeadForwards{0, 0, 1};

    // Shows or holds back a notification; the object, or null when none could be had.
    Notification* Show(const NotificationParams& params);
    // A plain message for displayTimeSecs.
    Notification* Show(LocalizedStrings id);
    Notification* Show(const std::string& text);
    // Removes it wherever it is: front, stack or held back. Null: nothing.
    void Cancel(Notification* notification);
    void Pause(bool pause);
    bool NotificationsPaused() const noexcept { return paused; }

    Notification* front() const;
    Notification* back() const;
    int NotificationCount() const noexcept { return static_cast<int>(notificationStack.size()); }
    bool IsLookingVaguelyTowards() const;

    // The fade-out of a removed notification ends here: back to the pool.
    void Reclaim(Notification* notification);

    // The layers below the UI hold tickets: the object and its showing.
    static NotificationTicket Ticket(Notification* notification);
    // The notification a ticket names while that showing lasts (stack or held back); else null.
    Notification* FromTicket(const NotificationTicket& ticket) const;

    void Update() override;

protected:
    void Wake() override;
    void Teardown() override;

private:
    Notification* ShowNotification(const std::string& prefix, const std::string& suffix,
                                   const std::optional<std::string>& response1Text,
                                   const Notification::Responder& response1Func,
                                   const std::optional<std::string>& response2Text,
                                   const Notification::Responder& response2Func, Notification* given,
                                   float displayTimeout, bool immediateFlag,
                                   const std::optional<UISFXRecord>& overridesfx, bool resuming);
    bool InStack(const Notification* notification) const;
    bool IsPending(const Notification* notification) const;
    void RebuildStack();
    void RemoveFront();
    void FrameUpdate();
    void SyncHeadForwards(bool lag);
    void UpdateFrontPosition();
    void Ping();
    static double Now();
};

}  // namespace Zorvik
