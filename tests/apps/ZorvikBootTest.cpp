#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "standin/BackendStandIn.h"
#include "standin/StandInProfiles.h"
#include "platform/audio/WavCodec.h"
#include "platform/video/LibAv.h"
#include "support/AppProcess.h"
#include "support/NewAccounts.h"

namespace {

// The AR adapter's start task waits for a session that its platform's
// switch-off re-creates a frame later, as it always does in this build.
const std::string kNoARSessionYet = "AR Session is null, waiting for AR session to be created.";

#ifndef ZORVIK_APP_BINARY
#error "the build gives this test program the path of the zorvik binary"
#endif

using ZorvikTest::AppProcess;
using ZorvikTest::TempFolder;

TEST(ZorvikApp, BootsToTheFirstExperienceOnAFreshDataFolder) {
    TempFolder data;
    AppProcess run(ZORVIK_APP_BINARY, {"--data", (data.path() / "fresh").string(), "+a|+b", "+c"});
    ASSERT_TRUE(run.WaitForLine("InitialFadeIn created")) << run.Joined();
    // The placed platform's head: its rig shows the magic window's mono camera.
    ASSERT_TRUE(run.WaitForLine("Head initialised, active camera MonoRig")) << run.Joined();
    // A start that plays no video leaves the video libraries unloaded.
    const auto mapped = run.MappedFiles();
    // Guards the loop below: with an empty list of mapped files, the check that no video library
    // is loaded would pass without having looked at anything.
    ASSERT_TRUE(std::any_of(mapped.begin(), mapped.end(), [](const std::string& f) { return f.find("/libc.so") != std::string::npos; }))
        << "the app's maps were not read";
    // The name is matched right after a slash and need not end the path, so a file with a longer
    // version suffix counts as loaded too.
    for (const std::string& soname : Engine::LibAv::CompiledSonames())
        for (const std::string& file : mapped) EXPECT_EQ(file.find("/" + soname), std::string::npos) << file;
    EXPECT_EQ(run.Stop(), 0);

    const std::vector<std::string> expected = {
        "Splash: Awake",
        "PreBoot: BackgroundTasks",
        "AnimatedSplash.RegisterSplashItems - items found :2",
        "Load initial scene (Library)",
        "Splash: Async loading Library",
        "Splash: Waiting for first scene",
        "Splash: Activating first scene",
        "Boot",
        "Boot: SystemGlobals",
        "Boot: ExperienceLibrary",
        "Boot: InitialFadeIn",
        "InitialFadeIn created",
    };
    // If a line is found at index 7, the next search begins at 8, so one log line cannot serve two
    // expectations and a line that comes too early is not accepted.
    long at = 0;
    for (const std::string& line : expected) {
        const long found = run.Find(line, at);
        ASSERT_GE(found, 0) << "\"" << line << "\" missing or out of order; log:\n" << run.Joined();
        at = found + 1;
    }
    const long boot = run.Find("Boot");
    // Find gives -1 for a missing line, which makes 1 here and ends the test before the log is
    // indexed with it; a hit at index 0 makes 2 and passes.
    ASSERT_GE(boot + 2, 2);
    EXPECT_EQ(run.lines()[boot + 1].rfind("Model:", 0), 0u) << "the device line follows \"Boot\"";
    EXPECT_EQ(run.lines()[boot + 2].rfind("Screen:", 0), 0u);
    EXPECT_EQ(run.Find("Preboot already there, skipping"), -1);
    // types() and lines() run in parallel, one type for each line. The one error let through is
    // the AR session line, matched in full; an exception fails the test whatever its text.
    for (std::size_t i = 0; i < run.lines().size(); ++i)
        EXPECT_TRUE((run.types()[i] != "Error" || run.lines()[i] == kNoARSessionYet) && run.types()[i] != "Exception")
            << run.types()[i] << ": " << run.lines()[i];
}

// The number of lines that begin with prefix.
int CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    // Searching backwards from position 0 can match only at the very start, so a prefix that turns
    // up later in a line is not counted.
    for (const auto& line : lines)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

TEST(ZorvikApp, ChecksTheAccountWelcomesFollowsTheDeepLinkAndShutsDownInOrder) {
    // The stand-in makes each new account's profile and features, and
    // refuses the first account three times once it has been verified.
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    std::mutex mutex;
    std::vector<std::string> created;
    // Set before the app is launched, so the observer sees the app's first account being created.
    backend.SetObserver([&](const ZorvikTest::RecordedRequest& r) {
        const std::string id = ZorvikTest::CreatedAccount(r);
        // An empty id means the request created no account, and there is nothing to prepare for
        // it.
        if (id.empty()) return;
        bool first = false;
        {
            // The list is also read by the polling below. The lock covers just the list and is
            // released before the calls into the backend.
            std::lock_guard lock(mutex);
            first = created.empty();
            created.push_back(id);
        }
        backend.Area<ZorvikTest::StandInProfiles>().SetProfile(
            id, ZorvikTest::StandInProfiles::OnboardedProfile({{"name", "Tester"}}));
        backend.SetDocument("/user/" + id + "/features", R"({"features": ["Spectate"]})");
        if (first) {
            // One good answer and then three refusals for the first account alone. The three
            // refusals are what the count of "Account not accessible: " lines expects, and they
            // lead to the second account.
            backend.Script("GET", r.path, {.status = 200, .body = "{}"});
            backend.Script("GET", r.path, {.status = 404, .body = R"({"message": "NOT_FOUND"})"}, 3);
        }
    });

    TempFolder data;
    AppProcess run(ZORVIK_APP_BINARY, {"--device", ZorvikTest::GrantingDevice(data.path()).string(), "--data", (data.path() / "d").string(), "--backend", backend.URL(),
                                       "--deep-link", "zorvik://open/experience/Theatre"});
    // Until the refused account is replaced and the deep link followed.
    auto createdCount = [&] {
        std::lock_guard lock(mutex);
        return created.size();
    };
    // Both conditions are needed, because stopping as soon as one holds could end the run before
    // the other part has happened.
    ASSERT_TRUE(run.WaitUntil([&] {
        return run.Find("LaunchParameter: Been told to go to experience ID Theatre") >= 0 && createdCount() == 2;
    })) << run.Joined();
    EXPECT_EQ(run.Stop(), 0);
    // With the app and the backend both stopped, the list of accounts is read below without the
    // lock.
    backend.Stop();

    const std::vector<std::string> expected = {
        "Boot: Backend",
        "ProductInit",
        "ProductInit: PerBootInit",
        "Intent URI: zorvik://open/experience/Theatre",
        "Regenerating account",
        "Account: Resetting",
        "LaunchParameter: Been told to go to experience ID Theatre",
        "DETECTSHUTDOWN:gracefullShutdown ...",
        "DETECTSHUTDOWN:gracefullShutdown ... AcntSync ...",
        "DETECTSHUTDOWN:gracefullShutdown ... NetOb...",
        "DETECTSHUTDOWN:gracefullShutdown ... Avtr...",
        "DETECTSHUTDOWN:gracefullShutdown ... SysMen...",
        "DETECTSHUTDOWN:gracefullShutdown ... done",
        "DetectShutdown: application quit",
    };
    long at = 0;
    for (const std::string& line : expected) {
        const long found = run.Find(line, at);
        ASSERT_GE(found, 0) << "\"" << line << "\" missing or out of order; log:\n" << run.Joined();
        at = found + 1;
    }
    EXPECT_EQ(CountStarting(run.lines(), "Account not accessible: "), 3);
    EXPECT_EQ(created.size(), 2u) << "the refused account is replaced";
    // No avatar is spawned in this build, so the first fade-in gives up waiting for one;
    // the linked experience is not one this build has, so the loader refuses it.
    const std::string noAvatar = "Timed out waiting for avatar to exist - fade in anyway";
    const std::string noTheatre = "ExperienceLibrary - experience not available: Theatre";
    // Besides the AR session line, the two errors named above are expected in this setup. They are
    // compared as whole lines, so a similar error about another experience still fails.
    for (std::size_t i = 0; i < run.lines().size(); ++i)
        EXPECT_TRUE((run.types()[i] != "Error" || run.lines()[i] == noAvatar || run.lines()[i] == noTheatre ||
                     run.lines()[i] == kNoARSessionYet) &&
                    run.types()[i] != "Exception")
            << run.types()[i] << ": " << run.lines()[i];
}

// The Message column of the log table, in order.
std::vector<std::string> LogTable(const std::filesystem::path& file) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed on
        // this path too.
        sqlite3_close(db);
        // The ASSERT macros return without a value and cannot be used in a function that returns
        // one, so the failure is recorded and the empty list handed back.
        ADD_FAILURE() << "cannot open " << file;
        return out;
    }
    sqlite3_stmt* q = nullptr;
    // If the query cannot be prepared the list stays empty, and the caller then fails on not
    // finding "Database Opened".
    if (sqlite3_prepare_v2(db, "SELECT `Message` FROM Log ORDER BY rowid", -1, &q, nullptr) == SQLITE_OK)
        while (sqlite3_step(q) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(q, 0);
            // The text belongs to the statement and lasts only until the next step, so it is
            // copied at once. A NULL column becomes an empty string, which keeps one entry per
            // row.
            out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    // The statement must go before the connection, since sqlite3_close refuses to close while one
    // is open. Finalizing a null statement does nothing.
    sqlite3_finalize(q);
    sqlite3_close(db);
    return out;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

TEST(ZorvikApp, EveryLineFromTheOpeningOfTheDatabasesToTheQuitIsInTheLogTable) {
    TempFolder data;
    const auto folder = data.path() / "d";
    AppProcess run(ZORVIK_APP_BINARY, {"--frames", "30", "--data", folder.string()});
    EXPECT_EQ(run.Wait(), 0);
    const long opened = run.Find("Database Opened");
    const long done = run.Find("DETECTSHUTDOWN:gracefullShutdown ... done");
    ASSERT_GE(opened, 0) << run.Joined();
    ASSERT_GT(done, opened) << run.Joined();
    // The end of the range is exclusive, so the + 1 takes in the "done" line: with opened at 5 and
    // done at 9, five lines are compared.
    const std::vector<std::string> logged(run.lines().begin() + opened, run.lines().begin() + done + 1);

    const auto table = LogTable(folder / "Zorvik.Log.db");
    const auto from = std::find(table.begin(), table.end(), "Database Opened");
    ASSERT_NE(from, table.end()) << Lines(table);
    // Keeps the range built below within the table. Rows after the compared stretch are allowed,
    // but inside it each row must equal its log line, in order.
    ASSERT_GE(table.end() - from, static_cast<long>(logged.size())) << Lines(table);
    EXPECT_EQ(std::vector<std::string>(from, from + static_cast<long>(logged.size())), logged);
}

}  // namespace

