// The results step of a benchmark run: statistics over the frame times, the
// report file, the results dialog and the weekly figures.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

#include "devtools/ProfilerLite.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/TextFormat.h"
#include "menus/SystemMenu.h"
#include "platform/engine/Debug.h"
#include "ui/bubbles/NodeUI.h"

namespace Zorvik {

namespace {

// Puts two decimals on each time and a comma between neighbours, so 16667.123 and 9.5 come out as
// 16667.12,9.50. An empty list appends nothing. The buffer is extended, not cleared, so a caller
// that wants the list alone clears it first.
void AppendList(std::string& b, const std::vector<std::shared_ptr<ProfilerLite::FrameTimeIndexPair>>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) b += ',';
        TextFormat::AppendDecimals(b, list[i]->m_frametime, 2);
    }
}

}  // namespace

// Frame times are in microseconds. The frames' shared entries are read but not changed: the
// trimmed figures are worked out on copies, because the database records further down still need
// the original m_index. The path is returned even when the file could not be opened.
std::string ProfilerLite::processExperienceBenchmarkResults(std::vector<Frame>& frames, float targetFrameRate,
                                                            float runTime_s, int settings, const std::string& runName,
                                                            bool showResultsDialog) {
    using Pair = std::shared_ptr<FrameTimeIndexPair>;
    const std::size_t n = frames.size();
    const bool weekly = m_benchmark_mode == BenchmarkMode::Weekly;

    double min = std::numeric_limits<double>::max(), max = std::numeric_limits<double>::lowest(), sum = 0;
    for (const Frame& f : frames) {
        const double t = f.m_frame_info->m_frametime;
        min = std::min(min, t);
        max = std::max(max, t);
        sum += t;
    }
    // weeklyBenchmarkTask picks these members up right after the awaited run and then sets them to
    // -1, so they have to be filled before this method returns.
    if (weekly) {
        m_weekly_total_frametime = sum;
        m_weekly_avg_frametime = sum / static_cast<double>(n);
    }
    const double avg = sum / static_cast<double>(n);
    // At 60 fps T is 1000000 / 60 = 16666.67 us. T105 uses the single-precision 1.05, which is
    // slightly below 1.05 once widened, and gives 17499.9992 instead of 17500; the report prints
    // it with four decimals.
    const double T = 1000000.0 / static_cast<double>(targetFrameRate);
    const double T105 = T * static_cast<double>(1.05f);

    std::vector<Pair> sorted;
    std::vector<Pair> copies;
    sorted.reserve(n);
    copies.reserve(n);
    for (const Frame& f : frames) {
        sorted.push_back(f.m_frame_info);
        // Both lists start in frame order. sorted shares the original entries, while copies owns
        // new ones that can be marked without touching the frames.
        copies.push_back(std::make_shared<FrameTimeIndexPair>(*f.m_frame_info));
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Pair& a, const Pair& b) { return a->m_frametime < b->m_frametime; });

    // Each 1% tail: the whole part of n x 0.01 in single precision, plus one.
    const int k = static_cast<int>(static_cast<float>(n) * 0.01f) + 1;
    // With 250 frames k is 2 + 1 = 3, so three entries leave at each end and 244 stay in the
    // middle. With fewer than 2k frames an entry can land in both tails.
    std::vector<Pair> top, bottom;
    // m_index serves as the position in copies, so it has to match the frame's place in the
    // vector; an index outside the range is passed over. Marking one copy twice changes nothing.
    auto dropCopy = [&](const Pair& entry) {
        if (entry->m_index >= 0 && static_cast<std::size_t>(entry->m_index) < copies.size())
            copies[static_cast<std::size_t>(entry->m_index)]->m_index = -1;
    };
    for (int i = 0; i < k && static_cast<std::size_t>(i) < n; ++i) {
        // top runs from the slowest frame downwards and bottom from the fastest upwards; middle,
        // gathered from copies, keeps frame order.
        top.push_back(sorted[n - 1 - static_cast<std::size_t>(i)]);
        dropCopy(top.back());
        bottom.push_back(sorted[static_cast<std::size_t>(i)]);
        dropCopy(bottom.back());
    }
    std::vector<Pair> middle;
    for (const Pair& c : copies)
        if (c->m_index != -1) middle.push_back(c);
    double min98 = std::numeric_limits<double>::max(), max98 = std::numeric_limits<double>::lowest(), sum98 = 0;
    for (const Pair& c : middle) {
        min98 = std::min(min98, c->m_frametime);
        max98 = std::max(max98, c->m_frametime);
        sum98 += c->m_frametime;
    }
    const double avg98 = sum98 / static_cast<double>(middle.size());
    if (weekly) m_weekly_diff_time = max98 - min98;

    int above = 0, beyond105 = 0;
    for (const Frame& f : frames) {
        // Both tests are strict: a frame of exactly T is not above target, and one of exactly T105
        // still counts as within 105%.
        above += f.m_frame_info->m_frametime > T;
        beyond105 += f.m_frame_info->m_frametime > T105;
    }

    const std::string experience = CurrentExperienceID();
    const std::string path =
        getNextAvailableFileName("Profile " + FileSafeName(experience) +
                                     ((settings & RunEngineProfiler) ? " w Profiler " : " ") + FileSafeName(runName),
                                 "log", false);
    std::ofstream file(path, std::ios::app | std::ios::binary);
    // A file that will not open is only logged. Writes to the failed stream do nothing, and the
    // database upload and the dialog still go ahead.
    if (!file) Engine::Debug::LogError("ProfilerLite: cannot write the report " + path + ": " + std::strerror(errno));
    file << "Experience profile for: " << experience << "\n";

    using TextFormat::AppendDecimals;
    std::string& b = ThisFrameStringBuilder;
    b.clear();
    const double nd = static_cast<double>(n);
    b += "ID: " + runName + "\n";
    b += "Total Frames: " + std::to_string(n) + " (Target: " + TextFormat::General(targetFrameRate) + "fps over ";
    AppendDecimals(b, runTime_s, 1);
    b += "s)\n";
    b += "Minimum Frametime: ";
    AppendDecimals(b, min, 2);
    b += "us (";
    AppendDecimals(b, min98, 2);
    b += "us in 98%)\n";
    b += "Maximum Frametime: ";
    AppendDecimals(b, max, 2);
    b += "us (";
    AppendDecimals(b, max98, 2);
    b += "us in 98%)\n";
    b += "Average Frametime: ";
    AppendDecimals(b, avg, 2);
    b += "us (";
    AppendDecimals(b, avg98, 2);
    b += "us in 98%)\n";
    b += "Target frametime: ";
    AppendDecimals(b, T, 2);
    b += "us\n";
    b += "Frames above target: " + std::to_string(above) + "(";
    AppendDecimals(b, above / nd * 100.0, 2);
    b += "%)\n";
    b += "Frames within 105% (";
    AppendDecimals(b, T105, 4);
    b += "us/";
    AppendDecimals(b, static_cast<double>(targetFrameRate) / 1.05, 2);
    b += "fps): " + std::to_string(static_cast<long long>(n) - beyond105) + "(";
    AppendDecimals(b, 100.0 - beyond105 / nd * 100.0, 2);
    b += "%)\n";
    // A copy is needed because section and the database step clear and refill the same buffer,
    // while the dialog shows this text at the end.
    const std::string summary = b;
    file << summary << "\n";
    file.flush();

    auto section = [&](const char* title, const std::vector<Pair>& list) {
        b.clear();
        b.reserve(list.size() * 6);
        AppendList(b, list);
        file << "--- " << title << " ---\n" << b << "\n--- " << title << " END ---\n";
        file.flush();
    };
    std::vector<Pair> all;
    all.reserve(n);
    for (const Frame& f : frames) all.push_back(f.m_frame_info);
    section("FRAMETIMES", all);
    section("98%", middle);
    section("TOP 1%", top);
    section("BOTTOM 1%", bottom);

    if (settings & WriteToDB) {
        const std::string prefix = getInfluxPrefix(settings, runName, "benchmark");
        b.clear();
        b.reserve((prefix.size() + 30) * n);
        for (const Frame& f : frames) {
            b += prefix;
            b += " frame=";
            TextFormat::AppendGeneral(b, f.m_frame_info->m_frametime);
            b += ' ';
            // Frame 3 gets the time 3000000000, so frames sit one second apart and two different
            // indexes never share a time in the database.
            b += std::to_string(static_cast<long long>(f.m_frame_info->m_index) * 1000000000LL);
            b += '\n';
        }
        file << "\nInflux DB Data\n" << b << "\n";
        sendToDB(std::vector<std::uint8_t>(b.begin(), b.end()), settings);
    }
    file.flush();
    file.close();
    b.clear();
    // clear alone keeps the capacity, which may cover a record for every frame; this asks for the
    // memory back.
    b.shrink_to_fit();

    if (showResultsDialog && SystemMenu::exists() && SystemMenu::instance()->nodeUI) {
        DialogBoxParams params(summary);
        params.WithButtons(DialogButtons::OK);
        SystemMenu::instance()->nodeUI->Dialog(params);
    }
    return path;
}

}  // namespace Zorvik
