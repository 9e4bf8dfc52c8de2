/*
 * Turns a per-pixel callback into encoded JPEG or PNG bytes and gives a running test its own
 * scratch folder. Jpeg and Png both start from Make, which fills an image row by row; Png then
 * needs a TempFolder, because its encoder writes a file that ReadAll loads back. The image calls
 * are checked with EXPECT, so a failure is reported while the helper still runs on and returns.
 */
#include "NativeTestImages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/native/ZorvikNative.h"

namespace NativeTest {

TempFolder::TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "native";
    // The process id keeps parallel test processes apart and the test name keeps tests in one
    // process apart. A second TempFolder in the same test gets the same path and empties the first
    // one's folder.
    m_path = std::filesystem::temp_directory_path() / ("zorvik-native-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

namespace {
ZorvikImageRGB Make(int w, int h, const PixelFn& pixel) {
    ZorvikImageRGB img{};
    EXPECT_TRUE(Image_Allocate(&img, w, h));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        // Three bytes per pixel without padding, so pixel 2 starts at byte 6.
        for (int x = 0; x < w; ++x) pixel(x, y, &row[static_cast<std::size_t>(x) * 3]);
        EXPECT_TRUE(Image_Write_Scanline(&img, y, row.data(), static_cast<int64_t>(row.size())));
    }
    return img;
}
}  // namespace

Bytes Jpeg(int w, int h, const PixelFn& pixel, int quality) {
    ZorvikImageRGB img = Make(w, h, pixel);
    ZorvikMemory out{};
    EXPECT_TRUE(Image_Save_JPEG_Memory(&img, quality, &out));
    Bytes b(out.bytes, out.bytes + out.length);
    Memory_Free(&out);
    Image_Free(&img);
    return b;
}

Bytes Png(const TempFolder& dir, int w, int h, const PixelFn& pixel) {
    ZorvikImageRGB img = Make(w, h, pixel);
    const auto path = dir / "image.png";
    EXPECT_TRUE(Image_Save_PNG_File(path.c_str(), &img));
    Image_Free(&img);
    return ReadAll(path);
}

Bytes ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& p, const Bytes& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes WithApp1(const Bytes& jpeg, const Bytes& payload) {
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    // The length counts its own two bytes but not the marker, high byte first: a payload of 300
    // gives 302, written 01 2E. It has 16 bits, so a payload may have at most 65533 bytes.
    const std::size_t len = payload.size() + 2;
    out.push_back(0xFF);
    out.push_back(0xE1);
    out.push_back(static_cast<std::uint8_t>(len >> 8));
    out.push_back(static_cast<std::uint8_t>(len));
    out.insert(out.end(), payload.begin(), payload.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

}  // namespace NativeTest
