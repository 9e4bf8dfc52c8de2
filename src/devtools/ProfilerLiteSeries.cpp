// The benchmark harness's series: many one-experience runs chained over the
// library, over chosen experiences and settings groups, over four settings
// of the current experience, five 360-degree runs per setting with the
// profiling menu's scene overrides, and the weekly overnight series whose
// summaries go to the metrics database. Also the loading benchmark and the
// device cool-down between runs.
//
// Weekly summary records (measurement "overview"), three lines per run and
// three per settings group and experience for the means:
//   <weekly prefix>,multi_bench_run_index=<r or 666>,multi_bench_settings_index=<g + offset>
//       avg_frame=<µs> <timestamp>\n   (then total_frame=<ms>, diff_frame=<µs>)
// One timestamp (local time since 1970 in ns) for every record of one task.

#include <chrono>
#include <cmath>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "devtools/ProfilerLite.h"
#include "devtools/ProfilingMenu.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/BuildInfo.h"
#include "foundation/DetectedDevice.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/StrongRandom.h"
#include "foundation/TextFormat.h"
#include "media/StereoCubemaps.h"
#include "menus/SystemMenu.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MainThreadSleep.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Skybox.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InteractionController.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"

namespace Zorvik {

namespace {

constexpr const char* kAlreadyRunning = "Cannot run multiple benchmarks at the same time!";
// Weekly settings: WriteToDB + Do360 (20), + SpawnAllAvatars (28), each also with the engine profiler (21, 29).
constexpr int kWeekly = ProfilerLite::WriteToDB | ProfilerLite::Do360;
constexpr int kWeeklyAvatars = kWeekly | ProfilerLite::SpawnAllAvatars;
// The repetition index the weekly means are written under.
constexpr const char* kMeanRepetition = "666";

std::string Revision() {
    return BuildInfo::exists() ? BuildInfo::instance()->GetRevision() : std::string(BuildInfo::MISSING);
}

// Local time minus 1970-01-01 00:00, in nanoseconds.
std::string LocalTimestamp_ns() {
    // timegm reads the broken-down local time as if it were UTC, which is what makes the result a
    // local clock reading: local 02:00 on the first day of 1970 gives 7200 seconds. The fraction
    // of a second comes from the UTC clock, since a tm holds whole seconds only.
    std::tm local = Engine::Time::LocalNow();
    const long long seconds = static_cast<long long>(timegm(&local));
    const auto since = Engine::Time::UtcNow().time_since_epoch();
    const long long sub_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() % 1000000000LL;
    return std::to_string(seconds * 1000000000LL + (sub_ns < 0 ? 0 : sub_ns));
}

// Fractions are cut off, negative input counts as 0 and the parts are not padded: 3725.9 becomes
// 1:2:5.
std::string HoursMinutesSeconds(double seconds) {
    const long long total = static_cast<long long>(seconds < 0 ? 0 : seconds);
    return std::to_string(total / 3600) + ":" + std::to_string(total / 60 % 60) + ":" + std::to_string(total % 60);
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

ExperienceLibrary* Library() { return ExperienceLibrary::exists() ? ExperienceLibrary::instance() : nullptr; }

}  // namespace

// --- Shared steps ---

Engine::Coroutine ProfilerLite::loadAndSettle(std::string experienceId) {
    // The id is taken by value because the coroutine has to own it across its suspensions. Without
    // a library the load and the polling drop out and only the one-second pause is left.
    if (ExperienceLibrary* library = Library()) library->Load(experienceId, std::nullopt, {}, false, false, {});
    while (Library() && Library()->IsLoading()) co_await Engine::WaitForSeconds(0.1);
    co_await Engine::WaitForSeconds(1);
}

void ProfilerLite::showFinishedDialog(const std::string& text) {
    if (!SystemMenu::exists() || !SystemMenu::instance()->nodeUI) return;
    DialogBoxParams params(text);
    params.WithButtons(DialogButtons::OK);
    SystemMenu::instance()->nodeUI->Dialog(params);
}

// Revision, experience, date and a random tail, as the new-destination and 360 runs name themselves.
std::string ProfilerLite::seriesName() const {
    std::string revision = Revision();
    if (revision.rfind('r', 0) != 0) {
        // Each pass replaces one group of three question marks, and the loop ends because the
        // replacement contains none. A revision made of one such group becomes rUnknown and 1234
        // becomes r1234, while r1234 is kept as it is.
        for (std::size_t at; (at = revision.find("???")) != std::string::npos;) revision.replace(at, 3, "Unknown");
        revision = "r" + revision;
    }
    return revision + "_" + CurrentExperienceID() + "_" + TextFormat::Date(Engine::Time::LocalNow(), 0, "yy-MM-dd") +
           "_" + StrongRandom::GetAlphaNumeric(6);
}

Engine::Coroutine ProfilerLite::cooldownDeviceFor(float minutes) {
    // The end is fixed up front and the loop alternates one MainThreadSleep with one frame, so the
    // wait can overrun by about one sleep. Zero or negative minutes return at once, and one sixth
    // of a minute is ten seconds.
    const double end = Engine::Time::realtimeSinceStartup() + static_cast<double>(minutes) * 60.0;
    while (end > Engine::Time::realtimeSinceStartup()) {
        Engine::MainThreadSleep::For(static_cast<double>(s_cooldown_timeout()));
        co_await Engine::NextFrame();
    }
}

// --- Whole library ---

void ProfilerLite::startFullLibraryBenchmark(int settings, std::string name, int runs, std::string userNameOverride) {
    // Kept in a member because getInfluxPrefix reads it later for the user tag; when it is empty
    // the profile name is used.
    BenchmarkUsernameOverride = std::move(userNameOverride);
    StartCoroutine(fullLibraryBenchmark(settings, std::move(name), runs));
}

Engine::Coroutine ProfilerLite::fullLibraryBenchmark(int settings, std::string name, int runs) {
    // The test has to come before the first change of state: a refused call must leave mode, name
    // and busy flag to the benchmark already running.
    if (IsRunningBenchmark()) {
        Engine::Debug::LogError(kAlreadyRunning);
        co_return;
    }
    // Both actions are saved once and assigned again after every run, so each experience starts
    // with the same pair whatever a run does to these members.
    auto prep = PrepForBenchmarkAction;
    auto cleanup = CleanupAfterBenchmarkAction;
    m_benchmark_mode = BenchmarkMode::Library;
    SystemMenu::SetSystemBusy(true, SystemMenu::BusyReason::Profiling);
    if (name.empty()) {
        co_await setBenchmarkNameTask();
        // The naming step reports a press of back through this special name. Leaving then has to
        // undo both the busy flag and the mode, or the app would stay marked as benchmarking.
        if (BenchmarkName == k_keyboard_back_pressed) {
            SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::Profiling);
            m_benchmark_mode = BenchmarkMode::None;
            co_return;
        }
    } else {
        BenchmarkName = name + "_" + StrongRandom::GetAlphaNumeric(6);
    }
    // The list is taken once, so every pass covers the same experiences in the same order. Without
    // a library it is empty, and each pass then consists of the two-minute cool-down alone.
    const std::vector<std::string> experiences = Library() ? Library()->AvailableExperiences() : std::vector<std::string>();
    for (int i = 0; i < runs; ++i) {
        m_multi_benchmark_index = i;
        for (const std::string& id : experiences) {
            co_await loadAndSettle(id);
            co_await runExperienceBenchmark(settings, false, false);
            PrepForBenchmarkAction = prep;
            CleanupAfterBenchmarkAction = cleanup;
            // One minute after each experience plus two after each pass: three experiences over
            // two runs wait 2 x (3 + 2) = 10 minutes in all.
            co_await cooldownDeviceFor(1);
        }
        co_await cooldownDeviceFor(2);
    }
    showFinishedDialog("Benchmark finished\nID: " + BenchmarkName.value_or(std::string()));
    SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::Profiling);
    // The value -1 stands for no repetition; getInfluxPrefix and getZipPath leave the index out
    // when they see it.
    m_multi_benchmark_index = -1;
    m_benchmark_mode = BenchmarkMode::None;
}