namespace {

TEST(ZorvikApp, AudioOutWritesWhatTheListenerHearsAsAWavFile) {
    TempFolder data;
    const auto wav = data.path() / "heard.wav";
    AppProcess run(ZORVIK_APP_BINARY, {"--data", (data.path() / "d").string(), "--frames", "30", "--audio-out",
                                       wav.string()});
    EXPECT_EQ(run.Wait(), 0) << run.Joined();
    std::ifstream in(wav, std::ios::binary);
    ASSERT_TRUE(in) << "no file at " << wav;
    // The extra parentheses keep this from being parsed as a function declaration. Stream buffer
    // iterators take the bytes raw, without skipping whitespace.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto decoded = Engine::WavCodec::Decode(bytes, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->channels, 2);
    EXPECT_EQ(decoded->frequency, 48000);
    // 30 frames of real time, the first of them without duration.
    EXPECT_GT(decoded->frames(), 48000 / 60 * 20);
    // A 44-byte header, then 4 bytes a frame, which is two channels of 2 bytes: 16000 frames would
    // make 64044 bytes. Extra chunks or a cut-off end would break the equality.
    EXPECT_EQ(bytes.size(), 44u + std::size_t(decoded->frames()) * 4);

    // The folders above this file do not exist, so the output cannot be opened, and the app must
    // report that with exit code 2.
    AppProcess bad(ZORVIK_APP_BINARY, {"--data", (data.path() / "d").string(), "--frames", "1", "--audio-out",
                                       (data.path() / "no" / "such" / "dir.wav").string()});
    EXPECT_EQ(bad.Wait(), 2);
}

}  // namespace
