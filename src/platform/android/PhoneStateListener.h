#pragma once
// What the telephony manager calls with phone-state changes, on a thread of
// the platform's own.

#include <string>

namespace Engine {

class PhoneStateListener {
public:
    virtual ~PhoneStateListener() = default;
    // state: TelephonyManager::CALL_STATE_IDLE, _RINGING or _OFFHOOK.
    virtual void onCallStateChanged(int state, const std::string& phoneNumber) = 0;
};

}  // namespace Engine
