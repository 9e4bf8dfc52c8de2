/*
 * The connected and running flags belong to one per-runtime state object, which also offers the
 * connected flag to the network sessions for as long as it lives. The coroutine polls the device,
 * updates that flag and shows a notice on a change.
 */
#include "voice/DetectHeadphones.h"

#include "foundation/GotAndroidPermissions.h"
#include "net/sessions/NetClient.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "storage/SQLite.h"
#include "ui/panes/Notifications.h"
#include "voice/AndroidAudioDeviceUtils.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DetectHeadphones, "Zorvik.DetectHeadphones");

namespace Zorvik {

// The sessions receive the function rather than a value, so they read the flag as it is when they
// ask.
DetectHeadphones::ClassState::ClassState(Engine::Runtime&) { NetClient::SetHeadphonesSource(&HeadphonesConnected); }

// Withdrawn here so that the sessions do not ask for a state that is gone.
DetectHeadphones::ClassState::~ClassState() { NetClient::SetHeadphonesSource({}); }

DetectHeadphones::ClassState& DetectHeadphones::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

bool DetectHeadphones::HeadphonesConnected() { return Class().connected; }

bool DetectHeadphones::isRunning() { return Class().running; }

void DetectHeadphones::SetHeadphonesConnected(bool connected) { Class().connected = connected; }

bool DetectHeadphones::HeadphonesAreConnected(bool) { return AndroidAudioDeviceUtils::HasHeadphones(); }

void DetectHeadphones::Start() { Class().connected = true; }

void DetectHeadphones::OnApplicationQuit() { StopAllCoroutines(); }

void DetectHeadphones::onGotAndroidPermissions(const void*, GotAndroidPermissions&) {
    StartCoroutine(headphonesStateCheckTask());
}

Engine::Coroutine DetectHeadphones::headphonesStateCheckTask() {
    ClassState& state = Class();
    // A second loop would compete for the same flag, so a later start only logs and ends.
    if (state.running) {
        Engine::Debug::LogError("DetectHeadphones: the headphone check is running already");
        co_return;
    }
    state.running = true;
    // The first answer is the baseline and gives no notice; only later changes do.
    state.connected = HeadphonesAreConnected();
    co_await Engine::NextFrame();
    while (!SQLite::ShuttingDown()) {
        const bool now = HeadphonesAreConnected();
        if (now != state.connected) {
            state.connected = now;
            if (Notifications::exists())
                Notifications::instance()->Show(now ? LocalizedStrings::Notifications_HeadphonesConnected
                                                    : LocalizedStrings::Notifications_ConnectHeadphones);
        }
        // The pause follows the state just read: unplugging is seen after up to about 3 seconds,
        // plugging in after about 1.
        co_await Engine::WaitForSecondsRealtime(now ? kConnectedCheck_s : kDisconnectedCheck_s);
    }
}

}  // namespace Zorvik
