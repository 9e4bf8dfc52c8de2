#pragma once
// What the app wrote with --audio-out, read back in tests.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/WavCodec.h"
#include "session/AudioMeasure.h"

namespace ZorvikTest {

// Whether the stereo WAV file at `path` holds a tone of `hz` (within 20 Hz,
// louder than -40 dBFS) in some half-second window of its mono mix.
inline testing::AssertionResult WavHoldsTone(const std::filesystem::path& path, double hz) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return testing::AssertionFailure() << "no file at " << path;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto decoded = Engine::WavCodec::Decode(bytes, error);
    if (!decoded) return testing::AssertionFailure() << path << " does not decode: " << error;
    if (decoded->channels != 2) return testing::AssertionFailure() << path << " is not stereo";
    std::vector<float> mono(static_cast<std::size_t>(decoded->frames()));
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (decoded->samples[2 * i] + decoded->samples[2 * i + 1]);
    for (const auto& w : ZorvikLoopback::TonePerWindow(mono, decoded->frequency, 0.5))
        if (std::abs(w.frequency_Hz - hz) < 20 && w.level_dBFS > -40) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no " << hz << " Hz tone in " << path;
}

}  // namespace ZorvikTest
