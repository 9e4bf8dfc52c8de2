// The library's image entry points over NativeImageCodec.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stb/stb_dxt.h>

#include "platform/native/NativeBuffer.h"
#include "platform/native/NativeImageCodec.h"
#include "platform/native/NativeImageMetadata.h"
#include "platform/native/ZorvikNative.h"

using Engine::NativeBuffer;
using Engine::NativeImageCodec;

namespace {

// Used for the JPEGs that JpegInto makes; Image_Save_JPEG_Memory takes its quality from the caller
// instead.
constexpr int kJpegQuality = 90;

// Readable must run first, since the length test already reads through encoded. An empty record is
// refused before the decoder sees it.
bool DecodeRecord(const ZorvikMemory* encoded, NativeImageCodec::Image& out) {
    if (!NativeBuffer::Readable(encoded) || encoded->length == 0) return false;
    return NativeImageCodec::Decode(encoded->bytes, static_cast<std::size_t>(encoded->length), out);
}

bool DecodeFile(const char* path, NativeImageCodec::Image& out) {
    std::vector<std::uint8_t> bytes;
    return NativeImageCodec::ReadFile(path, bytes) && NativeImageCodec::Decode(bytes.data(), bytes.size(), out);
}

// Fit inside width x height, aspect kept, never smaller than one pixel.
void FitInside(int w, int h, int width, int height, int& tw, int& th) {
    // The smaller ratio decides, so both sides fit: 4000 x 3000 into 200 x 200 gives 0.05 and a
    // result of 200 x 150. w and h are divisors and must not be 0.
    const double scale = std::min(static_cast<double>(width) / w, static_cast<double>(height) / h);
    // Adding 0.5 rounds to the nearest pixel. The clamp matters for thin images: 1000 x 2 into 100
    // x 100 would round to a height of 0 and becomes 1.
    tw = std::clamp(static_cast<int>(w * scale + 0.5), 1, width);
    th = std::clamp(static_cast<int>(h * scale + 0.5), 1, height);
}

// The file decoded no larger than a width x height result needs, then
// resized to exactly that.
bool ScaledFromFile(const char* path, int width, int height, bool fit, NativeImageCodec::Image& out) {
    std::vector<std::uint8_t> bytes;
    int w = 0, h = 0;
    // Probe supplies the dimensions without a decode, so an image over the caps is refused before
    // its pixels are unpacked.
    if (!NativeImageCodec::ReadFile(path, bytes) || !NativeImageCodec::Probe(bytes.data(), bytes.size(), w, h) ||
        !NativeImageCodec::WithinCaps(w, h))
        return false;
    // Width and height serve as both bounds and results. This works because FitInside takes the
    // bounds by value, so writing the new width does not disturb the height calculation.
    if (fit) FitInside(w, h, width, height, width, height);
    return NativeImageCodec::DecodeResized(bytes.data(), bytes.size(), width, height, out);
}

bool JpegInto(const NativeImageCodec::Image& img, ZorvikMemory* out) {
    std::vector<std::uint8_t> jpeg;
    // Rows in img.rgb are packed, hence a stride of width * 3. out is filled only after the
    // encoding succeeded.
    return NativeImageCodec::EncodeJpeg(img.rgb.data(), img.width, img.height, img.width * 3, kJpegQuality, jpeg) &&
           NativeBuffer::Fill(out, jpeg);
}

// DXT1 of an RGB image, block rows bottom-up (the order textures are filled in).
bool Dxt1Into(const NativeImageCodec::Image& img, ZorvikMemory* out, ZorvikImageSize* size) {
    // Rounds up to whole 4 x 4 blocks: 10 x 6 pixels need 3 x 2 blocks, which at 8 bytes each
    // makes 48 bytes.
    const int bw = (img.width + 3) / 4, bh = (img.height + 3) / 4;
    std::vector<std::uint8_t> dxt(static_cast<std::size_t>(bw) * bh * 8);
    // One 4 x 4 tile as RGBA, overwritten in full for each block.
    unsigned char block[64];
    for (int by = 0; by < bh; ++by) {
        for (int bx = 0; bx < bw; ++bx) {
            for (int py = 0; py < 4; ++py) {
                // Bottom-up: block row 0 holds the image's last rows. Edge
                // pixels are repeated into the padding.
                const int rowFromBottom = std::min(by * 4 + py, img.height - 1);
                // Turns the count from the bottom into a top-down row. With height 6, the first
                // block row reads rows 5, 4, 3, 2 and the second reads 1, 0, 0, 0.
                const int sy = img.height - 1 - rowFromBottom;
                for (int px = 0; px < 4; ++px) {
                    // Repeats the last column past the right edge: at width 10, the third block
                    // reads columns 8, 9, 9, 9.
                    const int sx = std::min(bx * 4 + px, img.width - 1);
                    // The cast makes the offset size_t arithmetic, so a large image does not
                    // overflow int.
                    const std::uint8_t* s = &img.rgb[(static_cast<std::size_t>(sy) * img.width + sx) * 3];
                    unsigned char* d = &block[(py * 4 + px) * 4];
                    d[0] = s[0];
                    d[1] = s[1];
                    d[2] = s[2];
                    // The compressor expects four bytes per pixel, although the source has no
                    // alpha.
                    d[3] = 255;
                }
            }
            // The 0 asks for no alpha block, so exactly 8 bytes are written, matching the size of
            // dxt. A nonzero value would write 16 and run past the last block.
            stb_compress_dxt_block(&dxt[(static_cast<std::size_t>(by) * bw + bx) * 8], block, 0, STB_DXT_HIGHQUAL);
        }
    }
    if (!NativeBuffer::Fill(out, dxt)) return false;
    // size is optional and is set only on success. It reports the real pixel dimensions, not those
    // padded to whole blocks.
    if (size) *size = {img.width, img.height};
    return true;
}

// Rows may carry padding, so a stride above width * 3 is accepted; a 10-pixel row needs at least
// 30 bytes.
bool ValidImage(const ZorvikImageRGB* image) {
    return image && image->pixels && NativeImageCodec::WithinCaps(image->width, image->height) &&
           image->stride >= image->width * 3;
}

}  // namespace

