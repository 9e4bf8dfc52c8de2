#pragma once
// Base of the Java objects the app holds through the bridge (the player
// class, the activity, a platform class, a system service, a plug-in object).
// Any call can be made to fail as its Java call would: the device
// description's "android.failingCalls" maps a call's name to the Java
// exception text it throws, so tests fail any step on demand:
//
//   "android": { "failingCalls": { "getSystemService": "java.lang.SecurityException: denied" } }
//
// The names are the Java method or class names ("currentActivity",
// "android.content.Context", "TELEPHONY_SERVICE", "listen", "dispose", ...).

#include <string_view>

namespace Engine {

class AndroidJavaObject {
public:
    AndroidJavaObject();
    virtual ~AndroidJavaObject() = default;

    // Releases the bridge's reference ("dispose").
    void Dispose();
    bool disposed() const noexcept { return m_disposed; }
    // Objects of the current runtime handed out and not yet released, so
    // that tests can see a caller releases what it took.
    static int LiveReferences();

    // Throws AndroidJavaException with the scripted text when `call` is
    // scripted to fail; else nothing.
    static void CheckScripted(std::string_view call);

private:
    bool m_disposed = false;
};

// Releases a bridge object however the scope is left; a failed release never
// hides the call's own outcome.
template <class T>
struct Released {
    T* object;
    ~Released() {
        if (object && !object->disposed()) {
            try {
                object->Dispose();
            } catch (...) {
            }
        }
    }
};

}  // namespace Engine
