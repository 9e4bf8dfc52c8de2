#include "platform/android/CallStatePlugin.h"

#include <utility>

#include "platform/android/TelephonyManager.h"

namespace Engine {

CallStatePlugin::CallStatePlugin() { CheckScripted("CallStatePlugin"); }

void CallStatePlugin::setCallback(std::shared_ptr<CallStateCallback> callback) {
    CheckScripted("setCallback");
    std::lock_guard guard(m_lock);
    m_callback = std::move(callback);
}

void CallStatePlugin::onCallStateChanged(int state, const std::string&) {
    std::shared_ptr<CallStateCallback> callback;
    {
        std::lock_guard guard(m_lock);
        callback = m_callback;
    }
    if (callback) callback->onCallStateChanged(state != TelephonyManager::CALL_STATE_IDLE);
}

}  // namespace Engine
