// The theatres' streaming player against the video-service stand-in, on the
// harness's simulated frame clock: the service client's links, statuses and
// hostile answers; the resolution choice; the ready protocol and its
// time-outs; the stall and buffering monitor; and 360 screens with the
// capsule fade.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "foundation/LocalString.h"
#include "backend/Account.h"
#include "backend/Features.h"
#include "backend/Profile.h"
#include "backend/ServerStatus.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceEvents.h"
#include "experiences/MultiSceneLite.h"
#include "foundation/DelayStartExt.h"
#include "foundation/EventHandlers.h"
#include "media/MovieEntry.h"
#include "media/MovieStreams.h"
#include "media/ProjectorRuntime.h"
#include "media/ZorvikVimeoPlayerMod.h"
#include "media/ZorvikVimeoVideo.h"
#include "media/ZorvikVimeoVideoController.h"
#include "platform/video/VideoPlayer.h"
#include "media/ZorvikVimeoVideoPlayer.h"
#include "platform/engine/Application.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/video/StreamPlayer.h"
#include "platform/video/VideoTestSource.h"
#include "standin/StandInVideoService.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;

// The lines of the log that hold the text.
int Count(ZorvikTest::RuntimeHarness& h, const std::string& text) {
    // The comparison yields true or false, which adds as 1 or 0, so a line that holds the text
    // twice still counts once.
    int n = 0;
    for (const std::string& line : h.Messages()) n += line.find(text) != std::string::npos;
    return n;
}
// It cannot tell when a line was logged. A test that needs a new occurrence takes Count before and
// after instead, as the lost-connection test does.
bool Has(ZorvikTest::RuntimeHarness& h, const std::string& text) { return Count(h, text) > 0; }
using ZorvikTest::StandInVideoService;
using Event = Engine::StreamPlayer::EventType;

// --- the service client on its own ---

