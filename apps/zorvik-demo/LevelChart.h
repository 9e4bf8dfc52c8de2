#pragma once
// The conversation at a glance, as a PNG: one band per listener with the
// level it heard over time (dBFS, -80 at the bottom to 0 at the top, labelled
// on the left), a grid line every second and a time label every five along
// the bottom, a vertical mark at every milestone with its number, and under
// the bands a legend: each curve's colour and label, and the milestones by
// number, time and name.

#include <string>
#include <utility>
#include <vector>

namespace ZorvikDemo {

struct ChartBand {
    std::vector<double> times_s;
    std::vector<double> levels_dBFS;
    unsigned colour = 0x1f5fbf;  // 0xRRGGBB of the curve
    std::string label;           // what the curve is, e.g. "What Ada heard of Ben (right ear)"
};

class LevelChart {
public:
    // False when the file could not be written. milestones: (time, name),
    // numbered on the chart by time.
    static bool Write(const std::string& path, double duration_s, const std::vector<ChartBand>& bands,
                      std::vector<std::pair<double, std::string>> milestones);
};

}  // namespace ZorvikDemo
