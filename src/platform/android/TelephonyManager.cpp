#include "platform/android/TelephonyManager.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/android/PhoneStateListener.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

struct Registry {
    explicit Registry(Runtime&) {}
    std::mutex lock;
    std::vector<std::shared_ptr<PhoneStateListener>> callState;
};

Registry& RegistryOf(Runtime& runtime) { return runtime.Service<Registry>(); }

// The platform delivers on a thread of its own; joined so that the caller's
// clock does not move while it runs.
void Deliver(Runtime& runtime, std::vector<std::shared_ptr<PhoneStateListener>> listeners, int state) {
    if (listeners.empty()) return;
    std::thread platform = runtime.StartThread("PhoneState", [listeners = std::move(listeners), state] {
        for (const auto& l : listeners) l->onCallStateChanged(state, std::string());
    });
    platform.join();
}

}  // namespace

void TelephonyManager::listen(std::shared_ptr<PhoneStateListener> listener, int events) {
    CheckScripted("listen");
    if (!listener) return;
    Runtime& runtime = Runtime::Get();
    Registry& registry = RegistryOf(runtime);
    {
        std::lock_guard guard(registry.lock);
        auto& list = registry.callState;
        std::erase(list, listener);
        if (events & LISTEN_CALL_STATE) list.push_back(listener);
    }
    if (events & LISTEN_CALL_STATE) Deliver(runtime, {listener}, CallState());
}

void TelephonyManager::SetCallState(int state) {
    Runtime& runtime = Runtime::Get();
    runtime.Service<DeviceDescription>().Set("/android/callState", state);
    std::vector<std::shared_ptr<PhoneStateListener>> listeners;
    {
        Registry& registry = RegistryOf(runtime);
        std::lock_guard guard(registry.lock);
        listeners = registry.callState;
    }
    Deliver(runtime, std::move(listeners), state);
}

int TelephonyManager::CallState() {
    return static_cast<int>(Runtime::Get().Service<DeviceDescription>().GetInt("android.callState", CALL_STATE_IDLE));
}

std::size_t TelephonyManager::CallStateListenerCount() {
    Registry& registry = RegistryOf(Runtime::Get());
    std::lock_guard guard(registry.lock);
    return registry.callState.size();
}

}  // namespace Engine
