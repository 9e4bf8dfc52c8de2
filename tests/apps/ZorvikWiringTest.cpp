// The app binary, wired to its real owners: a deep-linked experience is
// loaded and reported to the backend's analytics, the graceful shutdown takes
// the object layer and the system menu down before the app quits, and a
// damaged preferences database repaired at start tells the user once. Each
// run is stopped from outside (as a user's stop would) as soon as the line
// or backend state it waits for has appeared.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "fixtures/backend/BackendStandIn.h"
#include "fixtures/backend/StandInProfiles.h"
#include "fixtures/backend/StandInReports.h"

extern char** environ;

namespace {

#ifndef ZORVIK_APP_BINARY
#error "the build gives this test program the path of the zorvik binary"
#endif

using namespace std::chrono_literals;

struct AppRun {
    int exitCode = -1;
    bool stoppedByUs = false;           // the awaited state came and the run was stopped
    std::vector<std::string> lines;     // log messages without the "zorvik [Type] " prefix
    std::vector<std::string> types;     // "Log", "Warning", "Error", ... ("" for other output)
};

// Splits complete lines off text into the run.
void TakeLines(std::string& text, AppRun& run) {
    std::size_t end;
    while ((end = text.find('\n')) != std::string::npos) {
        std::string line = text.substr(0, end);
        text.erase(0, end + 1);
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
    }
}

// Runs the app binary with the arguments and reads its log from stderr. Once
// done(log so far) holds it sends SIGTERM, the stop from outside that runs
// the graceful shutdown, and reads the rest. A run that never gets there is
// stopped after `bound` of real time (the test then fails on its state);
// one that will not end after the stop is killed.
AppRun RunUntil(const std::vector<std::string>& args, const std::function<bool(const AppRun&)>& done,
                std::chrono::seconds bound = 150s) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string binary = ZORVIK_APP_BINARY;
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

    AppRun run;
    std::string text;
    const auto started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point stoppedAt{};
    bool signalled = false, killed = false;
    char buffer[4096];
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (!signalled && (done(run) || now - started > bound)) {
            run.stoppedByUs = now - started <= bound;
            kill(pid, SIGTERM);
            signalled = true;
            stoppedAt = now;
        }
        if (signalled && !killed && now - stoppedAt > 60s) {
            kill(pid, SIGKILL);
            killed = true;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        // A short wait for output, so that backend state is looked at often too.
        const int ready = poll(&p, 1, 100);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        TakeLines(text, run);
    }
    if (!text.empty()) TakeLines(text += "\n", run);
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

long Find(const std::vector<std::string>& lines, const std::string& text, long from = 0) {
    for (long i = from; i < static_cast<long>(lines.size()); ++i)
        if (lines[i] == text) return i;
    return -1;
}

int Count(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const auto& line : lines) n += line == text;
    return n;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

// Each line present, in this order.
void ExpectInOrder(const AppRun& run, const std::vector<std::string>& expected) {
    long at = 0;
    for (const std::string& line : expected) {
        const long found = Find(run.lines, line, at);
        ASSERT_GE(found, 0) << "\"" << line << "\" missing or out of order; log:\n" << Joined(run.lines);
        at = found + 1;
    }
}

// The English text of a message id, as the app shows it.
std::string English(const std::string& term) {
    std::ifstream in(std::filesystem::path(ZORVIK_RESOURCES_DIR) / "strings" / "en.json");
    return nlohmann::json::parse(in).at(term).get<std::string>();
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvik-wiring-XXXXXX").string();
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

// The app's resources with one more experience, "Lounge".
std::filesystem::path ResourcesWithLounge(const TempFolder& folder) {
    const auto resources = folder.path() / "resources";
    std::filesystem::copy(ZORVIK_RESOURCES_DIR, resources, std::filesystem::copy_options::recursive);
    std::ofstream(resources / "scenes" / "Lounge.json")
        << R"({"name": "Lounge", "objects": [{"name": "Lounge", "components": [)"
        << R"({"type": "Zorvik.Experience", "fields": {"experienceID": "Lounge"}}]}]})";
    return resources;
}

TEST(ZorvikWiring, ADeepLinkedExperienceLoadsIsReportedAndTheShutdownTakesTheManagersDown) {
    // The stand-in makes each new account's profile, as the backend does.
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    backend.SetObserver([&](const ZorvikTest::RecordedRequest& r) {
        const std::string prefix = "/user/", suffix = "/account";
        if (r.method != "PUT" || r.path.rfind(prefix, 0) != 0 || r.path.size() <= prefix.size() + suffix.size() ||
            r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) != 0)
            return;
        const std::string id = r.path.substr(prefix.size(), r.path.size() - prefix.size() - suffix.size());
        backend.Area<ZorvikTest::StandInProfiles>().SetProfile(id, {{"name", "Tester"}});
    });
    auto& reports = backend.Area<ZorvikTest::StandInReports>();
    auto loungeReported = [&] {
        for (const auto& e : reports.Analytics())
            if (e.event == "InterfaceAction" &&
                nlohmann::json::parse(e.body, nullptr, false).value("InterfaceId", "") == "Screen Lounge")
                return true;
        return false;
    };

    TempFolder folder;
    const auto resources = ResourcesWithLounge(folder);
    const AppRun run = RunUntil({"--seconds", "170", "--data", (folder.path() / "data").string(), "--resources",
                                 resources.string(), "--backend", backend.URL(), "--deep-link",
                                 "zorvik://open/experience/Lounge"},
                                [&](const AppRun& r) { return Find(r.lines, "Loaded scene Lounge") >= 0 && loungeReported(); });
    backend.Stop();
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.stoppedByUs) << "the experience never loaded or was never reported; log:\n" << Joined(run.lines);

