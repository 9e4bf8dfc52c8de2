// The harness's series on the simulated clock, against the metrics and upload
// stand-ins. The registry's list of experiences is set by the test (every
// load goes through the registry's request; the world has no loader, so each
// settles at once and the run measures the current scene). Main-thread
// sleeps are recorded by a sleeper that moves the test's clock on, as the
// app's sleep moves real time.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BenchmarkWorld.h"
#include "support/DialogAnswers.h"
#include "support/MenuBall.h"
#include "platform/render/Camera.h"
#include "devtools/ProfilingMenu.h"
#include "experiences/ExperienceLibrary.h"
#include "menus/SystemMenu.h"
#include "platform/engine/MainThreadSleep.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InteractionController.h"

namespace {

using BenchTest::PL;
using BenchTest::World;

// The registry offers exactly these experiences.
void Offer(World& w, const std::vector<std::string>& ids) {
    auto table = std::make_shared<Zorvik::ExperienceTable>();
    for (const auto& id : ids) table->Add(id, Zorvik::ExperienceFeatures{});
    w.library->availableExperiences = table;
}

// Every main-thread sleep, with the frame it came in; the clock moves on by it.
struct Sleeps {
    struct Sleep {
        double seconds;
        std::int64_t frame;
    };
    std::vector<Sleep> all;
    explicit Sleeps(World& w) {
        Engine::Runtime& rt = w.h.runtime();
        rt.Service<Engine::MainThreadSleep>().SetSleeper([this, &rt](double s) {
            all.push_back({s, Engine::Time::frameCount()});
            rt.Service<Engine::TimeState>().AdvanceRealtime(s);
        });
    }
    // Runs of sleeps in consecutive frames: one entry per unbroken stretch.
    std::vector<int> Stretches() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (i == 0 || all[i].frame != all[i - 1].frame + 1)
                out.push_back(1);
            else
                ++out.back();
        }
        return out;
    }
};

int Runs(World& w) {
    int n = 0;
    for (const auto& e : w.h.Captured())
        if (e.message.rfind("Finished running experience benchmark, see results in: ", 0) == 0) ++n;
    return n;
}

// Notices each run as its capture starts (the run's stopwatch starts).
struct RunWatch {
    bool running = false;
    bool Started(World& w) {
        const bool now = w.p->m_benchmark_stopwatch.IsRunning();
        const bool started = now && !running;
        running = now;
        return started;
    }
};

int CountPrefix(World& w, const std::string& prefix) {
    int n = 0;
    for (const auto& e : w.h.Captured())
        if (e.message.rfind(prefix, 0) == 0) ++n;
    return n;
}

// Weekly summary records ("overview") the metrics stand-in received.
std::vector<ZorvikTest::MetricsStandIn::Record> Overview(World& w) {
    std::vector<ZorvikTest::MetricsStandIn::Record> out;
    for (const auto& r : w.metrics.Requests()) {
        auto records = ZorvikTest::MetricsStandIn::ParseLines(r.body);
        if (!records) continue;
        for (auto& rec : *records)
            if (rec.measurement == "overview") out.push_back(std::move(rec));
    }
    return out;
}

TEST(BenchmarkSeries, AWholeLibraryRunCoolsDownAfterEachRunAndLongerAfterEachRepetition) {
    World w;
    Offer(w, {"A", "B", "C", "D", "E"});
    Sleeps sleeps(w);
    std::vector<int> indexPerRun;
    w.p->startFullLibraryBenchmark(PL::Standard, "Lib", 2, "bench-user");
    EXPECT_EQ(w.p->BenchmarkUsernameOverride, "bench-user");
    RunWatch watch;
    ASSERT_TRUE(w.RunToIdle(40000, [&] {
        if (watch.Started(w)) {
            indexPerRun.push_back(w.p->m_multi_benchmark_index);
        }
        return BenchTest::kStep;
    }));
    EXPECT_EQ(Runs(w), 10);
    EXPECT_EQ(indexPerRun, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(w.p->m_multi_benchmark_index, -1);
    EXPECT_EQ(CountPrefix(w, "ExperienceLibrary.LoadInternal "), 10);
    // Four 1-minute cool-downs between runs, then the fifth run's minute and
    // the repetition's 2 minutes back to back: about 60 and 180 sleeps.
    const std::vector<int> stretches = sleeps.Stretches();
    ASSERT_EQ(stretches.size(), 10u);
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const int minutes = (i % 5 == 4) ? 3 : 1;
        EXPECT_NEAR(stretches[i], 60 * minutes, 2 * minutes) << i;
    }
    for (const auto& s : sleeps.all) EXPECT_EQ(s.seconds, 1.0);
    EXPECT_FALSE(Zorvik::SystemMenu::IsBusyBecause(Zorvik::SystemMenu::BusyReason::Profiling));
}

