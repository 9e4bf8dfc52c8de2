/*
 * Starts the app as a child process, collects its log from a pipe on stderr and lets tests wait
 * for lines, stop the app and read its exit code. There is no reader thread: the log grows only
 * while a wait, Stop or Wait runs, since these call ReadSome, which cuts the bytes into lines for
 * AddLine. m_pid turns -1 once the child is reaped and m_fd once the log has ended, and the other
 * methods go by these two. The rest makes temporary folders and device descriptions for the app to
 * run with.
 */
#include "support/AppProcess.h"

#include <fstream>

#include "ResourcesDir.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

extern char** environ;

namespace ZorvikTest {

namespace {
using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The lower bound matters because poll takes a negative timeout as "wait for ever". A deadline
    // already past gives 0, so poll returns at once.
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}
}  // namespace

AppProcess::AppProcess(const std::string& binary, std::vector<std::string> args) {
    // Unless the caller set a limit, the app is asked to run for 2 * kLimit, the longest the
    // WaitUntil without a limit can last.
    if (std::find(args.begin(), args.end(), "--seconds") == args.end() &&
        std::find(args.begin(), args.end(), "--frames") == args.end()) {
        args.insert(args.begin(), {"--seconds", std::to_string(2 * kLimit.count())});
    }
    int pipeFds[2];
    // O_CLOEXEC closes both pipe ends in the child at exec. Only the copy that adddup2 puts on
    // stderr stays open, so the log ends when the app closes stderr.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&m_pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end itself, the read side would never see the end of the
    // log.
    close(pipeFds[1]);
    // posix_spawn returns its error instead of setting errno. The destructor does not run after a
    // throwing constructor, so the read end has to be closed here.
    if (rc != 0) {
        close(pipeFds[0]);
        m_pid = -1;
        throw std::system_error(rc, std::generic_category(), "posix_spawn " + binary);
    }
    m_fd = pipeFds[0];
}

AppProcess::~AppProcess() {
    // The test also guards kill, for which a pid of -1 would mean every process it may signal.
    // Waiting afterwards leaves no zombie.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (m_fd >= 0) close(m_fd);
}

// Does one poll and at most one read. False means the log has ended; a timeout or an interrupted
// call returns true, so callers must check the deadline themselves.
bool AppProcess::ReadSome(Clock::time_point deadline) {
    if (m_fd < 0) return false;
    pollfd p{m_fd, POLLIN, 0};
    const int ready = poll(&p, 1, RemainingMs(deadline));
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return true;  // nothing yet
    char buffer[4096];
    const ssize_t n = read(m_fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) {
        // Keeps a last line that came without a newline.
        if (!m_partial.empty()) AddLine(std::exchange(m_partial, {}));
        close(m_fd);
        m_fd = -1;
        return false;
    }
    m_partial.append(buffer, static_cast<std::size_t>(n));
    // A read may end in the middle of a line: from "ab\ncd" the line "ab" is added and "cd" waits
    // in m_partial for the next read.
    for (std::size_t end; (end = m_partial.find('\n')) != std::string::npos;) {
        AddLine(m_partial.substr(0, end));
        m_partial.erase(0, end + 1);
    }
    return true;
}

void AppProcess::AddLine(std::string line) {
    std::string type;
    // "zorvik [Warning] Hello" is split into the type "Warning", from position 8 to the bracket,
    // and the message "Hello". Other lines are kept whole with an empty type.
    if (line.rfind("zorvik [", 0) == 0) {
        const std::size_t close = line.find("] ");
        if (close != std::string::npos) {
            type = line.substr(8, close - 8);
            line = line.substr(close + 2);
        }
    }
    // Both lists grow together, so an index in m_lines finds its type in m_types.
    m_lines.push_back(std::move(line));
    m_types.push_back(std::move(type));
}

// Gives up after kLimit without a new line, or after 2 * kLimit in all. Each new line moves the
// first limit forward but not the second.
bool AppProcess::WaitUntil(const std::function<bool()>& cond) {
    const auto end = Clock::now() + 2 * kLimit;
    auto stall = Clock::now() + kLimit;
    std::size_t seen = m_lines.size();
    for (;;) {
        if (cond()) return true;
        const auto now = Clock::now();
        if (m_lines.size() != seen) {
            seen = m_lines.size();
            stall = now + kLimit;
        }
        const auto deadline = std::min(stall, end);
        // Looked at again at least every 100 ms: cond may watch more than the log.
        if (now >= deadline || !ReadSome(std::min(deadline, now + std::chrono::milliseconds(100)))) return cond();
    }
}

