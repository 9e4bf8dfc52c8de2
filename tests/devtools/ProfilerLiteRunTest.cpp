// The benchmark harness on the simulated clock, through its own starts: the
// name prompt on the real keyboard, the capture of every frame, the busy
// reason, the engine profiler's segments and their archive, the report in
// the data folder and the records the metrics stand-in receives.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <zip.h>

#include "backend/Profile.h"
#include "devtools/BenchmarkWorld.h"
#include "menus/SystemMenu.h"

namespace {

using BenchTest::PL;
using BenchTest::World;
using Busy = Zorvik::SystemMenu::BusyReason;

// An archive that cannot be opened gives an empty list, so callers have to check the number of
// names. The names belong to the archive handle and are copied into strings before it is closed.
std::vector<std::string> ZipEntries(const std::string& path) {
    std::vector<std::string> names;
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!z) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names.push_back(zip_get_name(z, i, 0));
    zip_close(z);
    return names;
}

std::vector<std::string> StartingWith(const std::vector<std::string>& files, const std::string& prefix) {
    std::vector<std::string> out;
    // With a start position of 0, rfind can match at the beginning of the name and nowhere else,
    // which makes this a prefix test.
    for (const auto& f : files)
        if (f.rfind(prefix, 0) == 0) out.push_back(f);
    return out;
}

// Cycling the seats sets the length: 2400 frames with it and 600 without. Adding the turn to the
// cycling run leaves it at 2400.
TEST(BenchmarkRun, CapturesExactlyItsFramesIndexedInOrderAndTimesEachFrame) {
    struct Case {
        int settings;
        std::size_t frames;
    };
    for (const Case c : {Case{PL::Standard, 600}, Case{PL::CycleAllSeats, 2400}, Case{PL::Do360, 600},
                         Case{PL::CycleAllSeats | PL::Do360, 2400}}) {
        SCOPED_TRACE(c.settings);
        World w;
        w.p->startBenchmark(c.settings);
        // startBenchmark() first asks for a name, and the capture begins after the answer.
        // RunToIdle() then steps the world until the run is over.
        ASSERT_TRUE(w.Answer("bench"));
        ASSERT_TRUE(w.RunToIdle());
        const auto& frames = w.p->lastCapture();
        ASSERT_EQ(frames.size(), c.frames);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // Assertions stop at the first wrong frame instead of reporting up to 2400 of them.
            // 15625 microseconds is 1/64 second, which binary floating point holds exactly, so the
            // simulated clock adds no rounding.
            ASSERT_EQ(frames[i].m_frame_info->m_index, static_cast<int>(i));
            ASSERT_DOUBLE_EQ(frames[i].m_frame_info->m_frametime, 15625.0) << i;
        }
        EXPECT_GT(frames.back().m_timestamp, frames.front().m_timestamp);
        EXPECT_EQ(w.p->m_benchmark_mode, PL::BenchmarkMode::None);
        EXPECT_FALSE(Zorvik::SystemMenu::IsBusy());
        const auto report = w.p->lastReportPath();
        EXPECT_TRUE(std::filesystem::exists(report)) << report;
        w.h.ExpectLogged("Finished running experience benchmark, see results in: " + report);
    }
}

// The mode is already Single while the prompt is open, so backing out has to reset it even though
// no run has begun.
TEST(BenchmarkRun, BackingOutOfTheNamePromptEndsWithNoRunNoReportAndNoDialog) {
    World w;
    w.p->startBenchmark(PL::WriteToDB);
    EXPECT_EQ(w.p->m_benchmark_mode, PL::BenchmarkMode::Single);
    ASSERT_TRUE(w.BackOut());
    ASSERT_TRUE(w.RunToIdle(30));
    // A few more frames give a late report or request the chance to appear before the checks that
    // there is none.
    w.h.StepFrames(5);
    EXPECT_EQ(w.p->m_benchmark_mode, PL::BenchmarkMode::None);
    EXPECT_TRUE(StartingWith(w.DataFiles(), "Profile").empty());
    EXPECT_TRUE(w.metrics.Requests().empty());
    w.h.ExpectNotLogged("Running experience benchmark for: Library");
}

