#include "platform/android/AndroidAudioManager.h"

#include <algorithm>
#include <atomic>

#include "platform/android/AndroidJavaException.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

DeviceDescription& Device() { return Runtime::Get().Service<DeviceDescription>(); }

struct LiveBridgeObjects {
    std::atomic<int> count{0};
};

std::atomic<int>& Live() { return Runtime::Get().Service<LiveBridgeObjects>().count; }

// One object handed out by the bridge, released when it goes.
class BridgeObject {
public:
    BridgeObject() { ++Live(); }
    ~BridgeObject() {
        if (Runtime::Current()) --Live();
    }
    BridgeObject(const BridgeObject&) = delete;
    BridgeObject& operator=(const BridgeObject&) = delete;
};

void MaybeFail(const char* call) {
    if (Device().GetString("android.audio.fails") == call)
        throw AndroidJavaException(std::string("java.lang.RuntimeException: ") + call + " failed");
}

std::string StreamPath(int streamType, const char* key) {
    return "/android/audio/streams/" + std::to_string(streamType) + "/" + key;
}

}  // namespace

AndroidAudioManager::AndroidAudioManager() { ++Live(); }

AndroidAudioManager::~AndroidAudioManager() {
    if (Runtime::Current()) --Live();
}

int AndroidAudioManager::LiveObjects() { return Live().load(); }

std::unique_ptr<AndroidAudioManager> AndroidAudioManager::FromCurrentActivity() {
    DeviceDescription& d = Device();
    if (!d.Has("android"))
        throw AndroidJavaException("java.lang.ClassNotFoundException: no Java bridge on this device");
    MaybeFail("currentActivity");
    BridgeObject activity;
    BridgeObject context;  // "android.content.Context", for its "AUDIO_SERVICE"
    MaybeFail("getSystemService");
    if (!d.Has("android.audio"))
        throw AndroidJavaException("java.lang.NullPointerException: no system service \"audio\"");
    return std::unique_ptr<AndroidAudioManager>(new AndroidAudioManager());
}

int AndroidAudioManager::getStreamVolume(int streamType) {
    MaybeFail("getStreamVolume");
    return static_cast<int>(Device().GetInt(StreamPath(streamType, "volume")));
}

int AndroidAudioManager::getStreamMaxVolume(int streamType) {
    MaybeFail("getStreamMaxVolume");
    return static_cast<int>(Device().GetInt(StreamPath(streamType, "max")));
}

void AndroidAudioManager::setStreamVolume(int streamType, int index, int flags) {
    (void)flags;
    MaybeFail("setStreamVolume");
    const int max = getStreamMaxVolume(streamType);
    Device().Set(StreamPath(streamType, "volume"), std::clamp(index, 0, std::max(max, 0)));
}

}  // namespace Engine
