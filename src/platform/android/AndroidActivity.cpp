#include "platform/android/AndroidActivity.h"

#include "platform/android/AndroidAudioManager.h"
#include "platform/android/AndroidContext.h"
#include "platform/android/TelephonyManager.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {
struct TaskState {
    explicit TaskState(Runtime&) {}
    int movedToBack = 0;
};
}  // namespace

bool AndroidActivity::moveTaskToBack(bool) const {
    CheckScripted("moveTaskToBack");
    ++Runtime::Get().Service<TaskState>().movedToBack;
    return true;
}

int AndroidActivity::TasksMovedToBack() { return Runtime::Get().Service<TaskState>().movedToBack; }

std::shared_ptr<AndroidJavaObject> AndroidActivity::getSystemService(const std::string& name) const {
    CheckScripted("getSystemService");
    if (name == AndroidContext::kTelephonyService) return std::make_shared<TelephonyManager>();
    if (name == AndroidContext::kAudioService && Runtime::Get().Service<DeviceDescription>().Has("android.audio"))
        return std::make_shared<AndroidAudioManager>();
    return nullptr;
}

}  // namespace Engine
