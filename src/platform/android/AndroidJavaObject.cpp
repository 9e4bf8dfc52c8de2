#include "platform/android/AndroidJavaObject.h"

#include <string>

#include "platform/android/AndroidJavaException.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

void AndroidJavaObject::Dispose() {
    CheckScripted("dispose");
    m_disposed = true;
}

void AndroidJavaObject::CheckScripted(std::string_view call) {
    const auto scripted =
        Runtime::Get().Service<DeviceDescription>().Find("/android/failingCalls/" + std::string(call));
    if (!scripted) return;
    throw AndroidJavaException(scripted->is_string() ? scripted->get<std::string>()
                                                     : "java.lang.RuntimeException: " + std::string(call));
}

}  // namespace Engine
