#pragma once
// The conversation at a glance, as a PNG: one band per listener with the
// level it heard over time (dBFS, -80 at the bottom to 0 at the top), a
// grid line every second, and a vertical mark at every milestone.

#include <string>
#include <vector>

namespace ZorvikDemo {

struct ChartBand {
    std::vector<double> times_s;
    std::vector<double> levels_dBFS;
    unsigned colour = 0x1f5fbf;  // 0xRRGGBB of the curve
};

class LevelChart {
public:
    // False when the file could not be written.
    static bool Write(const std::string& path, double duration_s, const std::vector<ChartBand>& bands,
                      const std::vector<double>& milestones_s);
};

}  // namespace ZorvikDemo