// 100 frames into a run of 600, three more calls are made, and exactly two refusals are logged for
// them. The refused calls must not touch the settings, the name or the capture of the run in
// progress.
TEST(BenchmarkRun, ASecondStartWhileOneRunsIsRefusedAndLeavesTheRunningOneAlone) {
    World w;
    w.p->startBenchmark(PL::Standard);
    ASSERT_TRUE(w.Answer("first"));
    w.h.StepFrames(100);
    w.p->startBenchmark(PL::CycleAllSeats);
    w.p->prepEventBenchmark([] {}, 1, 1);
    w.p->startEventBenchmark(PL::Standard, false, false, "other");
    EXPECT_EQ(w.h.LogCount("Cannot run multiple benchmarks at the same time!", Engine::LogType::Error), 2);
    EXPECT_EQ(w.p->m_benchmark_mode, PL::BenchmarkMode::Single);
    ASSERT_TRUE(w.RunToIdle());
    // 600 frames and not 2400: the seat cycling asked for by the refused start has not leaked into
    // the running one.
    EXPECT_EQ(w.p->lastCapture().size(), 600u);
    EXPECT_EQ(StartingWith(w.DataFiles(), "Profile").size(), 1u);
}

// Without a prepared event the start logs an error, and the same call works after
// prepEventBenchmark(). The two numbers given there are the lengths before and after the event, in
// seconds.
TEST(BenchmarkRun, AnEventRunCapturesBothSidesOfTheEventAndFiresItAtTheBoundary) {
    World w;
    bool fired = false;
    w.p->startEventBenchmark(PL::Standard, false, false, "");
    w.h.ExpectLogged("Cannot run an event benchmarks without prepping it first!", Engine::LogType::Error);
    w.p->prepEventBenchmark([&] { fired = true; }, 2, 2);
    w.p->startEventBenchmark(PL::Standard, false, false, "ev");
    EXPECT_EQ(w.p->m_benchmark_mode, PL::BenchmarkMode::SingleEvent);
    // After the event every frame takes twice as long, so the capture shows
    // exactly where it fired.
    ASSERT_TRUE(w.RunToIdle(1000, [&] { return fired ? 2 * BenchTest::kStep : BenchTest::kStep; }));
    const auto& frames = w.p->lastCapture();
    // Two seconds at 60 frames make 120 frames on each side. The length is a frame count and not a
    // measured time, so the second half still has 120 frames although each takes twice as long.
    ASSERT_EQ(frames.size(), 240u);
    for (std::size_t i = 0; i < frames.size(); ++i)
        ASSERT_DOUBLE_EQ(frames[i].m_frame_info->m_frametime, i < 120 ? 15625.0 : 31250.0) << i;
    // The action is used up by the run; another event run has to be prepared again.
    EXPECT_FALSE(w.p->EventBenchmarkAction);
}

// A series sets the Profiling reason itself and holds it across its runs. A run that finds it set
// leaves it set, and a run that set it clears it at the end, so the expected state afterwards
// equals the loop variable.
TEST(BenchmarkRun, ARunInsideASeriesLeavesItsBusyReasonSetAndAPlainRunClearsIt) {
    for (const bool series : {false, true}) {
        SCOPED_TRACE(series);
        World w;
        if (series) Zorvik::SystemMenu::SetSystemBusy(true, Busy::Profiling);
        bool prepared = false, cleaned = false;
        // The preparation hook is called when the busy reason is already in place, which the check
        // inside it relies on.
        w.p->PrepForBenchmarkAction = [&] {
            prepared = true;
            EXPECT_TRUE(Zorvik::SystemMenu::IsBusyBecause(Busy::Profiling));
        };
        w.p->CleanupAfterBenchmarkAction = [&] { cleaned = true; };
        // Runs the benchmark routine directly, without the name prompt in front of it.
        ASSERT_TRUE(w.Run(w.p->runExperienceBenchmark(PL::Standard, false, false)));
        EXPECT_TRUE(prepared && cleaned);
        EXPECT_EQ(Zorvik::SystemMenu::IsBusyBecause(Busy::Profiling), series);
        // Both hooks are cleared after the run, so they cannot fire again in the next one.
        EXPECT_FALSE(w.p->PrepForBenchmarkAction);
        EXPECT_FALSE(w.p->CleanupAfterBenchmarkAction);
    }
}

