/*
 * Measures device CPU load from the kernel's counters and shows it as text and as a bar graph.
 * Update reads the counters each frame, compares them with those kept from the frame before, and
 * passes the load to LoadText and DrawBar. Start builds the graph's mesh once, after which only
 * vertices change. A slower repeating call refreshes the clock text, which LoadText appends from a
 * store shared across the runtime.
 */
#include "devtools/NotifyCPU.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/TextFormat.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/render/MeshFilter.h"
#include "ui/panes/Notifications.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NotifyCPU, "Zorvik.NotifyCPU", Engine::Field("textMesh", &Zorvik::NotifyCPU::textMesh),
                          Engine::Field("kernelRoot", &Zorvik::NotifyCPU::kernelRoot));

namespace Zorvik {

namespace {

// Held as a service of the runtime, so all NotifyCPU components in one runtime read and write the
// same text.
struct ClockText {
    explicit ClockText(Engine::Runtime&) {}
    std::string text = "---";
};

void Notify(const std::string& text) {
    if (Notifications::exists()) Notifications::instance()->Show(text);
}

// The first line of a file; none when it cannot be opened or read.
std::optional<std::string> FirstLine(const std::filesystem::path& path, bool& opened) {
    std::ifstream in(path);
    // Reported apart from the result, so that the caller can tell a file that won't open from one
    // without a first line.
    opened = static_cast<bool>(in);
    if (!in) return std::nullopt;
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    return line;
}

// Gives none for empty or blank text and for text that doesn't begin with a number. What follows
// the digits is ignored: "1804000 x" gives 1804000.
std::optional<long long> WholeNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i == text.size()) return std::nullopt;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str() + i, &end, 10);
    if (end == text.c_str() + i) return std::nullopt;
    return v;
}

}  // namespace

std::string& NotifyCPU::cpuClockStr() { return Engine::Runtime::Get().Service<ClockText>().text; }

std::string NotifyCPU::LoadText(float load) {
    // Whole percent, at least three digits.
    const int whole = static_cast<int>(std::clamp(load, 0.0f, 100.0f));
    return "cpu=" + TextFormat::ZeroPadded(whole, 3) + " " + cpuClockStr();
}

NotifyCPU::CpuTimes NotifyCPU::ReadCPUTimes() const {
    bool opened = false;
    const auto line = FirstLine(std::filesystem::path(kernelRoot) / "proc/stat", opened);
    if (!opened) {
        Notify("/proc/stat exception");
        return {};
    }
    if (!line || line->empty()) {
        Notify("No /proc/stat");
        return {};
    }
    std::istringstream in(*line);
    std::vector<std::string> fields;
    for (std::string piece; in >> piece;) fields.push_back(piece);
    std::vector<double> v;
    // Field 0 is the row's label, so reading starts at 1 and takes up to seven numbers; further
    // columns are ignored.
    for (std::size_t i = 1; i < fields.size() && i <= 7; ++i) {
        char* end = nullptr;
        const double x = std::strtod(fields[i].c_str(), &end);
        // The first field that isn't wholly a finite number ends the reading, and the count check
        // below then rejects the row.
        if (*end != '\0' || !std::isfinite(x)) break;
        v.push_back(x);
    }
    if (v.size() < 7) {
        Notify("/proc/stat exception");
        return {};
    }
    // The row "cpu 10 0 5 80 3 1 1" gives busy 10+0+5+3+1+1 = 20 and idle 80.
    return {v[0] + v[1] + v[2] + v[4] + v[5] + v[6], v[3]};
}

void NotifyCPU::UpdateCPUClockInfo() {
    std::string text = "cpus";
    const std::filesystem::path cpus = std::filesystem::path(kernelRoot) / "sys/devices/system/cpu";
    for (int n = 0; n < kMaxCores; ++n) {
        const auto dir = cpus / ("cpu" + std::to_string(n)) / "cpufreq";
        bool opened = false;
        const auto cur = FirstLine(dir / "scaling_cur_freq", opened);
        const auto max = FirstLine(dir / "cpuinfo_max_freq", opened);
        const auto curKHz = cur ? WholeNumber(*cur) : std::nullopt;
        const auto maxKHz = max ? WholeNumber(*max) : std::nullopt;
        // The list ends at the first core lacking either value, so cores after it aren't shown
        // even if theirs can be read.
        if (!curKHz || !maxKHz) break;
        text += " " + std::to_string(*curKHz / 1000) + "/" + std::to_string(*maxKHz / 1000);
    }
    cpuClockStr() = text;
}

