#include "storage/SqlLiteRobustness.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "storage/Database.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::SqlLiteRobustness;
namespace fs = std::filesystem;

constexpr const char* kChildDir = "ZORVIK_SOAK_CHILD_DIR";
constexpr const char* kChildPipe = "ZORVIK_SOAK_CHILD_PIPE";

// The child half of the kill test: this same program, started by the test
// below with the soak folder in its environment. It rewrites the eight files
// and reports every finished rewrite as one byte on the pipe until it is
// killed. Run on its own, it does nothing.
// Disabled: it runs only as the kill test's child, which asks for it by name.
TEST(SqlLiteRobustnessChild, DISABLED_RewritesUntilKilled) {
    const char* dir = std::getenv(kChildDir);
    const char* pipeFd = std::getenv(kChildPipe);
    ASSERT_TRUE(dir && pipeFd) << "the kill test gives its child a folder and a pipe";
    Engine::RuntimeOptions options;
    options.dataPath = dir;
    options.name = "soak";
    Engine::Runtime rt(options);
    Engine::RuntimeScope scope(rt);
    const int fd = std::atoi(pipeFd);
    const bool fill = !fs::exists(SqlLiteRobustness::GetFilename(0));
    SqlLiteRobustness::SoakTest(fill, [fd] {
        const char one = 1;
        if (::write(fd, &one, 1) != 1) ::_exit(0);  // the parent has gone
    });
    for (;;) ::pause();
}

// Starts the child and kills it once it has finished `cycles` rewrites, so
// that the kill lands while its eight threads are in the middle of writes.
void RunAndKill(const fs::path& dir, int cycles) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string dirVar = std::string(kChildDir) + "=" + dir.string();
    std::string pipeVar = std::string(kChildPipe) + "=" + std::to_string(fds[1]);
    std::string filter = "--gtest_filter=SqlLiteRobustnessChild.DISABLED_RewritesUntilKilled";
    std::string alsoDisabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {const_cast<char*>("/proc/self/exe"), filter.data(), alsoDisabled.data(), nullptr};
    char* envp[] = {dirVar.data(), pipeVar.data(), nullptr};
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(fds[0]);
        ::execve("/proc/self/exe", argv, envp);
        ::_exit(127);
    }
    ::close(fds[1]);
    int got = 0;
    char buf[64];
    while (got < cycles) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;  // the child ended early
        got += static_cast<int>(n);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    ASSERT_GE(got, cycles) << "child stopped early, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST(SqlLiteRobustness, FilesSurviveKillsMidWrite) {
    ZorvikTest::RuntimeHarness h;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        RunAndKill(h.dataPath(), 24 + 31 * round);
        for (int i = 0; i < SqlLiteRobustness::NUM_THREADS; ++i) EXPECT_TRUE(SqlLiteRobustness::CheckExisting(i)) << i;
    }
    h.ClearLog();
    SqlLiteRobustness::Test();  // files exist: check instead of soaking
    h.ExpectLogged("Checking existing files");
    h.ExpectLogged("SQLite Test Passed");
    EXPECT_FALSE(fs::exists(SqlLiteRobustness::GetFilename(0)));
}

TEST(SqlLiteRobustness, AMissingKeyFailsItsFileAndFailuresAreToldThenDeleted) {
    ZorvikTest::RuntimeHarness h;
    for (int i = 0; i < SqlLiteRobustness::NUM_THREADS; ++i) {
        ASSERT_TRUE(Zorvik::Database::CreateDatabaseNow(SqlLiteRobustness::GetFilename(i), "Tarnwell.QVL.db"));
        SqlLiteRobustness::SoakTester(SqlLiteRobustness::GetFilename(i)).Fill();
    }
    {
        Zorvik::SQLiteDB db;
        db.Open(SqlLiteRobustness::GetFilename(3));
        Zorvik::SQLiteQuery q(db, "DELETE FROM Prefs WHERE `Key` = 'key_5'");
        q.Step();
        q.Release();
        db.Close();
    }
    EXPECT_FALSE(SqlLiteRobustness::CheckExisting(3));
    h.ExpectLogged("key_5 value was ''");
    EXPECT_TRUE(SqlLiteRobustness::CheckExisting(2));

    SqlLiteRobustness::Test();
    h.ExpectLogged("SQLite Test Failed");
    EXPECT_TRUE(fs::exists(SqlLiteRobustness::GetFilename(0)));
    SqlLiteRobustness::Test();
    h.ExpectLogged("SQLite Test Deleted");
    EXPECT_FALSE(fs::exists(SqlLiteRobustness::GetFilename(3)));
}

TEST(SqlLiteRobustness, ASecondCallWhileSoakingSaysSo) {
    ZorvikTest::RuntimeHarness h;
    SqlLiteRobustness::Test();  // no files: the soak starts
    SqlLiteRobustness::Test();
    h.ExpectLoggedInOrder({"SQLite Test Running", "Restart To Check Test"});
    h.runtime().Service<SqlLiteRobustness::State>().StopThreads();
    for (int i = 0; i < SqlLiteRobustness::NUM_THREADS; ++i) EXPECT_TRUE(SqlLiteRobustness::CheckExisting(i));
}

}  // namespace
