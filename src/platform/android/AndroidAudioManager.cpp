#include "platform/android/AndroidAudioManager.h"

#include <algorithm>
#include <string>

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

DeviceDescription& Device() { return Runtime::Get().Service<DeviceDescription>(); }

std::string StreamPath(int streamType, const char* key) {
    return "/android/audio/streams/" + std::to_string(streamType) + "/" + key;
}

}  // namespace

int AndroidAudioManager::getStreamVolume(int streamType) const {
    CheckScripted("getStreamVolume");
    return static_cast<int>(Device().GetInt(StreamPath(streamType, "volume")));
}

int AndroidAudioManager::getStreamMaxVolume(int streamType) const {
    CheckScripted("getStreamMaxVolume");
    return static_cast<int>(Device().GetInt(StreamPath(streamType, "max")));
}

void AndroidAudioManager::setStreamVolume(int streamType, int index, int flags) {
    (void)flags;
    CheckScripted("setStreamVolume");
    const int max = static_cast<int>(Device().GetInt(StreamPath(streamType, "max")));
    Device().Set(StreamPath(streamType, "volume"), std::clamp(index, 0, std::max(max, 0)));
}

}  // namespace Engine
