/*
 * Prepares the output folder in Start, then requests one numbered screenshot per Update while the
 * flag is set.
 */
#include "devtools/StillFrameRecorder.h"

#include <filesystem>
#include <system_error>

#include "library/capture/CaptureFolders.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/render/ScreenCapture.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::StillFrameRecorder, "Zorvik.StillFrameRecorder",
                          Engine::Field("StartRecording", &Zorvik::StillFrameRecorder::StartRecording),
                          Engine::Field("Filename", &Zorvik::StillFrameRecorder::Filename));

namespace Zorvik {

std::string StillFrameRecorder::Folder() { return CaptureFolders::TestCubemaps() + "VideoFrames/"; }

void StillFrameRecorder::Start() {
    frame = 0;
    std::error_code ec;
    // These overloads report file system errors through ec, which is not examined, instead of
    // throwing out of Start.
    if (!std::filesystem::exists(Folder(), ec)) std::filesystem::create_directories(Folder(), ec);
}

void StillFrameRecorder::Update() {
    if (!StartRecording) return;
    Engine::ScreenCapture::CaptureScreenshot(Folder() + Filename + "_" + std::to_string(frame) + ".png");
    // Advances only with a request, so a pause leaves no gap: after 9 comes 10.
    ++frame;
}

}  // namespace Zorvik
