#pragma once
// Writes 16-bit mono samples as a WAV file for developers. The folder is the
// public Downloads folder of the device's external storage, through the
// bridge to android.os.Environment, or "./" without mounted storage.
//
// Layout (little-endian; n samples):
//   0 "RIFF" | 4 int32 2n+36 | 8 "WAVE" | 12 "fmt " | 16 int32 16 |
//   20 int16 1 (PCM) | 22 int16 1 (mono) | 24 int32 rate | 28 int32 rate*2 |
//   32 int16 2 (bytes per frame) | 34 int16 16 (bits) | 36 "data" |
//   40 int32 2n | 44 the samples.

#include <cstdint>
#include <span>
#include <string>

namespace Zorvik {

class WriteWavFile {
public:
    // The Downloads folder's absolute path followed by "/", else "./". A
    // failure of the bridge is raised (AndroidJavaException); the bridge
    // objects are released in every case.
    static std::string OutputDirPath();

    // Creates or replaces OutputDirPath() + "/" + filename. A file that
    // cannot be opened or written is raised as std::runtime_error.
    static void WriteWav(const std::string& filename, int sampleRate, std::span<const std::int16_t> samples);
};

}  // namespace Zorvik
