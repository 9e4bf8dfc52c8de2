#pragma once
// The app's current activity: its system services by name. The telephony
// service ("phone") and, when the device description has "android.audio",
// the audio service ("audio") are offered here; another name gives none, as
// a service the device lacks does. moveTaskToBack sends the app's task to
// the background without finishing it: the runtime then counts as paused
// until the app comes to the front again.

#include <memory>
#include <string>

#include "platform/android/AndroidJavaObject.h"

namespace Engine {

class AndroidActivity : public AndroidJavaObject {
public:
    // "getSystemService"; null for a service the device does not offer.
    std::shared_ptr<AndroidJavaObject> getSystemService(const std::string& name) const;
    // "moveTaskToBack"; whether the task moved (always, for the app's own task).
    bool moveTaskToBack(bool nonRoot) const;
    // How many times this runtime's task was moved to the back.
    static int TasksMovedToBack();
};

}  // namespace Engine
