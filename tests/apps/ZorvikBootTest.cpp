#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "fixtures/backend/BackendStandIn.h"
#include "fixtures/backend/StandInProfiles.h"

extern char** environ;

namespace {

#ifndef ZORVIK_APP_BINARY
#error "the build gives this test program the path of the zorvik binary"
#endif

struct AppRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // log messages without the "zorvik [Type] " prefix
    std::vector<std::string> types;  // "Log", "Warning", "Error", ... ("" for other output)
};

// Runs the app binary with the arguments, collecting its log from stderr.
AppRun RunZorvik(const std::string& binary, const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        throw std::system_error(rc, std::generic_category(), "posix_spawn " + binary);
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    AppRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        std::string type;
        if (line.rfind("zorvik [", 0) == 0) {
            const std::size_t close = line.find("] ");
            if (close != std::string::npos) {
                type = line.substr(8, close - 8);
                line = line.substr(close + 2);
            }
        }
        run.lines.push_back(std::move(line));
        run.types.push_back(std::move(type));
        start = end + 1;
    }
    return run;
}

// The index of the first line equal to text at or after from, or -1.
long Find(const std::vector<std::string>& lines, const std::string& text, long from = 0) {
    for (long i = from; i < static_cast<long>(lines.size()); ++i)
        if (lines[i] == text) return i;
    return -1;
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvik-app-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const noexcept { return m_path; }

private:
    std::filesystem::path m_path;
};

TEST(ZorvikApp, BootsToTheFirstExperienceOnAFreshDataFolder) {
    TempFolder data;
    const AppRun run =
        RunZorvik(ZORVIK_APP_BINARY, {"--seconds", "8", "--data", (data.path() / "fresh").string(), "+a|+b", "+c"});
    EXPECT_EQ(run.exitCode, 0);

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
    long at = 0;
    for (const std::string& line : expected) {
        const long found = Find(run.lines, line, at);
        ASSERT_GE(found, 0) << "\"" << line << "\" missing or out of order; log:\n"
                            << ::testing::PrintToString(run.lines);
        at = found + 1;
    }
    const long boot = Find(run.lines, "Boot");
    ASSERT_GE(boot + 2, 2);
    EXPECT_EQ(run.lines[boot + 1].rfind("Model:", 0), 0u) << "the device line follows \"Boot\"";
    EXPECT_EQ(run.lines[boot + 2].rfind("Screen:", 0), 0u);
    EXPECT_EQ(Find(run.lines, "Preboot already there, skipping"), -1);
    for (std::size_t i = 0; i < run.lines.size(); ++i)
        EXPECT_TRUE(run.types[i] != "Error" && run.types[i] != "Exception") << run.types[i] << ": " << run.lines[i];
}

// The whole log, a line each, for failure messages.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

// The number of lines that begin with prefix.
int CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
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
    backend.SetObserver([&](const ZorvikTest::RecordedRequest& r) {
        const std::string prefix = "/user/", suffix = "/account";
        if (r.method != "PUT" || r.path.rfind(prefix, 0) != 0 || r.path.size() <= prefix.size() + suffix.size() ||
            r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) != 0)
            return;
        const std::string id = r.path.substr(prefix.size(), r.path.size() - prefix.size() - suffix.size());
        bool first = false;
        {
            std::lock_guard lock(mutex);
            first = created.empty();
            created.push_back(id);
        }
        backend.Area<ZorvikTest::StandInProfiles>().SetProfile(id, {{"name", "Tester"}});
        backend.SetDocument("/user/" + id + "/features", R"({"features": ["Spectate"]})");
        if (first) {
            backend.Script("GET", r.path, {.status = 200, .body = "{}"});
            backend.Script("GET", r.path, {.status = 404, .body = R"({"message": "NOT_FOUND"})"}, 3);
        }
    });

    TempFolder data;
    const AppRun run = RunZorvik(ZORVIK_APP_BINARY, {"--seconds", "30", "--data", (data.path() / "d").string(),
                                                     "--backend", backend.URL(), "--deep-link",
                                                     "zorvik://open/experience/Theatre"});
    backend.Stop();
    EXPECT_EQ(run.exitCode, 0);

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
        const long found = Find(run.lines, line, at);
        ASSERT_GE(found, 0) << "\"" << line << "\" missing or out of order; log:\n"
                            << Joined(run.lines);
        at = found + 1;
    }
    EXPECT_EQ(CountStarting(run.lines, "Account not accessible: "), 3);
    EXPECT_EQ(created.size(), 2u) << "the refused account is replaced";
    // No avatar is spawned in this build, so the first fade-in gives up waiting for one;
    // the linked experience is not one this build has, so the loader refuses it.
    const std::string noAvatar = "Timed out waiting for avatar to exist - fade in anyway";
    const std::string noTheatre = "ExperienceLibrary - experience not available: Theatre";
    for (std::size_t i = 0; i < run.lines.size(); ++i)
        EXPECT_TRUE((run.types[i] != "Error" || run.lines[i] == noAvatar || run.lines[i] == noTheatre) &&
                    run.types[i] != "Exception")
            << run.types[i] << ": " << run.lines[i];
}

// The Message column of the log table, in order.
std::vector<std::string> LogTable(const std::filesystem::path& file) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << file;
        return out;
    }
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT `Message` FROM Log ORDER BY rowid", -1, &q, nullptr) == SQLITE_OK)
        while (sqlite3_step(q) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(q, 0);
            out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return out;
}

TEST(ZorvikApp, EveryLineFromTheOpeningOfTheDatabasesToTheQuitIsInTheLogTable) {
    TempFolder data;
    const auto folder = data.path() / "d";
    const AppRun run = RunZorvik(ZORVIK_APP_BINARY, {"--frames", "30", "--data", folder.string()});
    EXPECT_EQ(run.exitCode, 0);
    const long opened = Find(run.lines, "Database Opened");
    const long done = Find(run.lines, "DETECTSHUTDOWN:gracefullShutdown ... done");
    ASSERT_GE(opened, 0);
    ASSERT_GT(done, opened);
    const std::vector<std::string> logged(run.lines.begin() + opened, run.lines.begin() + done + 1);

    const auto table = LogTable(folder / "Zorvik.Log.db");
    const auto from = std::find(table.begin(), table.end(), "Database Opened");
    ASSERT_NE(from, table.end()) << Joined(table);
    ASSERT_GE(table.end() - from, static_cast<long>(logged.size())) << Joined(table);
    EXPECT_EQ(std::vector<std::string>(from, from + static_cast<long>(logged.size())), logged);
}

}  // namespace