// The profiler starts a new log every 300 frames, so 2400 frames make 8 logs, from (0-300) to
// (2100-2400). They are packed into one archive, which is uploaded and stays on disk while the
// logs are removed.
TEST(BenchmarkRun, TheEngineProfilerWritesSegmentsThatAreZippedUploadedAndThenDeleted) {
    World w;
    // The repetition index and the setting group end up in the archive's name in this order, as
    // "_1_2". The names of the logs and of the report do not carry them.
    w.p->m_multi_benchmark_index = 1;
    w.p->m_multi_benchmark_setting_group = 2;
    w.p->BenchmarkName = "seg";
    ASSERT_TRUE(w.Run(w.p->runExperienceBenchmark(PL::RunEngineProfiler | PL::CycleAllSeats, false, false)));
    const std::string zipName = "Library seg_1_2.zip";
    const auto files = w.DataFiles();
    EXPECT_TRUE(StartingWith(files, "Library seg (").empty()) << "the logs go once zipped";
    ASSERT_TRUE(std::find(files.begin(), files.end(), zipName) != files.end());
    const auto entries = ZipEntries((w.h.dataPath() / zipName).string());
    ASSERT_EQ(entries.size(), 8u);
    std::vector<std::string> expected;
    for (int s = 0; s < 2400; s += 300)
        expected.push_back("Library seg (" + std::to_string(s) + "-" + std::to_string(s + 300) + ").engine_log");
    // Both lists are sorted as text, because the order inside the archive does not matter here and
    // text order differs from frame order: "(1200-" comes before "(300-".
    std::vector<std::string> sorted = entries;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_TRUE(std::filesystem::exists(w.h.dataPath() / ("Profile Library w Profiler seg.log")));

    const auto uploads = w.upload.Requests();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].path, "/debug/data");
    EXPECT_EQ(uploads[0].Header("Content-Type"), "multipart/form-data; boundary=--BenchmarkBytes");
    // The archive is read back from disk, so the comparison covers the bytes that were really
    // sent.
    const std::string archive = BenchTest::ReadFile(w.h.dataPath() / zipName);
    const std::string expectedBody = "--BenchmarkBytes\r\nContent-Disposition: form-data; name = \"upload\"; filename = \"" +
                                     zipName + "\"\r\nContent-Type: application/octet-stream\r\n" + archive +
                                     "\r\n--BenchmarkBytes";
    EXPECT_EQ(uploads[0].body, expectedBody);
    // The length counts the multipart text around the archive as well as the archive itself.
    EXPECT_EQ(uploads[0].Header("Content-Length"), std::to_string(expectedBody.size()));
}

// Deleting the logs depends on the archive having been written. When it fails, the two logs of a
// 600-frame run are the only copy of the data and must stay.
TEST(BenchmarkRun, LogsStayWhenTheirArchiveCannotBeWritten) {
    World w;
    w.p->BenchmarkName = "stuck";
    // A folder where the archive should go: the zip fails.
    std::filesystem::create_directory(w.h.dataPath() / "Library stuck.zip");
    ASSERT_TRUE(w.Run(w.p->runExperienceBenchmark(PL::RunEngineProfiler, false, false)));
    const auto logs = StartingWith(w.DataFiles(), "Library stuck (");
    EXPECT_EQ(logs, (std::vector<std::string>{"Library stuck (0-300).engine_log", "Library stuck (300-600).engine_log"}));
    EXPECT_TRUE(w.upload.Requests().empty()) << "no archive, nothing sent";
    w.h.ExpectLogged("ProfilerLite: cannot read the archive " + (w.h.dataPath() / "Library stuck.zip").string(),
                     Engine::LogType::Error);
}

