/*
 * Runs performance benchmarks as coroutines. A start method refuses while another run is on, sets
 * the mode and launches a task, which may ask for a name and reload the experience before it
 * enters a loop that records one Frame per engine frame. Afterwards the engine profiler's log
 * segments are zipped and sent, and the frames are turned into a report. m_benchmark_mode keeps
 * runs apart, BenchmarkName carries the prompt's answer to the run, and the prep and cleanup hooks
 * last for one run.
 */
#include "devtools/ProfilerLite.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "experiences/ExperienceLibrary.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/StrongRandom.h"
#include "foundation/TextFormat.h"
#include "library/ContentLibraryDisclaimer.h"
#include "menus/SystemMenu.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Profiler.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/InteractionController.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/VRBox.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ProfilerLite, "Zorvik.ProfilerLite");

namespace Zorvik {

namespace {

// Kept as a service of the engine runtime, so the value belongs to that runtime and not to a
// profiler component.
struct HarnessSettings {
    int cooldownTimeout_s = 1;
};

// Looks in the device description first, then in the environment, then takes the fallback; an
// empty value counts as not set at each step. Trailing slashes are removed, so "host//" becomes
// "host" and a caller can append "/path" without doubling the slash.
std::string Setting(const char* path, const char* env, const char* fallback) {
    std::string value = Engine::Runtime::Get().Service<Engine::DeviceDescription>().GetString(path);
    if (value.empty())
        if (const char* e = std::getenv(env)) value = e;
    if (value.empty()) value = fallback;
    while (!value.empty() && value.back() == '/') value.pop_back();
    return value;
}

const char* YesNo(bool on) { return on ? "Yes" : "No"; }

}  // namespace

const char* ProfilerLite::ModeName(BenchmarkMode mode) {
    switch (mode) {
        case BenchmarkMode::None: return "None";
        case BenchmarkMode::Single: return "Single";
        case BenchmarkMode::SingleDeterministic: return "SingleDeterministic";
        case BenchmarkMode::SingleEvent: return "SingleEvent";
        case BenchmarkMode::SingleEventDeterministic: return "SingleEventDeterministic";
        case BenchmarkMode::Library: return "Library";
        case BenchmarkMode::MultiBench: return "MultiBench";
        case BenchmarkMode::Loading: return "Loading";
        case BenchmarkMode::Weekly: return "Weekly";
        case BenchmarkMode::NewDestination: return "NewDestination";
    }
    // Reached by a value that none of the cases names.
    return "None";
}

// Returns the address of the metrics service, not a file path, despite the name.
std::string ProfilerLite::s_db_path() {
    return Setting("settings.benchmarkMetricsURL", "ZORVIK_BENCHMARK_METRICS_URL", "http://localhost:8086");
}

std::string ProfilerLite::UploadURL() {
    return Setting("settings.benchmarkUploadURL", "ZORVIK_BENCHMARK_UPLOAD_URL", "http://localhost:8140");
}

// Returns a reference, so callers can also set the timeout through it.
int& ProfilerLite::s_cooldown_timeout() { return Engine::Runtime::Get().Service<HarnessSettings>().cooldownTimeout_s; }

// --- Life ---

ProfilerLite* ProfilerLite::Find() { return exists() ? instance() : nullptr; }

void ProfilerLite::createIfMissing() {
    if (Find()) return;
    if (!ExperienceLibrary::exists()) {
        Engine::Debug::LogError("ProfilerLite: no experience library to carry the profiler");
        return;
    }
    // The profiler sits on the experience library's object and therefore goes away when that
    // object is destroyed.
    ExperienceLibrary::instance()->gameObject()->AddComponent<ProfilerLite>();
}

// The mode serves as the lock between runs: the start methods test it here, and their tasks set it
// back to None on every way out.
bool ProfilerLite::IsRunningBenchmark() {
    ProfilerLite* p = Find();
    return p && p->m_benchmark_mode != BenchmarkMode::None;
}

void ProfilerLite::Wake() {
    Singleton<ProfilerLite>::Wake();
    // Empty text means that no name was given, and a run then names itself after the current time.
    // No value at all means that the prompt is still waiting for an answer.
    BenchmarkName = std::string();
    BenchmarkUsernameOverride.clear();
    m_benchmark_stopwatch = Engine::Stopwatch();
    ThisFrameStringBuilder.clear();
    m_skybox_material = Engine::Resources::Load<Engine::Material>("ProfilingSkybox");
    m_skybox_full_material = Engine::Resources::Load<Engine::Material>("ProfilingSkyboxFullRes");
    m_camera_replace_shader = Engine::Resources::Load<Engine::Shader>("ProfilingEmptyShader");
}

std::string ProfilerLite::CurrentExperienceID() const {
    if (!ExperienceLibrary::exists()) return {};
    return ExperienceLibrary::instance()->currentExperienceID;
}

// --- Starts ---

void ProfilerLite::startBenchmark(int settings) {
    if (IsRunningBenchmark()) {
        Engine::Debug::LogError("Cannot run multiple benchmarks at the same time!");
        return;
    }
    // Set before the coroutine starts, so that a second start is refused even while the first is
    // still asking for its name.
    m_benchmark_mode = BenchmarkMode::Single;
    StartCoroutine(singleBenchmarkTask(settings, false));
}

void ProfilerLite::startDeterministicBenchmark(int settings) {
    if (IsRunningBenchmark()) {
        Engine::Debug::LogError("Cannot run multiple benchmarks at the same time!");
        return;
    }
    m_benchmark_mode = BenchmarkMode::SingleDeterministic;
    StartCoroutine(singleBenchmarkTask(settings, true));
}

// An exit added here must also set the mode back to None, or no further benchmark could start.
Engine::Coroutine ProfilerLite::singleBenchmarkTask(int settings, bool deterministic) {
    co_await setBenchmarkNameTask();
    // The prompt reports backing out through this special name, so it has to be tested before the
    // name is used for a run.
    if (BenchmarkName == k_keyboard_back_pressed) {
        m_benchmark_mode = BenchmarkMode::None;
        co_return;
    }
    if (deterministic) co_await reloadCurrentExperience();
    co_await runExperienceBenchmark(settings, true, true);
    m_benchmark_mode = BenchmarkMode::None;
}

// Must come before startEventBenchmark, which refuses without an action. The run takes the action
// out when it fires, so each event benchmark needs a new call. An action still waiting here is
// also fired by an ordinary experience run, once more than half of its frames are recorded.
void ProfilerLite::prepEventBenchmark(std::function<void()> eventAction, float secondsBefore, float secondsAfter) {
    EventBenchmarkAction = std::move(eventAction);
    m_pre_event_time = secondsBefore;
    m_post_event_time = secondsAfter;
}

void ProfilerLite::startEventBenchmark(int settings, bool deterministic, bool showResults, std::string name) {
    if (IsRunningBenchmark()) {
        Engine::Debug::LogError("Cannot run multiple benchmarks at the same time!");
        return;
    }
    if (!EventBenchmarkAction) {
        Engine::Debug::LogError("Cannot run an event benchmarks without prepping it first!");
        return;
    }
    m_benchmark_mode = deterministic ? BenchmarkMode::SingleEventDeterministic : BenchmarkMode::SingleEvent;
    StartCoroutine(eventBenchmarkTask(settings, deterministic, showResults, std::move(name)));
}

Engine::Coroutine ProfilerLite::eventBenchmarkTask(int settings, bool deterministic, bool showResults,
                                                   std::string name) {
    // A given name skips the prompt and leaves BenchmarkName as it is.
    if (name.empty()) {
        co_await setBenchmarkNameTask();
        if (BenchmarkName == k_keyboard_back_pressed) {
            m_benchmark_mode = BenchmarkMode::None;
            co_return;
        }
    }
    if (deterministic) co_await reloadCurrentExperience();
    // The name argument only decides about the prompt; the run itself takes its name from
    // BenchmarkName.
    co_await runCustomEventBenchmark(settings, showResults);
    m_benchmark_mode = BenchmarkMode::None;
}

// Loads the current experience again and waits until the library has finished loading. The library
// is looked up anew on each frame of the wait, because it may go away in the meantime.
Engine::Coroutine ProfilerLite::reloadCurrentExperience() {
    if (!ExperienceLibrary::exists()) co_return;
    ExperienceLibrary* library = ExperienceLibrary::instance();
    // A copy, so that the id handed to Load does not depend on the library's own member while that
    // is being changed.
    const std::string id = library->currentExperienceID;
    library->Load(id, std::nullopt, {}, false, false, {});
    while (ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading()) co_await Engine::NextFrame();
}

// --- Name prompt ---

Engine::Coroutine ProfilerLite::setBenchmarkNameTask() {
    // Clearing the value arms the wait at the end, which polls until one of the callbacks, or the
    // missing-keyboard branch, stores an answer.
    BenchmarkName.reset();
    // The callbacks can arrive after this component is gone, so they hold a Ref and test it
    // instead of using this.
    Engine::Ref<ProfilerLite> self(this);
    // A random tail of six characters keeps two runs apart when the same text is typed twice.
    // Since the tail is always added, even an empty entry gives a name that is not empty.
    FlatKeyboard* keyboard = FlatKeyboard::ShowKeyboard(
        "Benchmark Name: ", "",
        [self](const std::string& text) {
            if (self) self->BenchmarkName = text + "_" + StrongRandom::GetAlphaNumeric(6);
        },
        [self] {
            if (self) self->BenchmarkName = std::string(k_keyboard_back_pressed);
        });
    if (!keyboard) {
        // No keyboard to ask with: the same as backing out.
        Engine::Debug::LogError("ProfilerLite: no keyboard for the benchmark name");
        BenchmarkName = std::string(k_keyboard_back_pressed);
    }
    while (!BenchmarkName) co_await Engine::WaitForSeconds(0.1);
}

// --- One run ---

std::string ProfilerLite::EngineLogSegment(const std::string& base, int frameIndex) const {
    // Rounds the frame down to the start of its segment. With segments of 300 frames, frame 650
    // gives 600, and the name ends in "(600-900).engine_log".
    const int s = frameIndex - frameIndex % kProfilerSegment_frames;
    return base + " (" + std::to_string(s) + "-" + std::to_string(s + kProfilerSegment_frames) + ").engine_log";
}

void ProfilerLite::RemoveInfoBox() {
    if (m_info_box) Engine::Object::Destroy(m_info_box->gameObject());
    m_info_box.reset();
}

namespace {

// Switches the engine profiler's binary log to a file.
void ProfileInto(const std::string& path) {
    // Also called in the middle of a run, where it moves the log on to the file of the next
    // segment.
    Engine::Profiler::SetLogFile(path);
    Engine::Profiler::SetEnableBinaryLog(true);
    Engine::Profiler::SetEnabled(true);
}

// Shared between the coroutine and the zip job's completion callback, so it stays valid for
// whichever of them ends last.
struct ZipState {
    bool done = false;
};

}  // namespace

// The profiler's last segment closed, its logs zipped on a worker and the
// archive sent.
Engine::Coroutine ProfilerLite::stopProfilingAndSend(std::string logBase, bool showInfo) {
    Engine::Debug::Log("Stopping Engine profiler");
    // Has to come before the zipping, which would otherwise read a log that is still being
    // written.
    finishEngineProfiling();
    const std::filesystem::path base(logBase);
    const std::string directory = base.parent_path().string() + "/";
    const std::string prefix = base.filename().string();
    const std::string zipPath = getZipPath(directory, prefix);
    // Read here and handed over by value, so that the worker does not touch this component's
    // members.
    const bool weekly = m_benchmark_mode == BenchmarkMode::Weekly;
    auto zip = std::make_shared<ZipState>();
    if (BackgroundTasks::CurrentPool().started() && BackgroundTasks::exists()) {
        BackgroundTasks::Enqueue<std::string>(
            [directory, prefix, zipPath, weekly] { return zipUpBenchmark(directory, prefix, zipPath, weekly); },
            [zip](std::string) { zip->done = true; }, false);
    } else {
        Engine::Debug::LogWarning("ProfilerLite: no worker pool; zipping the profiler logs on the main thread");
        // Blocks the frame until the archive is complete. With done set right after it, the wait
        // below ends at once.
        zipUpBenchmark(directory, prefix, zipPath, weekly);
        zip->done = true;
    }
    while (!zip->done) co_await Engine::NextFrame();
    co_await sendToGeneralShare(zipPath, showInfo);
}

// Measures the current experience for a fixed number of frames. Avatars, rotation, profiler log
// and recorded movement are set up before the clocks start, and the clocks stop before the zipping
// and the report, so neither counts towards the measured frames.
Engine::Coroutine ProfilerLite::runExperienceBenchmark(int settings, bool waitForOK, bool showInfo) {
    // Remembers whether someone had already marked the system busy. In that case the mark stays
    // after the run, so a caller that runs several benchmarks in a row keeps it throughout.
    const bool wasBusy = SystemMenu::IsBusy();
    SystemMenu::SetSystemBusy(true, SystemMenu::BusyReason::Profiling);
    if (PrepForBenchmarkAction) PrepForBenchmarkAction();
    createOrientationLock();
    if (ContentLibraryDisclaimer::exists()) ContentLibraryDisclaimer::instance()->accepted = true;

    // The settings are bit flags, so each option is tested on its own and they can be combined.
    const bool profiler = settings & RunEngineProfiler;
    const bool cycle = settings & CycleAllSeats;
    const bool turn = settings & Do360;
    const bool avatars = settings & SpawnAllAvatars;
    if (showInfo) {
        Engine::Debug::Log("Running experience benchmark for: " + CurrentExperienceID());
        if (SystemMenu::exists() && SystemMenu::instance()->nodeUI) {
            VRBox* box = SystemMenu::instance()->nodeUI->CreateBox("BenchmarkBox", Engine::Vector2(0, -150),
                                                                   Engine::Vector2(350, 200), DialogButtons::none, -1,
                                                                   false);
            if (box) {
                box->transform()->SetLocalScale(Engine::Vector3(0.33f, 0.33f, 0.33f));
                box->SetText(std::string("Running Benchmark:\nEngine Profiler: ") + YesNo(profiler) +
                             "\nCycle All Seats: " + YesNo(cycle) + "\nRotate Head: " + YesNo(turn) +
                             "\nSpawn All Avatars: " + YesNo(avatars));
                m_info_box = Engine::Ref<VRBox>(box);
            }
        }
    }

    std::string runName = BenchmarkName.value_or(std::string());
    if (runName.empty()) runName = TextFormat::LocalNow("yy-MM-dd-HH-mm-ss-fff");
    for (char& c : runName)
        if (c == ' ') c = '_';

    if (avatars) {
        co_await spawnAndStitchTemporaryAvatars();
        co_await Engine::WaitForSeconds(1);
    } else {
        // Avatars left over from an earlier run would otherwise be measured in a run that did not
        // ask for them.
        HideTemporaryAvatars();
        co_await Engine::NextFrame();
    }

    // The length is counted in frames, not in time. At a target of 60 a run has 600 frames, or
    // 2400 when it cycles the seats; if only half the target rate is reached, it takes twice as
    // long.
    const int framesPer10s = kTargetFrameRate * 10;
    const std::size_t total = static_cast<std::size_t>(cycle ? framesPer10s * 4 : framesPer10s);
    std::vector<Frame> frames;
    // Reserved in advance so that the vector does not grow, and so does not move its frames, while
    // they are being measured.
    frames.reserve(total + total / 4);
    if (cycle || turn) {
        m_controller = std::make_unique<SeatController>(cycle, turn);
        m_controller->start();
        // One full turn is spread over ten seconds' worth of frames: 0.6 degrees per frame at a
        // target of 60. The step is per frame and not per second, so a slow run turns through the
        // same angles as a fast one.
        m_controller->PerFrameRotationStep = 360.0f / static_cast<float>(framesPer10s);
    }
    std::string logBase;
    if (profiler) {
        Engine::Debug::Log("Starting Engine profiler!");
        logBase = getNextAvailableFileName(FileSafeName(CurrentExperienceID()) + " " + FileSafeName(runName),
                                           "engine_log", false);
        // EngineLogSegment adds the frame range and the extension itself, so the extension is cut
        // off here and only the stem is kept.
        logBase.resize(logBase.size() - std::string_view(".engine_log").size());
        ProfileInto(EngineLogSegment(logBase, 0));
    }
    // A movement recording that is already loaded is played again; the script is read only when
    // the first recorder is empty.
    if (!m_ik_recorders[0].hasFrames()) loadScript(kMovementScriptResource);
    startPlayback();

    m_benchmark_stopwatch.Reset();
    m_benchmark_stopwatch.Start();
    Engine::Stopwatch frameWatch;
    frameWatch.Restart();
    float runTime_s = 0;
    // Recording begins on the next frame, so the first frame time runs from the restart above and
    // leaves out the setup work.
    co_await Engine::NextFrame();

    for (int a = 0;; ++a) {
        if (frames.size() >= total) break;
        recordFrame(frames, frameWatch, a, profiler ? &logBase : nullptr);
        runTime_s += static_cast<float>(Engine::Time::unscaledDeltaTime());
        // With 600 frames the action fires when the 301st has been recorded. It is moved out and
        // the member cleared before the call, so it fires once, and an action that prepares
        // another event does not have that one wiped.
        if (EventBenchmarkAction && frames.size() > total / 2) {
            auto action = std::move(EventBenchmarkAction);
            EventBenchmarkAction = nullptr;
            action();
        }
        if (m_controller && !m_controller->Finished()) m_controller->update();
        updateOrientationLock();
        co_await Engine::NextFrame();
    }

    m_benchmark_stopwatch.Stop();
    frameWatch.Stop();
    stopPlayback();
    if (m_controller) m_controller->finish();
    m_controller.reset();
    destroyOrientationLock();

    if (profiler) {
        const bool send = showInfo;
        co_await stopProfilingAndSend(logBase, send);
    }

    // In the Weekly and NewDestination modes the temporary avatars stay in the scene after the
    // run.
    if (avatars && m_benchmark_mode != BenchmarkMode::Weekly && m_benchmark_mode != BenchmarkMode::NewDestination)
        destroyTemporaryAvatars();
    frames.shrink_to_fit();
    RemoveInfoBox();

    const std::string report =
        processExperienceBenchmarkResults(frames, static_cast<float>(kTargetFrameRate), runTime_s, settings, runName,
                                          waitForOK);
    Engine::Debug::Log("Finished running experience benchmark, see results in: " + report);
    // The move leaves frames empty, so it has to follow the report, which reads them.
    m_last_capture = std::move(frames);
    m_last_report_path = report;

    if (!wasBusy) SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::Profiling);
    if (CleanupAfterBenchmarkAction) {
        auto cleanup = std::move(CleanupAfterBenchmarkAction);
        CleanupAfterBenchmarkAction = nullptr;
        cleanup();
    }
    // Both hooks are dropped after each run, including one that the cleanup has just set, so a
    // caller that repeats a run must set them again.
    PrepForBenchmarkAction = nullptr;
    CleanupAfterBenchmarkAction = nullptr;
}

