#pragma once
// The benchmark harness: measures how smoothly the current experience
// renders. One run holds the user's view still, optionally fills the other
// seats with temporary avatars and moves or turns the body through the
// experience, records the time of every frame for a fixed number of frames
// (600, or 2400 when cycling seats) and hands the frame times to the results
// step, which writes a report into the data folder, shows a dialog and can
// send every frame time to the metrics database.
//
// Everything runs on the main thread as tasks of this component; only the
// zipping of engine profiler logs runs on a worker.
//
// Sources (ProfilerLite.cpp the harness, ProfilerLiteResults.cpp the
// statistics and report, ProfilerLiteUpload.cpp the metrics records and
// uploads, ProfilerLiteDrivers.cpp the orientation lock, seat controller,
// temporary avatars and movement playback).
//
// Typed run names are data: in file names only letters, digits, "_", "-" and
// spaces are kept (spaces then "_"), and every metrics tag value has its
// commas, equals signs and spaces escaped with a backslash and its control
// characters dropped, so a name can neither leave the data folder nor forge
// or break metrics records.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "avatar/live/TransformRecorder.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Stopwatch.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "ui/panes/VRBox.h"

namespace Zorvik {

class ProfilerLite : public Singleton<ProfilerLite> {
public:
    enum class BenchmarkMode : int {
        None = 0,
        Single = 1,
        SingleDeterministic = 2,
        SingleEvent = 3,
        SingleEventDeterministic = 4,
        Library = 5,
        MultiBench = 6,
        Loading = 7,
        Weekly = 8,
        NewDestination = 9,
    };
    static const char* ModeName(BenchmarkMode mode);

    // One value per run, a set of flags.
    enum BenchmarkSettings : int {
        Standard = 0,
        RunEngineProfiler = 1,
        CycleAllSeats = 2,
        Do360 = 4,
        SpawnAllAvatars = 8,
        WriteToDB = 16,
        OfficialBench = 32,
    };

    struct FrameTimeIndexPair {
        double m_frametime = 0;  // microseconds
        int m_index = 0;         // position in the capture; -1 on removed copies
    };
    struct Frame {
        std::shared_ptr<FrameTimeIndexPair> m_frame_info = std::make_shared<FrameTimeIndexPair>();
        double m_timestamp = 0;  // nanoseconds from the start of the capture to the end of this frame
    };

    // Moves the user's body from seat to seat and can turn it a full circle.
    class SeatController {
    public:
        struct Seat {
            Engine::Ref<Engine::Transform> m_transform;
            bool m_done = false;
        };
        static constexpr float m_time_per_seat = 10.0f;
        static constexpr std::int32_t kNoSceneDefinition = -666;
        // Metres the body stands above a seat's spawn point.
        static constexpr float kSeatHeight_m = 1.2f;

        SeatController(bool cycleSeats, bool turn);
        void start();
        void update();
        void finish();
        bool nextSeat();
        bool Finished() const { return m_finished; }
        float PerFrameRotationStep = 0;

        // Read by tests and the run.
        std::int32_t currentSpawnPoint() const { return m_current_spawn_point; }
        float currentRotation() const { return m_current_rotation; }
        std::size_t seatCount() const { return m_seats.size(); }

    private:
        Engine::Vector3 m_initial_pos;
        Engine::Quaternion m_initial_rot = Engine::Quaternion::identity;
        Engine::Quaternion m_this_seat_rot = Engine::Quaternion::identity;
        Engine::Ref<Engine::Transform> m_body;
        std::vector<Seat> m_seats;
        std::int32_t m_start_index = kNoSceneDefinition;
        bool m_do_360 = false;
        bool m_cycle_seats = false;
        std::int32_t m_current_spawn_point = 0;
        float m_current_rotation = 0;
        float m_time_in_this_seat = 0;
        bool m_finished = false;
    };

    static constexpr const char* k_keyboard_back_pressed = "__KILLMEPLEASE__";
    static constexpr const char* kMovementScriptResource = "ProfilingFakeHandMovement";
    static constexpr int kTargetFrameRate = 60;
    static constexpr int kProfilerSegment_frames = 300;
    static constexpr float kRequestTimeout_s = 10;
    // The built-in look of every temporary avatar.
    static const std::string& kDummyAvatarDefinition();

    // Base URLs (settings): the metrics database and the debug-data upload.
    // Device description "settings.benchmarkMetricsURL" / "settings.benchmarkUploadURL",
    // else the environment ZORVIK_BENCHMARK_METRICS_URL / ZORVIK_BENCHMARK_UPLOAD_URL,
    // else the defaults on ports 8086 and 8140.
    static std::string s_db_path();
    static std::string UploadURL();
    static int& s_cooldown_timeout();

