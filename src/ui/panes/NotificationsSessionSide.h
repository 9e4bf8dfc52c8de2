#pragma once
// The user interface's side of SessionUI: the sessions' notifications go to
// the Notifications stack (as tickets), their dialogs and boxes to the dialog
// box, their sounds and menu calls to the system menu. Notifications
// installs it when it wakes and removes it when it goes.

namespace Zorvik {

class NotificationsSessionSide {
public:
    static void Install();
    static void Remove();
};

}  // namespace Zorvik
