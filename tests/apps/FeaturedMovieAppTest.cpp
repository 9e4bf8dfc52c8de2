// The app binary on a first start against the backend stand-in, with the
// theatre feature granted: a deep link into the 360 viewer, whose viewer
// starts the feed's featured movie (the featured entry of "DefaultMovies")
// 2 s after arrival, on this client as its own host. The movie's tone is in
// what the listener heard.

#include <gtest/gtest.h>
#include "ResourcesDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/video/LibAv.h"
#include "platform/video/VideoTestSource.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInMovies.h"
#include "standin/StandInProfiles.h"
#include "support/AppProcess.h"
#include "support/NewAccounts.h"
#include "support/AudioOut.h"

namespace {

#ifndef ZORVIK_APP_BINARY
#error "the build gives this test program the path of the zorvik binary"
#endif

using ZorvikTest::AppProcess;
using ZorvikTest::TempFolder;

constexpr double kToneHz = 1000;

std::string FeaturedUrl() {
    std::ifstream in(std::filesystem::path(ZORVIK_RESOURCES_DIR) / "DefaultMovies.json");
    return nlohmann::json::parse(in).at("featured").at("url").get<std::string>();
}

TEST(FeaturedMovieApp, ADeepLinkIntoTheViewerPlaysTheFeaturedMovieTwoSecondsAfterArrival) {
    ZorvikTest::BackendStandIn backend;
    auto& profiles = backend.Area<ZorvikTest::StandInProfiles>();
    profiles.SetDefaultFeatures(R"({"features":["VideoTheatres20190814"]})");
    backend.Start();
    ZorvikTest::GiveNewAccountsAnOnboardedProfile(backend);

    const std::string url = FeaturedUrl();
    TempFolder folder;
    const auto data = folder.path() / "data";
    // The device's Downloads folder holds the movie, as the feed's local file names it.
    const auto downloads = data / "ExternalStorage" / "Download";
    std::filesystem::create_directories(downloads);
    Engine::VideoTestSource::Options o;
    o.frames = ZorvikTest::StandInMovies::kTestMovieLength_s * 30;
    o.frameRate = 30;
    o.keyFrameInterval = 30;
    o.toneHz = kToneHz;
    ASSERT_EQ(Engine::VideoTestSource::Write((downloads / url).string(), o), "");

    const auto wav = folder.path() / "heard.wav";
    AppProcess run(ZORVIK_APP_BINARY, {"--device", ZorvikTest::GrantingDevice(folder.path()).string(), "--data", data.string(), "--backend", backend.URL(), "--audio-out",
                                       wav.string(), "--deep-link", "zorvik://open/experience/VuzIvorada360"});
    const std::string played = "SceneVideoPlayer.PlayMovie : " + url;
    const bool started = run.WaitUntil([&] { return run.Find(played) >= 0; });
    // Four more seconds of what the listener hears (the file grows by a frame's mix each frame).
    auto size = [&] {
        std::error_code ec;
        const auto n = std::filesystem::file_size(wav, ec);
        return ec ? std::uintmax_t{0} : n;
    };
    const std::uintmax_t atStart = size();
    constexpr std::uintmax_t kFourSeconds_bytes = 4 * 48000 * 2 * 2;
    const bool heard = started && run.WaitUntil([&] { return size() >= atStart + kFourSeconds_bytes; });
    // The first movie loaded the video libraries (a start without one does not: ZorvikBootTest).
    const auto mapped = run.MappedFiles();
    for (const std::string& soname : Engine::LibAv::CompiledSonames())
        EXPECT_TRUE(std::any_of(mapped.begin(), mapped.end(),
                                [&](const std::string& f) { return f.find("/" + soname) != std::string::npos; }))
            << soname << " is not mapped while the movie plays";
    EXPECT_EQ(run.Stop(), 0);
    backend.Stop();
    ASSERT_TRUE(started) << "the featured movie never started; log:\n" << run.Joined();
    EXPECT_TRUE(heard);
    EXPECT_LT(run.Find("Loaded scene VuzIvorada360"), run.Find(played));
    EXPECT_EQ(run.Find(played, run.Find(played) + 1), -1) << "started once";

    EXPECT_TRUE(ZorvikTest::WavHoldsTone(wav, kToneHz)) << "the movie's tone is not in what the listener heard";
}

}  // namespace
