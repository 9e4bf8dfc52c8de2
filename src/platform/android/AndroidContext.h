#pragma once
// The platform class "android.content.Context", for its service names.
// Looking the class up fails when "android.content.Context" is scripted to.

#include <string>

#include "platform/android/AndroidJavaObject.h"

namespace Engine {

class AndroidContext : public AndroidJavaObject {
public:
    static constexpr const char* kClassName = "android.content.Context";
    static constexpr const char* kTelephonyService = "phone";
    static constexpr const char* kAudioService = "audio";

    AndroidContext();
    // The static "TELEPHONY_SERVICE".
    std::string TELEPHONY_SERVICE() const;
    // The static "AUDIO_SERVICE".
    std::string AUDIO_SERVICE() const;
};

}  // namespace Engine
