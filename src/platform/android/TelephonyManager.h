#pragma once
// The telephony service of the current runtime's device. A listener given to
// listen with LISTEN_CALL_STATE in its mask hears the current call state at
// once and every change after, until it is listened with LISTEN_NONE; the
// service keeps it alive meanwhile, whoever else lets it go.
//
// The platform's side (tests script it): SetCallState moves the device's
// call state ("android.callState", absent: idle) and calls every listener on
// a thread of its own, which it joins before it returns (so a simulated clock
// stands still meanwhile). "listen" fails when scripted to (AndroidJavaObject.h).

#include <cstddef>
#include <memory>

#include "platform/android/AndroidJavaObject.h"

namespace Engine {

class PhoneStateListener;

class TelephonyManager : public AndroidJavaObject {
public:
    static constexpr int LISTEN_NONE = 0;
    static constexpr int LISTEN_CALL_STATE = 32;
    static constexpr int CALL_STATE_IDLE = 0;
    static constexpr int CALL_STATE_RINGING = 1;
    static constexpr int CALL_STATE_OFFHOOK = 2;

    void listen(std::shared_ptr<PhoneStateListener> listener, int events);

    // --- The platform's side ---
    static void SetCallState(int state);
    static int CallState();
    // Listeners registered for call-state changes.
    static std::size_t CallStateListenerCount();
};

}  // namespace Engine
