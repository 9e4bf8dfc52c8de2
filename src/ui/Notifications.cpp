#include "ui/Notifications.h"

#include "menus/SystemMenu.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Zorvik {

bool Notification::closed() const {
    if (m_closed) return true;
    const float timeout = m_params.m_timeout_s;
    return timeout > 0 && Engine::Time::realtimeSinceStartup() >= m_shownAt_s + timeout;
}

bool Notification::Respond(int which) {
    if (closed() || (which != 1 && which != 2)) return false;
    const auto& responder = which == 1 ? m_params.m_responder1 : m_params.m_responder2;
    const auto& label = which == 1 ? m_params.m_response1Text : m_params.m_response2Text;
    if (!responder && !label) return false;
    m_closed = true;
    m_response = which;
    if (responder) {
        // The responder may cancel or show notifications: run a copy.
        auto run = responder;
        try {
            run();
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
    return true;
}

Notifications::ClassState& Notifications::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

std::shared_ptr<Notification> Notifications::Show(LocalizedStrings id) {
    return Show(NotificationParams().WithMessage(id));
}

std::shared_ptr<Notification> Notifications::Show(const std::string& text) { return Show(NotificationParams(text)); }

std::shared_ptr<Notification> Notifications::Show(const NotificationParams& params) {
    auto notification = std::make_shared<Notification>(params, Engine::Time::realtimeSinceStartup());
    Class().shown.push_back(notification);
    Engine::Debug::Log("Notification : " + notification->text());
    if (params.m_sfx && SystemMenu::exists()) SystemMenu::Play(*params.m_sfx);
    return notification;
}

void Notifications::Cancel(const std::shared_ptr<Notification>& notification) {
    if (!notification || notification->closed()) return;
    notification->m_cancelled = true;
    notification->m_closed = true;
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
