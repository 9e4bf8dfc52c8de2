#pragma once
// Decoding (libjpeg-turbo, libpng) and encoding (libjpeg-turbo, stb for PNG) behind the image entry
// points. Decoders read only the given bytes, check the caps of ZorvikNative.h
// before allocating and fail cleanly on anything malformed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class NativeImageCodec {
public:
    enum class Format { Unknown, Jpeg, Png };

    // 8-bit RGB, rows top-down, no row padding.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgb;
    };

    static Format Detect(const std::uint8_t* data, std::size_t size);
    // The size the header declares (no caps applied).
    static bool Probe(const std::uint8_t* data, std::size_t size, int& width, int& height);
    static bool WithinCaps(std::int64_t width, std::int64_t height);
    // Decodes into dst, which holds width * height * 3 bytes for the image's
    // own size (checked); rows bottom-up when flip.
    static bool DecodeInto(const std::uint8_t* data, std::size_t size, int width, int height, std::uint8_t* dst,
                           bool flip);
    static bool Decode(const std::uint8_t* data, std::size_t size, Image& out);
    // Decodes at the smallest size the format offers that still covers
    // minWidth x minHeight (a JPEG at 1/2, 1/4 or 1/8 of its size; other
    // formats whole); the caps apply to the file's own size.
    static bool DecodeAtLeast(const std::uint8_t* data, std::size_t size, int minWidth, int minHeight, Image& out);
    // DecodeAtLeast, then Resize to exactly width x height; a JPEG that
    // shrinks takes no RGB copy of its decoded picture on the way.
    static bool DecodeResized(const std::uint8_t* data, std::size_t size, int width, int height, Image& out);

    static bool EncodeJpeg(const std::uint8_t* rgb, int width, int height, int stride, int quality,
                           std::vector<std::uint8_t>& out);
    static bool WritePng(const std::string& path, const std::uint8_t* rgb, int width, int height, int stride);

    // Reads a whole file of at most ZORVIK_IMAGE_MAX_FILE_BYTES.
    static bool ReadFile(const char* path, std::vector<std::uint8_t>& out);

    // Scaled copy (stb), width x height at least 1 x 1.
    static bool Resize(const Image& in, int width, int height, Image& out);
    // Turned by an EXIF orientation minus 1 (0 to 7).
    static bool Orient(const Image& in, int orientation, Image& out);
};

}  // namespace Engine