void NotifyCPU::Start() {
    if (textMesh) {
        Engine::Transform* t = textMesh->transform();
        t->SetLocalScale(t->localScale() * 3.0f);
    }
    // Four vertices per bar, all at the origin: bars not yet drawn have no area and stay
    // invisible.
    meshVerts.assign(static_cast<std::size_t>(numPoints) * 4, Engine::Vector3{0, 0, 0});
    std::vector<int> triangles;
    triangles.reserve(static_cast<std::size_t>(numPoints) * 6);
    for (int k = 0; k < numPoints; ++k) {
        // Two triangles per bar over its own four vertices; bar 2 uses 8, 9, 10 and 8, 10, 11.
        // DrawBar relies on this layout.
        for (int i : {0, 1, 2, 0, 2, 3}) triangles.push_back(4 * k + i);
    }
    mesh = std::make_shared<Engine::Mesh>("CPU graph");
    mesh->SetVertices(meshVerts);
    mesh->SetSubMeshCount(1);
    mesh->SetTriangles(std::move(triangles), 0);
    gameObject()->AddComponent<Engine::MeshFilter>()->sharedMesh = mesh;
    // The first reading comes after one full interval; until then the text stays "---".
    InvokeRepeating("UpdateCPUClockInfo", [this] { UpdateCPUClockInfo(); }, kClockInterval_s, kClockInterval_s);
}

// Draws a bar from the previous load to this one, so neighbouring bars join into a line. Loads 0
// to 100 map to heights -0.5 to 0.5: 50 after 30 spans -0.2 to 0. `half` is half a bar's width,
// and adding it above and below keeps an unchanged load visible.
void NotifyCPU::DrawBar(float load) {
    constexpr float half = 1.0f / 600.0f;
    const float x = static_cast<float>(currentPointIndex) / numPoints - 0.5f;
    const float lower = std::min(load, previousPercent) * 0.01f - 0.5f;
    const float upper = std::max(load, previousPercent) * 0.01f - 0.5f;
    const std::size_t at = static_cast<std::size_t>(currentPointIndex) * 4;
    meshVerts[at] = {x + half, lower - half, 0};
    meshVerts[at + 1] = {x - half, lower - half, 0};
    meshVerts[at + 2] = {x - half, upper + half, 0};
    meshVerts[at + 3] = {x + half, upper + half, 0};
    mesh->SetVertices(meshVerts);
    previousPercent = load;
    // After the last bar the index returns to 0, and new bars overwrite the oldest in place.
    currentPointIndex = (currentPointIndex + 1) % numPoints;
}

void NotifyCPU::Update() {
    const CpuTimes now = ReadCPUTimes();
    // Without an earlier reading there is nothing to compare, so the first frame only stores its
    // counters. A failed reading stores zeros, which makes the next frame a first one again.
    if (previousBusyCPU > 0) {
        const double total = (now.busy + now.idle) - (previousBusyCPU + previousIdleCPU);
        // Counters that stood still (or went back) say nothing new: the last load stays.
        float load = previousPercent;
        // If busy rises from 1000 to 1030 and idle from 3000 to 3030, the total is 60 and the load
        // 50. The check also rules out a division by zero.
        if (total > 0) load = static_cast<float>(std::clamp((now.busy - previousBusyCPU) * 100.0 / total, 0.0, 100.0));
        if (textMesh) textMesh->text = LoadText(load);
        if (mesh) DrawBar(load);
    }
    previousBusyCPU = now.busy;
    previousIdleCPU = now.idle;
}

}  // namespace Zorvik