TEST(VideoServiceAdapter, ALinksIdIsTheFirstRunOfDigitsAfterTheDomainOrChannel) {
    // An id of std::nullopt means the link must give no id at all, which is a different answer
    // from an empty string.
    struct Case {
        const char* link;
        std::optional<std::string> id;
    };
    // Two rows pin down where the search begins: the 4 inside "the4thchannel" is part of a channel
    // name and is passed over for 77, while "a45/67" gives 45 because the first run after the
    // domain wins, even in the middle of a path segment.
    const Case cases[] = {
        {"https://vimeo.com/123456789", "123456789"},
        {"https://vimeo.com/channels/staffpicks/123", "123"},
        {"vimeo.com/channels/the4thchannel/77", "77"},
        {"https://example.org/a45/67", "45"},
        {"no digits here", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ZorvikVimeoPlayerMod::VideoIdOf(c.link), c.id) << c.link;
}

// A client alone on its object, with no player and no plug-in. Both of its result events are
// recorded, so a test can tell which one fired and with what status.
struct ClientRig {
    // Declared first on purpose: members are built in order and destroyed in reverse, so the
    // runtime exists before the next initializer creates a game object and goes away last.
    ZorvikTest::RuntimeHarness h;
    ZorvikVimeoPlayerMod* client = Engine::GameObject::Create("Client")->AddComponent<ZorvikVimeoPlayerMod>();
    std::vector<VimeoStatus> loaded, failed;
    ClientRig() {
        client->OnVideoMetadataLoadRet.Add(this, [this](VimeoStatus s) { loaded.push_back(s); });
        client->OnLoadErrorRet.Add(this, [this](VimeoStatus s) { failed.push_back(s); });
    }
};

TEST(VideoServiceAdapter, MetadataAndServiceErrorsEachGiveTheirStatus) {
    // The fragment has no braces of its own, so that a case can splice it into an object alone or
    // after another member such as the user's account.
    const std::string files = R"("play":{"progressive":[{"link":"https://cdn.test/1.mp4","width":1920,"height":1080,"size":9}]})";
    struct Case {
        const char* name;
        std::string metadata;
        // In these two fields std::nullopt means the event must not fire. The loaded status comes
        // from OnVideoMetadataLoadRet, the failed one from OnLoadErrorRet.
        std::optional<VimeoStatus> loaded;
        std::optional<VimeoStatus> failed;
        // Whether the client counts the metadata as loaded afterwards. This is separate from the
        // status: a refusal such as PermissionAccess still leaves a record, an error member does
        // not.
        bool record;
    };
    // The order of checks shows in the fourth row: with a basic account and no files, the missing
    // files decide and the status is PermissionAccess. An error member arrives through the load
    // event, while text that is no JSON object goes to the failure event.
    const Case cases[] = {
        {"ok", "{" + files + "}", VimeoStatus::OK, std::nullopt, true},
        {"basic account", R"({"user":{"account":"basic"},)" + files + "}", VimeoStatus::PermissionStream, std::nullopt, true},
        {"no files", R"({"play":{}})", VimeoStatus::PermissionAccess, std::nullopt, true},
        {"basic and no files", R"({"user":{"account":"basic"}})", VimeoStatus::PermissionAccess, std::nullopt, true},
        {"error member", R"({"error":"nope"})", VimeoStatus::VideoNotFound, std::nullopt, false},
        {"not JSON", "<html>", std::nullopt, VimeoStatus::ApiError, false},
        {"not an object", "[1,2]", std::nullopt, VimeoStatus::ApiError, false},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case, since a record loaded by an earlier case would otherwise
        // still answer IsVideoMetadataLoaded.
        ClientRig rig;
        rig.client->VideoMetadataLoad(c.metadata);
        // An empty list becomes std::nullopt, so one comparison covers both "must not fire" and
        // "must fire with this status". Only the last status is compared.
        EXPECT_EQ(rig.loaded.empty() ? std::nullopt : std::optional(rig.loaded.back()), c.loaded) << c.name;
        EXPECT_EQ(rig.failed.empty() ? std::nullopt : std::optional(rig.failed.back()), c.failed) << c.name;
        EXPECT_EQ(rig.client->IsVideoMetadataLoaded(), c.record) << c.name;
    }
    // One client takes three errors in a row, so the comparison below also fixes their order and
    // that each is reported exactly once.
    ClientRig rig;
    rig.client->ApiError(R"({"error":"The requested video couldn't be found."})");
    rig.client->ApiError("500 internal");
    // The link has a channel but no digits after it, so no id can be taken and the client reports
    // InvalidUrl.
    rig.client->LoadVideo("https://vimeo.com/channels/nothing");
    EXPECT_EQ(rig.failed, (std::vector{VimeoStatus::VideoNotFound, VimeoStatus::ApiError, VimeoStatus::InvalidUrl}));
    EXPECT_TRUE(Has(rig.h, "[Vimeo] Invalid Vimeo URL"));
}

TEST(VideoServiceAdapter, OnlyWebLinksWithWholeSizesArePlayableAndLiveIsMarked) {
    // Builds a video from raw JSON text placed inside the progressive array. An empty string
    // therefore means a video with an empty file list, and several entries need their own commas.
    const auto video = [](const std::string& entries, const std::string& type = "video") {
        return ZorvikVimeoVideo(nlohmann::json::parse(R"({"type":")" + type + R"(","duration":10,"play":{"progressive":[)" +
                                                      entries + "]}}"));
    };
    EXPECT_TRUE(video("", "live").live);
    EXPECT_FALSE(video("").live);
    // Each entry breaks one rule and is otherwise well formed: two schemes that are not web links,
    // a negative width, a width given as text, a fractional height, and a link that is a number.
    for (const char* hostile : {
             R"({"link":"file:///etc/passwd","width":1,"height":1,"size":1})",
             R"({"link":"ftp://x/y","width":1,"height":1,"size":1})",
             R"({"link":"https://a/b","width":-640,"height":360,"size":1})",
             R"({"link":"https://a/b","width":"wide","height":360,"size":1})",
             R"({"link":"https://a/b","width":640,"height":360.5,"size":1})",
             R"({"link":7,"width":640,"height":360,"size":1})",
         }) {
        ZorvikVimeoVideo v = video(hostile);
        // The entry is dropped while the metadata is read, not merely passed over at the choice,
        // so the list is empty and asking for any height finds nothing.
        EXPECT_TRUE(v.files.empty()) << hostile;
        EXPECT_EQ(v.GetVideoFileUrlByResolution(720), "") << hostile;
    }
    // The heights are listed as 360, 1080, 720, so a choice that relied on the service's order
    // would fail here.
    ZorvikVimeoVideo v = video(R"({"link":"https://a/360","width":640,"height":360,"size":1},)"
                               R"({"link":"https://a/1080","width":1920,"height":1080,"size":30},)"
                               R"({"link":"https://a/720","width":1280,"height":720,"size":20})");
    EXPECT_EQ(v.GetVideoFileUrlByResolution(720), "https://a/720");
    // Choosing a file also stores its size in the video, so this check must follow the 720 lookup
    // directly: 20 belongs to the 720 entry, and a later lookup may change it.
    EXPECT_EQ(v.size, 20);
    // Without an exact match the choice goes down, not to the nearest: 540 lies 180 from both 360
    // and 720, and 360 is taken. Likewise 2160 falls to 1080.
    EXPECT_EQ(v.GetVideoFileUrlByResolution(540), "https://a/360");
    EXPECT_EQ(v.GetVideoFileUrlByResolution(2160), "https://a/1080");
    EXPECT_EQ(v.GetVideoFileUrlByResolution(0), "https://a/1080");  // adaptive: the best there is
    // Nothing lies at or below 240, so the lowest file is used rather than none.
    EXPECT_EQ(v.GetVideoFileUrlByResolution(240), "https://a/360");
}

TEST(StreamingPlayer, TheResolutionFollowsTheViewTheDeviceTheConnectionAndCompany) {
    using V = ZorvikVimeoVideoPlayer::Viewing;
    // Viewing fields that a row leaves out keep their defaults, so a row names just what matters
    // to it.
    struct Case {
        V v;
        int resolution;
    };
    // In the magic window the screen's height alone decides, by thresholds that must be reached:
    // 1080 gives 1080, one line less gives 720, 600 gives 540 and 539 gives 360. Standalone does
    // not change that. Otherwise company lowers the result, from 2160 to 1440 on a standalone
    // device and from 1080 to 720 or 720 to 540 with a server status; without a server status it
    // stays at 1080.
    const Case cases[] = {
        {{.magicWindow = true, .screenHeight = 1080}, 1080},
        {{.magicWindow = true, .screenHeight = 1079}, 720},
        {{.magicWindow = true, .screenHeight = 720}, 720},
        {{.magicWindow = true, .screenHeight = 600}, 540},
        {{.magicWindow = true, .screenHeight = 539}, 360},
        {{.magicWindow = true, .screenHeight = 1079, .standalone = true}, 720},
        {{.standalone = true, .alone = true}, 2160},
        {{.standalone = true, .alone = false}, 1440},
        {{.serverStatus = true, .cellular = true, .alone = true}, 720},
        {{.serverStatus = true, .cellular = true, .alone = false}, 540},
        {{.serverStatus = true, .cellular = false, .alone = true}, 1080},
        {{.serverStatus = true, .cellular = false, .alone = false}, 720},
        {{.serverStatus = false, .alone = false}, 1080},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZorvikVimeoVideoPlayer::AutomaticResolution(c.v), c.resolution)
            << c.v.magicWindow << " " << c.v.screenHeight << " " << c.v.standalone << " " << c.v.serverStatus << " "
            << c.v.cellular << " " << c.v.alone;
    // Index 1 maps to 0, the adaptive value that GetVideoFileUrlByResolution answers with the best
    // file, so 0 must not be confused with "no such index". The indices 0 and 8 lie just outside
    // the valid range 1 to 7.
    const std::pair<int, std::optional<int>> indices[] = {{0, std::nullopt}, {1, 0},   {2, 2160}, {3, 1440}, {4, 1080},
                                                          {5, 720},          {6, 540}, {7, 360},  {8, std::nullopt}};
    for (const auto& [index, r] : indices) EXPECT_EQ(ZorvikVimeoVideoPlayer::ResolutionForQualityIndex(index), r) << index;
}

TEST(StreamingPlayer, TheMetadataCaptionGivesSizeLengthFileSizeAndWholeBytesPerSecond) {
    // The size is 64 bits wide because it counts the bytes of a whole movie.
    struct Case {
        int width, height;
        double duration_s;
        std::int64_t size;
        const char* caption;
    };
    // The rate is the size over the length as a whole number: 3000000 / 30 gives 100000, and 1001
    // / 2.5 is 400.4, printed as 400. The length itself keeps its fraction, as in 2.5.
    const Case cases[] = {
        {1280, 720, 30, 3000000, "1280 x 720 Duration :30 Size :3000000 Est Data:100000 Bytes per Second "},
        {64, 48, 2.5, 1001, "64 x 48 Duration :2.5 Size :1001 Est Data:400 Bytes per Second "},
        // A length not known yet (a live stream) gives no rate, not a division by zero.
        {640, 360, 0, 500, "640 x 360 Duration :0 Size :500 Est Data:0 Bytes per Second "},
    };
    for (const Case& c : cases) {
        // The fields are set by hand, so the caption is tested without going through the JSON
        // reader or the choice of a file.
        ZorvikVimeoVideo video("reel", "/videos/1");
        video.width = c.width;
        video.height = c.height;
        video.duration = c.duration_s;
        video.size = c.size;
        EXPECT_EQ(ZorvikVimeoVideoPlayer::MetadataCaption(video), c.caption);
    }
}

// --- the player ---

// A stream plug-in that answers as a test says: what it raises when opened,
// whether it pauses, and the monitor's readings.
class ScriptedStream : public Engine::StreamPlayer {
public:
    // When false, OpenMedia still succeeds but raises nothing, which leaves the player waiting for
    // its first frame.
    bool raiseFirstFrame = true;
    // When false, Play does nothing at all: the stream stays paused and no Started event comes.
    bool raiseStarted = true;
    // When false, Pause is accepted silently while IsPaused keeps saying false, which is what
    // holds up the priming pause.
    bool obeysPause = true;
    bool stalled = false;
    float displayRate = 30;
    // Whether the plug-in says it can count textures. The count itself goes on either way; only
    // this answer tells the monitor whether to judge by it.
    bool countsTextures = true;
    // This switch and the next freeze one reading each, so a still picture can be tested while the
    // position moves, and the reverse.
    bool texturesMove = true;
    bool positionMoves = true;
    // In milliseconds, like the positions. Zero stands for a stream of unknown length.
    double durationMs = 30000;
    // The arguments of SeekFast in order, so a test sees the exact position the player asked for.
    std::vector<double> seeks;
    // The last address given to OpenMedia. It stays empty until then, which is how a test proves
    // that nothing was opened.
    std::string opened;

    bool OpenMedia(const std::string& url, bool) override {
        opened = url;
        // Set before the events are raised, because they reach their listeners while OpenMedia is
        // still running and a listener may ask HasMedia.
        m_open = true;
        if (raiseFirstFrame) {
            Raise(Event::ReadyToPlay);
            Raise(Event::FirstFrameReady);
        }
        return true;
    }
    void CloseMedia() override { m_open = false; }
    bool HasMedia() const override { return m_open; }
    void Play() override {
        if (!raiseStarted) return;  // never starts
        // Cleared before Started is raised, so that a listener which asks IsPaused gets the new
        // state.
        m_paused = false;
        Raise(Event::Started);
    }
    void Pause() override {
        if (obeysPause) m_paused = true;
    }
    void Stop() override { m_paused = true; }
    void SeekFast(double ms) override { seeks.push_back(ms); }
    bool IsPaused() const override { return m_paused; }
    // The scripted stream has no natural end, so an end reported in a test comes from the player's
    // own decision to stop.
    bool IsFinished() const override { return false; }
    bool IsPlaybackStalled() const override { return stalled; }
    float GetVideoDisplayRate() const override { return displayRate; }
    bool SupportsTextureFrameCount() const override { return countsTextures; }
    // The count goes up with each read, not with time: any two reads differ while texturesMove is
    // true. A test therefore needs no step of its own to keep the stream looking alive.
    std::int64_t GetTextureFrameCount() const override { return texturesMove ? ++m_textures : m_textures; }
    // Moves on by 33 ms for each read, so the position follows how often the player asks and is no
    // measure of the simulated time.
    double GetCurrentTimeMs() const override { return positionMoves ? (m_position += 33) : m_position; }
    double GetDurationMs() const override { return durationMs; }
    // The user (or the plug-in itself) resumes.
    void Resume() { m_paused = false; }

private:
    bool m_open = false;
    // Starts paused; only Play, when it is allowed to start, and Resume clear it.
    bool m_paused = true;
    // Mutable, as is the position below, because the const getters advance them.
    mutable std::int64_t m_textures = 0;
    mutable double m_position = 0;
};

struct PlayerRig {
    // Must stay the first member: the constructor creates game objects in it, and it has to
    // outlive every other field of the rig.
    ZorvikTest::RuntimeHarness h;
    StandInVideoService service;
    ZorvikVimeoVideoPlayer* player = nullptr;
    ZorvikVimeoPlayerMod* client = nullptr;
    Engine::StreamPlayer* stream = nullptr;
    // Set only when the rig was asked for the scripted plug-in; with the real one it stays null
    // and only stream may be used.
    ScriptedStream* scripted = nullptr;
    int readies = 0;
    // One entry for each call of the end callback, with its completed flag. A stop caused by an
    // error gives false, and the size shows whether the player stopped more than once.
    std::vector<bool> ends;
    std::string link;

    explicit PlayerRig(bool scriptedStream, const std::string& token = "") {
        // The player waits for its scene's load to finish: here there is no
        // load, and the place is current from the start.
        DelayStartExt::SetExperienceSource([] { return true; });
        service.Start();
        // Address and token are stored before the client and the player are created, so neither
        // can pick up an earlier setting.
        auto& device = Engine::Runtime::Get().Service<Engine::DeviceDescription>();
        device.Set("/settings/vimeoURL", service.URL());
        device.Set("/settings/vimeoToken", token.empty() ? service.token() : token);
        // The movie feed, which shows the player's error messages.
        Engine::GameObject::Create("MovieStreams")->AddComponent<MovieStreams>();
        // Client, plug-in and player share one object here, and their references are set by hand
        // because no scene is loaded that could supply them.
        auto* go = Engine::GameObject::Create("Theatre player");
        client = go->AddComponent<ZorvikVimeoPlayerMod>();
        if (scriptedStream)
            stream = scripted = go->AddComponent<ScriptedStream>();
        else
            stream = go->AddComponent<Engine::StreamPlayer>();
        client->streamPlayer = Engine::Ref<Engine::StreamPlayer>(stream);
        player = go->AddComponent<ZorvikVimeoVideoPlayer>();
        player->vimeoPlayer = Engine::Ref<ZorvikVimeoPlayerMod>(client);
        player->streamPlayer = Engine::Ref<Engine::StreamPlayer>(stream);
        // Both callbacks capture the rig, so the rig must not be copied or moved, and its
        // destructor has to take them off again.
        player->SetOnReady([this] { ++readies; });
        player->SetOnEnd([this](bool completed) { ends.push_back(completed); });
        // The number 4242 is the id in the link and also the key by which tests replace the
        // metadata or cut the file "4242.mkv".
        link = service.AddVideo(4242, "Test reel", TestMovie());
        h.StepFrames(1);
    }
    ~PlayerRig() {
        // The player outlives the rig's fields: it stops when the harness ends.
        player->SetOnReady(nullptr);
        // The list of ends is destroyed before the harness, so a stop reported during the
        // harness's shutdown would otherwise write into a dead vector.
        player->SetOnEnd(nullptr);
        // HasFailure covers the whole running test, not this rig alone: once one case of a loop
        // has failed, the rigs of the later cases print their logs too.
        if (::testing::Test::HasFailure())
            for (const auto& line : h.Messages()) std::cerr << line << "\n";
    }
    // Writes a short movie and returns its bytes. It is static so that a test without a rig can
    // use it. The file stays behind in the cache folder, and the test of local paths relies on
    // finding it there.
    static std::vector<std::uint8_t> TestMovie() {
        const std::string path = Engine::Application::temporaryCachePath() + "/reel.mkv";
        std::filesystem::create_directories(Engine::Application::temporaryCachePath());
        Engine::VideoTestSource::Options o;
        o.frames = 60;
        // Write answers with an error text, and an empty one means success. An ASSERT cannot be
        // used here, since it returns without a value and this function has to return one.
        EXPECT_EQ(Engine::VideoTestSource::Write(path, o), "");
        // Binary mode, so that no byte of the movie is translated on platforms that treat text
        // files differently.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Steps until the log holds text; the frames it took, or -1.
    int FramesUntil(const std::string& text, int limit = 2000) {
        // The log is looked at before each step, so a text that is already there gives 0 and no
        // frame passes. The caller then stands on the very frame where the text appeared.
        for (int i = 0; i <= limit; ++i) {
            if (Has(h, text)) return i;
            h.StepFrames(1);
        }
        return -1;
    }
    bool Ready(int limit = 1500) {
        return h.RunUntil([&] { return readies > 0; }, limit);
    }
};

TEST(StreamingPlayer, EachReadyStepWithoutAnAnswerStopsOnItsSixHundredAndFirstFrame) {
    // Each case lets the player get as far as one step of the ready protocol and then withholds
    // the answer to that step.
    struct Case {
        const char* name;
        bool wrongToken;
        // Copied in this order to raiseFirstFrame, raiseStarted and obeysPause of the scripted
        // stream.
        bool firstFrame, started, pauses;
        const char* waiting;
        const char* timedOut;
    };
    // The two texts belong together: the first marks the frame where the wait begins and the
    // second its time-out. In each row the steps before the one under test still answer, so every
    // wait is reached through the normal path.
    const Case cases[] = {
        {"no metadata (sign-in refused)", true, true, true, true, "waiting for the metadata", "timed out waiting for the video's metadata"},
        {"no first frame", false, false, true, true, "waiting for the first frame", "timed out waiting for the first frame"},
        {"never plays", false, true, false, true, "first frame; waiting for play", "timed out waiting for the video to play"},
        {"never pauses", false, true, true, false, "waiting for the pause", "timed out waiting for the priming pause"},
    };
    for (const Case& c : cases) {
        PlayerRig rig(true, c.wrongToken ? "ffffffffffffffffffffffffffffffff" : "");
        rig.scripted->raiseFirstFrame = c.firstFrame;
        rig.scripted->raiseStarted = c.started;
        rig.scripted->obeysPause = c.pauses;
        rig.player->PlayUrl(rig.link);
        // Anchors the count: the 600 frames below are measured from the frame that logged the
        // start of this wait. It is an ASSERT because the later checks mean nothing if the wait
        // was not reached.
        ASSERT_GE(rig.FramesUntil(std::string("ZorvikVimeoVideoPlayer: ") + c.waiting), 0) << c.name;
        rig.h.StepFrames(600);
        EXPECT_FALSE(Has(rig.h, c.timedOut)) << c.name << ": still waiting on the 600th frame";
        EXPECT_TRUE(rig.ends.empty()) << c.name;
        // Frame 601 is the first on which the time-out may show; together with the check before it
        // this pins the limit from both sides.
        rig.h.StepFrames(1);
        EXPECT_TRUE(Has(rig.h, c.timedOut)) << c.name;
        // The message is compared in its localised form. If that text is missing, "?" takes its
        // place and the check fails with a message instead of reading an empty optional.
        EXPECT_TRUE(Has(rig.h, "MovieStream.ShowErrorMessage (" +
                               LocalString::Get(LocalizedStrings::Notifications_Error_TimedOut).value_or("?")))
            << c.name;
        EXPECT_EQ(rig.ends, std::vector<bool>{false}) << c.name;
        EXPECT_EQ(rig.readies, 0) << c.name;
        EXPECT_EQ(rig.player->playerState, PlayerState::Done) << c.name;
        // The wait must also be given up, not just reported, or it could still signal ready after
        // the player is done.
        EXPECT_FALSE(rig.player->SignalReadyTask) << c.name;
        // Longer than another full wait of 601 frames, so a second time-out would show up as a
        // second entry in ends.
        rig.h.StepFrames(700);
        EXPECT_EQ(rig.ends.size(), 1u) << c.name << ": one stop only";
    }
}

// A playing, primed scripted stream.
struct PlayingRig : PlayerRig {
    // Uses EXPECT throughout, because GoogleTest's ASSERT macros return from the function and
    // cannot be used in a constructor. A failure here is recorded and the test's body still runs.
    PlayingRig() : PlayerRig(true) {
        player->PlayUrl(link);
        EXPECT_TRUE(Ready());
        player->Play();
        // The playing state is checked after two frames, not directly after Play, so the player's
        // own update has had time to run.
        h.StepFrames(2);
        EXPECT_EQ(player->playerState, PlayerState::Playing);
    }
};

TEST(StreamingPlayer, AStalledSlowOrFrozenStreamEndsWithTheGeneralErrorOnTheFrameAfterItsLimit) {
    // The limit is the last frame that is still tolerated, and the log text is what must appear on
    // the one after it.
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing and get the
        // stream as an argument.
        void (*spoil)(ScriptedStream&);
        int limit;
        const char* log;
    };
    const Case cases[] = {
        {"stalled", [](ScriptedStream& s) { s.stalled = true; }, 600, "ERROR playback stalled for too long"},
        {"9 fps", [](ScriptedStream& s) { s.displayRate = 9.5f; }, 600, "ERROR framerate toolow for too long - stopping"},
        {"frozen texture", [](ScriptedStream& s) { s.texturesMove = false; }, 900, "ERROR no new texture for too long"},
    };
    for (const Case& c : cases) {
        PlayingRig rig;
        // The stream is spoiled only once it plays, so the ready time-outs are already behind it
        // and just the playback monitor can end it.
        c.spoil(*rig.scripted);
        // The frozen texture's first still frame is the one after the last change.
        rig.h.StepFrames(c.limit);
        EXPECT_FALSE(Has(rig.h, c.log)) << c.name;
        // One frame past the limit: frame 601 for a stall or a low rate, frame 901 for a still
        // texture.
        rig.h.StepFrames(1);
        EXPECT_TRUE(Has(rig.h, c.log)) << c.name;
        EXPECT_TRUE(Has(rig.h, "MovieStream.ShowErrorMessage (" +
                               LocalString::Get(LocalizedStrings::Notifications_Error_General).value_or("?")))
            << c.name;
        EXPECT_EQ(rig.ends, std::vector<bool>{false}) << c.name;
    }
    // The same still count as in the frozen case, but the plug-in says it cannot count textures.
    // 1000 frames lie past the limit of 900, so the player would have ended by now if it judged by
    // the count.
    PlayingRig uncounted;
    uncounted.scripted->texturesMove = false;
    uncounted.scripted->countsTextures = false;
    uncounted.h.StepFrames(1000);
    EXPECT_TRUE(uncounted.ends.empty()) << "a plug-in without texture counts never times out on them";
}

TEST(StreamingPlayer, AStandingPositionIsBufferingAfterFiveFramesAndFourShortStallsWarnOfBandwidth) {
    PlayingRig rig;
    // Only the position stands still. The textures go on changing and no stall is reported, so the
    // monitor tested above has no reason to stop the player.
    rig.scripted->positionMoves = false;
    rig.h.StepFrames(5);
    EXPECT_FALSE(rig.player->isBuffering) << "five still frames are tolerated";
    rig.h.StepFrames(1);
    EXPECT_TRUE(rig.player->isBuffering);
    EXPECT_TRUE(rig.player->IsBuffering());
    rig.scripted->positionMoves = true;
    // A single frame with a new position is enough to end the episode.
    rig.h.StepFrames(1);
    EXPECT_FALSE(rig.player->isBuffering);
    // Three more short episodes within 15 s: the fourth warns, once.
    for (int episode = 2; episode <= 5; ++episode) {
        rig.scripted->positionMoves = false;
        rig.h.StepFrames(8);
        rig.scripted->positionMoves = true;
        rig.h.StepFrames(10);
        // The warning comes with episode 4, and episode 5 shows that it is not repeated: the
        // counter is 0, 0, 1, 1 over the rounds.
        EXPECT_EQ(rig.player->bandwidthWarnings, episode >= 4 ? 1 : 0) << "episode " << episode;
    }
    // A seek starts a new viewing: the warning may show again.
    rig.player->SeekTo(1000);
    rig.player->EndSeeking();
    EXPECT_TRUE(rig.player->BufferWarnEnabled);
    rig.scripted->positionMoves = false;
    // One unbroken stall of 10.5 s, about 630 frames. The half second beyond 10 s leaves room for
    // the still frames that pass before buffering is declared. The counter goes from 1 to 2, so a
    // single long episode warns without three others before it.
    rig.h.StepFrames(static_cast<int>(10.5 / ZorvikTest::RuntimeHarness::kFrame));
    EXPECT_EQ(rig.player->bandwidthWarnings, 2) << "one episode of 10 s";
}

TEST(StreamingPlayer, ALostConnectionPausesAndItsReturnResumesButNotAfterAUserPause) {
    // Both runs lose and regain the connection in the same way; they differ only in whether the
    // user pauses while it is gone.
    for (bool userPauses : {false, true}) {
        PlayingRig rig;
        auto* status = Engine::GameObject::Create("Status")->AddComponent<ServerStatus>();
        status->online = true;
        rig.h.StepFrames(1);  // its start: offline until its first check
        // Stops the status's own checks, so that from here on only the test changes online.
        // Otherwise a check could overwrite the value in the middle of a step.
        status->StopAllCoroutines();
        status->online = true;
        rig.h.StepFrames(2);
        ASSERT_EQ(rig.player->playerState, PlayerState::Playing);
        // Counted after the set-up, because the status begins offline and the player may already
        // have logged a loss and a return. The checks below compare with these numbers, not with
        // zero.
        const int lost = Count(rig.h, "Connection lost, pausing player");
        const int regained = Count(rig.h, "Connection regained ,Unpause");
        status->online = false;
        rig.h.StepFrames(2);
        EXPECT_EQ(Count(rig.h, "Connection lost, pausing player"), lost + 1);
        EXPECT_TRUE(rig.player->DetectedConnectionLoss);
        EXPECT_EQ(rig.player->playerState, PlayerState::Paused);
        // The player is already paused by the loss, so this changes no visible state; it marks the
        // pause as the user's, and the return of the connection must then leave it alone.
        if (userPauses) rig.player->Pause(true);
        status->online = true;
        rig.h.StepFrames(2);
        EXPECT_FALSE(rig.player->DetectedConnectionLoss);
        EXPECT_EQ(Count(rig.h, "Connection regained ,Unpause"), regained + (userPauses ? 0 : 1)) << userPauses;
        EXPECT_EQ(rig.player->playerState, userPauses ? PlayerState::Paused : PlayerState::Playing) << userPauses;
        // Another 60 frames, so that a resume or a pause that came late would be noticed.
        rig.h.StepFrames(60);
        EXPECT_EQ(rig.player->playerState, userPauses ? PlayerState::Paused : PlayerState::Playing) << userPauses;
    }
}

TEST(StreamingPlayer, SeekingAStreamOfUnknownLengthSeeksToTheAbsolutePositionNotNaN) {
    PlayingRig rig;
    // With a length of 0, turning 5000 ms into a share of the length and back would compute 5000 /
    // 0 * 0, which is NaN in floating point. The position has to be passed on as it is.
    rig.scripted->durationMs = 0;  // live
    rig.player->SeekTo(5000);
    ASSERT_EQ(rig.scripted->seeks.size(), 1u);
    EXPECT_FALSE(std::isnan(rig.scripted->seeks[0]));
    EXPECT_EQ(rig.scripted->seeks[0], 5000);
    // With a known length the same call must still reach the asked position, here the middle of 30
    // s. The comparison allows for the rounding of a calculation that goes through the length.
    rig.scripted->durationMs = 30000;
    rig.player->SeekTo(15000);
    EXPECT_DOUBLE_EQ(rig.scripted->seeks.back(), 15000);
}

// --- the real plug-in against the stand-in ---

TEST(StreamingPlayer, AStreamedMovieIsPrimedPausedAtItsStartThenPlays) {
    PlayerRig rig(false);
    rig.player->PlayUrl(rig.link);
    ASSERT_TRUE(rig.Ready());
    EXPECT_EQ(rig.player->videoPlayerState, VideoPlayerState::Ready);
    EXPECT_EQ(rig.player->playerState, PlayerState::Paused);
    EXPECT_TRUE(rig.stream->IsPaused());
    // Opening, priming and pausing must make do with one request for the file; a second would mean
    // that the movie was opened again.
    EXPECT_EQ(rig.service.FileRequests(), 1u);
    EXPECT_TRUE(Has(rig.h, "[Vimeo] opening"));
    rig.player->Play();
    rig.h.StepFrames(30);
    EXPECT_EQ(rig.player->playerState, PlayerState::Playing);
    EXPECT_GT(rig.player->GetSeekPosition(), 0);
    // The test movie has 60 frames, so a length of 2.0 s corresponds to 30 frames per second. The
    // tolerance is there because the length is read from the file.
    EXPECT_NEAR(rig.player->GetMediaLength(), 2.0f, 0.05f);
}

TEST(StreamingPlayer, HostileServiceAnswersEndInTheErrorPathAndOpenNoLocalFile) {
    struct Case {
        const char* name;
        void (*spoil)(StandInVideoService&);
        const char* log;
    };
    const Case cases[] = {
        {"not JSON", [](StandInVideoService& s) { s.SetMetadata(4242, "<html>oops</html>"); }, "not a JSON object"},
        {"10 MB", [](StandInVideoService& s) { s.SetMetadata(4242, std::string(10 * 1024 * 1024, '{')); }, "[Vimeo] API error"},
        {"a local file link",
         [](StandInVideoService& s) {
             s.SetMetadata(4242, R"({"play":{"progressive":[{"link":"file:///etc/passwd","width":1,"height":1,"size":1}]}})");
         },
         "[Vimeo] no playable file"},
        {"negative width",
         [](StandInVideoService& s) {
             s.SetMetadata(4242, R"({"play":{"progressive":[{"link":")" + s.URL() +
                                     R"(/files/4242.mkv","width":-5,"height":"x","size":1}]}})");
         },
         "[Vimeo] no playable file"},
        {"cut mid-file", [](StandInVideoService& s) { s.CutFile("4242.mkv"); }, "the stream broke off"},
        {"unknown video", [](StandInVideoService& s) { s.SetMetadata(4242, R"({"error":"gone"})"); }, "Video could not be found"},
    };
    for (const Case& c : cases) {
        PlayerRig rig(false);
        c.spoil(rig.service);
        rig.player->PlayUrl(rig.link);
        // The result of the wait is not used: if neither end comes within 1500 frames, the checks
        // below fail and name the case.
        rig.h.RunUntil([&] { return rig.player->playerState == PlayerState::Error || !rig.ends.empty(); }, 1500);
        EXPECT_TRUE(Has(rig.h, c.log)) << c.name;
        // Both states count as an end, since the error path may finish in Error or go on to Done.
        EXPECT_TRUE(rig.player->playerState == PlayerState::Error || rig.player->playerState == PlayerState::Done) << c.name;
        EXPECT_EQ(rig.readies, 0) << c.name;
        // Searching with rfind from position 0 can match only at the very start, so this tests
        // that the opened path begins neither with "file:" nor with a slash.
        EXPECT_TRUE(rig.stream->MediaPath().rfind("file:", 0) != 0 && rig.stream->MediaPath().rfind("/", 0) != 0) << c.name;
        rig.h.StepFrames(700);  // nothing times out or crashes later
    }
}

