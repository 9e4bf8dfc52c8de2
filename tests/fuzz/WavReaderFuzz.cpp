// libFuzzer target for the WAV reader (needs clang): any bytes either decode
// to whole frames within the caps or are refused with a reason.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/audio/WavCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto wav = Engine::WavCodec::Decode(std::span<const std::uint8_t>(data, size), error);
    if (!wav) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (wav->channels < 1 || wav->channels > Engine::WavCodec::kMaxChannels) std::abort();
    if (wav->frequency < Engine::WavCodec::kMinFrequency || wav->frequency > Engine::WavCodec::kMaxFrequency)
        std::abort();
    if (wav->samples.size() % std::size_t(wav->channels) != 0) std::abort();
    if (wav->samples.size() * 2 > size) std::abort();  // never more samples than the bytes hold
    return 0;
}
