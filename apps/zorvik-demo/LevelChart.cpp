#include "LevelChart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/native/NativeImageCodec.h"

namespace ZorvikDemo {

namespace {
constexpr int kWidth = 1200;
constexpr int kBandHeight = 200;
constexpr int kMargin = 10;
constexpr double kFloor_dB = -80.0;

struct Canvas {
    int width, height;
    std::vector<std::uint8_t> rgb;
    Canvas(int w, int h) : width(w), height(h), rgb(std::size_t(w) * std::size_t(h) * 3, 255) {}
    void Set(int x, int y, unsigned colour) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
        p[0] = std::uint8_t(colour >> 16);
        p[1] = std::uint8_t(colour >> 8);
        p[2] = std::uint8_t(colour);
    }
    void VLine(int x, int y0, int y1, unsigned colour) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) Set(x, y, colour);
    }
    void HLine(int x0, int x1, int y, unsigned colour) {
        for (int x = x0; x <= x1; ++x) Set(x, y, colour);
    }
};
}  // namespace

bool LevelChart::Write(const std::string& path, double duration_s, const std::vector<ChartBand>& bands,
                       const std::vector<double>& milestones_s) {
    const int height = kMargin + int(bands.size()) * (kBandHeight + kMargin);
    Canvas c(kWidth, height);
    const double span = std::max(duration_s, 1.0);
    auto xOf = [&](double t) { return kMargin + int(std::lround(t / span * (kWidth - 2 * kMargin))); };
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const int top = kMargin + int(b) * (kBandHeight + kMargin);
        const int bottom = top + kBandHeight - 1;
        auto yOf = [&](double dB) {
            const double v = std::clamp((dB - kFloor_dB) / -kFloor_dB, 0.0, 1.0);
            return bottom - int(std::lround(v * (kBandHeight - 1)));
        };
        for (int s = 0; s <= int(span); ++s) c.VLine(xOf(s), top, bottom, 0xe0e0e0);
        for (double dB = kFloor_dB; dB <= 0; dB += 20) c.HLine(kMargin, kWidth - kMargin, yOf(dB), 0xe0e0e0);
        c.HLine(kMargin, kWidth - kMargin, top, 0x808080);
        c.HLine(kMargin, kWidth - kMargin, bottom, 0x808080);
        for (double t : milestones_s) c.VLine(xOf(t), top, bottom, 0xd08000);
        const ChartBand& band = bands[b];
        int px = -1, py = -1;
        for (std::size_t i = 0; i < band.times_s.size() && i < band.levels_dBFS.size(); ++i) {
            const int x = xOf(band.times_s[i]);
            const int y = yOf(band.levels_dBFS[i]);
            if (px >= 0) c.VLine(x, py, y, band.colour);
            c.Set(x, y, band.colour);
            px = x;
            py = y;
        }
    }
    return Engine::NativeImageCodec::WritePng(path, c.rgb.data(), kWidth, height, kWidth * 3);
}

}  // namespace ZorvikDemo
