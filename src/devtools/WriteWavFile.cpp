/*
 * Builds a mono 16-bit PCM WAV file in memory and writes it out in one go. The Put helpers append
 * little-endian fields, and failures reach the caller as exceptions.
 */
#include "devtools/WriteWavFile.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/android/AndroidEnvironment.h"

namespace Zorvik {

namespace {

// Lowest byte first: 36 becomes 24 00 00 00 in hexadecimal.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The array's fifth character is the terminating null, which must not reach the file.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::string WriteWavFile::OutputDirPath() {
    Engine::AndroidEnvironment environment;
    Engine::Released<Engine::AndroidEnvironment> releaseEnvironment{&environment};
    const std::string state = environment.getExternalStorageState();
    if (state == Engine::AndroidEnvironment::MEDIA_MOUNTED ||
        state == Engine::AndroidEnvironment::MEDIA_MOUNTED_READ_ONLY) {
        std::unique_ptr<Engine::AndroidJavaFile> folder =
            environment.getExternalStoragePublicDirectory(environment.DIRECTORY_DOWNLOADS());
        // Declared after the pointer it refers to, so it is destroyed first, while the folder
        // object is still alive.
        Engine::Released<Engine::AndroidJavaFile> releaseFolder{folder.get()};
        if (folder) return folder->getAbsolutePath() + "/";
    }
    return "./";
}

void WriteWavFile::WriteWav(const std::string& filename, int sampleRate, std::span<const std::int16_t> samples) {
    // The RIFF size field holds 2n + 36 in 32 bits.
    if (samples.size() > (std::numeric_limits<std::uint32_t>::max() - 36) / 2)
        throw std::length_error("Too many samples for a WAV file");
    const std::string path = OutputDirPath() + "/" + filename;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // The file's length less the first 8 bytes: 3 samples give 6 data bytes and 42 here, in a file
    // of 50.
    Put32(bytes, dataBytes + 36);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    // Format block of 16 bytes: PCM, one channel, sample rate, bytes per second, bytes per frame,
    // bits per sample. At 48000 Hz the byte rate is 96000.
    Put32(bytes, 16);
    Put16(bytes, 1);
    Put16(bytes, 1);
    Put32(bytes, static_cast<std::uint32_t>(sampleRate));
    Put32(bytes, static_cast<std::uint32_t>(sampleRate) * 2);
    Put16(bytes, 2);
    Put16(bytes, 16);
    PutTag(bytes, "data");
    Put32(bytes, dataBytes);
    for (std::int16_t s : samples) Put16(bytes, static_cast<std::uint16_t>(s));

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) throw std::runtime_error("Cannot open " + path + " for writing");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Closed by hand because buffered data may fail only now; release() keeps the deleter from
    // closing it twice.
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed) throw std::runtime_error("Cannot write " + path);
}

}  // namespace Zorvik
