#pragma once
// Every source of microphone audio, as the voice transmitter and microphone
// selection see it.
//
// Calling order: Start(rate, readSize); then each frame Update,
// NumSamplesAvailable and as many ReadSamples(readSize) as whole frames are
// wanted; Stop; then poll IsRecording until false. Name, type, friendly name
// and priority may be asked at any time, also before Start.
//
// A chunk is exactly readSize mono float samples; the transmitter passes its
// format's rate and samples per frame, so one chunk is one voice frame.

#include <cstdint>
#include <span>
#include <string>

#include "voice/StandardisedMicrophoneType.h"

namespace Zorvik {

class IMicrophone {
public:
    virtual ~IMicrophone() = default;

    // The device's product name (with the device type it identifies the microphone).
    virtual std::string GetMicrophoneName() = 0;
    // The localised kind name shown in the microphone selector.
    virtual std::string GetFriendlyName() = 0;
    // The raw Android audio device type (-100: made without a device).
    virtual std::int32_t GetMicrophoneType() = 0;
    // Starts recording chunks of readSize samples; true when started or set up.
    virtual bool Start(int sampleRate, int readSize) = 0;
    virtual void Stop() = 0;
    // Once per frame while started: moves recorded chunks into the queue.
    // False: the microphone failed (not started, or a chunk of the wrong size).
    virtual bool Update() = 0;
    // A recorder exists (between a successful Start and Stop).
    virtual bool Started() = 0;
    // Audio is being captured.
    virtual bool IsRecording() = 0;
    // Queued chunks x read size.
    virtual int NumSamplesAvailable() = 0;
    // The oldest chunk, only for a count equal to the read size (else, or
    // with an empty queue, nothing). Owned by the microphone and valid until
    // the next read; the caller may change it in place.
    virtual std::span<float> ReadSamples(int count) = 0;
    virtual int GetCurrentSampleRate() = 0;
    // Lower is preferred.
    virtual int Priority() = 0;
    virtual StandardisedMicrophoneType MicrophoneType() = 0;
};

}  // namespace Zorvik