// Called once per frame by both run loops. It closes the frame that has just ended and stops both
// watches while it stores the result, so the bookkeeping is not measured. The benchmark watch then
// continues from where it stopped, while the frame watch starts again from zero.
void ProfilerLite::recordFrame(std::vector<Frame>& frames, Engine::Stopwatch& frameWatch, int index,
                               const std::string* logBase) {
    // Comes before the watches stop, so the time to switch files counts towards the frame in which
    // a segment begins.
    if (logBase && index % kProfilerSegment_frames == 0) ProfileInto(EngineLogSegment(*logBase, index));
    m_benchmark_stopwatch.Stop();
    frameWatch.Stop();
    Frame frame;
    // With ticks of 100 ns this gives microseconds: 166667 ticks become 16666.7.
    frame.m_frame_info->m_frametime = static_cast<double>(frameWatch.ElapsedTicks()) / 10.0;
    frame.m_frame_info->m_index = index;
    // The time since the run began, in nanoseconds. At 10 million ticks per second, 25 million
    // ticks are 2.5 seconds, or 2.5e9.
    frame.m_timestamp = static_cast<double>(m_benchmark_stopwatch.ElapsedTicks()) /
                        static_cast<double>(Engine::Stopwatch::Frequency) * 1e9;
    frames.push_back(std::move(frame));
    m_benchmark_stopwatch.Start();
    frameWatch.Restart();
}

