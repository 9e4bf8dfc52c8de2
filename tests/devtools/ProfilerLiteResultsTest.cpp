// The results step of a benchmark run: tails, the 98% set, the target
// counts, the report file byte for byte, free file names and the dates.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <random>
#include <sstream>

#include "ResourcesDir.h"
#include "devtools/BenchmarkWorld.h"
#include "platform/engine/Time.h"

namespace {

using BenchTest::PL;
using BenchTest::World;

// Writes through the m_frame_info that a default Frame already has. m_index records the place in
// the input, so a frame can still be identified after the results step has reordered the list.
std::vector<PL::Frame> Frames(const std::vector<double>& times) {
    std::vector<PL::Frame> frames(times.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        frames[i].m_frame_info->m_frametime = times[i];
        frames[i].m_frame_info->m_index = static_cast<int>(i);
    }
    return frames;
}

// The values of one report section, as written.
std::vector<std::string> Section(const std::string& report, const std::string& title) {
    const std::string open = "--- " + title + " ---\n";
    const auto at = report.find(open);
    // A missing section and a section with an empty line both come back as an empty list; callers
    // check the size before they index.
    if (at == std::string::npos) return {};
    const auto start = at + open.size();
    const std::string line = report.substr(start, report.find('\n', start) - start);
    std::vector<std::string> values;
    std::stringstream in(line);
    // An empty value between two commas is kept as an empty string, which matters because the
    // report writes a time of 0 as nothing. A comma at the very end adds no value.
    for (std::string v; std::getline(in, v, ',');) values.push_back(v);
    return values;
}

// Each tail holds n / 100 + 1 frames in whole-number division, and the middle set is what remains:
// 600 gives 7 and 586, 99 gives 1 and 97, 100 gives 2 and 96. Even 3 frames have one in each part.
TEST(BenchmarkResults, TailsAndTheMiddleSetFollowTheFrameCount) {
    struct Case {
        std::size_t n;
        std::size_t k;
        std::size_t middle;
    };
    for (const Case c : {Case{600, 7, 586}, Case{2400, 25, 2350}, Case{3, 1, 1}, Case{99, 1, 97}, Case{100, 2, 96}}) {
        SCOPED_TRACE(c.n);
        World w;
        // Distinct whole times 1000 + i, shuffled.
        std::vector<double> times(c.n);
        // Since the values are consecutive, a value tells its rank: 1000 is the smallest and 1000
        // + n - 1 the largest. Whole numbers also make the expected strings exact.
        std::iota(times.begin(), times.end(), 1000.0);
        // The fixed seed repeats the same shuffle on each run, so a failure can be reproduced.
        std::shuffle(times.begin(), times.end(), std::mt19937(7));
        auto frames = Frames(times);
        const std::string path =
            w.p->processExperienceBenchmarkResults(frames, 60, 10, PL::Standard, "tails", false);
        const std::string report = BenchTest::ReadFile(path);
        const auto top = Section(report, "TOP 1%");
        const auto bottom = Section(report, "BOTTOM 1%");
        const auto middle = Section(report, "98%");
        // These sizes are asserted because the loop below indexes both tails up to k.
        ASSERT_EQ(top.size(), c.k);
        ASSERT_EQ(bottom.size(), c.k);
        ASSERT_EQ(middle.size(), c.middle);
        for (std::size_t i = 0; i < c.k; ++i) {
            EXPECT_EQ(top[i], std::to_string(1000 + c.n - 1 - i)) << "largest first";
            EXPECT_EQ(bottom[i], std::to_string(1000 + i)) << "smallest first";
        }
        // The middle set keeps capture order.
        std::vector<std::string> expected;
        // For 600 frames this keeps the times from 1007 to 1592, 586 in all, in their shuffled
        // order. A middle set taken from a sorted list would have the right values and still fail.
        for (const double t : times)
            if (t >= 1000.0 + static_cast<double>(c.k) && t < 1000.0 + static_cast<double>(c.n - c.k))
                expected.push_back(std::to_string(static_cast<int>(t)));
        EXPECT_EQ(middle, expected);
        EXPECT_EQ(Section(report, "FRAMETIMES").size(), c.n);
        // Outside the weekly mode the weekly figures stay.
        EXPECT_EQ(w.p->m_weekly_avg_frametime, -1);
        EXPECT_EQ(w.p->m_weekly_diff_time, -1);
    }
}

TEST(BenchmarkResults, TheReportMatchesItsFixtureAndTheSameNameAgainGetsTheNextNumber) {
    World w;
    // 0 writes as nothing and .5 without its zero; one frame of exactly the
    // target time counts neither above target nor outside 105%.
    auto frames = Frames({16000, 0.5, 17500, 0, 1000000.0 / 60.0});
    const std::string path = w.p->processExperienceBenchmarkResults(frames, 60, 1.25f, PL::Standard, "TEST_4K2J9Q", false);
    EXPECT_EQ(path, (w.h.dataPath() / "Profile Library TEST_4K2J9Q.log").string());
    // The whole file is compared, so any change to the report's layout or number format needs the
    // fixture changed with it.
    EXPECT_EQ(BenchTest::ReadFile(path),
              BenchTest::ReadFile(std::filesystem::path(ZORVIK_TEST_FIXTURES_DIR) / "benchmark" / "ProfileReport.log"));
    auto again = Frames({1, 2, 3});
    EXPECT_EQ(w.p->processExperienceBenchmarkResults(again, 60, 1, PL::Standard, "TEST_4K2J9Q", false),
              (w.h.dataPath() / "Profile Library TEST_4K2J9Q (1).log").string());
    // The profiler setting puts "w Profiler" into the name. That name is still free, so it gets no
    // number although the plain one has been used twice.
    EXPECT_EQ(w.p->processExperienceBenchmarkResults(again, 60, 1, PL::RunEngineProfiler, "TEST_4K2J9Q", false),
              (w.h.dataPath() / "Profile Library w Profiler TEST_4K2J9Q.log").string());
}

// The times 1 to 600 add up to 180300, with a mean of 300.5. Seven frames go at each end, so the
// spread is taken between 8 and 593 and comes to 585. Total and mean still cover all 600 frames.
TEST(BenchmarkResults, TheWeeklyModeKeepsItsThreeFigures) {
    World w;
    w.p->m_benchmark_mode = PL::BenchmarkMode::Weekly;
    std::vector<double> times(600);
    std::iota(times.begin(), times.end(), 1.0);
    auto frames = Frames(times);
    w.p->processExperienceBenchmarkResults(frames, 60, 10, PL::Standard, "wk", false);
    EXPECT_DOUBLE_EQ(w.p->m_weekly_total_frametime, 600.0 * 601.0 / 2.0);
    EXPECT_DOUBLE_EQ(w.p->m_weekly_avg_frametime, 300.5);
    EXPECT_DOUBLE_EQ(w.p->m_weekly_diff_time, 593.0 - 8.0) << "the middle 586 frames run from 8 to 593";
    // The mode was set by hand, without a run that would reset it, so the test puts it back.
    w.p->m_benchmark_mode = PL::BenchmarkMode::None;
}

// Local dates under a fixed time zone whose daylight saving ends on Sunday
// 25 October 2026 at 03:00 (clocks back to 02:00).
class WeekDates : public ::testing::Test {
protected:
    // TZ belongs to the whole process, so the old value is kept for TearDown(), and tzset() makes
    // the C library read the new one. In this notation CET-1 means one hour ahead of UTC; summer
    // time runs from the last Sunday in March to the last Sunday in October.
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) m_saved = tz;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    // An empty m_saved means that TZ was not set before, which is different from set but empty, so
    // the variable is removed in that case.
    void TearDown() override {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // timegm reads the fields as UTC whatever TZ says; mktime would shift them by the zone under
    // test. The tm fields count years from 1900 and months from 0.
    static std::chrono::system_clock::time_point Utc(int y, int mo, int d, int h, int mi) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        return std::chrono::system_clock::from_time_t(timegm(&t));
    }
    std::optional<std::string> m_saved;
};

