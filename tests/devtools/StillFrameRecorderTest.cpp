/*
 * Steps a simulated runtime and looks at the files a recorder leaves on disk: one PNG per frame
 * while its recording flag is set, none once it is cleared.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "devtools/StillFrameRecorder.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

namespace fs = std::filesystem;

TEST(StillFrameRecorder, WritesOneNumberedFramePerFrameWhileRecording) {
    ZorvikTest::RuntimeHarness h;
    auto* rec = Engine::GameObject::Create("Recorder")->AddComponent<Zorvik::StillFrameRecorder>();
    h.StepFrames(1);
    const fs::path folder = h.dataPath() / "TestCubemaps" / "VideoFrames";
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(rec->frame, 0);

    rec->Filename = "clip";
    rec->StartRecording = true;
    h.StepFrames(3);
    rec->StartRecording = false;
    h.StepFrames(2);
    // The counter holds the next file number, so after frames 0 to 2 it stands at 3.
    EXPECT_EQ(rec->frame, 3);
    for (int n = 0; n < 3; ++n) EXPECT_TRUE(fs::exists(folder / ("clip_" + std::to_string(n) + ".png"))) << n;
    EXPECT_FALSE(fs::exists(folder / "clip_3.png"));
    h.ExpectNoErrors();
}

}  // namespace
