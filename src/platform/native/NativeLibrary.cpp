// Library-wide entry points: version, temporary folder, test hook.

#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/native/ZorvikNative.h"

namespace {
// The library's own setting, given once at start-up.
struct TempPath {
    std::mutex mutex;
    std::string path;
};
TempPath& Temp() {
    static TempPath t;
    return t;
}
thread_local std::string t_tempPathCopy;
}  // namespace

extern "C" const char* Zorvik_GetVersion(void) { return "zorvik-native 1.0.0"; }

extern "C" void Zorvik_SetTempPath(const char* folder) {
    std::lock_guard lock(Temp().mutex);
    Temp().path = folder ? folder : "";
}

extern "C" const char* Zorvik_GetTempPath(void) {
    {
        std::lock_guard lock(Temp().mutex);
        t_tempPathCopy = Temp().path;
    }
    return t_tempPathCopy.c_str();
}

extern "C" void Zorvik_ThrowException(void) { throw std::runtime_error("Zorvik_ThrowException called"); }