// Follows one plain run from the prompt to the write request: one record per frame, the flags of
// the settings as tags, and the same text at the end of the report file.
TEST(BenchmarkUpload, AWriteRunPostsOneRecordPerFrameWithItsTags) {
    World w;
    // The profile has to exist before the run starts, since the user tag is taken from it. The
    // space in the name comes back as an underscore.
    w.h.Build([] {
        Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>()->profile =
            nlohmann::json{{"name", "Ann Lee"}};
    });
    w.p->startBenchmark(PL::WriteToDB);
    ASSERT_TRUE(w.Answer("w"));
    ASSERT_TRUE(w.RunToIdle());
    // The upload may still be on its way when the harness is idle again, so the test waits for the
    // request.
    ASSERT_TRUE(w.h.RunUntil([&] { return !w.metrics.Requests().empty(); }, 60));
    const auto requests = w.metrics.Requests();
    ASSERT_EQ(requests.size(), 1u) << "no clean-up query without the official flag";
    EXPECT_EQ(requests[0].path, "/write");
    EXPECT_EQ(requests[0].query, (std::vector<std::pair<std::string, std::string>>{{"db", "benchmarks"}}));
    const auto records = ZorvikTest::MetricsStandIn::ParseLines(requests[0].body);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 600u);
    for (std::size_t i = 0; i < records->size(); ++i) {
        const auto& r = (*records)[i];
        ASSERT_EQ(r.measurement, "benchmark");
        // The timestamp is the frame's index in seconds, written in nanoseconds: frame 0 gives "0"
        // and frame 2 gives "2000000000". InfluxDB overwrites points that share tags and time, so
        // each frame needs a timestamp of its own.
        ASSERT_EQ(r.timestamp, std::to_string(i) + (i ? "000000000" : ""));
        ASSERT_EQ(r.fields.at("frame"), "15625");
    }
    const auto& tags = records->front().tags;
    for (const char* flag : {"bench_360", "bench_avatars", "bench_seats", "bench_official", "bench_profiler"})
        EXPECT_EQ(tags.at(flag), "n") << flag;
    EXPECT_EQ(tags.at("mode"), "Single");
    EXPECT_EQ(tags.at("user"), "Ann_Lee");
    EXPECT_EQ(tags.at("experience_id"), "Library");
    EXPECT_EQ(tags.at("editor"), "n");
    // The prompt adds an underscore and random characters to the typed name, so just the beginning
    // can be compared.
    EXPECT_EQ(tags.at("run").substr(0, 2), "w_");
    EXPECT_EQ(tags.count("week_begin"), 0u);
    // The report carries the same records after its sections.
    const std::string report = BenchTest::ReadFile(w.p->lastReportPath());
    const auto at = report.find("--- BOTTOM 1% END ---\n\nInflux DB Data\n");
    ASSERT_NE(at, std::string::npos);
    // The text after the heading must be the request body plus one newline, up to the end of the
    // file, so nothing may be written after the records.
    EXPECT_EQ(report.substr(at + std::string("--- BOTTOM 1% END ---\n\nInflux DB Data\n").size()),
              requests[0].body + "\n");
}

// Profile and run names with every character the line protocol gives a
// meaning (backslash, comma, space, equals sign, newline): each stays one
// tag of its own record, as typed but for spaces and control characters.
TEST(BenchmarkUpload, AHostileProfileNameStaysOneEscapedTagAndForgesNoRecord) {
    // Pairs of the name as typed and the tag as it must read once parsed. Spaces become
    // underscores and newlines are dropped, so the last name ends up as ",x=1evil_v=1" on a single
    // line. A backslash at the end matters because unescaped it would swallow the comma that
    // separates the next tag.
    struct Case {
        const char* typed;
        const char* tag;
    };
    for (const Case c : {Case{"night\\", "night\\"}, Case{"a\\,b", "a\\,b"}, Case{"\\", "\\"}, Case{"a,b", "a,b"},
                         Case{"a b", "a_b"}, Case{"a=b", "a=b"}, Case{"a\nb", "ab"},
                         Case{",x=1\nevil v=1", ",x=1evil_v=1"}}) {
        SCOPED_TRACE(c.typed);
        World w;
        w.h.Build([&] {
            Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>()->profile =
                nlohmann::json{{"name", c.typed}};
        });
        // Setting the name directly skips the prompt and its random tail, so the run tag can be
        // compared in full.
        w.p->BenchmarkName = c.typed;
        ASSERT_TRUE(w.Run(w.p->runExperienceBenchmark(PL::WriteToDB, false, false)));
        ASSERT_TRUE(w.h.RunUntil([&] { return !w.metrics.Requests().empty(); }, 60));
        // The parser undoes the escaping, so the comparison is with the plain text, and a broken
        // line makes the whole result empty.
        const auto records = ZorvikTest::MetricsStandIn::ParseLines(w.metrics.Requests()[0].body);
        ASSERT_TRUE(records) << "every line parses";
        ASSERT_EQ(records->size(), 600u);
        for (const auto& r : *records) {
            ASSERT_EQ(r.measurement, "benchmark");
            ASSERT_EQ(r.tags.at("user"), c.tag);
            ASSERT_EQ(r.tags.at("run"), c.tag);
            ASSERT_EQ(r.tags.at("editor"), "n") << "the tag after the run tag is its own";
            // An unescaped ",x=1" would have become a tag named x.
            ASSERT_EQ(r.tags.count("x"), 0u);
            ASSERT_EQ(r.fields.size(), 1u);
        }
    }
}

