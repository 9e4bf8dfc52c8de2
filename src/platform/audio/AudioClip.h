#pragma once
// PCM sample data: sample frames of `channels` interleaved float samples at
// `frequency` frames per second. Clips come from WAV resources
// (Resources::Load<AudioClip>("Sounds/Ident") finds "Sounds/Ident.wav"), from
// WAV bytes, or are made empty in code with Create and filled with SetData.
//
// Offsets and lengths are in sample frames; data arrays are interleaved, so a
// stereo clip takes two floats per frame. SetData and GetData wrap around the
// end of the clip (a ring written from `offsetSamples` on), as a looping
// voice or recording clip needs. An offset outside 0..samples-1, or more data
// than the clip holds, is refused with an error log line and nothing is read
// or written.
//
// A clip made empty holds memory only where something was written to it
// (see ZeroedArray): a long ring that stays mostly silent stays small.
//
// Clips are shared: the software mixer reads the samples a source plays in
// the frame's render step, so a SetData during Update is heard that frame.
// Main thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/ZeroedArray.h"

namespace Engine {

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

class AudioClip : public Asset {
public:
    // An empty (silent) clip. Refused (null and an error log line) when
    // lengthSamples < 1, channels outside 1..16 or frequency outside
    // 1000..384000. `stream` is kept for the caller; data is always in memory.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency,
                                             bool stream);
    // A clip of the WAV file's samples; null and an error log line naming the
    // clip and the reason when the bytes are refused (see WavCodec).
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const std::uint8_t> bytes);
    // A clip of interleaved samples (ranges as for Create).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleaved, int channels,
                                                  int frequency);

    int samples() const noexcept { return m_frames; }  // sample frames
    int channels() const noexcept { return m_channels; }
    int frequency() const noexcept { return m_frequency; }
    float length() const noexcept { return m_frequency > 0 ? float(double(m_frames) / m_frequency) : 0.0f; }
    bool stream() const noexcept { return m_stream; }

    // Data is decoded when the clip is made, so loading always succeeds and
    // the state is Loaded; kept for callers that wait on it.
    bool LoadAudioData();
    bool UnloadAudioData() { return true; }
    AudioDataLoadState loadState() const noexcept { return AudioDataLoadState::Loaded; }
    bool preloadAudioData = true;
    bool loadInBackground = false;

    // Writes data (interleaved, a whole number of frames) from offsetSamples
    // on, wrapping at the end. False (logged) when refused.
    bool SetData(std::span<const float> data, int offsetSamples);
    // What Silence does with the pages of a clip made empty.
    enum class SilencedPages {
        GiveBack,  // the pages left silent go back to the system
        Keep,      // the bytes are written zero and the pages stay
    };
    // Sets lengthSamples frames from offsetSamples on to silence, wrapping
    // at the end. A clip made empty gives back the memory of the pages left
    // silent, so a ring cleared behind its play position stays as small as
    // the sound waiting in it; with Keep it keeps them, for a caller that
    // gives back a longer silent stretch later in one call (each call to
    // the system costs far more than the bytes). False (logged, nothing
    // changed) when refused.
    bool Silence(int offsetSamples, int lengthSamples, SilencedPages pages = SilencedPages::GiveBack);
    // Reads data.size() floats from offsetSamples on, wrapping at the end.
    // False (logged, data untouched) when refused.
    bool GetData(std::span<float> data, int offsetSamples) const;

    // The interleaved samples, for the mixer (samples() * channels() floats).
    const float* data() const noexcept { return m_data.data(); }

    // Made by the factories above: of given samples, or silent.
    AudioClip(std::string name, int frames, int channels, int frequency, bool stream, std::vector<float> data);
    AudioClip(std::string name, int frames, int channels, int frequency, bool stream, ZeroedArray<float> silence);

private:
    bool CheckRange(std::size_t count, int offsetSamples, const char* op) const;

    int m_frames;
    int m_channels;
    int m_frequency;
    bool m_stream;
    // One of the two holds the samples; m_data views it.
    std::vector<float> m_given;
    ZeroedArray<float> m_made;
    std::span<float> m_data;
};

}  // namespace Engine
