#include "LevelChart.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/native/NativeImageCodec.h"

namespace ZorvikDemo {

namespace {
constexpr int kWidth = 1200;
constexpr int kBandHeight = 200;
constexpr int kLeft = 70;    // room for the level labels
constexpr int kRight = 10;
constexpr int kGap = 10;
constexpr int kScale = 2;    // text pixels per font pixel
constexpr int kLine = 10 * kScale;
constexpr double kFloor_dB = -80.0;
constexpr unsigned kGrid = 0xe0e0e0, kFrame = 0x808080, kText = 0x202020, kMilestone = 0xd08000;

// A 5x7 font, one byte per column (bit 0 the top row), for the characters
// the chart writes; lower case is written in capitals, others as a space.
struct Glyph {
    char c;
    std::array<std::uint8_t, 5> columns;
};
constexpr Glyph kFont[] = {
    {'0', {0x3E, 0x51, 0x49, 0x45, 0x3E}}, {'1', {0x00, 0x42, 0x7F, 0x40, 0x00}}, {'2', {0x42, 0x61, 0x51, 0x49, 0x46}},
    {'3', {0x21, 0x41, 0x45, 0x4B, 0x31}}, {'4', {0x18, 0x14, 0x12, 0x7F, 0x10}}, {'5', {0x27, 0x45, 0x45, 0x45, 0x39}},
    {'6', {0x3C, 0x4A, 0x49, 0x49, 0x30}}, {'7', {0x01, 0x71, 0x09, 0x05, 0x03}}, {'8', {0x36, 0x49, 0x49, 0x49, 0x36}},
    {'9', {0x06, 0x49, 0x49, 0x29, 0x1E}}, {'A', {0x7E, 0x11, 0x11, 0x11, 0x7E}}, {'B', {0x7F, 0x49, 0x49, 0x49, 0x36}},
    {'C', {0x3E, 0x41, 0x41, 0x41, 0x22}}, {'D', {0x7F, 0x41, 0x41, 0x22, 0x1C}}, {'E', {0x7F, 0x49, 0x49, 0x49, 0x41}},
    {'F', {0x7F, 0x09, 0x09, 0x09, 0x01}}, {'G', {0x3E, 0x41, 0x49, 0x49, 0x7A}}, {'H', {0x7F, 0x08, 0x08, 0x08, 0x7F}},
    {'I', {0x00, 0x41, 0x7F, 0x41, 0x00}}, {'J', {0x20, 0x40, 0x41, 0x3F, 0x01}}, {'K', {0x7F, 0x08, 0x14, 0x22, 0x41}},
    {'L', {0x7F, 0x40, 0x40, 0x40, 0x40}}, {'M', {0x7F, 0x02, 0x0C, 0x02, 0x7F}}, {'N', {0x7F, 0x04, 0x08, 0x10, 0x7F}},
    {'O', {0x3E, 0x41, 0x41, 0x41, 0x3E}}, {'P', {0x7F, 0x09, 0x09, 0x09, 0x06}}, {'Q', {0x3E, 0x41, 0x51, 0x21, 0x5E}},
    {'R', {0x7F, 0x09, 0x19, 0x29, 0x46}}, {'S', {0x46, 0x49, 0x49, 0x49, 0x31}}, {'T', {0x01, 0x01, 0x7F, 0x01, 0x01}},
    {'U', {0x3F, 0x40, 0x40, 0x40, 0x3F}}, {'V', {0x1F, 0x20, 0x40, 0x20, 0x1F}}, {'W', {0x3F, 0x40, 0x38, 0x40, 0x3F}},
    {'X', {0x63, 0x14, 0x08, 0x14, 0x63}}, {'Y', {0x07, 0x08, 0x70, 0x08, 0x07}}, {'Z', {0x61, 0x51, 0x49, 0x45, 0x43}},
    {'-', {0x08, 0x08, 0x08, 0x08, 0x08}}, {'.', {0x00, 0x60, 0x60, 0x00, 0x00}}, {':', {0x00, 0x36, 0x36, 0x00, 0x00}},
    {'\'', {0x00, 0x05, 0x03, 0x00, 0x00}}, {'(', {0x00, 0x1C, 0x22, 0x41, 0x00}}, {')', {0x00, 0x41, 0x22, 0x1C, 0x00}},
    {'/', {0x20, 0x10, 0x08, 0x04, 0x02}}, {',', {0x00, 0x50, 0x30, 0x00, 0x00}}, {'+', {0x08, 0x08, 0x3E, 0x08, 0x08}},
};

const Glyph* GlyphOf(char c) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kFont)
        if (g.c == upper) return &g;
    return nullptr;
}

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
    void Box(int x0, int y0, int x1, int y1, unsigned colour) {
        for (int y = y0; y <= y1; ++y) HLine(x0, x1, y, colour);
    }
    // Text with its top-left corner at (x, y), `scale` pixels per font pixel;
    // the x just past its end.
    int Text(int x, int y, const std::string& text, unsigned colour, int scale = kScale) {
        for (char c : text) {
            if (const Glyph* g = GlyphOf(c))
                for (int col = 0; col < 5; ++col)
                    for (int row = 0; row < 7; ++row)
                        if (g->columns[std::size_t(col)] >> row & 1)
                            Box(x + col * scale, y + row * scale, x + (col + 1) * scale - 1, y + (row + 1) * scale - 1,
                                colour);
            x += 6 * scale;
        }
        return x;
    }
    static int TextWidth(const std::string& text, int scale = kScale) { return int(text.size()) * 6 * scale; }
};

