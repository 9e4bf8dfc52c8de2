#pragma once
// The app's current activity: its system services by name. The telephony
// service ("phone") and, when the device description has "android.audio",
// the audio service ("audio") are offered here; another name gives none, as
// a service the device lacks does.

#include <memory>
#include <string>

#include "platform/android/AndroidJavaObject.h"

namespace Engine {

class AndroidActivity : public AndroidJavaObject {
public:
    // "getSystemService"; null for a service the device does not offer.
    std::shared_ptr<AndroidJavaObject> getSystemService(const std::string& name) const;
};

}  // namespace Engine