// Like runExperienceBenchmark, but the length comes from the times given to prepEventBenchmark,
// and it shows no info box, cycles no seats and replays no recorded movement.
Engine::Coroutine ProfilerLite::runCustomEventBenchmark(int settings, bool showResults) {
    SystemMenu::SetSystemBusy(true, SystemMenu::BusyReason::Profiling);
    if (PrepForBenchmarkAction) PrepForBenchmarkAction();
    createOrientationLock();
    if (ContentLibraryDisclaimer::exists()) ContentLibraryDisclaimer::instance()->accepted = true;

    const bool profiler = settings & RunEngineProfiler;
    const bool turn = settings & Do360;
    const bool avatars = settings & SpawnAllAvatars;

    std::string runName = BenchmarkName.value_or(std::string());
    if (runName.empty()) runName = TextFormat::LocalNow("yy-MM-dd-HH-mm-ss-fff");
    for (char& c : runName)
        if (c == ' ') c = '_';

    if (avatars) {
        co_await spawnAndStitchTemporaryAvatars();
        co_await Engine::WaitForSeconds(1);
    } else {
        HideTemporaryAvatars();
        co_await Engine::NextFrame();
    }

    // Both counts are rounded down. With 2 seconds before and 3 after the event at a target of 60,
    // preEvent is 120 and total is 300.
    const std::size_t preEvent = static_cast<std::size_t>(std::floor(m_pre_event_time * kTargetFrameRate));
    const std::size_t total =
        static_cast<std::size_t>(std::floor((m_pre_event_time + m_post_event_time) * kTargetFrameRate));
    std::vector<Frame> frames;
    frames.reserve(total + total / 4);
    if (turn) {
        m_controller = std::make_unique<SeatController>(false, true);
        m_controller->start();
        // One full turn over the whole run, whatever its length. The test avoids a division by
        // zero when both times are 0.
        m_controller->PerFrameRotationStep = total > 0 ? 360.0f / static_cast<float>(total) : 0.0f;
    }
    std::string logBase;
    if (profiler) {
        Engine::Debug::Log("Starting Engine profiler!");
        logBase = getNextAvailableFileName(FileSafeName(CurrentExperienceID()) + " " + FileSafeName(runName),
                                           "engine_log", false);
        logBase.resize(logBase.size() - std::string_view(".engine_log").size());
        ProfileInto(EngineLogSegment(logBase, 0));
    }

    m_benchmark_stopwatch.Reset();
    m_benchmark_stopwatch.Start();
    Engine::Stopwatch frameWatch;
    frameWatch.Restart();
    float runTime_s = 0;
    co_await Engine::NextFrame();

    for (int a = 0;; ++a) {
        if (frames.size() >= total) break;
        recordFrame(frames, frameWatch, a, profiler ? &logBase : nullptr);
        runTime_s += static_cast<float>(Engine::Time::unscaledDeltaTime());
        // The current frame is already stored, so with preEvent at 120 the action fires after the
        // 120th frame, and with 0 after the first.
        if (EventBenchmarkAction && frames.size() >= preEvent) {
            auto action = std::move(EventBenchmarkAction);
            EventBenchmarkAction = nullptr;
            action();
        }
        if (m_controller && !m_controller->Finished()) m_controller->update();
        updateOrientationLock();
        co_await Engine::NextFrame();
    }

    m_benchmark_stopwatch.Stop();
    frameWatch.Stop();
    if (m_controller) m_controller->finish();
    m_controller.reset();
    destroyOrientationLock();

    if (profiler) {
        // Reaches sendToGeneralShare as its showInfo argument; the logs are zipped and handed over
        // either way.
        const bool send = false;
        co_await stopProfilingAndSend(logBase, send);
    }

    if (avatars) destroyTemporaryAvatars();
    frames.shrink_to_fit();
    RemoveInfoBox();

    const std::string report = processExperienceBenchmarkResults(frames, static_cast<float>(kTargetFrameRate),
                                                                 runTime_s, settings, runName, showResults);
    Engine::Debug::Log("Finished running experience benchmark, see results in: " + report);
    m_last_capture = std::move(frames);
    m_last_report_path = report;

    SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::Profiling);
    if (CleanupAfterBenchmarkAction) {
        auto cleanup = std::move(CleanupAfterBenchmarkAction);
        CleanupAfterBenchmarkAction = nullptr;
        cleanup();
    }
    PrepForBenchmarkAction = nullptr;
    CleanupAfterBenchmarkAction = nullptr;
}

