#pragma once
// One video file opened with libavformat and decoded with libavcodec:
// its facts (size, frame rate, frame count, audio), any frame by number as
// RGBA pixels (libswscale) and the whole first audio track as 48 kHz
// interleaved stereo floats (libswresample). Not thread-safe: one thread
// uses a decoder at a time (the video player's worker, a benchmark).
//
// Frame numbers count from 0 at the stream's first timestamp: a frame's
// number is round((pts - start) × time base × frame rate). Decoding frame
// n right after n-1 (or a little ahead) reads on; any other frame seeks to
// the key frame at or before it and decodes forward to exactly that frame.
//
// Pixels are bottom row first, as the engine's textures keep them.

#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace Engine {

struct LibAv;

class VideoDecoder {
public:
    // Decoded audio is capped at this many seconds (48 kHz stereo floats take
    // 384 kB a second); the rest of a longer track is not played.
    static constexpr double kMaxAudio_s = 20 * 60;
    static constexpr int kAudioRate = 48000;

    VideoDecoder() = default;
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens a local file; false with the library's message in error (or
    // the loader's, when the video libraries could not be loaded).
    bool Open(const std::string& path, std::string& error);
    void Close();
    bool IsOpen() const noexcept { return m_format != nullptr; }

    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }
    double frameRate() const noexcept { return m_frameRate; }
    std::int64_t frameCount() const noexcept { return m_frameCount; }
    bool hasAudio() const noexcept { return m_audioStream >= 0; }

    // Decodes frame n (clamped to the stream) into rgba (width × height × 4
    // bytes, bottom row first). False with the decoder's message in error.
    bool DecodeFrame(std::int64_t n, std::vector<std::uint8_t>& rgba, std::string& error);
    // The number of the frame DecodeFrame gave last (-1: none).
    std::int64_t lastFrame() const noexcept { return m_lastFrame; }

    // The first audio track, from its start, as 48 kHz stereo interleaved
    // floats (empty without audio). Opens the file again on its own, so it
    // leaves the video position alone. False with the message in error.
    bool DecodeAudio(const std::string& path, std::vector<float>& stereo, std::string& error) const;

private:
    bool ReceiveUntil(std::int64_t n, std::string& error);
    bool Seek(std::int64_t n, std::string& error);
    std::int64_t FrameNumberOf(std::int64_t pts) const;
    void Convert(std::vector<std::uint8_t>& rgba);

    const LibAv* m_av = nullptr;  // set by the first open
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_sws = nullptr;
    int m_videoStream = -1;
    int m_audioStream = -1;
    int m_width = 0;
    int m_height = 0;
    double m_frameRate = 0;
    double m_timeBase = 0;
    std::int64_t m_startPts = 0;
    std::int64_t m_frameCount = 0;
    std::int64_t m_lastFrame = -1;
    bool m_eof = false;
};

// The libraries' text for an error code.
std::string AvErrorText(int code);

}  // namespace Engine