// --- Multi ---

void ProfilerLite::startMultiBenchmark(std::vector<int> settingsGroups, std::vector<std::string> experienceIds,
                                       int fullRuns) {
    StartCoroutine(multiBenchmarkTask(std::move(settingsGroups), std::move(experienceIds), fullRuns));
}

Engine::Coroutine ProfilerLite::multiBenchmarkTask(std::vector<int> settingsGroups,
                                                   std::vector<std::string> experienceIds, int fullRuns) {
    if (IsRunningBenchmark()) {
        Engine::Debug::LogError(kAlreadyRunning);
        co_return;
    }
    m_benchmark_mode = BenchmarkMode::MultiBench;
    SystemMenu::SetSystemBusy(true, SystemMenu::BusyReason::Profiling);
    co_await setBenchmarkNameTask();
    if (BenchmarkName == k_keyboard_back_pressed) {
        SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::Profiling);
        m_benchmark_mode = BenchmarkMode::None;
        co_return;
    }
    // Saved because BenchmarkName is overwritten for each group below; the closing dialog shows
    // this name.
    const std::string base = BenchmarkName.value_or(std::string());
    const int repetitions = fullRuns < 1 ? 1 : fullRuns;
    // Base name up to and including its last "_", the group, then the rest from that "_".
    const std::size_t cut = base.rfind('_');
    // With the base name office_ab12cd, group 2 runs as office_2_ab12cd, and as office_2_ab12cd_1
    // in the second of several repetitions. A name with no underscore just gets the group in
    // front: office becomes 2office.
    const std::string head = cut == std::string::npos ? std::string() : base.substr(0, cut + 1);
    const std::string tail = cut == std::string::npos ? base : base.substr(cut);
    for (int r = 0; r < repetitions; ++r) {
        m_multi_benchmark_index = r;
        for (std::size_t g = 0; g < settingsGroups.size(); ++g) {
            // getInfluxPrefix writes this as multi_bench_settings_index. It gives the repetition
            // no tag in this mode, so the suffix on the run name is what sets repetitions apart.
            m_multi_benchmark_setting_group = static_cast<int>(g);
            std::string runName = head + std::to_string(g) + tail;
            if (repetitions >= 2) runName += "_" + std::to_string(r);
            BenchmarkName = runName;
            for (const std::string& id : experienceIds) {
                co_await loadAndSettle(id);
                co_await runExperienceBenchmark(settingsGroups[g], false, false);
            }
        }
    }
    m_multi_benchmark_index = -1;
    m_multi_benchmark_setting_group = -1;
    m_benchmark_mode = BenchmarkMode::None;
    showFinishedDialog("Benchmark finished\nID: " + base);
    SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::Profiling);
}

