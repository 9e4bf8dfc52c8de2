/*
 * Keeps the notices shown to the user, holds back new ones while paused, and connects lower layers
 * to the UI through callbacks. Every Show overload ends in the one taking params, which either
 * parks the notice in held or passes it to Present; ending the pause presents the parked ones in
 * order. The lists and the pause flag are class-wide state of the runtime, while Wake and Teardown
 * tie the session callbacks to the registered instance.
 */
#include "ui/Notifications.h"

#include "backend/Account.h"
#include "backend/ServerStatus.h"
#include "foundation/StrongRandom.h"
#include "menus/SystemMenu.h"
#include "net/sessions/SessionUI.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "storage/Database.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/VRBox.h"
#include "ui/bubbles/UISFX.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Notifications, "Zorvik.Notifications");

namespace Zorvik {

namespace {

// The open box as the sessions see it: one box at a time, so its state is class-wide.
class BoxAnswer final : public SessionUI::Answer {
public:
    // Reads the class-wide box state, so an answer kept from an earlier box reports on the one
    // opened last.
    bool closed() const override { return !VRBox::waitingForButton(); }
    DialogButtons buttonPressed() const override { return VRBox::buttonPressed(); }
};

SessionUI::Source SessionSide() {
    SessionUI::Source source;
    source.show = [](const NotificationParams& params) { return Notifications::Show(params); };
    source.cancel = [](const std::shared_ptr<Notification>& notification) { Notifications::Cancel(notification); };
    source.box = [](const VRBoxParams& params) -> std::shared_ptr<const SessionUI::Answer> {
        NodeUI* ui = DialogBox::ui();
        // Without a dialog host no box is opened, and the null result tells the session so.
        if (!ui) return nullptr;
        ui->CreateBox(params);
        return std::make_shared<BoxAnswer>();
    };
    source.sound = [](UISound sound) -> const UISFXRecord* {
        // Hands out a pointer to the record instead of a copy, or null when there is no UISFX.
        return UISFX::exists() ? &UISFX::instance()->Get(sound) : nullptr;
    };
    source.play = [](const UISFXRecord& sound) {
        if (SystemMenu::exists()) SystemMenu::Play(sound);
    };
    source.playLoop = [](const UISFXRecord& sound) { SystemMenu::PlayLoop(sound); };
    source.stopLoop = [](const UISFXRecord& sound) { SystemMenu::StopLoop(sound); };
    source.busy = [] { return SystemMenu::IsBusy(); };
    source.setMenuBallHidden = [](bool hidden) { SystemMenu::SetMenuBallHidden(hidden); };
    source.closeMenu = [] { SystemMenu::Close(); };
    return source;
}

}  // namespace

Notifications::ClassState& Notifications::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

void Notifications::Wake() {
    // Runs first, because the test at the end relies on the singleton being registered.
    Singleton<Notifications>::Wake();
    // The layers below the UI show their notices through the queue while it exists.
    Database::SetNotificationSource([](LocalizedStrings id) {
        // Tested at each call, not once here, since Teardown does not remove this callback. False
        // tells the caller that nothing was shown.
        if (!exists()) return false;
        Show(id);
        return true;
    });
    ServerStatus::SetNotificationSource([](LocalizedStrings id) {
        if (!exists()) return false;
        Show(id);
        return true;
    });
    Account::SetNotificationSource([](const std::string& text) {
        if (!exists()) return false;
        Show(text);
        return true;
    });
    // A second instance that did not become the singleton leaves the session callbacks alone.
    if (instance() == this) SessionUI::SetSource(SessionSide());
}

void Notifications::Teardown() {
    // Asked before the base teardown, after which the registration can no longer be relied on to
    // name this object. Only the registered instance clears the session source, so a duplicate
    // going away does not cut the sessions off.
    const bool registered = exists() && instance() == this;
    Singleton<Notifications>::Teardown();
    if (registered) SessionUI::SetSource({});
}

std::shared_ptr<Notification> Notifications::Show(LocalizedStrings id) {
    return Show(NotificationParams().WithMessage(id));
}

std::shared_ptr<Notification> Notifications::Show(const std::string& text) { return Show(NotificationParams(text)); }

std::shared_ptr<Notification> Notifications::Show(const NotificationParams& params) {
    auto notification = std::make_shared<Notification>(params, Engine::Time::realtimeSinceStartup());
    ClassState& c = Class();
    if (c.paused) {
        // A held notice is returned like any other, so the caller can still cancel it before it is
        // presented.
        notification->m_held = true;
        c.held.push_back(notification);
        return notification;
    }
    Present(notification);
    return notification;
}

void Notifications::Present(const std::shared_ptr<Notification>& notification) {
    notification->m_held = false;
    // Restarts the clock, so time spent in held does not count against the notice.
    notification->m_shownAt_s = Engine::Time::realtimeSinceStartup();
    Class().shown.push_back(notification);
    Engine::Debug::Log("Notification : " + notification->text());
    // The notice is already recorded and logged; without a system menu only its sound is left out.
    if (!SystemMenu::exists()) return;
    const auto& sfx = notification->params().m_sfx;
    // A sound given in the params replaces the default notify sound.
    if (sfx) {
        SystemMenu::Play(*sfx);
        return;
    }
    SystemMenu::Play(UISFX::exists() ? UISFX::Pick(UISFX::instance()->notify) : nullptr);
}

void Notifications::Cancel(const std::shared_ptr<Notification>& notification) {
    if (!notification || notification->closed()) return;
    notification->m_cancelled = true;
    notification->m_closed = true;
    // Drops the notice from held so the end of a pause will not present it; one already in the
    // shown list stays there, marked closed.
    std::erase(Class().held, notification);
}

void Notifications::Pause(bool paused) {
    ClassState& c = Class();
    // A repeated call must do nothing: a second pause would measure the front notice's elapsed
    // time again, with paused time included.
    if (paused == c.paused) return;
    c.paused = paused;
    const double now = Engine::Time::realtimeSinceStartup();
    if (paused) {
        // Only the oldest notice still open is frozen. Shown at 10 s and paused at 12 s, it stores
        // 2 s; resumed at 20 s, its start becomes 18 s, so again 2 s have passed.
        for (const auto& n : c.shown)
            if (!n->closed()) {
                n->m_frozenElapsed_s = now - n->m_shownAt_s;
                c.frozenFront = n;
                break;
            }
        return;
    }
    // The move empties frozenFront, so the next pause starts clean; it is null here if nothing was
    // open when the pause began.
    if (const auto front = std::move(c.frozenFront)) {
        // The front one goes on with the time it had left.
        front->m_shownAt_s = now - front->m_frozenElapsed_s.value_or(0);
        front->m_frozenElapsed_s.reset();
    }
    std::vector<std::shared_ptr<Notification>> held;
    // Emptying the shared list before the loop keeps the walk valid if presenting leads to further
    // changes to held.
    held.swap(c.held);
    for (const auto& n : held)
        if (!n->m_closed) Present(n);
}

const std::vector<std::shared_ptr<Notification>>& Notifications::Shown() {
    for (auto& n : Class().shown)
        if (n->closed()) n->m_closed = true;
    return Class().shown;
}

std::vector<std::string> Notifications::ShownTexts() {
    std::vector<std::string> texts;
    for (const auto& n : Shown()) texts.push_back(n->text());
    return texts;
}

}  // namespace Zorvik
