// The hand-run of docs/running-by-hand.md, as a new user makes it: the backend stand-in
// program, then the app on a fresh data folder pointed at it. The app must
// get through product init and fade the view in.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ResourcesDir.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInReports.h"
#include "support/AppProcess.h"
#include "support/RawHttp.h"

extern char** environ;

namespace {

// The AR adapter's start task waits for a session that its platform's
// switch-off re-creates a frame later, as it always does in this build.
const std::string kNoARSessionYet = "AR Session is null, waiting for AR session to be created.";

#if !defined(ZORVIK_APP_BINARY) || !defined(ZORVIK_STANDIN_BINARY)
#error "the build gives this test program the paths of the zorvik and stand-in binaries"
#endif

using ZorvikTest::AppProcess;
using ZorvikTest::TempFolder;

// Generous: a loaded machine under the sanitizers boots slowly.
constexpr auto kBound = std::chrono::seconds(120);

// The stand-in program as a child process, its stdout and stderr through one pipe.
class Child {
public:
    Child(const std::string& binary, const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int rc = posix_spawn(&m_pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            throw std::system_error(rc, std::generic_category(), "posix_spawn " + binary);
        }
        m_out = fds[0];
    }
    ~Child() {
        Stop();
        if (m_out >= 0) close(m_out);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line of output; false at the end of the output or once the
    // deadline has passed.
    bool ReadLine(std::string& line, std::chrono::steady_clock::time_point deadline) {
        for (;;) {
            if (const auto end = m_buffer.find('\n'); end != std::string::npos) {
                line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return true;
            }
            if (m_eof) {
                if (m_buffer.empty()) return false;
                line = std::exchange(m_buffer, {});
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{m_out, POLLIN, 0};
            const int ready = poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
            char chunk[4096];
            const ssize_t n = read(m_out, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                m_eof = true;
            else
                m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    void Signal(int signal) {
        if (m_pid > 0) kill(m_pid, signal);
    }

    // Waits for the exit; the exit code, or -1 for a death by signal.
    int Wait() {
        if (m_pid <= 0) return m_exitCode;
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return m_exitCode;
    }

    // Ends the child if it still runs (SIGKILL: a test that got here failed).
    void Stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        Wait();
    }

private:
    pid_t m_pid = 0;
    int m_out = -1;
    int m_exitCode = -1;
    std::string m_buffer;
    bool m_eof = false;
};

// The stand-in program, its output read on a thread of its own so that its
// line per request never fills the pipe.
class StandInProgram {
public:
    explicit StandInProgram(std::vector<std::string> more = {}) : m_child(ZORVIK_STANDIN_BINARY, Args(std::move(more))) {
        m_reader = std::thread([this] {
            std::string line;
            const auto forever = std::chrono::steady_clock::now() + std::chrono::hours(24);
            while (m_child.ReadLine(line, forever)) {
                static const std::string kPrefix = "Backend stand-in on ";
                std::lock_guard lock(m_mutex);
                if (line.rfind(kPrefix, 0) == 0) m_url = line.substr(kPrefix.size());
                m_lines.push_back(line);
                m_changed.notify_all();
            }
            std::lock_guard lock(m_mutex);
            m_ended = true;
            m_changed.notify_all();
        });
    }
    ~StandInProgram() {
        m_child.Signal(SIGTERM);
        m_exitCode = m_child.Wait();
        m_reader.join();
    }

    // The URL it serves on, once it says so; empty if it ended or the bound passed.
    std::string WaitForURL() {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, kBound, [&] { return !m_url.empty() || m_ended; });
        return m_url;
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    // Whether a line it printed matches, waiting for one up to the bound.
    bool WaitForLine(const std::function<bool(const std::string&)>& match) {
        std::unique_lock lock(m_mutex);
        auto seen = [&] { return std::any_of(m_lines.begin(), m_lines.end(), match); };
        m_changed.wait_for(lock, kBound, [&] { return seen() || m_ended; });
        return seen();
    }

private:
    static std::vector<std::string> Args(std::vector<std::string> more) {
        more.insert(more.begin(), {"--port", "0"});
        return more;
    }

    Child m_child;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_url;
    std::vector<std::string> m_lines;
    bool m_ended = false;
    int m_exitCode = -1;
};

// One exchange with the stand-in program: the answer's body as JSON (null when none reads).
nlohmann::json Exchange(std::uint16_t port, const std::string& method, const std::string& path,
                        const std::string& body = {}, const std::string& contentType = {},
                        const std::string& token = {}) {
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!token.empty()) request += "Authorization: Zorvik " + token + "\r\n";
    if (!contentType.empty()) request += "Content-Type: " + contentType + "\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    const std::string answer = ZorvikTest::RawHttpExchange(port, request);
    const std::size_t at = answer.find("\r\n\r\n");
    return at == std::string::npos ? nlohmann::json() : nlohmann::json::parse(answer.substr(at + 4), nullptr, false);
}

// The features document a new account gets from the stand-in program.
nlohmann::json NewAccountsFeatures(const std::string& url) {
    const auto port = static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
    const nlohmann::json key =
        Exchange(port, "POST", "/user/account/key", "product=qvl", "application/x-www-form-urlencoded");
    if (!key.is_object() || !key.contains("key")) return nullptr;
    const std::string id = "FEATURES01";
    const nlohmann::json account = Exchange(port, "PUT", "/user/" + id + "/account",
                                            nlohmann::json{{"id", id}, {"key", key["key"]}}.dump(), "application/json");
    if (!account.is_object() || !account.contains("token")) return nullptr;
    return Exchange(port, "GET", "/user/" + id + "/features", {}, {}, account["token"].get<std::string>());
}

// --features names what every new account has; without it, the theatre
// feature (so the theatre experience is listed and opens) and the recorder's.
// A list that is not names is refused with a message.
TEST(ZorvikStandIn, FeaturesGiveEveryNewAccountItsFeaturesAndTheDefaultOpensEveryListedExperience) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        nlohmann::json features;
    };
    const Row rows[] = {
        {"default", {}, {"VideoTheatres20190814", "Orbiq2"}},
        {"named", {"--features", "Spectate,Orbiq2"}, {"Spectate", "Orbiq2"}},
        {"none", {"--features", ""}, nlohmann::json::array()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StandInProgram standIn(row.args);
        const std::string url = standIn.WaitForURL();
        ASSERT_FALSE(url.empty()) << "the stand-in did not start";
        EXPECT_EQ(NewAccountsFeatures(url), (nlohmann::json{{"features", row.features}}));
    }
    for (const char* bad : {"Spectate,,Orbiq2", "Spectate,", "a b", "x/../y"}) {
        SCOPED_TRACE(bad);
        StandInProgram standIn({"--features", bad});
        EXPECT_TRUE(standIn.WaitForURL().empty()) << "a bad list starts nothing";
        EXPECT_TRUE(standIn.WaitForLine([&](const std::string& line) {
            return line == std::string("zorvik-backend-standin: bad feature list '") + bad + "'";
        }));
    }
}

TEST(ZorvikStandIn, AFreshAppOnTheStandInGetsThroughProductInitAndFadesIn) {
    StandInProgram standIn;
    const std::string url = standIn.WaitForURL();
    ASSERT_FALSE(url.empty()) << "the stand-in did not start";

    TempFolder data;
    AppProcess app(ZORVIK_APP_BINARY, {"--data", (data.path() / "fresh").string(), "--backend", url});
    // Each in order, then a stop as Ctrl-C would.
    const bool allSeen = app.WaitForLine("ProductInit: PerBootInit") && app.WaitForLine("InitialFadeIn finished");
    EXPECT_EQ(app.Stop(), 0);
    ASSERT_TRUE(allSeen) << "no product init or fade-in; log:\n" << app.Joined();

    bool profileLoaded = false;
    // No avatar is spawned in this build, so the fade-in gives up waiting for one.
    const std::string noAvatar = "Timed out waiting for avatar to exist - fade in anyway";
    for (std::size_t i = 0; i < app.lines().size(); ++i) {
        const std::string& text = app.lines()[i];
        const std::string& type = app.types()[i];
        profileLoaded = profileLoaded || text.rfind("Profile: {\"id\":", 0) == 0;
        EXPECT_EQ(text.find("Can't sync"), std::string::npos) << text;
        EXPECT_TRUE((type != "Error" || text == noAvatar || text == kNoARSessionYet) && type != "Exception")
            << type << ": " << text;
    }
    EXPECT_TRUE(profileLoaded) << "the fresh account's profile document";

    // The stand-in served the account it created its profile and features.
    bool servedProfile = false, servedFeatures = false;
    for (const auto& line : standIn.Lines()) {
        const bool get = line.rfind("GET /user/", 0) == 0;
        servedProfile = servedProfile || (get && line.find("/profile (authorised)") != std::string::npos);
        servedFeatures = servedFeatures || (get && line.find("/features (authorised)") != std::string::npos);
    }
    EXPECT_TRUE(servedProfile);
    EXPECT_TRUE(servedFeatures);
}

TEST(ZorvikStandIn, WithReturningUsersTheAppsNewAccountHasFinishedOnboardingAndTheAvatarSteps) {
    StandInProgram standIn({"--returning-users"});
    const std::string url = standIn.WaitForURL();
    ASSERT_FALSE(url.empty()) << "the stand-in did not start";

    TempFolder data;
    AppProcess app(ZORVIK_APP_BINARY, {"--data", (data.path() / "returning").string(), "--backend", url});
    const bool booted = app.WaitForLine("ProductInit: PerBootInit") && app.WaitForLine("InitialFadeIn finished");
    // A while for the own avatar to be dressed and stitched after the fade-in.
    app.WaitUntil([] { return false; }, std::chrono::seconds(3));
    EXPECT_EQ(app.Stop(), 0);
    ASSERT_TRUE(booted) << "no product init or fade-in; log:\n" << app.Joined();
    // The account's avatar was made in the editor: the own avatar is dressed,
    // its head has its textures.
    EXPECT_LT(app.Find("cc.headRend.materials[0].mainTexture is null"), 0) << app.Joined();
    std::string profile;
    // The profile as the app first loaded it from the stand-in.
    for (const std::string& text : app.lines())
        if (profile.empty() && text.rfind("Profile: {", 0) == 0) profile = text;
    ASSERT_FALSE(profile.empty()) << app.Joined();
    for (const char* step : {"\"onboarding\":true", "\"permissions\":true", "\"onboard_avatar\":true", "\"avatar_2\":true"})
        EXPECT_NE(profile.find(step), std::string::npos) << step << " missing from " << profile;
    EXPECT_NE(profile.find("\"avatar2Spec\":\""), std::string::npos) << "no avatar in " << profile;
}

// The boot places the content library: once signed in it follows the
// account's file list, which the stand-in serves, and reads the device list.
TEST(ZorvikStandIn, TheBootPlacesTheContentLibraryWhichFollowsTheAccountsFileList) {
    StandInProgram standIn;
    const std::string url = standIn.WaitForURL();
    ASSERT_FALSE(url.empty()) << "the stand-in did not start";

    TempFolder data;
    AppProcess app(ZORVIK_APP_BINARY, {"--data", (data.path() / "library").string(), "--backend", url});
    const bool loaded = app.WaitForLine("Loading lib:local");
    const bool listed = standIn.WaitForLine([](const std::string& line) {
        return line.rfind("GET /user/", 0) == 0 && line.find("/files (authorised)") != std::string::npos;
    });
    EXPECT_EQ(app.Stop(), 0);
    EXPECT_TRUE(loaded) << "the device list was not read; log:\n" << app.Joined();
    EXPECT_TRUE(listed) << "the account's file list was not asked for";
}


// A line of the app's log that is an error nobody caused here.
bool ExpectedError(const std::string& text) {
    return text == "Timed out waiting for avatar to exist - fade in anyway" || text == kNoARSessionYet;
}

// The index of each text in turn, each after the one before; -1 from the first missing on.
std::vector<long> InOrder(const AppProcess& app, const std::vector<std::string>& texts) {
    std::vector<long> at;
    long from = 0;
    for (const auto& t : texts) {
        const long i = from < 0 ? -1 : app.Find(t, from);
        at.push_back(i);
        from = i < 0 ? -1 : i + 1;
    }
    return at;
}

std::string StepLine(const std::string& step) { return "<color=yellow>Initialising stage step " + step + "</color>"; }

// A new user's first start: the start-up stage runs the reality set-up, the
// client check (not signed, the user has no finished onboarding) and the
// permissions screen in that order, and waits there for the user.
TEST(ZorvikStandIn, ANewUsersFirstStartSetsUpTheRealityChecksTheClientAndWaitsOnThePermissionsScreen) {
    StandInProgram standIn;
    const std::string url = standIn.WaitForURL();
    ASSERT_FALSE(url.empty()) << "the stand-in did not start";

    TempFolder data;
    // The person taps a reality on the first start's reality menu; the permissions are not granted.
    AppProcess app(ZORVIK_APP_BINARY, {"--data", (data.path() / "first").string(), "--backend", url, "--device",
                                       ZorvikTest::WriteDevice(data.path(), ZorvikTest::PersonsDevice()).string()});
    auto loggedReality = [&] {
        for (const auto& line : app.lines())
            if (line.rfind("Logging reality ", 0) == 0) return true;
        return false;
    };
    const bool waiting = app.WaitUntil([&] {
        return app.Find("########  WaitForAndroidPermissions.RunScreen") >= 0 && app.Find("InitialFadeIn finished") >= 0 &&
               loggedReality();
    });
    const bool checked = standIn.WaitForLine([](const std::string& line) { return line.rfind("GET /status/client", 0) == 0; });
    EXPECT_EQ(app.Stop(), 0);
    ASSERT_TRUE(waiting) << "no permissions screen, fade-in or reality; log:\n" << app.Joined();
    ASSERT_TRUE(checked) << "no client check at the stand-in";

    const std::vector<std::string> order = {
        "Executing StartUp",         StepLine("SelectReality"), StepLine("StartupChecks"),
        StepLine("DeviceSetup"),     StepLine("Permissions"),   "########  WaitForAndroidPermissions.RunScreen"};
    const auto at = InOrder(app, order);
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_GE(at[i], 0) << order[i] << " missing or out of order";
    // The reality switch that its step started has logged the reality the user is in.
    long reality = -1;
    for (std::size_t i = 0; i < app.lines().size() && reality < 0; ++i)
        if (app.lines()[i].rfind("Logging reality ", 0) == 0) reality = static_cast<long>(i);
    EXPECT_GT(reality, at[1]);
    // Nothing of the later stages while the user has not answered.
    EXPECT_LT(app.Find("Executing Welcome"), 0);
    for (std::size_t i = 0; i < app.lines().size(); ++i) {
        const std::string& type = app.types()[i];
        EXPECT_TRUE((type != "Error" || ExpectedError(app.lines()[i])) && type != "Exception")
            << type << ": " << app.lines()[i];
    }
    // The client check went out without a login.
    for (const auto& line : standIn.Lines()) {
        if (line.rfind("GET /status/client", 0) == 0) {
            EXPECT_EQ(line.find("(authorised)"), std::string::npos) << line;
        }
    }
}

// With a device that grants the permissions, the flow goes on to the welcome:
// "Onboarding Welcome" is reported at the stand-in and the splash shows its button.
TEST(ZorvikStandIn, WithThePermissionsGrantedTheFirstStartWelcomesTheUser) {
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    auto& reports = backend.Area<ZorvikTest::StandInReports>();
    auto welcomed = [&] {
        for (const auto& e : reports.Analytics())
            if (e.event == "InterfaceAction" &&
                nlohmann::json::parse(e.body, nullptr, false).value("InterfaceId", "") == "Screen Onboarding Welcome")
                return true;
        return false;
    };

    TempFolder data;
    const auto devicePath = ZorvikTest::GrantingDevice(data.path());
    AppProcess app(ZORVIK_APP_BINARY, {"--data", (data.path() / "granted").string(), "--backend", backend.URL(),
                                       "--device", devicePath.string()});
    // The play form when the welcome cast is due, else the skip form.
    std::string buttonLine;
    auto button = [&] {
        for (const auto& line : app.lines())
            if (line == "Onboarding: welcome button Play welcome message" || line == "Onboarding: welcome button Skip")
                buttonLine = line;
        return !buttonLine.empty();
    };
    const bool shown = app.WaitUntil([&] { return button() && welcomed(); });
    EXPECT_EQ(app.Stop(), 0);
    backend.Stop();
    ASSERT_TRUE(shown) << "no welcome or no welcome button; log:\n" << app.Joined();
    const auto at = InOrder(app, {"Executing StartUp", "########  WaitForAndroidPermissions.RunScreen",
                                  "Executing Welcome", StepLine("OnlineCheck"), StepLine("WelcomeMessage"), buttonLine});
    for (long i : at) EXPECT_GE(i, 0) << app.Joined();
}

}  // namespace