extern "C" zorvik_bool Image_GetSize_Memory(const ZorvikMemory* encoded, ZorvikImageSize* size) {
    if (!size) return 0;
    *size = {0, 0};
    // size already holds 0 x 0, so every failure from here on leaves that for the caller to see.
    if (!NativeBuffer::Readable(encoded)) return 0;
    int w = 0, h = 0;
    if (!NativeImageCodec::Probe(encoded->bytes, static_cast<std::size_t>(encoded->length), w, h)) return 0;
    *size = {w, h};
    return 1;
}

extern "C" zorvik_bool Image_GetSize_File(const char* path, ZorvikImageSize* size) {
    if (!size) return 0;
    *size = {0, 0};
    std::vector<std::uint8_t> bytes;
    if (!NativeImageCodec::ReadFile(path, bytes)) return 0;
    // Wrapping the file's bytes in a record sends them through the same checks as the memory entry
    // point. bytes must stay alive until that call returns.
    ZorvikMemory m{};
    Memory_Assign(&m, bytes.data(), static_cast<int64_t>(bytes.size()));
    return Image_GetSize_Memory(&m, size);
}

extern "C" zorvik_bool Image_GetMetadata_File(const char* path, ZorvikMemory* out) {
    if (!out) return 0;
    std::vector<std::uint8_t> bytes;
    if (!NativeImageCodec::ReadFile(path, bytes)) return 0;
    int w = 0, h = 0;
    if (!NativeImageCodec::Probe(bytes.data(), bytes.size(), w, h)) return 0;
    nlohmann::json j = {{"Width", w}, {"Height", h}};
    // Other formats skip this step and report Width and Height alone.
    if (NativeImageCodec::Detect(bytes.data(), bytes.size()) == NativeImageCodec::Format::Jpeg) {
        const auto meta = Engine::NativeImageMetadata::ReadJpeg(bytes.data(), bytes.size());
        // A zero orientation or an empty projection type leaves its whole section out, so readers
        // must allow for missing keys. A 640 x 480 JPEG with orientation 6 gives
        // {"EXIF":{"Orientation":6},"Height":480,"Width":640}.
        if (meta.orientation) j["EXIF"] = {{"Orientation", meta.orientation}};
        if (!meta.projectionType.empty()) j["XMP"] = {{"GPANO:ProjectionType", meta.projectionType}};
    }
    // The -1 keeps the text on one line. The replace handler matters because projectionType comes
    // from the file: with the default handler, invalid UTF-8 would throw out of this C function.
    const std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The length excludes the terminating zero, so the reader must go by the record's length.
    return NativeBuffer::Fill(out, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

extern "C" zorvik_bool Image_Resize_File(const char* path, int32_t width, int32_t height, ZorvikMemory* out) {
    if (!out || !NativeImageCodec::WithinCaps(width, height)) return 0;
    NativeImageCodec::Image scaled;
    // With fit false the image is stretched to exactly width x height, whatever its aspect.
    return ScaledFromFile(path, width, height, false, scaled) && JpegInto(scaled, out);
}

extern "C" zorvik_bool Image_Rotate_JPEG(const ZorvikMemory* in, int32_t orientation, ZorvikMemory* out) {
    if (!out || orientation < 0 || orientation > 7) return 0;
    NativeImageCodec::Image img, turned;
    // Each step runs only if the one before it succeeded, so out is not touched when decoding or
    // turning fails. The result is a new JPEG at kJpegQuality, not a lossless turn.
    return DecodeRecord(in, img) && NativeImageCodec::Orient(img, orientation, turned) && JpegInto(turned, out);
}

// Takes a path, and it is the result that goes to memory. Unlike Image_Resize_File it keeps the
// aspect, so one side may come out smaller than asked.
extern "C" zorvik_bool Image_CreateThumbnail_Memory(const char* path, int32_t width, int32_t height,
                                                    ZorvikMemory* out) {
    if (!out || !NativeImageCodec::WithinCaps(width, height)) return 0;
    NativeImageCodec::Image thumb;
    return ScaledFromFile(path, width, height, true, thumb) && JpegInto(thumb, out);
}

extern "C" zorvik_bool Image_Load_Memory_Prealloced(const ZorvikMemory* encoded, ZorvikMemory* pixels, int32_t flip) {
    // pixels is an input here as well: its buffer must already exist, because this function writes
    // into it and allocates nothing for the caller.
    if (!NativeBuffer::Readable(encoded) || !NativeBuffer::Readable(pixels) || !pixels->bytes) return 0;
    int w = 0, h = 0;
    const auto* data = encoded->bytes;
    const auto size = static_cast<std::size_t>(encoded->length);
    if (!NativeImageCodec::Probe(data, size, w, h) || !NativeImageCodec::WithinCaps(w, h)) return 0;
    // The caller sized its array from the same header; anything else is refused
    // rather than written past.
    if (pixels->length != static_cast<int64_t>(w) * h * 3) return 0;
    // Only the value 1 flips; any other nonzero value decodes unflipped.
    return NativeImageCodec::DecodeInto(data, size, w, h, pixels->bytes, flip == 1) ? 1 : 0;
}

extern "C" zorvik_bool Image_Compress_DXT1_Memory(const ZorvikMemory* encoded, ZorvikMemory* out,
                                                  ZorvikImageSize* size) {
    if (!out) return 0;
    NativeImageCodec::Image img;
    // The whole image is decoded to RGB first and then compressed, so both buffers exist at once.
    return DecodeRecord(encoded, img) && Dxt1Into(img, out, size);
}

extern "C" zorvik_bool Image_Compress_DXT1_File(const char* path, ZorvikMemory* out, ZorvikImageSize* size) {
    if (!out) return 0;
    NativeImageCodec::Image img;
    return DecodeFile(path, img) && Dxt1Into(img, out, size);
}

extern "C" zorvik_bool Image_Save_PNG_File(const char* path, const ZorvikImageRGB* image) {
    if (!path || !ValidImage(image)) return 0;
    // The image's own stride is passed on, so padded rows work without repacking.
    return NativeImageCodec::WritePng(path, image->pixels, image->width, image->height, image->stride);
}

extern "C" zorvik_bool Image_Save_JPEG_Memory(const ZorvikImageRGB* image, int32_t quality, ZorvikMemory* out) {
    if (!out || !ValidImage(image)) return 0;
    std::vector<std::uint8_t> jpeg;
    return NativeImageCodec::EncodeJpeg(image->pixels, image->width, image->height, image->stride, quality, jpeg) &&
           NativeBuffer::Fill(out, jpeg);
}

// The pixels belong to the caller until Image_Free. An earlier buffer in image is overwritten
// without being released, so free it before allocating again.
extern "C" zorvik_bool Image_Allocate(ZorvikImageRGB* image, int32_t width, int32_t height) {
    if (!image || !NativeImageCodec::WithinCaps(width, height)) return 0;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    // calloc leaves the image black, so rows that are not written later still have defined
    // content.
    auto* p = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!p) return 0;
    *image = {width, height, p, width * 3};
    return 1;
}

extern "C" zorvik_bool Image_Write_Scanline(ZorvikImageRGB* image, int32_t row, const uint8_t* rgb, int64_t length) {
    // length must be exactly one row of pixels, even if the stride is larger: 30 bytes for width
    // 10. Padding after the row stays untouched.
    if (!ValidImage(image) || !rgb || row < 0 || row >= image->height || length != static_cast<int64_t>(image->width) * 3)
        return 0;
    std::memcpy(image->pixels + static_cast<std::size_t>(row) * image->stride, rgb, static_cast<std::size_t>(length));
    return 1;
}

extern "C" zorvik_bool Image_Load_Memory(const ZorvikMemory* encoded, ZorvikImageRGB* image) {
    if (!image) return 0;
    NativeImageCodec::Image img;
    // Decoding comes before the allocation, so a bad record leaves image as it was.
    if (!DecodeRecord(encoded, img)) return 0;
    if (!Image_Allocate(image, img.width, img.height)) return 0;
    // A single copy is enough because Image_Allocate sets the stride to width * 3, the same packed
    // layout as img.rgb.
    std::memcpy(image->pixels, img.rgb.data(), img.rgb.size());
    return 1;
}

extern "C" void Image_Free(ZorvikImageRGB* image) {
    if (!image) return;
    // Matches the calloc in Image_Allocate, so pixels must come from there. The struct itself is
    // not freed, and clearing it afterwards makes a second call harmless, as free accepts null.
    std::free(image->pixels);
    *image = {0, 0, nullptr, 0};
}
