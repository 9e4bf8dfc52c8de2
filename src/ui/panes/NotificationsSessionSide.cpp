/*
 * Fills a SessionUI::Source with lambdas that pass the sessions' requests on to the notifications,
 * the dialog box, the sounds and the menu. They capture nothing and look up their target at each
 * call. A notification travels as a ticket: show hands one out, and cancel, setHeight and showing
 * turn it back into an object through Named, which gives null once that showing is over.
 */
#include "ui/panes/NotificationsSessionSide.h"

#include <memory>

#include "facts/MenuSources.h"
#include "net/sessions/SessionUI.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/UISFX.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/Notifications.h"
#include "ui/panes/VRBox.h"

namespace Zorvik {

namespace {

// The open box as the sessions see it: one box at a time, so its answer state is the runtime's.
class BoxAnswer final : public SessionUI::Answer {
public:
    bool closed() const override { return !VRBox::waitingForButton(); }
    DialogButtons buttonPressed() const override { return VRBox::buttonPressed(); }
};

Notification* Named(const NotificationTicket& ticket) {
    return Notifications::exists() ? Notifications::instance()->FromTicket(ticket) : nullptr;
}

}  // namespace

void NotificationsSessionSide::Install() {
    SessionUI::Source source;
    source.show = [](const NotificationParams& params) {
        // The ticket stays empty without a stack. An empty one names no notification, so
        // cancelling it does nothing and showing reports false.
        if (!Notifications::exists()) return NotificationTicket{};
        return Notifications::Ticket(Notifications::instance()->Show(params));
    };
    source.cancel = [](const NotificationTicket& ticket) {
        if (Notification* n = Named(ticket)) Notifications::instance()->Cancel(n);
    };
    source.setHeight = [](const NotificationTicket& ticket, float height) {
        if (Notification* n = Named(ticket)) n->SetHeight(height);
    };
    source.showing = [](const NotificationTicket& ticket) { return Named(ticket) != nullptr; };
    source.box = [](const std::string& name, const Engine::Vector2& pos, const Engine::Vector2& size,
                    DialogButtons buttons, int contentsIndex,
                    bool autoPosition) -> std::shared_ptr<const SessionUI::Answer> {
        NodeUI* ui = DialogBox::ui();
        // Null tells the session that no box was opened. Otherwise the answer holds no state of
        // its own and reads VRBox at each query.
        if (!ui || !ui->CreateBox(name, pos, size, buttons, contentsIndex, autoPosition)) return nullptr;
        return std::make_shared<BoxAnswer>();
    };
    source.sound = [](UISound sound) -> const UISFXRecord* {
        // The pointer refers to a record owned elsewhere, so the caller must not delete it; null
        // means there are no sounds to pick from.
        return UISFX::exists() ? &UISFX::instance()->Get(sound) : nullptr;
    };
    source.play = [](const UISFXRecord& sound) {
        if (MenuSources::exists()) MenuSources::Play(sound);
    };
    source.playLoop = [](const UISFXRecord& sound) { MenuSources::PlayLoop(sound); };
    source.stopLoop = [](const UISFXRecord& sound) { MenuSources::StopLoop(sound); };
    source.busy = [] { return MenuSources::IsBusy(); };
    source.setMenuBallHidden = [](bool hidden) { MenuSources::SetMenuBallHidden(hidden); };
    source.closeMenu = [] { MenuSources::Close(); };
    SessionUI::SetSource(std::move(source));
}

void NotificationsSessionSide::Remove() { SessionUI::SetSource({}); }

}  // namespace Zorvik
