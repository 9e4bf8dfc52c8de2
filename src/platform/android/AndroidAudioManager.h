#pragma once
// The platform's audio manager, the activity's system service "audio"
// (AndroidActivity.h), answered from the device description:
//
//   "android": { "audio": { "streams": { "3": {"volume": 0, "max": 15} } } }
//
// A description without "android.audio" has no audio service. A volume set is
// written back to the description, clamped to 0..max as the platform does.
// Each call can be scripted to fail (AndroidJavaObject.h).

#include "platform/android/AndroidJavaObject.h"

namespace Engine {

class AndroidAudioManager : public AndroidJavaObject {
public:
    static constexpr int STREAM_MUSIC = 3;

    int getStreamVolume(int streamType) const;
    int getStreamMaxVolume(int streamType) const;
    void setStreamVolume(int streamType, int index, int flags);
};

}  // namespace Engine
