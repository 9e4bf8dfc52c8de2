#pragma once
// Picture files made on the spot for tests, so none are checked in: JPEGs of
// any size with an EXIF orientation and an XMP projection, and hostile ones
// (cut short, a header declaring a huge size, bytes that are no picture).
//
//   ZorvikTest::PictureFiles::Jpeg(path, 4000, 3000, {.orientation = 6});
//
// The picture is grey with its stored top-left quarter red, so a test can see
// where an orientation moved it (Corner). The encoder is the system's
// libjpeg-turbo, fast at every size the tests use.

#include <jpeglib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "storage/Native.h"

namespace ZorvikTest {

struct PictureOptions {
    int orientation = 0;     // EXIF 1 to 8; 0: no EXIF
    std::string projection;  // XMP GPano:ProjectionType; empty: no XMP
    int quality = 80;
};

class PictureFiles {
public:
    using Options = PictureOptions;

    static void Jpeg(const std::filesystem::path& path, int width, int height, const Options& options = {}) {
        std::FILE* out = std::fopen(path.string().c_str(), "wb");
        if (!out) throw std::runtime_error("cannot write " + path.string());
        jpeg_compress_struct c{};
        jpeg_error_mgr err{};
        c.err = jpeg_std_error(&err);
        jpeg_create_compress(&c);
        jpeg_stdio_dest(&c, out);
        c.image_width = static_cast<JDIMENSION>(width);
        c.image_height = static_cast<JDIMENSION>(height);
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, options.quality, TRUE);
        jpeg_start_compress(&c, TRUE);
        if (options.orientation) {
            // "Exif\0\0", a little-endian TIFF header, one IFD entry: 0x0112 SHORT.
            std::string exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 24);
            exif += static_cast<char>(options.orientation);
            exif += std::string("\0\0\0\0\0\0", 6);
            jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()),
                              static_cast<unsigned>(exif.size()));
        }
        if (!options.projection.empty()) {
            const std::string xmp = std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
                                    "<x:xmpmeta><rdf:Description GPano:ProjectionType=\"" + options.projection +
                                    "\" GPano:UsePanoramaViewer=\"True\"/></x:xmpmeta>";
            jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(xmp.data()),
                              static_cast<unsigned>(xmp.size()));
        }
        std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
        while (c.next_scanline < c.image_height) {
            const bool top = c.next_scanline < static_cast<JDIMENSION>(height / 2);
            for (int x = 0; x < width; ++x) {
                const bool red = top && x < width / 2;
                row[static_cast<std::size_t>(x) * 3] = red ? 220 : 90;
                row[static_cast<std::size_t>(x) * 3 + 1] = red ? 20 : 90;
                row[static_cast<std::size_t>(x) * 3 + 2] = red ? 20 : 90;
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&c, rows, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        std::fclose(out);
    }

    static std::vector<std::uint8_t> Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

    // A real JPEG cut to its first `keep` bytes.
    static std::vector<std::uint8_t> Truncated(const std::filesystem::path& scratch, std::size_t keep) {
        Jpeg(scratch, 64, 48);
        auto bytes = Read(scratch);
        bytes.resize(std::min(keep, bytes.size()));
        return bytes;
    }
    // A PNG whose header declares width x height, with no image data.
    static std::vector<std::uint8_t> PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
        std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<std::uint8_t> ihdr = {'I', 'H', 'D', 'R'};
        for (std::uint32_t v : {width, height})
            for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<std::uint8_t>(v >> s));
        for (std::uint8_t b : {8, 2, 0, 0, 0}) ihdr.push_back(b);  // 8-bit RGB
        Chunk(png, ihdr);
        Chunk(png, {'I', 'E', 'N', 'D'});
        return png;
    }

    // The decoded picture's size and which corner is red: 0 top-left,
    // 1 top-right, 2 bottom-right, 3 bottom-left; -1 when it does not decode.
    static int Corner(const std::vector<std::uint8_t>& encoded, int& width, int& height) {
        const auto rgb = Zorvik::Native::DecodeImage(encoded, width, height);  // rows bottom-up
        if (!rgb) return -1;
        auto red = [&](int x, int yTop) {
            const std::size_t i = (static_cast<std::size_t>(height - 1 - yTop) * width + x) * 3;
            return (*rgb)[i] > 160 && (*rgb)[i + 1] < 80;
        };
        const int qx = width / 4, qy = height / 4;
        const std::array<bool, 4> at = {red(qx, qy), red(width - 1 - qx, qy), red(width - 1 - qx, height - 1 - qy),
                                        red(qx, height - 1 - qy)};
        int found = -1;
        for (int i = 0; i < 4; ++i)
            if (at[static_cast<std::size_t>(i)]) found = found == -1 ? i : -2;
        return found;
    }

private:
    static void Chunk(std::vector<std::uint8_t>& png, const std::vector<std::uint8_t>& typeAndData) {
        const std::uint32_t n = static_cast<std::uint32_t>(typeAndData.size() - 4);
        for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<std::uint8_t>(n >> s));
        png.insert(png.end(), typeAndData.begin(), typeAndData.end());
        std::uint32_t crc = 0xFFFFFFFFu;
        for (std::uint8_t b : typeAndData) {
            crc ^= b;
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        crc ^= 0xFFFFFFFFu;
        for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<std::uint8_t>(crc >> s));
    }
};

}  // namespace ZorvikTest