// --- New destination ---

// Marks the system busy and names the series; none (logged) while another
// benchmark runs. It gives the experience the series runs in.
std::optional<std::string> ProfilerLite::startNewDestinationSeries() {
    if (IsRunningBenchmark()) {
        Engine::Debug::LogError(kAlreadyRunning);
        return std::nullopt;
    }
    // From here on the caller owes the clean-up: after a returned value it must reset mode and
    // busy flag itself, whereas nullopt means nothing was changed and it can just leave.
    SystemMenu::SetSystemBusy(true, SystemMenu::BusyReason::Profiling);
    std::string experience = CurrentExperienceID();
    m_benchmark_mode = BenchmarkMode::NewDestination;
    BenchmarkName = seriesName();
    return experience;
}

void ProfilerLite::runNewDestinationBenchmark() { StartCoroutine(newDestinationBenchmarkTask()); }

Engine::Coroutine ProfilerLite::newDestinationBenchmarkTask() {
    const std::optional<std::string> started = startNewDestinationSeries();
    if (!started) co_return;
    const std::string experience = *started;
    // The avatars are made once for all four runs, hidden after each one and destroyed only when
    // the series is over.
    co_await spawnAndStitchTemporaryAvatars();
    // The order fixes the settings index of each group: 0 is 20, 1 is 28, 2 is 21 and 3 is 29. The
    // weekly series reaches the same numbering with its offset of 2 for the profiler groups.
    const int settings[] = {kWeekly, kWeeklyAvatars, kWeekly | RunEngineProfiler, kWeeklyAvatars | RunEngineProfiler};
    for (int g = 0; g < 4; ++g) {
        m_multi_benchmark_setting_group = g;
        co_await loadAndSettle(experience);
        co_await runExperienceBenchmark(settings[g], false, false);
        HideTemporaryAvatars();
    }
    m_multi_benchmark_setting_group = -1;
    m_benchmark_mode = BenchmarkMode::None;
    destroyTemporaryAvatars();
    showFinishedDialog("Benchmark finished\nID: " + BenchmarkName.value_or(std::string()));
    SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::Profiling);
}

