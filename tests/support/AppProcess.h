#pragma once
// The app binary run as a child process, its log (stderr) read line by line
// as it comes, so a test stops the app once the line it waits for has
// appeared rather than after a fixed time. The app quits on SIGTERM as a
// user's quit does, so Stop() still shows the whole shutdown.
//
//   ZorvikTest::AppProcess app(ZORVIK_APP_BINARY, {"--data", dir});
//   ASSERT_TRUE(app.WaitForLine("InitialFadeIn created"));
//   EXPECT_EQ(app.Stop(), 0);
//   app.lines();  // every message, without the "zorvik [Type] " prefix

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ZorvikTest {

class AppProcess {
public:
    // Real time a wait may take: generous, as the app may be slow on a loaded
    // machine; a bound, never a pace.
    static constexpr std::chrono::seconds kLimit{90};

    // Starts binary with args (stdout to /dev/null). The app is given
    // "--seconds" of twice kLimit unless args bound it, so that a test that
    // never stops it leaves nothing behind.
    AppProcess(const std::string& binary, std::vector<std::string> args);
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    // Reads the log until cond() holds (tested after each line read and at
    // least every 100 ms), the app exits or it stalls: prints nothing for
    // kLimit (at most twice kLimit in all, the app's own life); true when
    // cond held. A slow machine slows the app's lines, not their coming.
    bool WaitUntil(const std::function<bool()>& cond);
    // The same, bounded by limit in all whatever the app prints (a wait for
    // something that must not happen).
    bool WaitUntil(const std::function<bool()>& cond, std::chrono::seconds limit);
    // Until a message equal to text has been logged (bounded as WaitUntil).
    bool WaitForLine(const std::string& text);
    bool WaitForLine(const std::string& text, std::chrono::seconds limit);
    // Asks the app to quit (SIGTERM), reads the rest of its log and returns
    // its exit code (-1 if it did not exit normally within limit).
    int Stop(std::chrono::seconds limit = kLimit);
    // Reads the log until the app exits by itself; its exit code as above.
    int Wait(std::chrono::seconds limit = kLimit);
    bool Running() const noexcept { return m_pid > 0; }

    // Messages without the "zorvik [Type] " prefix, and their types ("Log",
    // "Warning", "Error", ...; "" for other output), in order.
    const std::vector<std::string>& lines() const noexcept { return m_lines; }
    const std::vector<std::string>& types() const noexcept { return m_types; }
    // The index of the first line equal to text at or after from, or -1.
    long Find(const std::string& text, long from = 0) const;
    // The whole log, a line each, for failure messages.
    std::string Joined() const;
    // The files mapped into the running app now (from /proc/<pid>/maps),
    // each once, in the order they first appear; empty once it has exited.
    std::vector<std::string> MappedFiles() const;

private:
    // Reads what the pipe has until deadline; false at its end (the app closed stderr).
    bool ReadSome(std::chrono::steady_clock::time_point deadline);
    void AddLine(std::string line);
    int Reap(std::chrono::steady_clock::time_point deadline);

    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_partial;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_types;
    int m_exitCode = -1;
};


// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const noexcept { return m_path; }

private:
    std::filesystem::path m_path;
};

// The label of the bubble the person holding the tests' device taps on the
// reality menu: the phone's view.
inline constexpr const char* kPersonsReality = "Magic Window";

// The stock device description (resources/device.json) as the person
// holding the headless device answers it: on the first start's reality menu
// they tap kPersonsReality ("person.realityMenuChoice"). A test that gives
// the app a device description starts from this one: without the key, a
// first start with no welcome cast due waits at the reality menu for a tap
// nobody makes.
nlohmann::json PersonsDevice();
// PersonsDevice whose Android permissions are all granted: the start's
// permissions screen then passes at once.
nlohmann::json GrantingDescription();

// Writes device into folder as "device.json" and returns its path (the app's --device).
std::filesystem::path WriteDevice(const std::filesystem::path& folder, const nlohmann::json& device);
// Writes GrantingDescription into folder and returns its path.
std::filesystem::path GrantingDevice(const std::filesystem::path& folder);

}  // namespace ZorvikTest
