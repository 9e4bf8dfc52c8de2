#include "platform/android/AndroidJavaObject.h"

#include <atomic>
#include <string>

#include "platform/android/AndroidJavaException.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {
struct LiveReferenceCount {
    explicit LiveReferenceCount(Runtime&) {}
    std::atomic<int> count{0};
};
std::atomic<int>& Live() { return Runtime::Get().Service<LiveReferenceCount>().count; }
}  // namespace

AndroidJavaObject::AndroidJavaObject() { ++Live(); }

int AndroidJavaObject::LiveReferences() { return Live().load(); }

void AndroidJavaObject::Dispose() {
    CheckScripted("dispose");
    if (!m_disposed) --Live();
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
