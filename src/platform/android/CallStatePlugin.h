#pragma once
// The app plug-in's call-state class: a listener the telephony manager takes
// for call-state changes, which forwards each change as one flag to its
// callback: in a call while the phone rings or a call is off the hook.
// Constructing it and "setCallback" fail when scripted to
// (AndroidJavaObject.h: "CallStatePlugin", "setCallback").
// The callback runs on the platform's thread.

#include <memory>
#include <mutex>
#include <string>

#include "platform/android/AndroidJavaObject.h"
#include "platform/android/PhoneStateListener.h"

namespace Engine {

class CallStatePlugin : public AndroidJavaObject, public PhoneStateListener {
public:
    class CallStateCallback {
    public:
        virtual ~CallStateCallback() = default;
        virtual void onCallStateChanged(bool inCall) = 0;
    };

    CallStatePlugin();
    void setCallback(std::shared_ptr<CallStateCallback> callback);

    void onCallStateChanged(int state, const std::string& phoneNumber) override;

private:
    std::mutex m_lock;
    std::shared_ptr<CallStateCallback> m_callback;
};

}  // namespace Engine