    // --- Fields ---
    std::unique_ptr<SeatController> m_controller;
    std::array<Engine::Ref<ZorvikAvatar>, 4> m_dummy_avatars;
    Engine::Stopwatch m_benchmark_stopwatch;
    BenchmarkMode m_benchmark_mode = BenchmarkMode::None;
    Engine::Ref<Engine::Transform> m_stabilization_transform;
    Engine::Ref<Engine::Transform> m_rotation_transform;
    Engine::Ref<Engine::Transform> m_eye_parent;
    std::string ThisFrameStringBuilder;
    // None while the name prompt is open.
    std::optional<std::string> BenchmarkName;
    std::string BenchmarkUsernameOverride;
    std::function<void()> PrepForBenchmarkAction;
    std::function<void()> CleanupAfterBenchmarkAction;
    std::function<void()> EventBenchmarkAction;
    float m_pre_event_time = 1;
    float m_post_event_time = 1;
    int m_multi_benchmark_index = -1;
    int m_multi_benchmark_setting_group = -1;
    std::optional<std::string> m_weekly_display_name;
    double m_weekly_avg_frametime = -1;
    double m_weekly_diff_time = -1;
    double m_weekly_total_frametime = -1;
    std::array<TransformRecorder, 4> m_ik_recorders;
    float m_time_passed = 0;
    Engine::CoroutineHandle m_playback_task;

    // The series' scene overrides (resources "ProfilingSkybox",
    // "ProfilingSkyboxFullRes" and "ProfilingEmptyShader", loaded at wake).
    std::shared_ptr<Engine::Material> m_skybox_material;
    std::shared_ptr<Engine::Material> m_skybox_full_material;
    std::shared_ptr<Engine::Shader> m_camera_replace_shader;
    // Real seconds since start at which the weekly overnight run began.
    double m_overnight_start_time = 0;

    // --- Life ---
    static void createIfMissing();
    // The live harness, or null.
    static ProfilerLite* Find();
    static bool IsRunningBenchmark();

    // --- Starts ---
    void startBenchmark(int settings);
    void startDeterministicBenchmark(int settings);
    void prepEventBenchmark(std::function<void()> eventAction, float secondsBefore, float secondsAfter);
    void startEventBenchmark(int settings, bool deterministic, bool showResults, std::string name);

    // --- Series (ProfilerLiteSeries.cpp) ---
    // Every available experience, runs times over, with a cool-down after each run.
    void startFullLibraryBenchmark(int settings, std::string name, int runs, std::string userNameOverride);
    // The given experiences once per settings group, fullRuns times over (at least once).
    void startMultiBenchmark(std::vector<int> settingsGroups, std::vector<std::string> experienceIds, int fullRuns);
    void runWeeklyBenchmark(bool performanceTest, bool profilerRun);
    // The weekly overnight series (also started from the command line):
    // 3 x {20, 28} over every experience, then 1 x {21, 29}, with summaries
    // to the metrics database.
    Engine::Coroutine overnightWeeklyBenchmarkRun(bool performanceTest, bool profilerRun);
    Engine::Coroutine weeklyBenchmarkTask(std::vector<int> settingsGroups, int fullRuns, int settingsIndexOffset);
    // The current experience with the settings 20, 28, 21 and 29.
    void runNewDestinationBenchmark();
    // Five 360-degree runs per setting with the profiling menu's scene overrides.
    void run360FiveTimes(bool runProfiler);
    void startLoadingBenchmark(std::string targetExperienceId, std::string fromExperienceId);
    // Sleeps the main thread s_cooldown_timeout seconds per frame until the
    // minutes have passed (on the runtime's real clock).
    Engine::Coroutine cooldownDeviceFor(float minutes);
    Engine::Coroutine fullLibraryBenchmark(int settings, std::string name, int runs);
    Engine::Coroutine multiBenchmarkTask(std::vector<int> settingsGroups, std::vector<std::string> experienceIds,
                                         int fullRuns);
    Engine::Coroutine newDestinationBenchmarkTask();
    Engine::Coroutine run360FiveTimesTask(bool runProfiler);
    Engine::Coroutine runLoadingBenchmark(std::string targetExperienceId, std::string fromExperienceId);
    // The weekly records of one run or of the means: avg_frame, total_frame
    // and diff_frame lines for one experience, repetition and settings index.
    std::string weeklyRecords(const std::string& experienceId, const std::string& repetition, int settingsIndex,
                              double avg, double total, double diff, const std::string& timestamp) const;

