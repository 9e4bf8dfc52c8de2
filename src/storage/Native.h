#pragma once
// The app's binding to its native helper library: checked arguments, native
// buffers copied out and released on every path, and log lines. Any thread
// may call it (image work runs on the slow worker); it keeps no state.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/native/ZorvikNative.h"

namespace Zorvik {

class Native {
public:
    using Memory = ZorvikMemory;
    using ImageSize = ZorvikImageSize;
    using ImageRGB = ZorvikImageRGB;

    static constexpr int MaxResize = 4096;
    static constexpr int ThumbnailWidth = 160;
    static constexpr int ThumbnailHeight = 120;

    static std::string GetVersion();
    static void SetTempPath(const std::string& folder);

    // False gives width = height = 0.
    static bool GetImageSize(const std::string& path, int& width, int& height);
    // The file's metadata as a JSON object, or none.
    static std::optional<nlohmann::json> GetImageMetadata(const std::string& path);
    // A JPEG of width x height, turned upright by orientation (EXIF value
    // minus 1). Width and height outside 1..4096 throw std::out_of_range
    // before any native work.
    static std::optional<std::vector<std::uint8_t>> ResizeFile(const std::string& path, int width, int height,
                                                               int orientation);
    static std::optional<std::vector<std::uint8_t>> RotateJPEG(std::span<const std::uint8_t> jpeg, int orientation);
    static std::optional<std::vector<std::uint8_t>> CreateThumbnail(const std::string& path);
    // RGB pixels, rows bottom-up. Images from other users are refused when
    // their header exceeds the decoder's caps.
    static std::optional<std::vector<std::uint8_t>> DecodeImage(std::span<const std::uint8_t> encoded, int& width,
                                                                int& height);
    // DXT1 blocks; throws "Compress failed".
    static std::vector<std::uint8_t> DecodeAndDXTCompressImage(std::span<const std::uint8_t> encoded, int& width,
                                                               int& height);
    static void Free(Memory record);
    // Test hook: the library raises.
    static void ThrowException();
};

}  // namespace Zorvik
