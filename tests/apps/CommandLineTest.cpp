// The command lines of the three programs, run as a user runs them: a bad
// word is named on one line of stderr with "see --help", nothing else is
// printed and the exit code is 2; --help lists every flag on its own line;
// no flag given without its value crashes or hangs any of them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <regex>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; it is handed to posix_spawn so that the child gets
// the test's own environment.
extern char** environ;

#if !defined(ZORVIK_APP_BINARY) || !defined(ZORVIK_DEMO_BINARY) || !defined(ZORVIK_RELAY_BINARY)
#error "the build gives this test program the paths of zorvik, zorvik-demo and zorvik-relay"
#endif

namespace {

// The default exit code also stands when the pipes or the spawn fail, so such a run cannot pass a
// check for 0, 1 or 2.
struct ProgramRun {
    int exitCode = -1;  // -1: killed at the limit, or ended by a signal
    std::string out;
    std::string err;
};

// Runs binary with args, stdout and stderr read apart; a program still
// running at the limit is killed (a hang fails as exit code -1).
ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& args,
               std::chrono::seconds limit = std::chrono::seconds(120)) {
    int outFds[2], errFds[2];
    // O_CLOEXEC closes the original pipe ends in the child at exec. The copies that dup2 puts on
    // stdout and stderr do not carry the flag and stay open.
    if (pipe2(outFds, O_CLOEXEC) != 0 || pipe2(errFds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFds[1], STDERR_FILENO);
    std::vector<std::string> words{binary};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must be complete before this loop and stay
    // unchanged until the spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its write ends, or the pipes would never report end of file and the
    // loop would run to the deadline.
    close(outFds[1]);
    close(errFds[1]);
    ProgramRun run;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string* into[2] = {&run.out, &run.err};
    pollfd fds[2] = {{outFds[0], POLLIN, 0}, {errFds[0], POLLIN, 0}};
    // Counts the pipes not yet at their end. After a failed spawn it is 0, so the loop is skipped.
    int open = rc == 0 ? 2 : 0;
    while (open > 0) {
        // Worked out afresh on each pass, so a program that keeps printing cannot stretch the
        // limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP counts too: a closed pipe with nothing left in it may report only that, and
            // the read then returns 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // poll ignores negative descriptors, so this pipe drops out while the other is
                // still read. outFds and errFds keep the real numbers for closing.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    close(outFds[0]);
    close(errFds[0]);
    if (rc != 0) return run;
    int status = 0;
    // A pipe still open here means the deadline passed or poll failed; the kill lets the wait
    // below finish. The wait also reaps the child.
    if (open > 0) kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (open == 0 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

struct Program {
    const char* name;
    const char* binary;
};
// name must equal the word each program prints before its messages and after "usage:", because the
// tests build expected text from it.
const Program kPrograms[] = {
    {"zorvik", ZORVIK_APP_BINARY}, {"zorvik-demo", ZORVIK_DEMO_BINARY}, {"zorvik-relay", ZORVIK_RELAY_BINARY}};

// The flags --help lists, with whether each takes a value.
std::vector<std::pair<std::string, bool>> HelpFlags(const Program& p) {
    const ProgramRun help = RunProgram(p.binary, {"--help"});
    std::vector<std::pair<std::string, bool>> flags;
    // Matches two spaces, the flag, an optional upper-case value name and two more spaces. A line
    // beginning "  --seconds S  " gives --seconds with true; without the S the second group stays
    // unmatched and gives false.
    const std::regex line("^  (--[a-z][a-z0-9-]*)( [A-Z][A-Z:,.]*)?  ");
    std::size_t at = 0;
    while (at < help.out.size()) {
        const std::size_t end = help.out.find('\n', at);
        const std::string text = help.out.substr(at, end - at);
        std::smatch m;
        if (std::regex_search(text, m, line) && m[1] != "--help") flags.emplace_back(m[1], m[2].matched);
        // A last line without a newline makes find return npos; moving to the end of the text then
        // stops the loop.
        at = end == std::string::npos ? help.out.size() : end + 1;
    }
    return flags;
}

TEST(CommandLine, EachBadWordIsNamedOnOneLineWithExitCodeTwo) {
    struct Case {
        const char* binary;
        std::vector<std::string> args;
        std::string line;  // all of stderr
    };
    // An empty value counts as a missing one, and a bad list item is named alone: "0,x" reports
    // 'x'. The --config-id and --fleet-key-file rows give no --bind yet expect their own fault, so
    // a bad value is reported ahead of a missing required flag.
    const std::vector<Case> cases = {
        {ZORVIK_DEMO_BINARY, {"--bogus"}, "zorvik-demo: unknown flag '--bogus'; see --help\n"},
        {ZORVIK_DEMO_BINARY, {"--seconds"}, "zorvik-demo: --seconds needs a value (S); see --help\n"},
        {ZORVIK_DEMO_BINARY, {"--seconds", "abc"},
         "zorvik-demo: --seconds needs a number from 0 to 3600, not 'abc'; see --help\n"},
        {ZORVIK_DEMO_BINARY, {"--seconds", "1e999"},
         "zorvik-demo: --seconds needs a number from 0 to 3600, not '1e999'; see --help\n"},
        {ZORVIK_DEMO_BINARY, {"--stop-relay-at", "nan"},
         "zorvik-demo: --stop-relay-at needs a number from 0 to 3600, not 'nan'; see --help\n"},
        {ZORVIK_DEMO_BINARY, {"--seconds", ""}, "zorvik-demo: --seconds needs a value (S); see --help\n"},
        {ZORVIK_DEMO_BINARY, {"--movie", "extra"}, "zorvik-demo: unknown flag 'extra'; see --help\n"},
        {ZORVIK_DEMO_BINARY, {"--ada-wav", "/no/such/file.wav"},
         "zorvik-demo: cannot read '/no/such/file.wav'; see --help\n"},
        {ZORVIK_APP_BINARY, {"--frames", "-1"},
         "zorvik: --frames needs a whole number from 0 to 1000000000000, not '-1'; see --help\n"},
        {ZORVIK_APP_BINARY, {"--frames", "99999999999999999999"},
         "zorvik: --frames needs a whole number from 0 to 1000000000000, not '99999999999999999999'; see --help\n"},
        {ZORVIK_APP_BINARY, {"--seconds", "inf"}, "zorvik: --seconds needs a number from 0 to 1e+09, not 'inf'; see --help\n"},
        {ZORVIK_APP_BINARY, {"--bogus"}, "zorvik: unknown flag '--bogus'; see --help\n"},
        {ZORVIK_APP_BINARY, {"+"}, "zorvik: unknown flag '+'; see --help\n"},
        {ZORVIK_APP_BINARY, {"--device", "/no/such/device.json"},
         "zorvik: cannot read device description '/no/such/device.json'; see --help\n"},
        {ZORVIK_RELAY_BINARY, {"--master-port", "99999"},
         "zorvik-relay: --master-port needs a whole number from 0 to 65535, not '99999'; see --help\n"},
        {ZORVIK_RELAY_BINARY, {}, "zorvik-relay: --bind is required; see --help\n"},
        {ZORVIK_RELAY_BINARY, {"--bind", "nonsense", "--master-port", "0"},
         "zorvik-relay: --bind needs a numeric address, not 'nonsense'; see --help\n"},
        {ZORVIK_RELAY_BINARY, {"--bind", "127.0.0.1"}, "zorvik-relay: give --master-port, --relay-ports or both; see --help\n"},
        {ZORVIK_RELAY_BINARY, {"--bind", "127.0.0.1", "--relay-ports", "0,x"},
         "zorvik-relay: --relay-ports needs a whole number from 0 to 65535, not 'x'; see --help\n"},
        {ZORVIK_RELAY_BINARY, {"--bind", "127.0.0.1", "--relays", "10.0.0.1"},
         "zorvik-relay: --relays needs ADDRESS:PORT with a numeric address, not '10.0.0.1'; see --help\n"},
        {ZORVIK_RELAY_BINARY, {"--bind", "127.0.0.1", "--master-port", "0", "--seconds", "0"},
         "zorvik-relay: --seconds needs a number from 0.001 to 1e+09, not '0'; see --help\n"},
        {ZORVIK_RELAY_BINARY, {"--config-id", "1x"},
         "zorvik-relay: --config-id needs a whole number from 0 to 1000000000, not '1x'; see --help\n"},
        {ZORVIK_RELAY_BINARY, {"--fleet-key-file", "/no/such/key"},
         "zorvik-relay: --fleet-key-file needs a readable file of at least 16 bytes, not '/no/such/key'; see --help\n"},
    };
    for (const Case& c : cases) {
        std::string shown;
        // The quotes keep an empty argument visible in the trace.
        for (const std::string& a : c.args) shown += " '" + a + "'";
        SCOPED_TRACE(std::string(c.binary) + shown);
        const ProgramRun run = RunProgram(c.binary, c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, c.line);
        EXPECT_EQ(run.out, "");
    }
}

TEST(CommandLine, EveryFlagGivenWithoutItsValueIsNamedAndNothingRuns) {
    for (const Program& p : kPrograms) {
        const auto flags = HelpFlags(p);
        // Were the pattern in HelpFlags to stop matching, the loop below would have nothing to
        // check and the test would pass; this minimum prevents that.
        ASSERT_GE(flags.size(), 5u) << p.name << " --help lists too few flags";
        for (const auto& [flag, takesValue] : flags) {
            if (!takesValue) continue;
            SCOPED_TRACE(std::string(p.name) + " " + flag);
            // The flag is tried as the last word and then followed by an empty string; both must
            // give the same message.
            for (const std::vector<std::string>& args : {std::vector<std::string>{flag}, {flag, ""}}) {
                const ProgramRun run = RunProgram(p.binary, args);
                EXPECT_EQ(run.exitCode, 2);
                // rfind with position 0 tests for a prefix. The value's name after the parenthesis
                // is left open, since HelpFlags does not return it.
                EXPECT_EQ(run.err.rfind(std::string(p.name) + ": " + flag + " needs a value (", 0), 0u) << run.err;
                EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            }
        }
    }
}

TEST(CommandLine, HelpPutsEveryFlagOnItsOwnLineWithASentence) {
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        const ProgramRun help = RunProgram(p.binary, {"--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.out.rfind(std::string("usage: ") + p.name + " ", 0), 0u) << help.out;
        const auto flags = HelpFlags(p);
        for (const auto& entry : flags) {
            const std::string& flag = entry.first;
            // The newlines at both ends hold the entry to a single line, whose text must start
            // with a capital and end in a full stop before any default or --seconds note. The flag
            // goes in unescaped because HelpFlags yields only lower-case letters, digits and
            // hyphens.
            const std::regex own("\n  " + flag + "( [A-Z][A-Z:,.]*)? +[A-Z][^\n]*\\.( \\(default: [^\n]+\\))?"
                                 "( \\[needs --seconds [0-9]+\\])?\n");
            EXPECT_TRUE(std::regex_search(help.out, own)) << flag << " has no line of its own with a sentence\n"
                                                          << help.out;
        }
        // HelpFlags leaves --help out, so its line is checked separately.
        EXPECT_TRUE(std::regex_search(help.out, std::regex("\n  --help +Prints this help and exits\\.\n")));
    }
}

// A scene given less simulated time than it needs is named before the run
// starts, not after a failed run.
TEST(CommandLine, TheDemoNamesTheSecondsAShortRunLacksBeforeItStarts) {
    // Zero seconds against the 40 that --friends needs draws a notice, not a refusal: the run goes
    // ahead and ends with 1 for a missed milestone, where a bad command line would give 2.
    const ProgramRun run = RunProgram(ZORVIK_DEMO_BINARY, {"--seconds", "0", "--friends"});
    EXPECT_EQ(run.err.rfind("zorvik-demo: --friends needs --seconds 40; running 0 s as given, its milestones may be missed\n",
                            0),
              0u)
        << run.err;
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("FAILED: first milestone missed: "), std::string::npos) << run.out;
}

}  // namespace
