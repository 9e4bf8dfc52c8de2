#pragma once
// The app's current activity: its system services by name. Only the
// telephony service ("phone") is offered here; another name gives none, as a
// service the device lacks does.

#include <memory>
#include <string>

#include "platform/android/AndroidJavaObject.h"

namespace Engine {

class TelephonyManager;

class AndroidActivity : public AndroidJavaObject {
public:
    // "getSystemService"; null for a service other than telephony.
    std::shared_ptr<TelephonyManager> getSystemService(const std::string& name) const;
};

}  // namespace Engine
