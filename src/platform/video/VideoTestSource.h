#pragma once
// A test video written with the same libraries the player decodes with:
// numbered frames and a tone. Each frame shows its own number as 16 bits
// in a 4 × 4 grid of cells (white 1, black 0), most significant bit in the
// top-left cell, read along the rows; cells are large enough that a lossy
// codec keeps them. The sound track is a sine of toneHz (amplitude 0.5 unless
// set).
// MPEG-4 video with key frames every `keyFrameInterval` frames and 16-bit
// PCM in Matroska.

#include <cstdint>
#include <optional>
#include <string>

namespace Engine {

class Texture2D;

class VideoTestSource {
public:
    struct Options {
        int width = 64;
        int height = 48;
        int frameRate = 30;
        int frames = 90;
        int keyFrameInterval = 12;
        // 0: no sound track.
        double toneHz = 440;
        double toneAmplitude = 0.5;
        int sampleRate = 48000;
    };

    // Writes the file; empty on success, else the libraries' message.
    static std::string Write(const std::string& path, const Options& options);
    // The number a frame of this source shows (pixels as the player puts
    // them in its target texture), or none when the picture is not one.
    static std::optional<int> ReadFrameNumber(const Texture2D& texture);
    static std::optional<int> ReadFrameNumber(const std::uint8_t* rgbaBottomFirst, int width, int height);
};

}  // namespace Engine
