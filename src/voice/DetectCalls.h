#pragma once
// Whether a phone call is in progress (class-wide, one per runtime). Once the
// Android permissions are granted, a set-up task registers the plug-in's
// call-state listener with the telephony service, one step a frame; a step
// that fails logs why and leaves detection off for the run.
//
// The plug-in reports changes on its own thread; the callback hands each
// report to the main thread (the worker pool's main-thread queue), where the
// flag changes and the notice shows, so the transmitter and the
// notifications only ever see it there.

#include <functional>
#include <memory>

#include "foundation/BaseComponent.h"
#include "foundation/NotificationTicket.h"
#include "platform/android/CallStatePlugin.h"
#include "platform/engine/Coroutine.h"

namespace Engine {
class AndroidActivity;
class AndroidContext;
class AndroidPlayer;
class TelephonyManager;
}  // namespace Engine

namespace Zorvik {

struct GotAndroidPermissions;

class DetectCalls : public BaseComponent {
public:
    class CallStateChangeCallback : public Engine::CallStatePlugin::CallStateCallback {
    public:
        // On the plug-in's thread.
        void onCallStateChanged(bool inCall) override;
        // On the main thread: the flag, and a notice when it changed.
        static void Apply(bool inCall);
        // The notice of the last change, while it is shown.
        static NotificationTicket& prevNotification();
    };

    static bool IsCallInProgress();

    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    void onGotAndroidPermissions(const void* sender, GotAndroidPermissions& e);
    Engine::Coroutine detectCallsSetupTask();

private:
    // Runs one set-up step; false (after logging `message` and the exception
    // text) when it threw.
    bool SetupStep(const char* message, const std::function<void()>& step);
    void Release();

    std::shared_ptr<Engine::AndroidPlayer> m_player;
    std::shared_ptr<Engine::AndroidActivity> m_activity;
    std::shared_ptr<Engine::AndroidContext> m_context;
    std::string m_telephonyServiceName;
    std::shared_ptr<Engine::TelephonyManager> m_telephonyManager;
    std::shared_ptr<Engine::CallStatePlugin> m_callState;
    bool m_subscribed = false;
};

}  // namespace Zorvik
