/*
 * Checks turning images upright and reading orientation and projection out of JPEG files. Orient
 * runs on a tiny labelled array where each pixel can be told apart; the JPEG rotation is then
 * judged by brightness alone, since compression blurs exact values. For metadata, Exif and Xmp
 * build segment payloads, WithApp1 puts them into a plain JPEG, and Metadata sends the file
 * through the native reader and parses the JSON it returns. Damaged payloads take the same path
 * and must cost only the EXIF entry, not the whole result.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "NativeTestImages.h"
#include "platform/native/NativeImageCodec.h"
#include "platform/native/ZorvikNative.h"

namespace {

using Engine::NativeImageCodec;
using NativeTest::Bytes;

// A 3 x 2 image whose pixel (x, y) holds the value 10 * y + x in red.
NativeImageCodec::Image Labelled() {
    NativeImageCodec::Image img;
    img.width = 3;
    img.height = 2;
    // Pixels are stored row by row without padding, which the index in Rows relies on.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) img.rgb.insert(img.rgb.end(), {static_cast<std::uint8_t>(10 * y + x), 0, 0});
    return img;
}

// Turns the red channel back into text, one string per row and two digits per cell, so 12 prints
// as y 1, x 2. Comparing these strings checks the swapped width and height as well as the pixels.
// Values above 99 would break the two-digit form.
std::vector<std::string> Rows(const NativeImageCodec::Image& img) {
    std::vector<std::string> rows;
    for (int y = 0; y < img.height; ++y) {
        std::string r;
        for (int x = 0; x < img.width; ++x) {
            if (x) r += ' ';
            const int v = img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
            r += std::to_string(v / 10) + std::to_string(v % 10);
        }
        rows.push_back(r);
    }
    return rows;
}

// These codes run one below the EXIF tag values: a clockwise quarter turn is 6 in EXIF and 5 here.
TEST(NativeImage, OrientationsTurnTheImageUpright) {
    // Source rows: "00 01 02" / "10 11 12" (each cell is y then x).
    const std::pair<int, std::vector<std::string>> cases[] = {
        {0, {"00 01 02", "10 11 12"}},          // None
        {1, {"02 01 00", "12 11 10"}},          // FlipX
        {2, {"12 11 10", "02 01 00"}},          // Rotate180
        {3, {"10 11 12", "00 01 02"}},          // FlipY
        {4, {"00 10", "01 11", "02 12"}},       // Transpose
        {5, {"10 00", "11 01", "12 02"}},       // Rotate90 clockwise
        {6, {"12 02", "11 01", "10 00"}},       // Transverse
        {7, {"02 12", "01 11", "00 10"}},       // Rotate270
    };
    for (const auto& [orientation, expected] : cases) {
        NativeImageCodec::Image out;
        ASSERT_TRUE(NativeImageCodec::Orient(Labelled(), orientation, out));
        EXPECT_EQ(Rows(out), expected) << "orientation " << orientation;
    }
    NativeImageCodec::Image out;
    // 8 is a valid EXIF value but lies past the last code, so a tag passed on without subtracting
    // 1 can be refused.
    EXPECT_FALSE(NativeImageCodec::Orient(Labelled(), 8, out));
}

TEST(NativeImage, RotateJpegTurnsQuadrantsAndChecksItsInput) {
    // 64 x 32, left half white, right half black; turned clockwise the white
    // half is on top.
    const Bytes jpeg = NativeTest::Jpeg(64, 32, [](int x, int, std::uint8_t* p) { p[0] = p[1] = p[2] = x < 32 ? 255 : 0; });
    ZorvikMemory in{};
    // The memory struct only points at the vector's bytes, so jpeg has to outlive the calls and
    // this struct is not freed.
    Memory_Assign(&in, jpeg.data(), static_cast<int64_t>(jpeg.size()));
    ZorvikMemory out{};
    ASSERT_TRUE(Image_Rotate_JPEG(&in, 5, &out));
    ZorvikImageRGB img{};
    ASSERT_TRUE(Image_Load_Memory(&out, &img));
    EXPECT_EQ(img.width, 32);
    EXPECT_EQ(img.height, 64);
    // Rows 10 and 50 lie well away from the border at row 32, where compression smears the edge.
    // The loose limits allow for lossy values, and rows are stepped by stride, not by width.
    EXPECT_GT(img.pixels[(10 * img.stride) + 16 * 3], 200);  // top: white
    EXPECT_LT(img.pixels[(50 * img.stride) + 16 * 3], 50);   // bottom: black
    Image_Free(&img);
    Memory_Free(&out);

    EXPECT_FALSE(Image_Rotate_JPEG(&in, 8, &out));
    EXPECT_FALSE(Image_Rotate_JPEG(&in, -1, &out));
    const Bytes junk = {1, 2, 3};
    Memory_Assign(&in, junk.data(), 3);
    EXPECT_FALSE(Image_Rotate_JPEG(&in, 5, &out));
    // After the release above, the refusals must leave the output empty, so a caller has nothing
    // to free on failure.
    EXPECT_EQ(out.bytes, nullptr);
}

// Builds an EXIF payload with one directory of two entries, in either byte order. The offset
// counts from the byte order mark, not from the payload start, so 8 points just past the TIFF
// header. Another value leaves the directory where it is and only makes the pointer wrong.
Bytes Exif(bool little, std::uint16_t orientation, std::uint32_t ifdOffset = 8) {
    Bytes b = {'E', 'x', 'i', 'f', 0, 0};
    auto u16 = [&](std::uint16_t v) {
        if (little) b.insert(b.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
        else b.insert(b.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
    };
    auto u32 = [&](std::uint32_t v) {
        // The order of the two halves has to follow the byte order too: 8 is 08 00 00 00 in little
        // endian and 00 00 00 08 in big endian.
        if (little) { u16(static_cast<std::uint16_t>(v)); u16(static_cast<std::uint16_t>(v >> 16)); }
        else { u16(static_cast<std::uint16_t>(v >> 16)); u16(static_cast<std::uint16_t>(v)); }
    };
    const Bytes order = little ? Bytes{'I', 'I'} : Bytes{'M', 'M'};
    b.insert(b.end(), order.begin(), order.end());
    u16(42);
    u32(ifdOffset);
    u16(2);                                 // two entries
    u16(0x010F); u16(2); u32(4); u32(0);    // Make (ignored)
    // A single 16-bit value sits in the first two bytes of the four-byte value field in both byte
    // orders, so the padding comes after it.
    u16(0x0112); u16(3); u32(1); u16(orientation); u16(0);
    u32(0);
    return b;
}

Bytes Xmp(const std::string& xml) {
    const std::string head = "http://ns.adobe.com/xap/1.0/";
    Bytes b(head.begin(), head.end());
    // The zero byte ends the identifier and is not part of the string's range, so it is added by
    // hand.
    b.push_back(0);
    b.insert(b.end(), xml.begin(), xml.end());
    return b;
}

// A failed read comes back as JSON null, which the is_object checks catch. Calls reuse one file
// name, so each overwrites the last.
nlohmann::json Metadata(const NativeTest::TempFolder& dir, const Bytes& jpeg) {
    const auto path = dir / "meta.jpg";
    NativeTest::WriteAll(path, jpeg);
    ZorvikMemory out{};
    if (!Image_GetMetadata_File(path.c_str(), &out)) return nullptr;
    // The text is copied by its length before the native buffer is released.
    const std::string text(reinterpret_cast<const char*>(out.bytes), static_cast<std::size_t>(out.length));
    Memory_Free(&out);
    return nlohmann::json::parse(text);
}

TEST(NativeImage, MetadataReadsOrientationAndProjection) {
    NativeTest::TempFolder dir;
    const Bytes base = NativeTest::Jpeg(8, 4, [](int, int, std::uint8_t* p) { p[0] = p[1] = p[2] = 1; });

    for (bool little : {true, false}) {
        const auto j = Metadata(dir, NativeTest::WithApp1(base, Exif(little, 6)));
        ASSERT_TRUE(j.is_object());
        // The raw tag value is reported, not the code that Image_Rotate_JPEG takes.
        EXPECT_EQ(j["EXIF"]["Orientation"], 6) << little;
        EXPECT_EQ(j["Width"], 8);
        EXPECT_FALSE(j.contains("XMP"));
    }
    const auto attr = Metadata(dir, NativeTest::WithApp1(base, Xmp("<x:xmpmeta><rdf:Description GPano:ProjectionType=\"equirectangular\"/></x:xmpmeta>")));
    EXPECT_EQ(attr["XMP"]["GPANO:ProjectionType"], "equirectangular");
    const auto elem = Metadata(dir, NativeTest::WithApp1(base, Xmp("<GPano:ProjectionType>cylindrical</GPano:ProjectionType>")));
    EXPECT_EQ(elem["XMP"]["GPANO:ProjectionType"], "cylindrical");

    // Damaged EXIF: offsets past the segment, out-of-range values, cut tables.
    Bytes cut = Exif(true, 6);
    // 20 bytes end four bytes into the first entry, while the count still promises two.
    cut.resize(20);
    // Adding 16 to the huge offset wraps to 0 in 32 bits, so a bounds check summed that way would
    // pass. 9 is one past the highest orientation.
    for (const Bytes& bad : {Exif(true, 6, 0xFFFFFFF0u), Exif(false, 9), cut, Bytes{'E', 'x', 'i', 'f', 0, 0, 'I'}}) {
        const auto j = Metadata(dir, NativeTest::WithApp1(base, bad));
        ASSERT_TRUE(j.is_object());
        EXPECT_FALSE(j.contains("EXIF"));
    }
    // A segment length running past the file ends the walk without a read past it.
    Bytes lying = NativeTest::WithApp1(base, Exif(true, 3));
    lying[4] = 0xFF;
    lying[5] = 0xFF;
    lying.resize(40);
    const auto path = dir / "lying.jpg";
    NativeTest::WriteAll(path, lying);
    ZorvikMemory out{};
    // Either outcome is accepted; the buffer is released only after a success.
    if (Image_GetMetadata_File(path.c_str(), &out)) Memory_Free(&out);
}

}  // namespace
