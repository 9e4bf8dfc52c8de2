/*
 * The permissions event starts a coroutine that collects the Android objects one by one, each
 * needed by a later step, and ends by handing a listener to the telephony manager. From then on
 * reports arrive through the callback, which queues them for the main thread, where Apply compares
 * them with the stored flag. Flag and notice ticket live in a per-runtime service, not in the
 * component, so the static methods reach them without an instance.
 */
#include "voice/DetectCalls.h"

#include <exception>
#include <string>

#include "foundation/BackgroundTasks.h"
#include "foundation/EventHandlers.h"
#include "foundation/GotAndroidPermissions.h"
#include "foundation/Handler.h"
#include "platform/android/AndroidActivity.h"
#include "platform/android/AndroidContext.h"
#include "platform/android/AndroidPlayer.h"
#include "platform/android/TelephonyManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "ui/panes/Notifications.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DetectCalls, "Zorvik.DetectCalls");

namespace Zorvik {

namespace {
struct CallState {
    explicit CallState(Engine::Runtime&) {}
    bool inCall = false;
    NotificationTicket prevNotification;
};
CallState& StateOf() { return Engine::Runtime::Get().Service<CallState>(); }
}  // namespace

bool DetectCalls::IsCallInProgress() { return StateOf().inCall; }

NotificationTicket& DetectCalls::CallStateChangeCallback::prevNotification() { return StateOf().prevNotification; }

void DetectCalls::CallStateChangeCallback::onCallStateChanged(bool inCall) {
    // The flag is captured by value because the lambda runs later, when this call has already
    // returned.
    BackgroundTasks::EnqueueMainThread([inCall] { Apply(inCall); });
}

void DetectCalls::CallStateChangeCallback::Apply(bool inCall) {
    CallState& state = StateOf();
    // A repeated report of the same state shows nothing: for the reports true, true, false,
    // starting from false, only the first and the third give a notice.
    if (inCall != state.inCall && Notifications::exists()) {
        Notifications* notifications = Notifications::instance();
        // The earlier notice goes first, so "started" and "ended" do not stand side by side.
        notifications->Cancel(notifications->FromTicket(state.prevNotification));
        Notification* shown = notifications->Show(inCall ? LocalizedStrings::User_PhonecallStarted
                                                         : LocalizedStrings::User_PhonecallEnded);
        state.prevNotification = Notifications::Ticket(shown);
    }
    // Stored even when no notifications object exists; such a change is then not announced
    // afterwards.
    state.inCall = inCall;
}

void DetectCalls::Start() {
    // The service can outlast the component, so a flag left from an earlier one is cleared here.
    StateOf().inCall = false;
    EventHandlers::Add(MakeHandler(this, &DetectCalls::onGotAndroidPermissions));
    m_subscribed = true;
}

void DetectCalls::OnDestroy() {
    if (m_subscribed) EventHandlers::Remove(MakeHandler(this, &DetectCalls::onGotAndroidPermissions));
    m_subscribed = false;
}

void DetectCalls::OnApplicationQuit() { StopAllCoroutines(); }

void DetectCalls::onGotAndroidPermissions(const void*, GotAndroidPermissions&) {
    // Unsubscribing on the first event keeps a second one from starting another set-up task;
    // clearing the flag also keeps OnDestroy from removing the handler twice.
    if (m_subscribed) EventHandlers::Remove(MakeHandler(this, &DetectCalls::onGotAndroidPermissions));
    m_subscribed = false;
    StartCoroutine(detectCallsSetupTask());
}

// The step runs to its end before this returns, so the callers' lambdas may capture by reference.
// On a failure everything collected so far is released, and the caller has only to leave the
// coroutine.
bool DetectCalls::SetupStep(const char* message, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string(message) + e.what());
    }
    Release();
    return false;
}

// Lets go in the reverse order of acquisition. Resetting an empty pointer does nothing, so this
// may run after any step and also twice.
void DetectCalls::Release() {
    m_callState.reset();
    m_telephonyManager.reset();
    m_telephonyServiceName.clear();
    m_context.reset();
    m_activity.reset();
    m_player.reset();
}

Engine::Coroutine DetectCalls::detectCallsSetupTask() {
    if (!SetupStep("Error getting the player class, aborting.",
                   [&] { m_player = std::make_shared<Engine::AndroidPlayer>(); }))
        co_return;
    co_await Engine::NextFrame();
    if (!SetupStep("Error getting current activity, aborting.", [&] { m_activity = m_player->currentActivity(); }))
        co_return;
    co_await Engine::NextFrame();
    if (!SetupStep("Error getting class android.content.Context, aborting.",
                   [&] { m_context = std::make_shared<Engine::AndroidContext>(); }))
        co_return;
    co_await Engine::NextFrame();
    if (!SetupStep("Error getting telephony service, aborting.",
                   [&] { m_telephonyServiceName = m_context->TELEPHONY_SERVICE(); }))
        co_return;
    co_await Engine::NextFrame();
    if (!SetupStep("Error getting telephony manager, aborting.", [&] {
            // The cast gives null for a missing service as well as for one of another type;
            // throwing turns both into an ordinary failed step, logged and released like the
            // others.
            m_telephonyManager =
                std::dynamic_pointer_cast<Engine::TelephonyManager>(m_activity->getSystemService(m_telephonyServiceName));
            if (!m_telephonyManager) throw std::runtime_error("no service " + m_telephonyServiceName);
        }))
        co_return;
    co_await Engine::NextFrame();
    if (!SetupStep("Error creating detect calls object, aborting.", [&] {
            m_callState = std::make_shared<Engine::CallStatePlugin>();
            m_callState->setCallback(std::make_shared<CallStateChangeCallback>());
        }))
        co_return;
    co_await Engine::NextFrame();
    if (!SetupStep("Error setting up listen callback, aborting.",
                   [&] { m_telephonyManager->listen(m_callState, Engine::TelephonyManager::LISTEN_CALL_STATE); }))
        co_return;
    Engine::Debug::Log("Detect Calls Complete.");
    // The telephony service keeps the listener; the app needs none of these now.
    SetupStep("Failed at disposing in detect calls for some magical reason...:", [&] {
        // The result of this step is ignored because the listener is already registered; if a
        // Dispose throws, the remaining ones are skipped and the references are still dropped.
        m_callState->Dispose();
        m_telephonyManager->Dispose();
        m_context->Dispose();
        m_activity->Dispose();
        m_player->Dispose();
    });
    Release();
}

}  // namespace Zorvik
