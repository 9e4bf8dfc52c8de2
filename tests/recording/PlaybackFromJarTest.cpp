// A recording packaged with the app ("jar..." names a file of the app's
// streaming assets) is loaded whole through the engine's loader, handed to
// the player, and the loader is held until that playback ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "recording/RelayRecord.h"
#include "recording/RelaySessionPlayback.h"
#include "ResourcesDir.h"
#include "support/Recording.h"
#include "support/RuntimeHarness.h"
#include "CraftedRecording.h"

namespace {

using namespace Zorvik;
using namespace CraftedRecording;

TEST(PlaybackFromJar, AJarNameNamesAFileOfTheStreamingAssets) {
    ZorvikTest::RuntimeHarness h;
    const std::string assets = Engine::Application::streamingAssetsPath();
    struct Case {
        std::string name;
        std::string path;
    };
    const Case cases[] = {
        {"jar:file:///data/app/zorvik.apk!/assets/Support/welcome.srs", "Support/welcome.srs"},
        {"JAR:file:///data/app/zorvik.apk!/Support/welcome.srs", "Support/welcome.srs"},
        {"jar:file://" + assets + "/Support/welcome.srs", "Support/welcome.srs"},
        {"jar:Support/welcome.srs", "Support/welcome.srs"},
    };
    for (const Case& c : cases) EXPECT_EQ(RelayRecord::JarAssetPath(c.name), c.path) << c.name;
}

// The packaged file reaches the player (which refuses its _version 5 in its
// own words) and the completion runs once; a packaged file that is not
// there fails with its name, and no playback remains either way.
TEST(PlaybackFromJar, APackagedRecordingIsLoadedWholeAndPlayedAndAMissingOneFails) {
    const std::filesystem::path resources = std::filesystem::temp_directory_path() /
                                            ("zorvik-jar-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                             "-" + std::to_string(reinterpret_cast<std::uintptr_t>(&resources)));
    // The app's resources, with a streaming-assets folder of this test's own.
    std::filesystem::create_directories(resources / "assets" / "Support");
    for (const auto& entry : std::filesystem::directory_iterator(ZORVIK_RESOURCES_DIR))
        if (entry.path().filename() != "assets")
            std::filesystem::create_symlink(entry.path(), resources / entry.path().filename());
    ZorvikTest::HarnessOptions options;
    options.resourcesPath = resources;
    {
        ZorvikTest::RuntimeHarness h(options);
        h.Log().SetCapture(true);
        ZorvikTest::PlaceRecorder();
        const Crafted c = MakeCrafted();
        WriteCrafted(resources / "assets" / "Support" / "v5.srs", c, {Data(*c.announce, *c.x, 1)}, {}, 5);

        int completed = 0;
        RelayRecord::instance()->StartCoroutine(RelayRecord::instance()->PlayRecordingFromJar(
            "jar:file:///data/app/zorvik.apk!/assets/Support/v5.srs", [&] { ++completed; }, {}));
        ASSERT_TRUE(h.RunUntil([&] { return completed > 0; }));
        h.StepFrames(3);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(h.LogCount("Playback failed: Recording version 5 is newer than 4"), 1);
        EXPECT_FALSE(RelayRecord::IsPlayingRecording());

        RelayRecord::PlayRecordingFile("jar:file:///data/app/zorvik.apk!/assets/Support/none.srs");
        h.StepFrames(3);
        int failed = 0;
        for (const std::string& line : h.Messages())
            if (line.rfind("Playback failed: jar:file:///data/app/zorvik.apk!/assets/Support/none.srs\nReturned: ", 0) == 0)
                ++failed;
        EXPECT_EQ(failed, 1);
        EXPECT_FALSE(RelayRecord::IsPlayingRecording());
    }
    std::filesystem::remove_all(resources);
}

}  // namespace
