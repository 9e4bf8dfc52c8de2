#pragma once
// The engine's player class on Android, as the bridge reaches it: the way to
// the app's current activity. Constructing it fails when "AndroidPlayer" is
// scripted to (AndroidJavaObject.h).

#include <memory>

#include "platform/android/AndroidJavaObject.h"

namespace Engine {

class AndroidActivity;

class AndroidPlayer : public AndroidJavaObject {
public:
    AndroidPlayer();
    // The static "currentActivity" field.
    std::shared_ptr<AndroidActivity> currentActivity() const;
};

}  // namespace Engine
