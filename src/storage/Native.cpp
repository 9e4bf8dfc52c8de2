/*
 * Passes image work to the native library and turns its records into C++ values: vectors, JSON or
 * sizes. Input bytes are wrapped by Assigned and output buffers are read through CopyOut before
 * they are freed, so no returned value points into native memory. Failures of the library mostly
 * come back as an empty optional or false, but DXT compression throws, as does ResizeFile for
 * sizes out of range.
 */
#include "storage/Native.h"

#include <stdexcept>

#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {

// A null buffer or a length of zero or less gives an empty vector, since a negative length would
// make an invalid range. The record stays the caller's to free.
std::vector<std::uint8_t> CopyOut(const ZorvikMemory& m) {
    if (!m.bytes || m.length <= 0) return {};
    return std::vector<std::uint8_t>(m.bytes, m.bytes + m.length);
}

// The record starts zeroed, so Memory_Assign never meets indeterminate fields.
ZorvikMemory Assigned(std::span<const std::uint8_t> bytes) {
    ZorvikMemory m{};
    Memory_Assign(&m, bytes.data(), static_cast<int64_t>(bytes.size()));
    return m;
}

}  // namespace

std::string Native::GetVersion() { return Zorvik_GetVersion(); }

void Native::SetTempPath(const std::string& folder) { Zorvik_SetTempPath(folder.c_str()); }

bool Native::GetImageSize(const std::string& path, int& width, int& height) {
    ImageSize size{};
    if (!Image_GetSize_File(path.c_str(), &size)) {
        // Both outputs are written on failure too, so a caller that ignores the result doesn't
        // read stale sizes.
        width = height = 0;
        return false;
    }
    width = size.width;
    height = size.height;
    return true;
}

std::optional<nlohmann::json> Native::GetImageMetadata(const std::string& path) {
    Memory m{};
    std::optional<nlohmann::json> result;
    if (Image_GetMetadata_File(path.c_str(), &m)) {
        // With exceptions turned off, malformed text gives a discarded value instead of a throw
        // that would skip Free below. is_object() rejects that value along with arrays and plain
        // scalars.
        auto j = nlohmann::json::parse(m.bytes, m.bytes + m.length, nullptr, false);
        if (j.is_object()) result = std::move(j);
    }
    Free(m);
    return result;
}

std::optional<std::vector<std::uint8_t>> Native::ResizeFile(const std::string& path, int width, int height,
                                                            int orientation) {
    if (width < 1 || height < 1) throw std::out_of_range("Width and height must be greater than 0");
    if (width > MaxResize || height > MaxResize)
        throw std::out_of_range("Width and height must be less than or equal to 4096");
    // Orientations 4 to 7 store the image transposed relative to its display.
    const bool transposed = (orientation & 4) != 0;
    // The sides are swapped before the resize so that the rotation brings them back. A request for
    // 800x600 with orientation 5 is resized to 600x800 and then turned to 800x600.
    const int w = transposed ? height : width;
    const int h = transposed ? width : height;
    Memory resized{};
    if (!Image_Resize_File(path.c_str(), w, h, &resized)) {
        Engine::Debug::LogWarning("Couldn't resize file: " + path);
        return std::nullopt;
    }
    if (orientation != 0) {
        Memory rotated{};
        if (!Image_Rotate_JPEG(&resized, orientation, &rotated)) {
            Memory_Free(&resized);
            Memory_Free(&rotated);
            Engine::Debug::LogWarning("Couldn't rotate file: " + path);
            return std::nullopt;
        }
        // After the swap the turned image is in resized and the unturned one in rotated, so the
        // code below copies from resized whether or not a rotation took place.
        Memory_Swap(&resized, &rotated);
        Memory_Free(&rotated);
    }
    auto bytes = CopyOut(resized);
    Memory_Free(&resized);
    Engine::Debug::Log("Resized " + path + " to " + std::to_string(width) + "x" + std::to_string(height) + ", " +
                       std::to_string(bytes.size()) + " bytes");
    return bytes;
}

std::optional<std::vector<std::uint8_t>> Native::RotateJPEG(std::span<const std::uint8_t> jpeg, int orientation) {
    const Memory in = Assigned(jpeg);
    Memory out{};
    if (!Image_Rotate_JPEG(&in, orientation, &out)) {
        Free(out);
        Engine::Debug::LogWarning("Couldn't rotate JPEG of " + std::to_string(jpeg.size()) + " bytes");
        return std::nullopt;
    }
    auto bytes = CopyOut(out);
    Free(out);
    return bytes;
}

std::optional<std::vector<std::uint8_t>> Native::CreateThumbnail(const std::string& path) {
    Memory out{};
    if (!Image_CreateThumbnail_Memory(path.c_str(), ThumbnailWidth, ThumbnailHeight, &out)) {
        Free(out);
        Engine::Debug::LogWarning("Couldn't create thumbnail of " + path);
        return std::nullopt;
    }
    auto bytes = CopyOut(out);
    Free(out);
    Engine::Debug::Log("Created thumbnail of " + path + ", " + std::to_string(bytes.size()) + " bytes");
    return bytes;
}

std::optional<std::vector<std::uint8_t>> Native::DecodeImage(std::span<const std::uint8_t> encoded, int& width,
                                                             int& height) {
    // Zeroed first so that each refusal below leaves 0x0; the real size is stored only once the
    // pixels have been decoded.
    width = height = 0;
    const Memory record = Assigned(encoded);
    ImageSize size{};
    if (!Image_GetSize_Memory(&record, &size)) return std::nullopt;
    // The header comes from another user: check it before sizing anything,
    // in 64 bits.
    const std::int64_t w = size.width, h = size.height;
    // Each side is bounded before the product is tested, and the positive check keeps a negative
    // size from turning into a huge allocation in the cast below.
    if (w <= 0 || h <= 0 || w > ZORVIK_IMAGE_MAX_DIMENSION || h > ZORVIK_IMAGE_MAX_DIMENSION ||
        w * h > ZORVIK_IMAGE_MAX_PIXELS) {
        Engine::Debug::LogWarning("Image too large to decode: " + std::to_string(w) + "x" + std::to_string(h));
        return std::nullopt;
    }
    // Three bytes per pixel with no row padding: a 5x2 image takes 30 bytes.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 3));
    Memory target{};
    // The decoder has to write into the vector's own storage, because pixels is returned without
    // copying anything back from target.
    Memory_Assign(&target, pixels.data(), static_cast<int64_t>(pixels.size()));
    if (!Image_Load_Memory_Prealloced(&record, &target, 1)) return std::nullopt;
    width = size.width;
    height = size.height;
    return pixels;
}

std::vector<std::uint8_t> Native::DecodeAndDXTCompressImage(std::span<const std::uint8_t> encoded, int& width,
                                                            int& height) {
    const Memory record = Assigned(encoded);
    Memory out{};
    ImageSize size{};
    if (!Image_Compress_DXT1_Memory(&record, &out, &size)) {
        Free(out);
        // The outputs width and height are still untouched at this point, unlike in DecodeImage,
        // which zeroes them.
        throw std::runtime_error("Compress failed");
    }
    auto bytes = CopyOut(out);
    Free(out);
    width = size.width;
    height = size.height;
    return bytes;
}

// The record arrives by value, so the caller's own copy keeps its old pointer and must not be read
// or freed again.
void Native::Free(Memory record) { Memory_Free(&record); }

void Native::ThrowException() { Zorvik_ThrowException(); }

}  // namespace Zorvik
