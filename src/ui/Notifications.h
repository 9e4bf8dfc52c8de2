#pragma once
// The notification queue of the user interface. Headless: nothing is drawn;
// every notification shown in this runtime is kept in order (Shown) so that a
// test or a headless run can read and answer it.

#include <memory>
#include <string>
#include <vector>

#include "foundation/LocalizedStrings.h"
#include "ui/Notification.h"
#include "ui/NotificationParams.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class Notifications {
public:
    // A plain notification with the text of the id, for the default time.
    static std::shared_ptr<Notification> Show(LocalizedStrings id);
    // A plain notification with a literal text, for the default time.
    static std::shared_ptr<Notification> Show(const std::string& text);
    // A notification made from params (its sound plays as it shows).
    static std::shared_ptr<Notification> Show(const NotificationParams& params);
    // Withdraws a shown notification; a closed one or null is left alone.
    static void Cancel(const std::shared_ptr<Notification>& notification);

    // Every notification shown in this runtime, oldest first.
    static const std::vector<std::shared_ptr<Notification>>& Shown();
    // Texts of Shown(), for log-like assertions.
    static std::vector<std::string> ShownTexts();

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        std::vector<std::shared_ptr<Notification>> shown;
    };
    static ClassState& Class();
};

}  // namespace Zorvik
