// The app binary screens a movie: a deep link opens an experience whose
// scene video player starts a local movie by itself, and the analytics beside
// it report that screening to the backend stand-in.

#include <gtest/gtest.h>
#include "ResourcesDir.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/video/VideoTestSource.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInProfiles.h"
#include "standin/StandInReports.h"
#include "support/AppProcess.h"
#include "support/NewAccounts.h"

namespace {

#ifndef ZORVIK_APP_BINARY
#error "the build gives this test program the path of the zorvik binary"
#endif

using ZorvikTest::AppProcess;
using ZorvikTest::TempFolder;

constexpr const char* kMovie = "screening.mkv";

// The app's resources with one more experience, "Cinema": a screen whose
// scene video player plays the movie on start, with its analytics.
std::filesystem::path ResourcesWithCinema(const TempFolder& folder) {
    const auto resources = folder.path() / "resources";
    std::filesystem::copy(ZORVIK_RESOURCES_DIR, resources, std::filesystem::copy_options::recursive);
    std::ofstream(resources / "scenes" / "Cinema.json")
        << R"({"name": "Cinema", "objects": [{"name": "Cinema", "components": [)"
        << R"({"type": "Zorvik.Experience", "fields": {"experienceID": "Cinema"}}], "children": [)"
        << R"({"name": "Viewer", "components": [)"
        << R"({"type": "Zorvik.SceneVideoPlayer", "fields": {"playOnStart": true, "playOnStartMovieID": ")" << kMovie
        << R"(", "videoPlayerInterface": {"ref": "/Cinema/Viewer/Screen"}}}, {"type": "Zorvik.VideoPlayerAnalytics"}],)"
        << R"( "children": [{"name": "Screen", "components": [{"type": "Engine.VideoPlayer"},)"
        << R"( {"type": "Zorvik.ZorvikBuiltinEngineVideoPlayer", "fields": {"videoPlayer": {"ref": "/Cinema/Viewer/Screen"}}}]}]}]}]})";
    std::ofstream(resources / "ExperienceLibraryFixed.txt", std::ios::app) << "Cinema\n";
    return resources;
}

TEST(ZorvikScreening, ADeepLinkedScreeningReportsItsLaunchAndHeartbeatToTheBackend) {
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    ZorvikTest::GiveNewAccountsAnOnboardedProfile(backend);
    TempFolder folder;
    const auto resources = ResourcesWithCinema(folder);
    // The movie in the device's Downloads folder, where the local player looks.
    const auto downloads = folder.path() / "data" / "ExternalStorage" / "Download";
    std::filesystem::create_directories(downloads);
    Engine::VideoTestSource::Options o;
    o.width = o.height = 16;
    o.frames = 30 * 30;
    o.toneHz = 0;
    ASSERT_EQ(Engine::VideoTestSource::Write((downloads / kMovie).string(), o), "");

    auto& reports = backend.Area<ZorvikTest::StandInReports>();
    // The local player's media events, by name, and the screenings they name.
    // (A launch names the movie the player had loaded before: none at the first.)
    auto screened = [&] {
        std::set<std::string> names;
        std::set<std::string> instances;
        for (const auto& e : reports.Analytics()) {
            if (e.event.rfind("Media", 0) != 0) continue;
            const auto body = nlohmann::json::parse(e.body, nullptr, false);
            if (body.value("EventType", "") != "local") continue;
            if (e.event != "MediaLaunch" && body.value("FileId", "") != kMovie) continue;
            names.insert(e.event);
            instances.insert(body.value("FileInstance", ""));
        }
        return std::pair{names, instances};
    };
    AppProcess run(ZORVIK_APP_BINARY, {"--device", ZorvikTest::GrantingDevice(folder.path()).string(), "--data", (folder.path() / "data").string(), "--resources", resources.string(),
                                       "--backend", backend.URL(), "--deep-link", "zorvik://open/experience/Cinema"});
    const bool reported = run.WaitUntil([&] {
        const auto [names, instances] = screened();
        return names.count("MediaLaunch") && names.count("MediaPlaying");
    });
    EXPECT_EQ(run.Stop(), 0);
    backend.Stop();
    ASSERT_TRUE(reported) << "the screening was never reported; log:\n" << run.Joined();
    const auto [names, instances] = screened();
    EXPECT_EQ(instances.size(), 1u) << "one screening";
    EXPECT_FALSE(instances.count("0")) << "the screening's own id";
    EXPECT_GE(run.Find("Playmovie screening.mkv"), 0);
}

}  // namespace
