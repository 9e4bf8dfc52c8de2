#include "platform/android/AndroidBuildVersion.h"

#include "platform/android/AndroidJavaObject.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

int AndroidBuildVersion::SDK_INT() {
    AndroidJavaObject::CheckScripted("android.os.Build$VERSION");
    return static_cast<int>(Runtime::Get().Service<DeviceDescription>().GetInt("android.apiLevel", 0));
}

}  // namespace Engine