    ExpectInOrder(run, {"Boot: SystemMenu", "Boot: Backend", "ProductInit: PerBootInit",
                        "Intent URI: zorvik://open/experience/Lounge",
                        "LaunchParameter: Been told to go to experience ID Lounge",
                        "Notification : " + English("Notifications_ViewingDestination"),
                        "ExperienceLibrary.LoadInternal Lounge", "Loaded scene Lounge"});
    // Reported under this run's account, at the stand-in's analytics path.
    bool underAccount = false;
    for (const auto& e : reports.Analytics())
        underAccount = underAccount || (e.event == "InterfaceAction" && !e.accountId.empty() &&
                                        backend.Count("POST", "/user/" + e.accountId + "/analytics/InterfaceAction") > 0);
    EXPECT_TRUE(underAccount);

    // The stop runs the graceful shutdown; its destroys take effect before the quit.
    ExpectInOrder(run, {"Loaded scene Lounge", "DETECTSHUTDOWN:gracefullShutdown ...",
                        "DETECTSHUTDOWN:gracefullShutdown ... NetOb...", "DETECTSHUTDOWN:gracefullShutdown ... SysMen...",
                        "DETECTSHUTDOWN:gracefullShutdown ... done", "NetObjects: destroyed", "SystemMenu: destroyed",
                        "DetectShutdown: application quit"});
    EXPECT_EQ(Count(run.lines, "NetObjects: destroyed"), 1);
    EXPECT_EQ(Count(run.lines, "SystemMenu: destroyed"), 1);
    for (std::size_t i = 0; i < run.lines.size(); ++i)
        EXPECT_NE(run.types[i], "Exception") << run.lines[i];
}

TEST(ZorvikWiring, ADamagedPreferencesDatabaseIsRebuiltAndTheUserIsToldOnce) {
    TempFolder folder;
    const auto data = folder.path() / "data";
    std::filesystem::create_directories(data);
    {
        std::ofstream prefs(data / "Zorvik.Profile.db", std::ios::binary);
        for (int i = 0; i < 256; ++i) prefs << "not a database ";
    }
    const std::string notice = "Notification : " + English("Onboarding_DatabaseCorruptReset");
    const AppRun run = RunUntil({"--seconds", "170", "--data", data.string()},
                                [&](const AppRun& r) { return Find(r.lines, "Database Opened") >= 0; });
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.stoppedByUs) << Joined(run.lines);
    ExpectInOrder(run, {"PreBoot: Notifications", "PreBoot: Database", "Maintaining Zorvik.Profile.db", notice,
                        "Database Opened"});
    EXPECT_EQ(Count(run.lines, notice), 1);
}

}  // namespace
