#pragma once
// What the audio-device utilities call when input devices come or go. Called
// on the plug-in's own thread: an implementation hands the news to its main
// thread and touches nothing else there.

namespace Engine {

class AudioDeviceListener {
public:
    virtual ~AudioDeviceListener() = default;
    virtual void onAudioDevicesAdded() = 0;
    virtual void onAudioDevicesRemoved() = 0;
};

}  // namespace Engine