TEST(StreamingPlayer, APathOrFileLinkWithoutAFeedDownloadIsStreamedNeverOpenedLocally) {
    PlayerRig rig(true);
    // This file exists, because the rig's constructor has just written it. Opening it would
    // succeed, so the checks below do not pass merely because the file is missing.
    const std::string local = Engine::Application::temporaryCachePath() + "/reel.mkv";
    for (const std::string& url : {"file://" + local, local}) {
        rig.player->PlayUrl(url);
        rig.h.StepFrames(10);
        EXPECT_FALSE(rig.player->playlocal) << url;
        // The scripted plug-in records whatever it is told to open, so an empty text proves that
        // neither spelling of the path reached it.
        EXPECT_EQ(rig.scripted->opened, "") << url;
    }
    // Either message will do, because the cache folder differs between machines: digits in its
    // path may be taken for an id and end in an API error, while a path without any is an invalid
    // link.
    EXPECT_TRUE(Has(rig.h, "[Vimeo] Invalid Vimeo URL") || Has(rig.h, "[Vimeo] API error"));
}

TEST(StreamingPlayer, A360LeftRightMovieBindsTheSphereStereoAndFadesHalfASecondEachWay) {
    PlayerRig rig(true);
    auto* module = Engine::GameObject::Create("Projector")->AddComponent<ProjectorRuntime>();
    auto* flat = Engine::GameObject::Create("Flat");
    // Both screens get a renderer, as the player needs one to show the stream's picture on.
    flat->AddComponent<Engine::MeshRenderer>();
    auto* sphere = Engine::GameObject::Create("Sphere");
    sphere->AddComponent<Engine::MeshRenderer>();
    module->videoScreen = Engine::Ref<Engine::GameObject>(flat);
    module->videoSphereStill = Engine::Ref<Engine::GameObject>(sphere);
    // Made by hand, since no scene is loaded here that could supply the player's materials.
    rig.player->MatSphere3D_stream = std::make_shared<Engine::Material>("Sphere3D");
    MovieEntry entry;
    entry.url = rig.link;
    entry.layoutType = "3D360";
    // The player keeps a pointer to this entry, so changing layoutType below is enough for the
    // next SetOutputObjectAndMaterial to see the new layout.
    rig.player->Currententry = &entry;
    rig.player->SetOutputObjectAndMaterial();
    EXPECT_TRUE(rig.player->is360);
    EXPECT_EQ(rig.player->outputscreen.get(), sphere);
    EXPECT_EQ(rig.player->targetProperty, "_MainTex");
    // "3D360" packs the two eyes one above the other on the sphere, while plain "3D" below packs
    // them side by side on the flat screen.
    EXPECT_EQ(rig.stream->stereoPacking, Engine::StreamPlayer::StereoPacking::TopBottom);
    EXPECT_EQ(rig.stream->bindMaterial, rig.player->MatSphere3D_stream);
    entry.layoutType = "3D";
    rig.player->MatFlat3D_stream = std::make_shared<Engine::Material>("Flat3D");
    rig.player->SetOutputObjectAndMaterial();
    EXPECT_FALSE(rig.player->is360);
    EXPECT_EQ(rig.stream->stereoPacking, Engine::StreamPlayer::StereoPacking::LeftRight);
    entry.layoutType = "sideways";
    rig.player->SetOutputObjectAndMaterial();
    EXPECT_FALSE(rig.player->is360) << "an unknown layout keeps the last";

    // The fade: 0.5 s up to black (30 frames at 60 fps), the switch, 0.5 s down.
    rig.player->is360 = true;
    rig.player->FadeToBlackShowSceneFadeBack();
    const double frame = ZorvikTest::RuntimeHarness::kFrame;
    // Rounded, not cut: a quotient that comes out a hair below 30 would otherwise become 29 and
    // shift both limits by a frame.
    const int half = static_cast<int>(std::lround(0.5 / frame));
    // After 29 of the 30 frames the capsule is not fully black yet, so the surroundings must not
    // have been switched in view of the user.
    rig.h.StepFrames(half - 1);
    EXPECT_LT(rig.player->capsuleAlpha, 1.0f);
    EXPECT_TRUE(rig.player->FadeIsActive);
    // The 30th frame reaches full black, and the switch happens on that same frame.
    rig.h.StepFrames(1);
    EXPECT_TRUE(Has(rig.h, "surroundings switched to the room"));
    EXPECT_FLOAT_EQ(rig.player->capsuleAlpha, 1.0f);
    rig.h.StepFrames(half - 1);
    EXPECT_GT(rig.player->capsuleAlpha, 0.0f);
    // The last frame of the way down must land on exactly 0 and end the fade, so that no trace of
    // the capsule is left over the picture.
    rig.h.StepFrames(1);
    EXPECT_FLOAT_EQ(rig.player->capsuleAlpha, 0.0f);
    EXPECT_FALSE(rig.player->FadeIsActive);
}

}  // namespace

