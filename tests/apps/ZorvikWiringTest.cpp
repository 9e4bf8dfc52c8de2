// The app binary, wired to its real owners: a deep-linked experience is
// loaded and reported to the backend's analytics, the graceful shutdown takes
// the object layer and the system menu down before the app quits, a deep-linked
// join of an unknown session is told to the user, and a damaged preferences
// database repaired at start tells the user once. Each
// run is stopped from outside (as a user's stop would) as soon as the line
// or backend state it waits for has appeared.

#include <gtest/gtest.h>
#include "ResourcesDir.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "standin/BackendStandIn.h"
#include "standin/StandInProfiles.h"
#include "standin/StandInReports.h"
#include "support/AppProcess.h"
#include "support/NewAccounts.h"
#include "support/ListedExperiences.h"

namespace {

// The AR adapter's start task waits for a session that its platform's
// switch-off re-creates a frame later, as it always does in this build.
const std::string kNoARSessionYet = "AR Session is null, waiting for AR session to be created.";

#ifndef ZORVIK_APP_BINARY
#error "the build gives this test program the path of the zorvik binary"
#endif

using ZorvikTest::AppProcess;
using ZorvikTest::TempFolder;

int Count(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const auto& line : lines) n += line == text;
    return n;
}

// Each line present, in this order.
void ExpectInOrder(const AppProcess& run, const std::vector<std::string>& expected) {
    long at = 0;
    for (const std::string& line : expected) {
        const long found = run.Find(line, at);
        ASSERT_GE(found, 0) << "\"" << line << "\" missing or out of order; log:\n" << run.Joined();
        at = found + 1;
    }
}

// The English text of a message id, as the app shows it.
std::string English(const std::string& term) {
    std::ifstream in(std::filesystem::path(ZORVIK_RESOURCES_DIR) / "strings" / "en.json");
    return nlohmann::json::parse(in).at(term).get<std::string>();
}

// The app's resources with one more experience, "Lounge".
std::filesystem::path ResourcesWithLounge(const TempFolder& folder) {
    const auto resources = folder.path() / "resources";
    std::filesystem::copy(ZORVIK_RESOURCES_DIR, resources, std::filesystem::copy_options::recursive);
    std::ofstream(resources / "scenes" / "Lounge.json")
        << R"({"name": "Lounge", "objects": [{"name": "Lounge", "components": [)"
        << R"({"type": "Zorvik.Experience", "fields": {"experienceID": "Lounge"}}]}]})";
    // Listed with the registry, as a built-in experience.
    std::ofstream(resources / "ExperienceLibraryFixed.txt", std::ios::app) << "Lounge\n";
    return resources;
}