TEST(BenchmarkSeries, ACoolDownIsAboutOneSleepOfOneSecondPerFrame) {
    World w;
    Sleeps sleeps(w);
    ASSERT_TRUE(w.Run(w.p->cooldownDeviceFor(1)));
    EXPECT_NEAR(static_cast<double>(sleeps.all.size()), 60.0, 1.0);
    EXPECT_EQ(sleeps.Stretches().size(), 1u) << "one sleep in every frame";
}

TEST(BenchmarkSeries, AMultiRunNamesEachGroupAndRepetitionFromTheBaseName) {
    World w;
    std::vector<std::string> names;
    std::vector<std::pair<int, int>> indexes;
    w.p->startMultiBenchmark({PL::Standard, PL::Do360}, {"A"}, 2);
    ASSERT_TRUE(w.Answer("Night"));
    const std::string base = *w.p->BenchmarkName;  // "Night_" and six random characters
    ASSERT_EQ(base.size(), std::string("Night_").size() + 6);
    RunWatch watch;
    ASSERT_TRUE(w.RunToIdle(40000, [&] {
        if (watch.Started(w)) {
            names.push_back(w.p->BenchmarkName.value_or(""));
            indexes.emplace_back(w.p->m_multi_benchmark_index, w.p->m_multi_benchmark_setting_group);
        }
        return BenchTest::kStep;
    }));
    const std::string tail = base.substr(5);  // "_" and the random characters
    EXPECT_EQ(names, (std::vector<std::string>{"Night_0" + tail + "_0", "Night_1" + tail + "_0",
                                               "Night_0" + tail + "_1", "Night_1" + tail + "_1"}));
    EXPECT_EQ(indexes, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(w.p->m_multi_benchmark_index, -1);
    EXPECT_EQ(w.p->m_multi_benchmark_setting_group, -1);
    ASSERT_NE(ZorvikTest::LastDialog(), nullptr);
    EXPECT_EQ(ZorvikTest::LastDialog()->text(), "Benchmark finished\nID: " + base);
}

TEST(BenchmarkSeries, TheMultiRunsGroupNameTakesTheDigitAfterTheLastUnderscore) {
    World w;
    std::vector<std::string> names;
    w.p->startMultiBenchmark({PL::Standard, PL::Standard}, {"A"}, 0);
    ASSERT_TRUE(w.Answer("Night"));
    // The prompt's random tail is replaced by a known one before the first run names itself.
    w.p->BenchmarkName = "Night_4K2J9Q";
    RunWatch watch;
    ASSERT_TRUE(w.RunToIdle(40000, [&] {
        if (watch.Started(w)) {
            names.push_back(w.p->BenchmarkName.value_or(""));
        }
        return BenchTest::kStep;
    }));
    // Full runs 0 runs once, and one repetition carries no repetition suffix.
    EXPECT_EQ(names, (std::vector<std::string>{"Night_0_4K2J9Q", "Night_1_4K2J9Q"}));
}

TEST(BenchmarkSeries, ThreeSixtyFiveTimesWithTheProfilerMakesTenRunsAndEightShortCoolDowns) {
    World w;
    Sleeps sleeps(w);
    std::vector<int> groups;
    w.p->run360FiveTimes(true);
    RunWatch watch;
    ASSERT_TRUE(w.RunToIdle(60000, [&] {
        if (watch.Started(w)) {
            groups.push_back(w.p->m_multi_benchmark_setting_group);
        }
        return BenchTest::kStep;
    }));
    EXPECT_EQ(groups, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const std::vector<int> stretches = sleeps.Stretches();
    EXPECT_EQ(stretches.size(), 8u) << "none after the fifth run of each setting";
    for (int s : stretches) EXPECT_NEAR(s, 10, 1);
    EXPECT_EQ(w.p->m_multi_benchmark_setting_group, -1);
}

TEST(BenchmarkSeries, ThreeSixtyFiveTimesAppliesTheMenusOverridesForEachRunAndUndoesThem) {
    World w;
    Zorvik::ProfilingMenu::s_shaders_replaced() = true;
    Engine::Camera* camera = Engine::Camera::allCameras().empty() ? nullptr : Engine::Camera::allCameras().front();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(w.p->m_camera_replace_shader, nullptr) << "the shipped replacement shader";
    w.p->run360FiveTimes(false);
    bool replacedDuringRun = false;
    ASSERT_TRUE(w.RunToIdle(40000, [&] {
        if (w.p->lastCapture().empty() && camera->replacementShader() == w.p->m_camera_replace_shader)
            replacedDuringRun = true;
        return BenchTest::kStep;
    }));
    EXPECT_TRUE(replacedDuringRun);
    EXPECT_EQ(camera->replacementShader(), nullptr) << "reset after each run";
}

TEST(BenchmarkSeries, WeeklyOverTwoExperiencesSendsThreeRecordsPerRunAndTheMeans) {
    World w;
    Offer(w, {"A", "B"});
    constexpr int E = 2;
    w.p->runWeeklyBenchmark(true, true);
    ASSERT_TRUE(PL::IsRunningBenchmark()) << "from the first step";
    // Idle only at the end: a gap while the avatars spawn or between the two
    // phases would stop here with runs missing.
    ASSERT_TRUE(w.RunToIdle(80000));
    w.h.ExpectLogged("Overnight - Dun!");
    EXPECT_EQ(Runs(w), 3 * 2 * E + 1 * 2 * E);
    w.h.ExpectLoggedInOrder({"Overnight - DB Only Run", "Overnight - DB w/ Engine Profiler Run", "Overnight - Dun!"});
    // The means go out without waiting: let their sends land.
    ASSERT_TRUE(w.h.RunUntil([&] { return Overview(w).size() >= std::size_t(3 * (8 * E + 4 * E)); }, 200));

    const auto records = Overview(w);
    int perRun = 0, means = 0;
    std::map<std::string, int> meanGroups;
    std::set<std::string> timestamps;
    for (const auto& r : records) {
        timestamps.insert(r.timestamp);
        if (r.tags.at("multi_bench_run_index") == "666") {
            ++means;
            ++meanGroups[r.tags.at("multi_bench_settings_index")];
        } else {
            ++perRun;
        }
    }
    EXPECT_EQ(perRun, 3 * (3 * 2 * E + 1 * 2 * E));
    EXPECT_EQ(means, 2 * 3 * 2 * E) << "3 per group and experience, in each phase";
    EXPECT_EQ(meanGroups, (std::map<std::string, int>{{"0", 3 * E}, {"1", 3 * E}, {"2", 3 * E}, {"3", 3 * E}}));
    EXPECT_EQ(timestamps.size(), 2u) << "one timestamp per weekly task";
    // The result dialog waits for its OK.
    Zorvik::DialogBox* dialog = ZorvikTest::LastDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text().rfind("Benchmark finished\nID: Date_", 0), 0u) << dialog->text();
    EXPECT_NE(dialog->text().find("\nDevice: "), std::string::npos);
    EXPECT_NE(dialog->text().find("\nBench time: 0:"), std::string::npos) << "under an hour of simulated time";
    // (What the user gets back is checked without phases below: here the
    // test world's loads, which have no loader, keep a fade's input block.)
    if (Zorvik::GazeInputModule::exists()) {
        EXPECT_TRUE(Zorvik::GazeInputModule::instance()->enabled()) << "gaze given back";
    }
    EXPECT_TRUE(w.p->BenchmarkName && w.p->BenchmarkName->empty());
    EXPECT_FALSE(w.p->m_weekly_display_name);
}

TEST(BenchmarkSeries, WeeklyWithBothPhasesOffShowsNoDialogAndOnlyRestoresTheUser) {
    World w;
    Offer(w, {"A"});
    ZorvikTest::AllowMenuBall();
    ASSERT_FALSE(Zorvik::SystemMenu::IsHidden());
    const int blockedBefore = Zorvik::InteractionController::inputDisabledCount();
    w.p->runWeeklyBenchmark(false, false);
    EXPECT_TRUE(Zorvik::SystemMenu::IsHidden());
    EXPECT_EQ(Zorvik::InteractionController::inputDisabledCount(), blockedBefore + 1);
    ASSERT_TRUE(w.RunToIdle(4000)) << [&] {
        std::string log;
        for (const auto& e : w.h.Captured()) log += e.message.substr(0, 120) + "\n";
        return log;
    }();
    EXPECT_EQ(Runs(w), 0);
    EXPECT_FALSE(w.h.LogContains("Overnight - DB Only Run"));
    EXPECT_TRUE(ZorvikTest::OpenDialogs().empty());
    EXPECT_FALSE(Zorvik::SystemMenu::IsHidden());
    EXPECT_EQ(Zorvik::InteractionController::inputDisabledCount(), blockedBefore);
    w.h.ExpectLogged("Overnight - Dun!");
}

}  // namespace