namespace {

// The shipped theatre: its player takes the scene's client and plug-in once
// the profile is ready and the theatres are on, and streams a movie of the
// service to the ready callback with the scene's flat screen bound.
TEST(StreamingPlayer, TheShippedTheatresPlayerStreamsAMovieOntoItsScreen) {
    ZorvikTest::RuntimeHarness h;
    StandInVideoService service;
    service.Start();
    auto& device = Engine::Runtime::Get().Service<Engine::DeviceDescription>();
    device.Set("/settings/vimeoURL", service.URL());
    device.Set("/settings/vimeoToken", service.token());
    const std::string link = service.AddVideo(777, "Bowl reel", PlayerRig::TestMovie());
    // The experience source below reads this by reference, so the test decides when the theatre's
    // place becomes current. The source must be taken off before the variable goes out of scope.
    bool loaded = false;
    DelayStartExt::SetExperienceSource([&] { return loaded; });
    auto* features = Engine::GameObject::Create("Features")->AddComponent<Features>();
    // The theatres' feature is switched on before the scene is loaded, because the shipped player
    // depends on it.
    features->enabledFeatures = std::set<Feature>{Feature::VideoTheatres20190814};
    auto* account = Engine::GameObject::Create("Account")->AddComponent<Account>();
    account->id = "ABCDEFGH";
    account->token = "t";
    auto* profile = Engine::GameObject::Create("Profile")->AddComponent<Profile>();
    // The same id as the account's, so that the profile belongs to the signed-in user.
    profile->accountID = "ABCDEFGH";
    profile->profile = nlohmann::json{{"completed", nlohmann::json::object()}};
    // The media module is created first and kept across scene loads, so it is already there when
    // the theatre's scene comes in.
    Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/MediaModule")));
    Engine::SceneManager::LoadScene("VideoBowl", Engine::LoadSceneMode::Additive);
    h.StepFrames(2);
    // No experience library here: the bowl's sub-scene loader does not wait for one.
    Engine::Object::FindObjectOfType<MultiSceneLite>()->SkipExperienceLibrary = true;
    // What the experience loader tells everyone once the theatre is in.
    PostLoadExperience postLoad;
    // The scene was loaded directly and not by the experience loader, so the test sends the
    // loader's event itself, with the scene's own experience in both fields.
    postLoad.experience = Engine::Ref<Experience>(Engine::Object::FindObjectOfType<Experience>());
    postLoad.previousExperience = postLoad.experience;
    EventHandlers::Send(postLoad);
    auto* player = Engine::Object::FindObjectOfType<ZorvikVimeoVideoPlayer>();
    // The pointer is used from here on, so a missing player has to end the test; the error log
    // says why the scene did not give one.
    ASSERT_NE(player, nullptr) << ::testing::PrintToString(h.Messages(Engine::LogType::Error));
    // It is held while its place is not current yet.
    h.StepFrames(5);
    // Five frames after the event the player is still disabled, so it is the source's answer that
    // holds it and not a delay of a frame or two.
    EXPECT_FALSE(player->enabled());
    loaded = true;
    h.StepFrames(2);
    EXPECT_TRUE(player->enabled());
    // At 60 frames a second the 2 s take about 120 frames, so the limit of 400 leaves ample room.
    ASSERT_TRUE(h.RunUntil([&] { return player->HandlerAdded; }, 400)) << "set up after its 2 s settle";
    ASSERT_TRUE(player->vimeoPlayer && player->streamPlayer);
    // The client and the player must hold the same plug-in, or one would open the movie while the
    // other watched a different stream.
    EXPECT_EQ(player->vimeoPlayer->streamPlayer, player->streamPlayer);
    int readies = 0;
    player->SetOnReady([&] { ++readies; });
    player->PlayUrl(link);
    ASSERT_TRUE(h.RunUntil([&] { return readies > 0; }, 1500));
    // Checked before its name is read, as an unset reference here would crash the test instead of
    // failing it.
    ASSERT_TRUE(player->outputscreen) << ::testing::PrintToString(h.Messages());
    EXPECT_EQ(player->outputscreen->name(), "Screen");
    EXPECT_EQ(player->targetProperty, "_MainTex");
    player->Play();
    h.StepFrames(10);
    EXPECT_TRUE(player->targetRenderer->enabled);
    // The picture must reach the material that the plug-in is bound to, under the property name
    // the player chose.
    EXPECT_NE(player->streamPlayer->bindMaterial->GetTexture("_MainTex"), nullptr);
    // The callback refers to the local counter, so it is removed before Stop and before the
    // counter goes out of scope.
    player->SetOnReady(nullptr);
    player->Stop();
    // The source captured a local variable of this test and would outlive it, so a later test that
    // asked it would read a dead variable.
    DelayStartExt::SetExperienceSource(nullptr);
}

}  // namespace