std::string Format(const char* format, double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}
}  // namespace

bool LevelChart::Write(const std::string& path, double duration_s, const std::vector<ChartBand>& bands,
                       std::vector<std::pair<double, std::string>> milestones) {
    // Numbered in the order they were reached.
    std::stable_sort(milestones.begin(), milestones.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const int bandsBottom = kGap + int(bands.size()) * (kBandHeight + kGap);
    const int axisTop = bandsBottom;                     // the time labels, then the axis title
    const int legendTop = axisTop + 2 * kLine + kGap;    // the curves, then the milestones
    const int height = legendTop + (int(bands.size()) + 1 + int(milestones.size())) * kLine + kGap;
    Canvas c(kWidth, height);
    const double span = std::max(duration_s, 1.0);
    auto xOf = [&](double t) { return kLeft + int(std::lround(t / span * (kWidth - kLeft - kRight))); };
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const int top = kGap + int(b) * (kBandHeight + kGap);
        const int bottom = top + kBandHeight - 1;
        auto yOf = [&](double dB) {
            const double v = std::clamp((dB - kFloor_dB) / -kFloor_dB, 0.0, 1.0);
            return bottom - int(std::lround(v * (kBandHeight - 1)));
        };
        for (int s = 0; s <= int(span); ++s) c.VLine(xOf(s), top, bottom, kGrid);
        for (double dB = kFloor_dB; dB <= 0; dB += 20) {
            c.HLine(kLeft, kWidth - kRight, yOf(dB), kGrid);
            const std::string label = Format("%.0f", dB);
            c.Text(kLeft - 6 - Canvas::TextWidth(label), std::clamp(yOf(dB) - 7, top, bottom - 14), label, kText);
        }
        c.Text(4, top + kBandHeight / 2 - 7, "DBFS", kText, 1);
        c.HLine(kLeft, kWidth - kRight, top, kFrame);
        c.HLine(kLeft, kWidth - kRight, bottom, kFrame);
        c.VLine(kLeft, top, bottom, kFrame);
        // The milestones' numbers, staggered down the band so neighbours do not overlap.
        for (std::size_t m = 0; m < milestones.size(); ++m) {
            const int x = xOf(milestones[m].first);
            c.VLine(x, top, bottom, kMilestone);
            c.Text(x + 2, top + 2 + int(m % 4) * 9, std::to_string(m + 1), kMilestone, 1);
        }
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
        c.Text(kWidth - kRight - 6 - Canvas::TextWidth(band.label), bottom - kLine, band.label, band.colour);
    }
    // The time axis: a label every five seconds, and its title.
    const int step = span > 60 ? 10 : 5;
    for (int s = 0; s <= int(span); s += step) {
        const std::string label = std::to_string(s);
        const int x = std::clamp(xOf(s) - Canvas::TextWidth(label) / 2, 0, kWidth - Canvas::TextWidth(label));
        c.Text(x, axisTop + 2, label, kText);
    }
    const std::string axis = "Simulated time (s)";
    c.Text((kWidth - Canvas::TextWidth(axis)) / 2, axisTop + kLine + 2, axis, kText);
    // The legend.
    int y = legendTop;
    for (const ChartBand& band : bands) {
        c.Box(kLeft, y + 4, kLeft + 30, y + 8, band.colour);
        c.Text(kLeft + 40, y, band.label + ": level in the louder ear, dBFS per 50 ms", kText);
        y += kLine;
    }
    c.Box(kLeft + 14, y, kLeft + 16, y + 14, kMilestone);
    c.Text(kLeft + 40, y, "Milestones, numbered on the bands:", kText);
    y += kLine;
    for (std::size_t m = 0; m < milestones.size(); ++m, y += kLine) {
        const int x = c.Text(kLeft + 40, y, std::to_string(m + 1), kMilestone);
        c.Text(std::max(x + 12, kLeft + 90), y, Format("%.2f s  ", milestones[m].first) + milestones[m].second, kText);
    }
    return Engine::NativeImageCodec::WritePng(path, c.rgb.data(), kWidth, height, kWidth * 3);
}

}  // namespace ZorvikDemo