    // --- One run ---
    Engine::Coroutine setBenchmarkNameTask();
    Engine::Coroutine runExperienceBenchmark(int settings, bool waitForOK, bool showInfo);
    Engine::Coroutine runCustomEventBenchmark(int settings, bool showResults);
    // The frames of the last finished capture (tests and the series runs read them).
    const std::vector<Frame>& lastCapture() const { return m_last_capture; }
    const std::string& lastReportPath() const { return m_last_report_path; }

    // --- Files ---
    std::string getNextAvailableFileName(const std::string& name, const std::string& extension, bool timeStamp) const;
    // A typed name as a file-name part: letters, digits, "_" and "-" kept,
    // spaces as "_", everything else dropped.
    static std::string FileSafeName(std::string_view name);
    static void startEngineProfiling(const std::string& name, bool timeStamp);
    static void finishEngineProfiling();
    static std::string getToday();
    static std::string getThisWeekBeginning();

    // --- Results ---
    std::string processExperienceBenchmarkResults(std::vector<Frame>& frames, float targetFrameRate, float runTime_s,
                                                  int settings, const std::string& runName, bool showResultsDialog);

    // --- Upload ---
    std::string getInfluxPrefix(int settings, const std::string& runId, const std::string& measurement) const;
    std::string getInfluxWeeklyPrefix(const std::string& runId, const std::string& experienceId) const;
    // A metrics tag value: "\" before commas, equals signs and spaces; control characters dropped.
    static std::string EscapeTag(std::string_view value);
    void sendToDB(std::vector<std::uint8_t> bytes, int settings);
    Engine::Coroutine sendToDBTask(std::vector<std::uint8_t> bytes, int settings);
    Engine::Coroutine cleanupDBBeforeSend(int settings);
    Engine::Coroutine sendBytesTask(std::vector<std::uint8_t> bytes);
    std::string getZipPath(const std::string& directory, const std::string& prefix) const;
    // On a worker: zips directory/prefix*.engine_log* into the archive and
    // deletes the logs once that succeeded; returns the archive path.
    static std::string zipUpBenchmark(const std::string& directory, const std::string& prefix,
                                      const std::string& archivePath, bool weekly);
    Engine::Coroutine sendToGeneralShare(std::string filePath, bool showInfo);
    // Closes the profiler, zips its logs of logBase and sends the archive.
    Engine::Coroutine stopProfilingAndSend(std::string logBase, bool showInfo);
    // The exact multipart body of an archive upload.
    static std::vector<std::uint8_t> GeneralShareBody(const std::string& fileName,
                                                      const std::vector<std::uint8_t>& fileBytes);

    // --- Scene drivers ---
    void createOrientationLock();
    void updateOrientationLock();
    void destroyOrientationLock();
    Engine::Coroutine spawnAndStitchTemporaryAvatars();
    bool spawnTemporaryAvatars();
    void SpawnRandomAvatar(float px, float py, float pz, float rx, float ry, float rz, float rw, int seatIndex);
    void HideTemporaryAvatars();
    void destroyTemporaryAvatars();
    void loadScript(const std::string& resourcePath);
    void startPlayback();
    void stopPlayback();
    Engine::Coroutine playbackTask();

protected:
    void Wake() override;

private:
    // Loads an experience, waits until the registry is no longer loading, then 1 s more.
    Engine::Coroutine loadAndSettle(std::string experienceId);
    // The overnight run's avatars and its two weekly phases.
    Engine::Coroutine overnightPhases(bool performanceTest, bool profilerRun);
    void showFinishedDialog(const std::string& text);
    std::string seriesName() const;
    std::optional<std::string> startNewDestinationSeries();
    Engine::Coroutine singleBenchmarkTask(int settings, bool deterministic);
    Engine::Coroutine eventBenchmarkTask(int settings, bool deterministic, bool showResults, std::string name);
    Engine::Coroutine reloadCurrentExperience();
    std::string CurrentExperienceID() const;
    std::string EngineLogSegment(const std::string& base, int frameIndex) const;
    // One captured frame of a run: both stopwatches paused around the record,
    // and with a profiler log base, a new log segment every segment length.
    void recordFrame(std::vector<Frame>& frames, Engine::Stopwatch& frameWatch, int index,
                     const std::string* logBase);
    void RemoveInfoBox();

    std::vector<Frame> m_last_capture;
    std::string m_last_report_path;
    Engine::Ref<VRBox> m_info_box;
    // The body the lock hangs under: while locked the head's parent is the
    // lock's rotation object, which is not the body.
    Engine::Ref<Engine::Transform> m_locked_body;

public:
    // The user's body, also while the orientation lock holds the head.
    static Engine::Transform* UserBody();
};

}  // namespace Zorvik
