#pragma once
// Small images made with the library's own encoders, for the decoder tests.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace NativeTest {

using Bytes = std::vector<std::uint8_t>;
using PixelFn = std::function<void(int x, int y, std::uint8_t* rgb)>;

// A fresh folder for the running test, removed when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

Bytes Jpeg(int w, int h, const PixelFn& pixel, int quality = 95);
Bytes Png(const TempFolder& dir, int w, int h, const PixelFn& pixel);
Bytes ReadAll(const std::filesystem::path& p);
void WriteAll(const std::filesystem::path& p, const Bytes& bytes);

// Inserts an APP1 segment (header text + zero-terminated or raw payload) after SOI.
Bytes WithApp1(const Bytes& jpeg, const Bytes& payload);

}  // namespace NativeTest
