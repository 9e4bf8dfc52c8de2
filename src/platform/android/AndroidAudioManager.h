#pragma once
// The platform's audio manager, reached as the app reaches it through the
// Java bridge: the player activity (its class's static "currentActivity"),
// the constant "AUDIO_SERVICE" of "android.content.Context", and the
// activity's "getSystemService". Answered from the device description:
//
//   "android": {
//     "audio": {
//       "streams": {"3": {"volume": 0, "max": 15}},   per stream type
//       "fails": "getStreamVolume"                   that call throws
//     }
//   }
//
// A description without "android" has no bridge, so no activity; one without
// "android.audio" has no audio service. A volume set is written back to the
// description (clamped to 0..max, as the platform does). Every object the
// bridge hands out counts as live until it is released (destroyed), so tests
// can see that nothing is kept.

#include <memory>
#include <string>

namespace Engine {

class AndroidAudioManager {
public:
    static constexpr int STREAM_MUSIC = 3;

    // The current activity's audio service. Throws AndroidJavaException
    // without the bridge, without the service, or when scripted to fail; the
    // objects taken on the way are released either way.
    static std::unique_ptr<AndroidAudioManager> FromCurrentActivity();
    ~AndroidAudioManager();
    AndroidAudioManager(const AndroidAudioManager&) = delete;
    AndroidAudioManager& operator=(const AndroidAudioManager&) = delete;

    int getStreamVolume(int streamType);
    int getStreamMaxVolume(int streamType);
    void setStreamVolume(int streamType, int index, int flags);

    // Bridge objects of the current runtime not yet released.
    static int LiveObjects();

private:
    AndroidAudioManager();
};

}  // namespace Engine
