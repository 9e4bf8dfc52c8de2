// The app's social presence module: once the account has finished
// onboarding it announces each loaded experience; before that it says nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "standin/BackendStandIn.h"
#include "standin/StandInProfiles.h"
#include "support/AppProcess.h"

namespace {

using ZorvikTest::AppProcess;
using ZorvikTest::TempFolder;

constexpr const char* kSocial = "=== SOCIAL === ";

// The first line the module wrote, or "".
std::string FirstSocialLine(const AppProcess& run) {
    for (const std::string& line : run.lines())
        if (line.rfind(kSocial, 0) == 0) return line;
    return "";
}

// Both cases get their own backend and data folder, so no account or registration carries over
// from one to the other.
TEST(ZorvikSocial, AfterOnboardingTheFirstLoadedExperienceIsAnnouncedAndBeforeItNothingIsSaid) {
    struct Case {
        const char* name;
        bool onboarded;
    };
    for (const Case c : {Case{"onboarded", true}, Case{"not onboarded", false}}) {
        SCOPED_TRACE(c.name);
        ZorvikTest::BackendStandIn backend;
        backend.Start();
        backend.Area<ZorvikTest::StandInProfiles>().SetReturningUsers(c.onboarded);
        TempFolder folder;
        AppProcess run(ZORVIK_APP_BINARY, {"--data", (folder.path() / "data").string(), "--backend", backend.URL()});
        const std::string prefix = std::string(kSocial) + "Experience ";
        const std::string suffix = " loaded, announcing destination.";
        const auto announce = [&]() -> std::string {
            // Scans the whole log again on each call, as it grows while the app runs. The prefix
            // has 26 characters and the suffix 32, so a line needs at least 59: the name between
            // them cannot be empty, and the suffix comparison never starts before the line does.
            for (const std::string& line : run.lines())
                if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size() + suffix.size() &&
                    line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
                    return line;
            return "";
        };
        if (c.onboarded) {
            // The outcome is kept and asserted only after the stop, so the exit code is checked
            // even when the announcement never came.
            const bool said = run.WaitUntil([&] { return !announce().empty(); });
            EXPECT_EQ(run.Stop(), 0);
            ASSERT_TRUE(said) << run.Joined();
        } else {
            // The first experience loaded, and a while after it.
            const bool loaded = run.WaitForLine("PLL: Send event");
            // The condition never holds, so this simply lets the app run for the full three
            // seconds. Silence can be judged only after the module has had time to speak.
            run.WaitUntil([] { return false; }, std::chrono::seconds(3));
            EXPECT_EQ(run.Stop(), 0);
            ASSERT_TRUE(loaded) << run.Joined();
            // Stricter than looking for an announcement: a line of any kind from the module fails
            // the case.
            EXPECT_EQ(FirstSocialLine(run), "") << run.Joined();
        }
        backend.Stop();
    }
}

}  // namespace