// --- Files ---

std::string ProfilerLite::FileSafeName(std::string_view name) {
    // Keeps ASCII letters, digits, "_" and "-", turns spaces into "_" and drops the rest, so "Bay
    // View #2!" becomes "Bay_View_2". Slashes and dots go too, which keeps the result a single
    // path component. A name made only of other characters comes out empty.
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
            out += c;
        else if (c == ' ')
            out += '_';
    }
    return out;
}

// Tries the plain name first and then numbers it: if "run.txt" exists, "run (1).txt" is tried,
// then "run (2).txt". The file is not created, so the name is only free at the time of the check.
std::string ProfilerLite::getNextAvailableFileName(const std::string& name, const std::string& extension,
                                                   bool timeStamp) const {
    std::string stem = Engine::Application::persistentDataPath() + "/" + name;
    if (timeStamp) stem += " " + TextFormat::LocalNow("yyyy-MM-dd-HH-mm-ss-fff");
    // With an error code the check does not throw; if it fails, it counts as not existing and ends
    // the search.
    std::error_code ec;
    std::string path = stem + "." + extension;
    for (int n = 1; std::filesystem::exists(path, ec); ++n) path = stem + " (" + std::to_string(n) + ")." + extension;
    return path;
}

// Profiles into a single file, without the segments of a benchmark. It refuses while the profiler
// is on, since a new path would take the log away from whoever started it. finishEngineProfiling
// ends it.
void ProfilerLite::startEngineProfiling(const std::string& name, bool timeStamp) {
    if (Engine::Profiler::enabled()) {
        Engine::Debug::LogError("Engine profiler already enabled!");
        return;
    }
    ProfilerLite* harness = Find();
    if (!harness) return;
    ProfileInto(harness->getNextAvailableFileName(name, "engine_log", timeStamp));
}

