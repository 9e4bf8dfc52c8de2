#pragma once
// The notification queue of the user interface. Headless: nothing is drawn;
// every notification shown in this runtime is kept in order (Shown) so that a
// test or a headless run can read and answer it. A notification without a
// sound of its own pings one of the UI sound set's notification sounds
// (UISFX notify) through the system menu.
//
// The queue's component (placed by the pre-boot, before the databases open)
// is what "the notification queue exists" means to the layers below the UI:
// when it wakes it gives the databases, the account and the online monitor
// their way to show a notification, and the sessions their way to the user
// interface (notifications, dialogs, boxes, the system menu's sounds, busy
// state and ball), which it takes back when destroyed. The static
// operations work with or without it.
//
// Pause(true) holds new notifications back and freezes the front one's
// display time; Pause(false) lets the front one go on with the time it had
// left and shows the held-back ones in their order.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/LocalizedStrings.h"
#include "foundation/Notification.h"
#include "foundation/NotificationParams.h"
#include "foundation/Singleton.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class Notifications : public Singleton<Notifications> {
public:
    // A plain notification with the text of the id, for the default time.
    static std::shared_ptr<Notification> Show(LocalizedStrings id);
    // A plain notification with a literal text, for the default time.
    static std::shared_ptr<Notification> Show(const std::string& text);
    // A notification made from params; held back while paused.
    static std::shared_ptr<Notification> Show(const NotificationParams& params);
    // Withdraws a shown or held notification; a closed one or null is left alone.
    static void Cancel(const std::shared_ptr<Notification>& notification);

    static void Pause(bool paused);
    static bool NotificationsPaused() { return Class().paused; }

    // Every notification shown in this runtime, oldest first (held ones
    // join when they are shown).
    static const std::vector<std::shared_ptr<Notification>>& Shown();
    // Texts of Shown(), for log-like assertions.
    static std::vector<std::string> ShownTexts();
    // The notifications held back by the pause, in order.
    static const std::vector<std::shared_ptr<Notification>>& Held() { return Class().held; }

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        std::vector<std::shared_ptr<Notification>> shown;
        bool paused = false;
        std::vector<std::shared_ptr<Notification>> held;
        std::shared_ptr<Notification> frozenFront;
    };
    static ClassState& Class();

protected:
    void Wake() override;
    void Teardown() override;

private:
    static void Present(const std::shared_ptr<Notification>& notification);
};

}  // namespace Zorvik