// Here limit is the whole time allowed; new lines do not extend it.
bool AppProcess::WaitUntil(const std::function<bool()>& cond, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        if (cond()) return true;
        const auto now = Clock::now();
        // cond is asked once more because the ReadSome that met the end of the log may have added
        // the last line.
        if (now >= deadline || !ReadSome(std::min(deadline, now + std::chrono::milliseconds(100)))) return cond();
    }
}

namespace {
// True once a message equal to text is among lines; checked counts what was
// looked at.
bool Logged(const std::vector<std::string>& lines, const std::string& text, std::size_t& checked) {
    // checked lives in the caller across calls, so repeated polling compares each line once. It is
    // not advanced past a match.
    for (; checked < lines.size(); ++checked)
        if (lines[checked] == text) return true;
    return false;
}
}  // namespace

bool AppProcess::WaitForLine(const std::string& text) {
    // Starts at the first line, so one logged before this call counts too.
    std::size_t checked = 0;
    return WaitUntil([&] { return Logged(m_lines, text, checked); });
}

bool AppProcess::WaitForLine(const std::string& text, std::chrono::seconds limit) {
    std::size_t checked = 0;
    return WaitUntil([&] { return Logged(m_lines, text, checked); }, limit);
}

int AppProcess::Reap(Clock::time_point deadline) {
    // The log ends when the app closes stderr, at its exit.
    while (Clock::now() < deadline && ReadSome(deadline)) {
    }
    // The child was reaped earlier, so a repeated Stop or Wait returns the stored code.
    if (m_pid <= 0) return m_exitCode;
    int status = 0;
    pid_t done = 0;
    // Its stderr is closed: the exit follows at once.
    while ((done = waitpid(m_pid, &status, m_fd < 0 ? 0 : WNOHANG)) < 0 && errno == EINTR) {
    }
    // Still running at the deadline: m_pid is kept, so a later call can reap it or the destructor
    // kill it.
    if (done != m_pid) return -1;
    m_pid = -1;
    // An app ended by a signal also gives -1.
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m_exitCode;
}

int AppProcess::Stop(std::chrono::seconds limit) {
    if (m_pid > 0) kill(m_pid, SIGTERM);
    return Reap(Clock::now() + limit);
}

int AppProcess::Wait(std::chrono::seconds limit) { return Reap(Clock::now() + limit); }

long AppProcess::Find(const std::string& text, long from) const {
    // Starting after an earlier hit lets a test check the order of lines.
    for (long i = from; i < static_cast<long>(m_lines.size()); ++i)
        if (m_lines[static_cast<std::size_t>(i)] == text) return i;
    return -1;
}

std::string AppProcess::Joined() const {
    std::string out;
    for (const auto& line : m_lines) out += line + "\n";
    return out;
}

std::vector<std::string> AppProcess::MappedFiles() const {
    std::vector<std::string> files;
    if (m_pid <= 0) return files;
    std::ifstream maps("/proc/" + std::to_string(m_pid) + "/maps");
    // Each line: address, permissions, offset, device, inode, then the path (if any).
    for (std::string line; std::getline(maps, line);) {
        // The fields before the path contain no slash, so the first one starts it. Anonymous
        // memory and entries such as [heap] have none and are skipped.
        const auto path = line.find('/');
        if (path == std::string::npos) continue;
        std::string file = line.substr(path);
        // A library is mapped in several segments but listed once.
        if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(std::move(file));
    }
    return files;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvik-app-XXXXXX").string();
    // mkdtemp creates the folder and writes its real name over the X's in pattern.
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

nlohmann::json PersonsDevice() {
    std::ifstream stock(std::string(ZORVIK_RESOURCES_DIR) + "/device.json");
    nlohmann::json device = nlohmann::json::parse(stock);
    device["person"]["realityMenuChoice"] = kPersonsReality;
    return device;
}

nlohmann::json GrantingDescription() {
    nlohmann::json device = PersonsDevice();
    // Replaces the whole list of the stock description and does not add to it.
    device["android"]["permissionsGranted"] = {"android.permission.RECORD_AUDIO", "android.permission.WRITE_EXTERNAL_STORAGE",
                                               "android.permission.READ_EXTERNAL_STORAGE",
                                               "android.permission.ACCESS_NETWORK_STATE", "android.permission.GET_ACCOUNTS"};
    return device;
}

std::filesystem::path WriteDevice(const std::filesystem::path& folder, const nlohmann::json& device) {
    const auto path = folder / "device.json";
    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before its path is returned.
    std::ofstream(path) << device.dump(2);
    return path;
}

std::filesystem::path GrantingDevice(const std::filesystem::path& folder) {
    // The name differs from WriteDevice's, so both files can share a folder.
    const auto path = folder / "granting-device.json";
    std::ofstream(path) << GrantingDescription().dump();
    return path;
}

}  // namespace ZorvikTest