void ProfilerLite::finishEngineProfiling() {
    // Nothing to undo when the profiler is off, so a second call does no harm.
    if (!Engine::Profiler::enabled()) return;
    Engine::Profiler::SetLogFile("");
    Engine::Profiler::SetEnableBinaryLog(false);
    Engine::Profiler::SetEnabled(false);
}

std::string ProfilerLite::getToday() { return TextFormat::Date(Engine::Time::LocalNow(), 0, "dd-MM-yy"); }

std::string ProfilerLite::getThisWeekBeginning() {
    // Calendar arithmetic on the local date (never a count of 24-hour days,
    // which a daylight-saving change in the week would shift by an hour).
    std::tm day = Engine::Time::LocalNow();
    // tm_wday counts from Sunday as 0, so Wednesday, 3, gives 2 days back and Sunday gives 6.
    const int back = (day.tm_wday + 6) % 7;  // Monday 0 ... Sunday 6
    std::tm noon{};
    noon.tm_year = day.tm_year;
    noon.tm_mon = day.tm_mon;
    // May be zero or negative early in a month. For Wednesday the 1st it is -1, which timegm turns
    // into the 30th when the month before has 31 days; the year is carried in the same way.
    noon.tm_mday = day.tm_mday - back;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    timegm(&noon);  // normalises the fields, no time zone involved
    return TextFormat::Date(noon, 0, "dd-MM-yy");
}

}  // namespace Zorvik