// --- 360 five times ---

void ProfilerLite::run360FiveTimes(bool runProfiler) { StartCoroutine(run360FiveTimesTask(runProfiler)); }

Engine::Coroutine ProfilerLite::run360FiveTimesTask(bool runProfiler) {
    const std::optional<std::string> started = startNewDestinationSeries();
    if (!started) co_return;
    const std::string experience = *started;

    std::vector<int> settings{kWeekly};
    if (runProfiler) settings.push_back(kWeekly | RunEngineProfiler);
    Head* head = Head::exists() ? Head::instance() : nullptr;
    CameraRig* rig = head ? head->CameraRig.get() : nullptr;
    // Taken before the first load and held by shared pointers, so the two eye materials survive
    // even if a load replaces the rig; they go back in after each run with a changed sky. Either
    // is null when the head, rig or skybox is missing.
    const std::shared_ptr<Engine::Material> leftSky =
        rig && rig->leftEyeSkybox ? rig->leftEyeSkybox->material : nullptr;
    const std::shared_ptr<Engine::Material> rightSky =
        rig && rig->rightEyeSkybox ? rig->rightEyeSkybox->material : nullptr;

    for (std::size_t i = 0; i < settings.size(); ++i) {
        int setting = settings[i];
        if (ProfilingMenu::s_force_all_avatars()) setting |= SpawnAllAvatars;
        for (int j = 0; j < 5; ++j) {
            // Repetitions of the first setting get 0 to 4 and those with the profiler 5 to 9; the
            // third profiler run is 5 x 1 + 2 = 7.
            m_multi_benchmark_setting_group = 5 * static_cast<int>(i) + j;
            // The same load as in loadAndSettle, but the one-second pause waits until the
            // overrides below are in place, so the scene settles in the state that is measured.
            if (Library()) Library()->Load(experience, std::nullopt, {}, false, false, {});
            while (Library() && Library()->IsLoading()) co_await Engine::WaitForSeconds(0.1);

            // The profiling menu's overrides on the freshly loaded scene.
            if (ProfilingMenu::s_environment_scene_nuked()) ProfilingMenu::nukeEnvironmentScene();
            // References instead of plain pointers, because the list is used again after the run,
            // when a camera may be gone; each one is tested before use.
            std::vector<Engine::Ref<Engine::Camera>> cameras;
            for (Engine::Camera* camera : Engine::Camera::allCameras()) cameras.emplace_back(camera);
            // The choice is kept for the whole repetition so that the undo after the run matches
            // what was applied, even if the menu setting changes in between. skySet below serves
            // the same purpose.
            const bool replaced = ProfilingMenu::s_shaders_replaced();
            if (replaced)
                for (auto& camera : cameras)
                    if (camera) camera->SetReplacementShader(m_camera_replace_shader, "");
            // SixSidedCheap leaves the loaded sky alone, CubemapSmall uses m_skybox_material and
            // any other mode m_skybox_full_material.
            const ProfilingMenu::SkyboxMode mode = ProfilingMenu::s_skybox_mode();
            const bool skySet = mode != ProfilingMenu::SkyboxMode::SixSidedCheap;
            Head* liveHead = Head::exists() ? Head::instance() : nullptr;
            Engine::Skybox* headSky = liveHead ? liveHead->gameObject()->GetComponent<Engine::Skybox>() : nullptr;
            StereoCubemaps* cubes = liveHead ? liveHead->gameObject()->GetComponent<StereoCubemaps>() : nullptr;
            if (skySet) {
                const auto& sky =
                    mode == ProfilingMenu::SkyboxMode::CubemapSmall ? m_skybox_material : m_skybox_full_material;
                if (headSky) headSky->material = sky;
                if (cubes) {
                    cubes->left = sky;
                    cubes->right = sky;
                }
            }

            co_await Engine::WaitForSeconds(1);
            co_await runExperienceBenchmark(setting, false, false);

            if (replaced)
                for (auto& camera : cameras)
                    if (camera) camera->ResetReplacementShader();
            if (skySet) {
                // Head and components are looked up again instead of reusing liveHead, which may
                // not have outlived the run. The single Skybox takes the left-eye material, the
                // cubemaps one for each eye.
                Head* after = Head::exists() ? Head::instance() : nullptr;
                if (Engine::Skybox* s = after ? after->gameObject()->GetComponent<Engine::Skybox>() : nullptr)
                    s->material = leftSky;
                if (StereoCubemaps* c = after ? after->gameObject()->GetComponent<StereoCubemaps>() : nullptr) {
                    c->left = leftSky;
                    c->right = rightSky;
                }
            }
            // Ten seconds between repetitions; the fifth is followed by none.
            if (j != 4) co_await cooldownDeviceFor(1.0f / 6.0f);
        }
    }
    m_multi_benchmark_setting_group = -1;
    m_benchmark_mode = BenchmarkMode::None;
    destroyTemporaryAvatars();
    showFinishedDialog("Benchmark finished\nID: " + BenchmarkName.value_or(std::string()));
    SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::Profiling);
}