// Weeks begin on Monday, by local date. For Sunday 25 October 23:30 CET, going back six times 24
// hours would land on Tuesday 20 October 00:30 CEST, because that Sunday has 25 hours. The
// calculation has to go by calendar days to reach the 19th.
TEST_F(WeekDates, SundayBelongsToTheWeekThatBeganSixDaysEarlierAcrossTheClockChange) {
    struct Case {
        std::chrono::system_clock::time_point utc;
        const char* today;
        const char* monday;
    };
    // Several instants lie on one date in UTC and on the next one locally: 24 October 22:30 UTC is
    // already Sunday the 25th. A date taken from UTC would fail there.
    const Case cases[] = {
        {Utc(2026, 10, 25, 22, 30), "25-10-26", "19-10-26"},  // Sunday 23:30 CET
        {Utc(2026, 10, 24, 22, 30), "25-10-26", "19-10-26"},  // Sunday 00:30 CEST
        {Utc(2026, 10, 18, 22, 30), "19-10-26", "19-10-26"},  // Monday 00:30 CEST
        {Utc(2026, 10, 26, 0, 30), "26-10-26", "26-10-26"},   // Monday 01:30 CET
        {Utc(2026, 3, 29, 21, 30), "29-03-26", "23-03-26"},   // Sunday 23:30 CEST, spring
    };
    ZorvikTest::RuntimeHarness h;
    for (const Case& c : cases) {
        // Both date functions take the time from the runtime's clock, so setting it here is enough
        // to place them in the wanted week.
        h.runtime().Service<Engine::TimeState>().SetWallClock(c.utc);
        EXPECT_EQ(PL::getToday(), c.today);
        EXPECT_EQ(PL::getThisWeekBeginning(), c.monday) << c.today;
    }
}

}  // namespace
