#pragma once
// Screenshots to files, as the engine takes them: a request made during a
// frame is written once that frame has rendered (the frame loop's end of
// frame), as a PNG of the screen's colour buffer (RenderTarget::ScreenSurface).
// A file that cannot be written (no folder, no permission) is logged as an
// error and nothing is retried.

#include <string>

namespace Engine {

class ScreenCapture {
public:
    static void CaptureScreenshot(const std::string& filename);
    // Requests not yet written.
    static int pendingCount();
};

}  // namespace Engine