// --- Weekly ---

void ProfilerLite::runWeeklyBenchmark(bool performanceTest, bool profilerRun) {
    StartCoroutine(overnightWeeklyBenchmarkRun(performanceTest, profilerRun));
}

Engine::Coroutine ProfilerLite::overnightWeeklyBenchmarkRun(bool performanceTest, bool profilerRun) {
    if (IsRunningBenchmark()) {
        Engine::Debug::LogError(kAlreadyRunning);
        co_return;
    }
    m_benchmark_mode = BenchmarkMode::Weekly;
    if (SystemMenu::exists()) {
        SystemMenu::Close();
        SystemMenu::SetMenuBallHidden(true);
    }
    InteractionController::DisableInput();
    if (GazeInputModule::exists()) GazeInputModule::instance()->SetEnabled(false);
    BubbleGaze::SetLookingAt(nullptr);

    m_overnight_start_time = Engine::Time::realtimeSinceStartup();
    std::string revision = Revision();
    if (revision.rfind('r', 0) != 0) revision = "r" + revision;
    // The display name is shared by all runs of the night and ends up in the display_name tag.
    // BenchmarkName adds a random tail, so two nights started on the same day at the same revision
    // still differ.
    m_weekly_display_name = "Date_" + getToday() + "@" + revision;
    BenchmarkName = *m_weekly_display_name + "_" + StrongRandom::GetAlphaNumeric(6);

    // A step that fails still ends the run below (ball, input and gaze given
    // back, mode None): unattended, a run left running would never let the
    // command line quit.
    try {
        co_await overnightPhases(performanceTest, profilerRun);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    // Reached after success and failure alike. No step from here on suspends, so the next frame
    // finds the clean-up complete.
    destroyTemporaryAvatars();
    m_weekly_display_name.reset();
    BenchmarkName = std::string();
    if (SystemMenu::exists()) SystemMenu::SetMenuBallHidden(false);
    InteractionController::EnableInput();
    if (GazeInputModule::exists()) GazeInputModule::instance()->SetEnabled(true);
    Engine::Debug::Log("Overnight - Dun!");
    m_benchmark_mode = BenchmarkMode::None;
}

// The plain groups run three times under settings indexes 0 and 1, the profiler groups once under
// 2 and 3, so figures taken with the engine profiler never enter the plain means. The avatars are
// made once for both phases.
Engine::Coroutine ProfilerLite::overnightPhases(bool performanceTest, bool profilerRun) {
    co_await spawnAndStitchTemporaryAvatars();
    if (performanceTest) {
        Engine::Debug::Log("Overnight - DB Only Run");
        std::vector<int> groups{kWeekly, kWeeklyAvatars};
        co_await weeklyBenchmarkTask(groups, 3, 0);
    }
    if (profilerRun) {
        Engine::Debug::Log("Overnight - DB w/ Engine Profiler Run");
        std::vector<int> groups{kWeekly | RunEngineProfiler, kWeeklyAvatars | RunEngineProfiler};
        co_await weeklyBenchmarkTask(groups, 1, 2);
        std::string device = DetectedDevice::GetDescription();
        for (char& c : device)
            if (c == ' ') c = '_';
        // The dialog belongs to the profiler phase; a night with the performance test alone ends
        // without one.
        showFinishedDialog("Benchmark finished\nID: " + BenchmarkName.value_or(std::string()) + "\nDevice: " + device +
                           "\nBench time: " +
                           HoursMinutesSeconds(Engine::Time::realtimeSinceStartup() - m_overnight_start_time));
    }
}

std::string ProfilerLite::weeklyRecords(const std::string& experienceId, const std::string& repetition,
                                        int settingsIndex, double avg, double total, double diff,
                                        const std::string& timestamp) const {
    // The added tags hold only digits and so need no escaping. They must follow the prefix without
    // a space, because in line protocol the first unescaped space ends the tags.
    const std::string prefix = getInfluxWeeklyPrefix(BenchmarkName.value_or(std::string()), experienceId) +
                               ",multi_bench_run_index=" + repetition +
                               ",multi_bench_settings_index=" + std::to_string(settingsIndex);
    std::string out;
    auto line = [&](const char* field, double value) {
        out += prefix;
        out += ' ';
        out += field;
        out += '=';
        TextFormat::AppendGeneral(out, value);
        out += ' ';
        out += timestamp;
        out += '\n';
    };
    // The three lines share measurement, tags and time, so InfluxDB stores them as three fields of
    // one point.
    line("avg_frame", avg);
    line("total_frame", total);
    line("diff_frame", diff);
    return out;
}

Engine::Coroutine ProfilerLite::weeklyBenchmarkTask(std::vector<int> settingsGroups, int fullRuns,
                                                    int settingsIndexOffset) {
    // In this mode processExperienceBenchmarkResults leaves average, total and spread in members,
    // which is how the figures get from the run to the loop below.
    m_benchmark_mode = BenchmarkMode::Weekly;
    SystemMenu::SetSystemBusy(true, SystemMenu::BusyReason::Profiling);
    const std::vector<std::string> experiences = Library() ? Library()->AvailableExperiences() : std::vector<std::string>();
    // A negative count becomes 0: the tables are then empty, no run takes place and no means are
    // written.
    const std::size_t R = fullRuns < 0 ? 0 : static_cast<std::size_t>(fullRuns);
    const std::size_t G = settingsGroups.size();
    const std::size_t E = experiences.size();
    using Table = std::vector<std::vector<std::vector<double>>>;
    const Table empty(R, std::vector<std::vector<double>>(G, std::vector<double>(E, 0.0)));
    Table avgs = empty, totals = empty, diffs = empty;
    // Taken before the first run and reused for every record, means included. With the time equal,
    // it is the run index, settings index and experience tags that keep the records apart.
    const std::string timestamp = LocalTimestamp_ns();

    for (std::size_t r = 0; r < R; ++r) {
        m_multi_benchmark_index = static_cast<int>(r);
        for (std::size_t g = 0; g < G; ++g) {
            m_multi_benchmark_setting_group = static_cast<int>(g) + settingsIndexOffset;
            for (std::size_t k = 0; k < E; ++k) {
                co_await loadAndSettle(experiences[k]);
                co_await runExperienceBenchmark(settingsGroups[g], false, false);
                avgs[r][g][k] = m_weekly_avg_frametime;
                // Microseconds to milliseconds: a total of 1250000 becomes 1250. Average and
                // spread stay in microseconds.
                totals[r][g][k] = m_weekly_total_frametime / 1000.0;
                diffs[r][g][k] = m_weekly_diff_time;
                // Marks the figures as used up, so that those of one experience cannot be taken
                // for the next one's.
                m_weekly_avg_frametime = m_weekly_total_frametime = m_weekly_diff_time = -1;
                const std::string records =
                    weeklyRecords(CurrentExperienceID(), std::to_string(r), static_cast<int>(g) + settingsIndexOffset,
                                  avgs[r][g][k], totals[r][g][k], diffs[r][g][k], timestamp);
                // Awaited, so the request is over before the next experience loads and does not
                // run into its measurement.
                co_await sendToDBTask(Bytes(records), Standard);
            }
        }
    }
    if (R > 0) {
        for (std::size_t g = 0; g < G; ++g)
            for (std::size_t k = 0; k < E; ++k) {
                // Averages of 14000, 14300 and 14900 give a mean of 43200 / 3 = 14400, written
                // under repetition 666.
                double a = 0, t = 0, d = 0;
                for (std::size_t r = 0; r < R; ++r) {
                    a += avgs[r][g][k];
                    t += totals[r][g][k];
                    d += diffs[r][g][k];
                }
                const double n = static_cast<double>(R);
                // The experience is named explicitly because the loads are over and the current
                // one no longer follows k. These sends are started without waiting, so some may
                // still be under way when the task returns.
                sendToDB(Bytes(weeklyRecords(experiences[k], kMeanRepetition, static_cast<int>(g) + settingsIndexOffset,
                                             a / n, t / n, d / n, timestamp)),
                         Standard);
            }
    }
    // The mode is left at Weekly because a second phase may follow; overnightWeeklyBenchmarkRun
    // resets it at the end.
    m_multi_benchmark_index = -1;
    m_multi_benchmark_setting_group = -1;
    SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::Profiling);
}

