/*
 * Forwards the sessions' requests to callables that the user interface has installed in a
 * per-runtime state. Each call tests the callable it needs, because invoking an empty
 * std::function throws; if it is missing, the call does nothing or returns a null, empty or false
 * answer. Callers can therefore use these methods without asking HasSource first.
 */
#include "net/sessions/SessionUI.h"

#include <utility>

#include "platform/engine/Runtime.h"

namespace Zorvik {

SessionUI::ClassState& SessionUI::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

void SessionUI::SetSource(Source source) { Class().source = std::move(source); }

// Judged by the show callable alone: a source without it counts as absent here, although its other
// callables would still be used.
bool SessionUI::HasSource() { return static_cast<bool>(Class().source.show); }

NotificationTicket SessionUI::Show(LocalizedStrings id) { return Show(NotificationParams(id)); }

NotificationTicket SessionUI::Show(const std::string& text) { return Show(NotificationParams(text)); }

// The other two overloads wrap their argument in NotificationParams and end here, so this is the
// one place where a notification is handed over.
NotificationTicket SessionUI::Show(const NotificationParams& params) {
    const auto& show = Class().source.show;
    return show ? show(params) : NotificationTicket{};
}

void SessionUI::Cancel(const NotificationTicket& notification) {
    if (!notification) return;
    if (const auto& cancel = Class().source.cancel) cancel(notification);
}

// Kept apart from Source, so installing or clearing one leaves the other in place.
void SessionUI::SetDialogSource(DialogSource source) { Class().dialog = std::move(source); }

void SessionUI::SetHeight(const NotificationTicket& notification, float height) {
    if (!notification) return;
    if (const auto& setHeight = Class().source.setHeight) setHeight(notification, height);
}

bool SessionUI::IsShowing(const NotificationTicket& notification) {
    const auto& showing = Class().source.showing;
    // The order matters: an empty ticket or a missing callable ends the test before the call is
    // made.
    return notification && showing && showing(notification);
}

std::shared_ptr<const SessionUI::Answer> SessionUI::Dialog(const DialogBoxParams& params) {
    const auto& dialog = Class().dialog;
    return dialog ? dialog(params) : nullptr;
}

std::shared_ptr<const SessionUI::Answer> SessionUI::Box(const std::string& name, const Engine::Vector2& pos,
                                                        const Engine::Vector2& size, DialogButtons buttons,
                                                        int contentsIndex, bool autoPosition) {
    const auto& box = Class().source.box;
    return box ? box(name, pos, size, buttons, contentsIndex, autoPosition) : nullptr;
}

const UISFXRecord* SessionUI::Sound(UISound sound) {
    const auto& find = Class().source.sound;
    return find ? find(sound) : nullptr;
}

// The key is resolved to a record first, and an unknown key plays nothing. PlayLoop and StopLoop
// follow the same two steps.
void SessionUI::Play(UISound sound) {
    const UISFXRecord* record = Sound(sound);
    if (const auto& play = Class().source.play; play && record) play(*record);
}

void SessionUI::PlayLoop(UISound sound) {
    const UISFXRecord* record = Sound(sound);
    if (const auto& playLoop = Class().source.playLoop; playLoop && record) playLoop(*record);
}

void SessionUI::StopLoop(UISound sound) {
    const UISFXRecord* record = Sound(sound);
    if (const auto& stopLoop = Class().source.stopLoop; stopLoop && record) stopLoop(*record);
}

bool SessionUI::IsBusy() {
    const auto& busy = Class().source.busy;
    return busy && busy();
}

void SessionUI::SetMenuBallHidden(bool hidden) {
    if (const auto& set = Class().source.setMenuBallHidden) set(hidden);
}

void SessionUI::CloseMenu() {
    if (const auto& close = Class().source.closeMenu) close();
}

}  // namespace Zorvik
