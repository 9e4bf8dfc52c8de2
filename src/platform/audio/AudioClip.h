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
// A clip made empty holds memory only where something was written to it and
// is not silent again: its samples are kept in chunks of kChunkFrames frames,
// taken as a write lands on them and given back as they are silenced whole.
// A ring written ahead of its play position and cleared behind it (a voice)
// holds only the sound waiting in it, and the chunks it gives back are taken
// again by the next writes (its own or another clip's) with no call to the
// system on the way: up to a mebibyte of given-back chunks is kept per
// thread for that, the rest goes back to the heap.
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
    // What Silence does with the chunks of a clip made empty.
    enum class SilencedChunks {
        GiveBack,  // the chunks left silent are given back
        Keep,      // the samples are written zero and the chunks stay
    };
    // Sets lengthSamples frames from offsetSamples on to silence, wrapping
    // at the end. A clip made empty gives back the chunks left silent, so a
    // ring cleared behind its play position stays as small as the sound
    // waiting in it; with Keep it keeps them, for a caller that gives back a
    // longer silent stretch later. False (logged, nothing changed) when
    // refused.
    bool Silence(int offsetSamples, int lengthSamples, SilencedChunks chunks = SilencedChunks::GiveBack);
    // Reads data.size() floats from offsetSamples on, wrapping at the end.
    // False (logged, data untouched) when refused.
    bool GetData(std::span<float> data, int offsetSamples) const;

    // Frames in a chunk of a clip made empty.
    static constexpr int kChunkFrames = 1024;
    // The samples as the mixer reads them: runs of segmentFrames() frames
    // (the last run may be shorter), Segment(i) holding run i's interleaved
    // samples (segmentFrames() x channels() floats; the last run's own
    // length). A clip of given samples is one run; a clip made empty runs a
    // chunk each, and a chunk nothing sounds in reads as zeros.
    int segmentFrames() const noexcept { return m_given.empty() ? kChunkFrames : m_frames; }
    const float* Segment(int index) const noexcept;
    // One sample: channel of frame (frame < samples(), channel < channels()).
    float Sample(int frame, int channel) const noexcept {
        const int run = segmentFrames();
        return Segment(frame / run)[std::size_t(frame % run) * std::size_t(m_channels) + std::size_t(channel)];
    }
    // Bytes of samples held: all of a clip of given samples; of a clip made
    // empty, its chunks that were written and are not given back.
    std::size_t heldBytes() const noexcept;

    // Made by the factories above: of given samples, or silent.
    AudioClip(std::string name, int frames, int channels, int frequency, bool stream, std::vector<float> data);
    AudioClip(std::string name, int frames, int channels, int frequency, bool stream);
    ~AudioClip() override;

private:
    bool CheckRange(std::size_t count, int offsetSamples, const char* op) const;
    std::size_t ChunkFloats() const noexcept { return std::size_t(kChunkFrames) * std::size_t(m_channels); }
    // Chunk `chunk`, taken (silent) if it is not held.
    float* ChunkForWrite(std::size_t chunk);
    // Floats [from, from + n) of the clip (no wrap) silenced.
    void SilenceRange(std::size_t from, std::size_t n, SilencedChunks chunks);

    int m_frames;
    int m_channels;
    int m_frequency;
    bool m_stream;
    // A clip of given samples holds them here; a clip made empty holds its
    // chunks (null: silent) instead.
    std::vector<float> m_given;
    std::vector<std::unique_ptr<float[]>> m_chunks;
};

}  // namespace Engine