// --- Loading ---

void ProfilerLite::startLoadingBenchmark(std::string targetExperienceId, std::string fromExperienceId) {
    // Tested here and not in the coroutine, so a refused call starts nothing.
    if (IsRunningBenchmark()) {
        Engine::Debug::LogError(kAlreadyRunning);
        return;
    }
    StartCoroutine(runLoadingBenchmark(std::move(targetExperienceId), std::move(fromExperienceId)));
}

Engine::Coroutine ProfilerLite::runLoadingBenchmark(std::string targetExperienceId, std::string fromExperienceId) {
    m_benchmark_mode = BenchmarkMode::Loading;
    // Loads a starting point first, the default experience when none is given, so that the timed
    // load begins from a settled scene.
    co_await loadAndSettle(fromExperienceId.empty() ? ExperienceLibrary::defaultExperienceID() : fromExperienceId);
    m_benchmark_stopwatch.Reset();
    m_benchmark_stopwatch.Start();
    // The wait checks every frame, not every 0.1 seconds as the other loads do, so the measured
    // time is only about a frame too long at most.
    if (Library()) Library()->Load(targetExperienceId, std::nullopt, {}, false, false, {});
    while (Library() && Library()->IsLoading()) co_await Engine::NextFrame();
    m_benchmark_stopwatch.Stop();
    // Ticks over ticks per second, times 1000: at a frequency of 10000000, 25000000 ticks are 2500
    // ms.
    const double ms = static_cast<double>(m_benchmark_stopwatch.ElapsedTicks()) /
                      static_cast<double>(Engine::Stopwatch::Frequency) * 1000.0;
    Engine::Debug::Log("Experience '" + targetExperienceId + "' loaded in " + TextFormat::Decimals(ms, 3) + "ms");
    m_benchmark_mode = BenchmarkMode::None;
}

}  // namespace Zorvik