namespace {

// --- the engine-player fallback of the service client ---

struct FallbackRig {
    // First again, because the initializers below create game objects. The screen must also stay
    // ahead of the renderer, which is added to it.
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* screen = Engine::GameObject::Create("Screen");
    Engine::MeshRenderer* renderer = screen->AddComponent<Engine::MeshRenderer>();
    ZorvikVimeoPlayerMod* client = Engine::GameObject::Create("Client")->AddComponent<ZorvikVimeoPlayerMod>();
    std::string movie = Engine::Application::temporaryCachePath() + "/fallback.mkv";
    int ends = 0, errors = 0;

    explicit FallbackRig(const std::string& material) {
        renderer->SetSharedMaterials({std::make_shared<Engine::Material>(material)});
        // Sends the client down the path of the engine's own player; no stream plug-in is created
        // in this rig.
        client->useStreamPlugin = false;
        client->videoScreen = Engine::Ref<Engine::GameObject>(screen);
        client->OnLoopPointReached.Add(this, [this] { ++ends; });
        client->OnVideoError.Add(this, [this] { ++errors; });
        std::filesystem::create_directories(Engine::Application::temporaryCachePath());
        Engine::VideoTestSource::Options o;
        // Very short, so that a test can play the movie to its end within its frame limit.
        o.frames = 20;
        EXPECT_EQ(Engine::VideoTestSource::Write(movie, o), "");
    }
    ~FallbackRig() {
        if (::testing::Test::HasFailure())
            for (const auto& line : h.Messages()) std::cerr << line << "\n";
    }
    // Plays a downloaded copy with the given stereo description through the
    // controller; true once its screen has the first frame.
    bool PlayCopy(bool is3D, const std::string& format) {
        client->SetupVideoController();
        ZorvikVimeoVideoController* controller = client->videoController.get();
        if (!controller) return false;
        // The handler below writes to this local, so it has to be removed before the function
        // returns, whether or not the movie started.
        bool started = false;
        controller->OnVideoStart.Add(this, [&](ZorvikVimeoVideoController*) { started = true; });
        // The path of the copy is given in the place where a record of the service has its URI.
        // The stereo fields are set by hand, since a plain file brings no description.
        ZorvikVimeoVideo copy("LocalFile", movie);
        copy.is3D = is3D;
        copy.stereoFormat = format;
        controller->PlayVideo(copy, ZorvikVimeoPlayerMod::kAdaptive);
        const bool ok = h.RunUntil([&] { return started; }, 600);
        controller->OnVideoStart.Remove(this);
        return ok;
    }
};

// A 360 screen takes the stereo layout of a 3D video; side-by-side has its
// own value, not over-under's. The screen's own copy of the material holds
// it; the shared material is left alone.
TEST(VideoServiceAdapter, TheFallbackGivesA360ScreenTheLayoutOfItsStereoFormat) {
    struct Case {
        const char* material;
        bool is3D;
        const char* format;
        // Here std::nullopt means that the material must have no layout value at all, which is not
        // the same as the value for mono.
        std::optional<float> layout;
        // Whether the screen's material must have a "_Colour" of its own; the rows expect that of
        // the flat screen and not of the 360 ones.
        bool untinted;
    } cases[] = {
        {"360VideoScreenStereo", true, "left-right", ZorvikVimeoVideoController::kLayoutSideBySide, false},
        {"360VideoScreenStereo", true, "top-bottom", ZorvikVimeoVideoController::kLayoutOverUnder, false},
        {"360VideoScreenStereo", true, "mono", ZorvikVimeoVideoController::kLayoutMono, false},
        {"360VideoScreenStereo", false, "left-right", std::nullopt, false},
        {"360VideoScreenStereo", true, "anaglyph", std::nullopt, false},
        {"FlatScreen", true, "left-right", std::nullopt, true},
    };
    EXPECT_NE(ZorvikVimeoVideoController::kLayoutSideBySide, ZorvikVimeoVideoController::kLayoutOverUnder);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.material) + " " + c.format + (c.is3D ? " 3D" : " 2D"));
        // A new rig, and so a new shared material, for each row; a layout left by an earlier one
        // cannot make the next pass.
        FallbackRig rig(c.material);
        ASSERT_TRUE(rig.PlayCopy(c.is3D, c.format));
        // The renderer's own copy of the material. The shared one, checked further down, is what
        // other screens could be using too, so it must stay without a layout.
        const auto& own = rig.renderer->materials()[0];
        EXPECT_EQ(own->GetFloat("_Layout"), c.layout);
        EXPECT_EQ(own->HasColor("_Colour"), c.untinted);
        EXPECT_NE(own->mainTexture(), nullptr) << "the screen shows the engine player's picture";
        EXPECT_FALSE(rig.renderer->sharedMaterials()[0]->GetFloat("_Layout").has_value());
        EXPECT_EQ(rig.errors, 0);
    }
}