// File names are stricter than tags: from "a, b=c" the comma and the equals sign are dropped and
// the space becomes an underscore, which gives "a_bc". The profile's name does not appear in the
// file name.
TEST(BenchmarkFiles, AHostileRunNameKeepsOnlyTheSafeCharactersInItsFileName) {
    World w;
    w.h.Build([] {
        Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>()->profile =
            nlohmann::json{{"name", ",x=1\nevil v=1"}};
    });
    w.p->BenchmarkName = "a, b=c";
    ASSERT_TRUE(w.Run(w.p->runExperienceBenchmark(PL::WriteToDB, false, false)));
    EXPECT_TRUE(std::filesystem::exists(w.h.dataPath() / "Profile Library a_bc.log"));
}

// The order of the two requests matters: a delete that arrived after the write would match the new
// records too, since they carry the same tags.
TEST(BenchmarkUpload, AnOfficialWriteDeletesTheEarlierOfficialRecordsFirst) {
    World w;
    w.p->BenchmarkName = "off";
    ASSERT_TRUE(w.Run(w.p->runExperienceBenchmark(PL::WriteToDB | PL::OfficialBench, false, false)));
    ASSERT_TRUE(w.h.RunUntil([&] { return w.metrics.Requests().size() >= 2; }, 60));
    const auto requests = w.metrics.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/query");
    ASSERT_EQ(requests[0].query.size(), 2u);
    EXPECT_EQ(requests[0].query[0].first, "q");
    EXPECT_EQ(requests[0].query[1], (std::pair<std::string, std::string>{"db", "benchmarks"}));
    const std::string q = requests[0].query[0].second;
    // The query is checked in pieces because the bundle and engine values depend on the build. The
    // conditions limit the delete to official records of the same bundle, experience, engine and
    // editor flag.
    EXPECT_EQ(q.rfind("DELETE FROM \"benchmark\" WHERE \"bench_official\"='y' and \"bundle_id\"='", 0), 0u) << q;
    EXPECT_NE(q.find(" and \"experience_id\"='Library' and \"engine\"='"), std::string::npos) << q;
    EXPECT_TRUE(q.ends_with("' and \"editor\"='n'")) << q;
    EXPECT_EQ(requests[1].path, "/write");
    const auto records = ZorvikTest::MetricsStandIn::ParseLines(requests[1].body);
    ASSERT_TRUE(records);
    EXPECT_EQ(records->front().tags.at("bench_official"), "y");
}

// The typed name "../x" would lead out of the data folder if it went into a path as it is. Report
// and archive both keep just the "x" and the random tail.
TEST(BenchmarkFiles, ARunNamedWithPathPartsWritesEveryFileInsideTheDataFolder) {
    World w;
    const auto parent = w.h.dataPath().parent_path();
    w.p->startBenchmark(PL::RunEngineProfiler | PL::WriteToDB);
    ASSERT_TRUE(w.Answer("../x"));
    ASSERT_TRUE(w.RunToIdle());
    ASSERT_TRUE(w.h.RunUntil([&] { return !w.metrics.Requests().empty(); }, 60));
    for (const auto& f : w.DataFiles()) EXPECT_EQ(f.find('/'), std::string::npos) << f;
    const auto files = w.DataFiles();
    EXPECT_EQ(StartingWith(files, "Profile Library w Profiler x_").size(), 1u);
    EXPECT_EQ(StartingWith(files, "Library x_").size(), 1u) << "the archive";
    std::error_code ec;
    // The folder above is searched too, because a file that had followed the ".." would not show
    // up in the list of the data folder.
    for (const auto& e : std::filesystem::directory_iterator(parent, ec)) {
        const std::string name = e.path().filename().string();
        EXPECT_FALSE(name.rfind("x_", 0) == 0 || name.rfind("x (", 0) == 0) << name << " outside the data folder";
    }
    // The metrics keep the name as typed (escaped where needed).
    const auto records = ZorvikTest::MetricsStandIn::ParseLines(w.metrics.Requests()[0].body);
    ASSERT_TRUE(records);
    // Cleaning the name is limited to the file names; the tag still begins with the typed "../x",
    // followed by the prompt's underscore.
    EXPECT_EQ(records->front().tags.at("run").substr(0, 5), "../x_");
}

}  // namespace
