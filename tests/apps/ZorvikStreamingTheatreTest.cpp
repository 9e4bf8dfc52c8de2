// The app binary streams a theatre movie: against the backend stand-in (the
// theatres granted) and the video service stand-in, a deep link opens the
// shipped video bowl with its scene video player set to start a movie of the
// service by itself. The streaming player's ready protocol runs to the first
// frame, and the movie's tone is in what the listener heard.
#include <gtest/gtest.h>

#include "ResourcesDir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/video/VideoTestSource.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInProfiles.h"
#include "standin/StandInVideoService.h"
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

// The app's resources with the video bowl's player set to start `link`, the
// bowl listed, and the video service's address and token in the device's
// settings (where a build puts them).
std::filesystem::path ResourcesForBowl(const TempFolder& folder, const std::string& link,
                                       const ZorvikTest::StandInVideoService& service) {
    const auto resources = folder.path() / "resources";
    std::filesystem::copy(ZORVIK_RESOURCES_DIR, resources, std::filesystem::copy_options::recursive);
    const auto scenePath = resources / "scenes" / "VideoBowl.json";
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(scenePath));
    for (auto& root : scene["objects"]) {
        if (root.value("name", "") != "VideoBowl") continue;
        for (auto& child : root["children"])
            if (child["name"] == "Player")
                for (auto& c : child["components"])
                    if (c["type"] == "Zorvik.SceneVideoPlayer") {
                        c["fields"]["playOnStart"] = true;
                        c["fields"]["playOnStartMovieID"] = link;
                    }
    }
    std::ofstream(scenePath) << scene.dump(2);
    // A device that grants what the first start asks for, with the video service.
    nlohmann::json device = ZorvikTest::GrantingDescription();
    device["settings"]["vimeoURL"] = service.URL();
    device["settings"]["vimeoToken"] = service.token();
    ZorvikTest::WriteDevice(resources, device);
    return resources;
}

TEST(ZorvikStreamingTheatre, ADeepLinkedTheatreStreamsItsMovieThroughTheReadyProtocolWithItsSound) {
    ZorvikTest::BackendStandIn backend;
    auto& profiles = backend.Area<ZorvikTest::StandInProfiles>();
    profiles.SetDefaultFeatures(R"({"features":["VideoTheatres20190814"]})");
    backend.Start();
    ZorvikTest::GiveNewAccountsAnOnboardedProfile(backend);

    TempFolder folder;
    const auto moviePath = folder.path() / "reel.mkv";
    Engine::VideoTestSource::Options o;
    o.frames = 20 * 30;
    o.frameRate = 30;
    o.keyFrameInterval = 30;
    o.toneHz = kToneHz;
    ASSERT_EQ(Engine::VideoTestSource::Write(moviePath.string(), o), "");
    std::ifstream movie(moviePath, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(movie)), std::istreambuf_iterator<char>());
    ZorvikTest::StandInVideoService service;
    service.Start();
    const std::string link = service.AddVideo(31337, "Bowl reel", std::move(bytes), 720, 20);
    const auto resources = ResourcesForBowl(folder, link, service);

    const auto wav = folder.path() / "heard.wav";
    AppProcess run(ZORVIK_APP_BINARY, {"--data", (folder.path() / "data").string(), "--resources", resources.string(),
                                       "--backend", backend.URL(), "--audio-out", wav.string(), "--deep-link",
                                       "zorvik://open/experience/VideoBowl"});
    const bool ready = run.WaitUntil([&] { return run.Find("ZorvikVimeoVideoPlayer: ready") >= 0; });
    auto size = [&] {
        std::error_code ec;
        const auto n = std::filesystem::file_size(wav, ec);
        return ec ? std::uintmax_t{0} : n;
    };
    const std::uintmax_t atReady = size();
    constexpr std::uintmax_t kFourSeconds_bytes = 4 * 48000 * 2 * 2;
    const bool heard = ready && run.WaitUntil([&] { return size() >= atReady + kFourSeconds_bytes; });
    EXPECT_EQ(run.Stop(), 0);
    backend.Stop();
    ASSERT_TRUE(ready) << "the ready protocol never ended; log:\n" << run.Joined();
    EXPECT_TRUE(heard);
    // The protocol's lines, in order, to the first frame and the ready call.
    int at = -1;
    const std::string playUrl = "ZorvikVimeoVideoPlayer.PlayUrl " + link;
    for (const char* line : {playUrl.c_str(), "ZorvikVimeoVideoPlayer: waiting for the metadata",
                             "ZorvikVimeoVideoPlayer: metadata loaded", "ZorvikVimeoVideoPlayer: waiting for the first frame",
                             "ZorvikVimeoVideoPlayer: first frame; waiting for play",
                             "ZorvikVimeoVideoPlayer: waiting for the pause", "ZorvikVimeoVideoPlayer: ready"}) {
        const int found = static_cast<int>(run.Find(line, at + 1));
        EXPECT_GT(found, at) << line << (found > at ? "" : "\n" + run.Joined());
        if (found > at) at = found;
    }
    EXPECT_GE(service.FileRequests(), 1u) << "the movie came from the video service";

    EXPECT_TRUE(ZorvikTest::WavHoldsTone(wav, kToneHz)) << "the movie's tone is not in what the listener heard";
}

}  // namespace