// Without the plug-in the client sets up its controller on its own object,
// plays a downloaded copy to its end, and takes the controller away for the
// next movie. A record of the service is never opened from the device: its
// web link is the engine player's to refuse, and a local URI the service
// sends is refused before it reaches a player.
TEST(VideoServiceAdapter, TheFallbackPlaysACopyToItsEndAndOpensNothingLocalFromTheService) {
    FallbackRig rig("FlatScreen");
    // The controller is not set up beforehand as in PlayCopy, so this also tests that the client
    // makes one when it needs it.
    rig.client->PlayVideoLocal(rig.movie);
    ASSERT_TRUE(rig.h.RunUntil([&] { return rig.ends > 0; }, 900));
    ZorvikVimeoVideoController* controller = rig.client->videoController.get();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->gameObject(), rig.client->gameObject());
    EXPECT_EQ(controller->screenObject.get(), rig.screen);
    // The wait above ends at the first end event; exactly one is expected, with no error beside
    // it.
    EXPECT_EQ(rig.ends, 1);
    EXPECT_EQ(rig.errors, 0);
    rig.client->ClearForNextMovie();
    // The removal is checked one frame after it was asked for.
    rig.h.StepFrames(1);
    EXPECT_EQ(rig.client->gameObject()->GetComponent<ZorvikVimeoVideoController>(), nullptr);
    EXPECT_EQ(rig.client->EnginePlayer(), nullptr);

    const std::string path = Engine::Application::temporaryCachePath() + "/secret.mkv";
    // A real, playable movie at the path that the second case names, so an attempt to open it
    // would succeed and be noticed.
    std::filesystem::copy_file(rig.movie, path, std::filesystem::copy_options::overwrite_existing);
    struct Case {
        const char* name;
        std::string metadata;
    } cases[] = {
        {"web link", R"({"name":"Reel","uri":"/videos/1","play":{"progressive":[{"link":"https://cdn.test/1.mp4","width":640,"height":360,"size":9}]}})"},
        {"local uri", R"({"name":"Reel","uri":"file:///)" + path.substr(1) + R"(","play":{"progressive":[{"link":"https://cdn.test/1.mp4","width":640,"height":360,"size":9}]}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.errors = 0;
        // Takes away the controller of the case before, so that what the checks find was made by
        // this one.
        rig.client->ClearForNextMovie();
        rig.h.StepFrames(1);
        rig.client->VideoMetadataLoad(c.metadata);
        rig.client->Play();
        ASSERT_TRUE(rig.h.RunUntil([&] { return rig.errors > 0; }, 300));
        // The wait stops at the first error. These frames give a second one time to appear, and
        // the next line then requires that there is just one.
        rig.h.StepFrames(5);
        EXPECT_EQ(rig.errors, 1);
        Engine::VideoPlayer* engine = rig.client->EnginePlayer();
        // Both outcomes are right: a refused URI may leave no engine player at all, while a web
        // link may create one that refuses it and so is not prepared.
        EXPECT_TRUE(engine == nullptr || !engine->isPrepared()) << "nothing was opened";
        EXPECT_TRUE(Has(rig.h, "VideoPlayerError: "));
    }
}

}  // namespace
