/*
 * Checks the C++ wrappers around the native image, zip and file functions, using small JPEGs made
 * on the spot and written to the harness's data folder. HalfWhiteJpeg gives pictures whose left
 * and right differ, so a test can tell from the pixels whether a rotation went the right way.
 * Failures surface in different ways, and the tests pin which one applies: out-of-range sizes
 * throw, while unreadable input mostly gives an empty result or false, often with a log line. The
 * last test calls the C functions directly through Pointer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/engine/Application.h"
#include "storage/Native.h"
#include "storage/Pointer.h"
#include "storage/Zip.h"
#include "storage/ZorvikIO.h"
#include "support/RuntimeHarness.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Zorvik::Native;
namespace fs = std::filesystem;

// A JPEG of w x h whose left half is white and right half black.
Bytes HalfWhiteJpeg(int w, int h) {
    ZorvikImageRGB img{};
    EXPECT_TRUE(Image_Allocate(&img, w, h));
    // Rows are stepped by stride, not by w * 3, so padding at the end of a row does no harm. With
    // w = 40, columns 0 to 19 are white and 20 to 39 black.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) img.pixels[y * img.stride + x * 3 + c] = x < w / 2 ? 255 : 0;
    ZorvikMemory out{};
    EXPECT_TRUE(Image_Save_JPEG_Memory(&img, 95, &out));
    // Copied out before Memory_Free releases the encoder's buffer; the image and the buffer each
    // go back through their own native free function.
    Bytes b(out.bytes, out.bytes + out.length);
    Memory_Free(&out);
    Image_Free(&img);
    return b;
}

void WriteFile(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    // The stream closes when the function returns, so the bytes are on file before a test opens
    // the path.
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(NativeBinding, ResizeChecksItsBoundsFirst) {
    ZorvikTest::RuntimeHarness h;
    const auto path = (h.dataPath() / "photo.jpg").string();
    WriteFile(path, HalfWhiteJpeg(64, 48));
    const std::pair<int, int> tooSmall[] = {{0, 10}, {10, 0}, {-1, 5}};
    for (const auto& [w, hh] : tooSmall) {
        try {
            Native::ResizeFile(path, w, hh, 0);
            // Reached only when ResizeFile did not throw.
            FAIL();
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Width and height must be greater than 0");
        }
    }
    // 4097 is one past the limit, tried on each edge in turn with the other edge valid.
    for (const auto& [w, hh] : {std::pair{4097, 10}, std::pair{10, 4097}}) {
        try {
            Native::ResizeFile(path, w, hh, 0);
            FAIL();
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Width and height must be less than or equal to 4096");
        }
    }
    // The largest edges are accepted (one at a time: a 4096 x 4096 resize is
    // seconds of work under the sanitizers).
    EXPECT_TRUE(Native::ResizeFile(path, 4096, 8, 0).has_value());
    EXPECT_TRUE(Native::ResizeFile(path, 8, 4096, 0).has_value());
    // A missing file is no exception: the result is empty and a warning names the path.
    EXPECT_FALSE(Native::ResizeFile((h.dataPath() / "missing.jpg").string(), 10, 10, 0).has_value());
    h.ExpectLogged("Couldn't resize file: " + (h.dataPath() / "missing.jpg").string(), Engine::LogType::Warning);
}

TEST(NativeBinding, ResizeOfARotatedPhotoComesOutUpright) {
    ZorvikTest::RuntimeHarness h;
    // Stored 200 x 300 (portrait); orientation Rotate90 displays it 300 x 200.
    const auto path = (h.dataPath() / "portrait.jpg").string();
    WriteFile(path, HalfWhiteJpeg(200, 300));
    // The requested size is that of the upright picture, 300 x 200, not of the stored one.
    const auto jpeg = Native::ResizeFile(path, 300, 200, 5);
    ASSERT_TRUE(jpeg);
    int w = 0, hh = 0;
    const auto pixels = Native::DecodeImage(*jpeg, w, hh);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(hh, 200);
    // Turned clockwise, the stored left (white) half is now on top; rows are
    // bottom-up in the decoded array.
    EXPECT_GT((*pixels)[(static_cast<std::size_t>(hh - 1 - 20) * w + 150) * 3], 200);
    // Row 20 from the bottom lies in the black half; the check above reads row 200 - 1 - 20 = 179,
    // which is 20 rows below the top. Column 150 is the middle, and the factor 3 steps over RGB
    // triples. The limits 200 and 50 leave room for JPEG loss.
    EXPECT_LT((*pixels)[(static_cast<std::size_t>(20) * w + 150) * 3], 50);
    h.ExpectLogged("Resized " + path + " to 300x200, " + std::to_string(jpeg->size()) + " bytes");
}

TEST(NativeBinding, DecodeImageSizesFromTheHeaderSafely) {
    ZorvikTest::RuntimeHarness h;
    // Started at -1 so that the zeros below prove a failed decode resets both sizes.
    int w = -1, hh = -1;
    EXPECT_FALSE(Native::DecodeImage(Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, w, hh));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(hh, 0);

    const auto two = Native::DecodeImage(HalfWhiteJpeg(2, 1), w, hh);
    ASSERT_TRUE(two);
    // 2 x 1 pixels of three bytes each, with no padding between rows.
    EXPECT_EQ(two->size(), 6u);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(hh, 1);

    // A header claiming 40000 x 40000 (4.8 GB of RGB) is refused, not sized.
    Bytes huge = HalfWhiteJpeg(8, 8);
    // Looks for FF C0, the marker that opens a baseline JPEG's frame header, starting after the
    // two-byte file marker. The bound i + 9 keeps the writes up to i + 8 inside the array.
    for (std::size_t i = 2; i + 9 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            // After the marker come two length bytes and one precision byte, then height and
            // width, high byte first. 0x9C40 is 156 * 256 + 64 = 40000.
            huge[i + 5] = 0x9C, huge[i + 6] = 0x40, huge[i + 7] = 0x9C, huge[i + 8] = 0x40;
            break;
        }
    EXPECT_FALSE(Native::DecodeImage(huge, w, hh));
    EXPECT_EQ(w, 0);
    h.ExpectLogged("Image too large to decode: 40000x40000", Engine::LogType::Warning);

    // Unlike DecodeImage, which returns an empty result, this one throws on bytes it cannot
    // decode.
    EXPECT_THROW(Native::DecodeAndDXTCompressImage(Bytes{1, 2}, w, hh), std::runtime_error);
    const auto dxt = Native::DecodeAndDXTCompressImage(HalfWhiteJpeg(8, 4), w, hh);
    // 8 x 4 pixels make two 4 x 4 blocks, compressed to 8 bytes each.
    EXPECT_EQ(dxt.size(), 2u * 8u);
}

TEST(NativeBinding, RotateThumbnailAndMetadata) {
    ZorvikTest::RuntimeHarness h;
    // Orientation 7 includes a quarter turn, so 40 x 20 comes out as 20 x 40.
    const auto turned = Native::RotateJPEG(HalfWhiteJpeg(40, 20), 7);
    ASSERT_TRUE(turned);
    int w = 0, hh = 0;
    ASSERT_TRUE(Native::DecodeImage(*turned, w, hh));
    EXPECT_EQ(w, 20);
    EXPECT_EQ(hh, 40);
    EXPECT_FALSE(Native::RotateJPEG(Bytes{1, 2, 3}, 5));

    const auto missing = (h.dataPath() / "nothing.jpg").string();
    EXPECT_FALSE(Native::CreateThumbnail(missing));
    h.ExpectLogged("Couldn't create thumbnail of " + missing, Engine::LogType::Warning);
    const auto path = (h.dataPath() / "big.jpg").string();
    WriteFile(path, HalfWhiteJpeg(400, 300));
    const auto thumb = Native::CreateThumbnail(path);
    ASSERT_TRUE(thumb);
    h.ExpectLogged("Created thumbnail of " + path + ", " + std::to_string(thumb->size()) + " bytes");

    const auto meta = Native::GetImageMetadata(path);
    ASSERT_TRUE(meta);
    EXPECT_EQ((*meta)["Width"], 400);
    EXPECT_FALSE(Native::GetImageMetadata(missing));
    // w and hh still hold 20 and 40 from the decode above, so the 300 must come from this call;
    // the failed call below sets w back to 0.
    EXPECT_TRUE(Native::GetImageSize(path, w, hh));
    EXPECT_EQ(hh, 300);
    EXPECT_FALSE(Native::GetImageSize(missing, w, hh));
    EXPECT_EQ(w, 0);
}

TEST(NativeBinding, ZipTurnsBackslashesIntoSlashes) {
    ZorvikTest::RuntimeHarness h;
    fs::create_directories(h.dataPath() / "in");
    WriteFile(h.dataPath() / "in" / "a.txt", Bytes{'a'});
    WriteFile(h.dataPath() / "b.txt", Bytes{'b'});
    // On a POSIX system a backslash is an ordinary filename character, so this path names no file
    // until ZipFiles converts it.
    const std::string withBackslash = (h.dataPath() / "in").string() + "\\a.txt";
    const auto archive = (h.dataPath() / "out.zip").string();
    ASSERT_TRUE(Zorvik::Zip::ZipFiles(std::vector<std::string>{withBackslash, (h.dataPath() / "b.txt").string()},
                                      archive, 1));
    // Both entries land directly in "x": the archive keeps the file names but not the "in" folder.
    ASSERT_TRUE(Zorvik::Zip::UnzipFiles(archive, (h.dataPath() / "x").string()));
    EXPECT_TRUE(fs::exists(h.dataPath() / "x" / "a.txt"));
    EXPECT_TRUE(fs::exists(h.dataPath() / "x" / "b.txt"));

    EXPECT_FALSE(Zorvik::Zip::ZipFiles(std::vector<std::string>{(h.dataPath() / "none").string()}, archive, 1));
    h.ExpectLogged("failed to zip files code: " + std::to_string(ZORVIK_ZIP_ERR_INPUT));
    const auto bad = (h.dataPath() / "bad.zip").string();
    EXPECT_FALSE(Zorvik::Zip::UnzipFiles(bad, "/tmp/never"));
    h.ExpectLogged("Failed unzipping file: " + bad + " to /tmp/never");
}

TEST(NativeBinding, RelativePathsAndFileLists) {
    ZorvikTest::RuntimeHarness h;
    const fs::path data = Engine::Application::persistentDataPath();
    // Nothing is created at this path: the function works on the text, decodes %20 to a space and
    // keeps the data folder's own name as the first part.
    const fs::path inside = data / "my%20photos" / "p.jpg";
    EXPECT_EQ(Zorvik::Zip::getRelativePath(inside.string()),
              (data.filename() / "my photos" / "p.jpg").string());

    fs::create_directories(h.dataPath() / "list" / "sub");
    WriteFile(h.dataPath() / "list" / "b.jpg", Bytes{1});
    WriteFile(h.dataPath() / "list" / "a.jpg", Bytes{1, 2});
    // b.jpg was written first but a.jpg is expected first, so the list comes back sorted; "sub" is
    // left out, being a folder.
    const auto files = Zorvik::ZorvikIO::GetFiles((h.dataPath() / "list").string());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(fs::path(files[0]).filename(), "a.jpg");
    h.ExpectLogged("#### ZorvikIO.GetFiles at path " + (h.dataPath() / "list").string());
    EXPECT_EQ(Zorvik::ZorvikIO::GetDirectories((h.dataPath() / "list").string()).size(), 1u);
    EXPECT_EQ(Zorvik::ZorvikIO::getFileSize(files[0]), 2u);
    // A folder that does not exist gives an empty list and no exception.
    EXPECT_TRUE(Zorvik::ZorvikIO::GetFiles((h.dataPath() / "nowhere").string()).empty());
}

TEST(NativeBinding, PointerHoldsValuesForNativeCalls) {
    auto size = Zorvik::Pointer<ZorvikImageSize>::To({0, 0});
    const Bytes jpeg = HalfWhiteJpeg(6, 2);
    std::vector<std::uint8_t> copy = jpeg;
    auto bytes = Zorvik::Pointer<std::vector<std::uint8_t>>::To(copy);
    auto record = Zorvik::Pointer<ZorvikMemory>::To({});
    // Fills the empty record with the array's address and length, so the C function can read the
    // JPEG from memory.
    Memory_Assign(record, bytes.Address(), static_cast<int64_t>(copy.size()));
    ASSERT_TRUE(Image_GetSize_Memory(record, size));
    // Image_GetSize_Memory wrote into the held value, and Get reads it back.
    EXPECT_EQ(size.Get().width, 6);
    EXPECT_EQ(bytes.Address(), copy.data());  // the array is held where it is
    size.Dispose();
    EXPECT_FALSE(size.Held());
}

}  // namespace