TEST(ZorvikWiring, ADeepLinkedExperienceLoadsIsReportedAndTheShutdownTakesTheManagersDown) {
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    ZorvikTest::GiveNewAccountsAnOnboardedProfile(backend);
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
    AppProcess run(ZORVIK_APP_BINARY, {"--device", ZorvikTest::GrantingDevice(folder.path()).string(), "--data", (folder.path() / "data").string(), "--resources", resources.string(),
                                       "--backend", backend.URL(), "--deep-link", "zorvik://open/experience/Lounge"});
    const bool reported = run.WaitUntil([&] { return run.Find("Loaded scene Lounge") >= 0 && loungeReported(); });
    EXPECT_EQ(run.Stop(), 0);
    backend.Stop();
    ASSERT_TRUE(reported) << "the experience never loaded or was never reported; log:\n" << run.Joined();

    ExpectInOrder(run, {"Boot: SystemMenu", "Boot: Backend", "ProductInit: PerBootInit",
                        "Intent URI: zorvik://open/experience/Lounge",
                        "LaunchParameter: Been told to go to experience ID Lounge",
                        "Notification: " + English("Notifications_ViewingDestination") + " ",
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
    EXPECT_EQ(Count(run.lines(), "NetObjects: destroyed"), 1);
    EXPECT_EQ(Count(run.lines(), "SystemMenu: destroyed"), 1);
    for (std::size_t i = 0; i < run.lines().size(); ++i)
        EXPECT_NE(run.types()[i], "Exception") << run.lines()[i];
}

TEST(ZorvikWiring, ADeepLinkedJoinOfAnUnknownSessionIsToldThroughTheNotificationQueue) {
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    ZorvikTest::GiveNewAccountsAnOnboardedProfile(backend);
    TempFolder folder;
    const std::string id = "AAECAwQFBgcICQoLDA0ODw";  // sixteen bytes no session record names
    const std::string told = "Notification: " + English("Notifications_JoinFailedNoUser") + " ";
    AppProcess run(ZORVIK_APP_BINARY, {"--device", ZorvikTest::GrantingDevice(folder.path()).string(), "--data", (folder.path() / "data").string(), "--backend", backend.URL(),
                                       "--deep-link", "zorvik://open/session/" + id + "?action=join"});
    const bool shown = run.WaitForLine(told);
    EXPECT_EQ(run.Stop(), 0);
    backend.Stop();
    ASSERT_TRUE(shown) << run.Joined();
    // The session connector tells the user through the queue the pre-boot placed.
    ExpectInOrder(run,
                  {"PreBoot: Notifications", "Boot: SystemMenu", "LaunchParameter: Been told to join session ID " + id,
                   "Notification: " + English("Notifications_JoiningSession") + " ", told});
    EXPECT_EQ(Count(run.lines(), told), 1);
}

using ZorvikTest::ListedExperiences;

// Every listed experience opens from a link with the app's own resources:
// its scene loads, registers its root and the view fades in, with nothing
// failing on the way.
class ZorvikListedExperience : public ::testing::TestWithParam<std::string> {};

TEST_P(ZorvikListedExperience, OpensFromADeepLinkAndFadesIn) {
    const std::string id = GetParam();
    ZorvikTest::BackendStandIn backend;
    // The theatres are on, so the feed's theatre is among the places.
    backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["VideoTheatres20190814"]})");
    backend.Start();
    ZorvikTest::GiveNewAccountsAnOnboardedProfile(backend);
    TempFolder folder;
    AppProcess run(ZORVIK_APP_BINARY, {"--device", ZorvikTest::GrantingDevice(folder.path()).string(), "--data", (folder.path() / "data").string(), "--backend", backend.URL(),
                                       "--deep-link", "zorvik://open/experience/" + id});
    const std::string fadeIn = "ExperienceLoader.FadeInOnceAvatarExists - Fading in  ";
    // The fade-in that counts follows the linked scene's load: one that
    // follows only the request may be the start experience's own.
    const bool faded = run.WaitUntil([&] {
        const long asked = run.Find("ExperienceLibrary.LoadInternal " + id);
        const long loaded = asked >= 0 ? run.Find("Loaded scene " + id, asked) : -1;
        return loaded >= 0 && run.Find(fadeIn, loaded) >= 0;
    });
    EXPECT_EQ(run.Stop(), 0);
    backend.Stop();
    ASSERT_TRUE(faded) << id << " never faded in; log:\n" << run.Joined();
    ExpectInOrder(run, {"Intent URI: zorvik://open/experience/" + id, "ExperienceLibrary.LoadInternal " + id,
                        "Loaded scene " + id, "PostLoadLevel", fadeIn});
    EXPECT_LT(run.Find(English("Notifications_ExperienceLoadFailed")), 0) << run.Joined();
    for (std::size_t i = 0; i < run.lines().size(); ++i) {
        EXPECT_NE(run.types()[i], "Exception") << run.lines()[i];
        if (run.lines()[i] != kNoARSessionYet) {
            EXPECT_NE(run.types()[i], "Error") << run.lines()[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Listed, ZorvikListedExperience, ::testing::ValuesIn(ListedExperiences()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(ZorvikWiring, ADamagedPreferencesDatabaseIsRebuiltAndTheUserIsToldOnce) {
    TempFolder folder;
    const auto data = folder.path() / "data";
    std::filesystem::create_directories(data);
    {
        std::ofstream prefs(data / "Zorvik.Profile.db", std::ios::binary);
        for (int i = 0; i < 256; ++i) prefs << "not a database ";
    }
    const std::string notice = "Notification: " + English("Onboarding_DatabaseCorruptReset") + " ";
    AppProcess run(ZORVIK_APP_BINARY, {"--data", data.string()});
    const bool opened = run.WaitForLine("Database Opened");
    EXPECT_EQ(run.Stop(), 0);
    ASSERT_TRUE(opened) << run.Joined();
    ExpectInOrder(run, {"PreBoot: Notifications", "PreBoot: Database", "Maintaining Zorvik.Profile.db", notice,
                        "Database Opened"});
    EXPECT_EQ(Count(run.lines(), notice), 1);
}

}  // namespace
