/*
 * Works out whether a notification is closed and handles presses of its response buttons; expiry
 * is computed on each closed() call rather than stored.
 */
#include "foundation/Notification.h"

#include <exception>

#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"

namespace Zorvik {

bool Notification::closed() const {
    if (m_closed) return true;
    if (m_held) return false;
    const float timeout = m_params.m_timeout_s;
    // A timeout of zero or less never expires.
    if (timeout <= 0) return false;
    const double elapsed = m_frozenElapsed_s ? *m_frozenElapsed_s : Engine::Time::realtimeSinceStartup() - m_shownAt_s;
    return elapsed >= timeout;
}

bool Notification::Respond(int which) {
    if (m_held || closed() || (which != 1 && which != 2)) return false;
    const auto& responder = which == 1 ? m_params.m_responder1 : m_params.m_responder2;
    const auto& label = which == 1 ? m_params.m_response1Text : m_params.m_response2Text;
    // A label alone is enough to offer a button; pressing it then just closes the notification.
    if (!responder && !label) return false;
    // Set before the responder runs, so a Respond call from inside it returns false.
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

}  // namespace Zorvik
