/*
 * Queues screenshot names per runtime and writes them as PNG files at the end of the frame.
 * Requests only add a name; the pixels are read when the queue's frame hook runs, so the files
 * show the screen as it is then.
 */
#include "platform/render/ScreenCapture.h"

#include <fstream>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Runtime.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace Engine {

namespace {

void WriteScreen(const std::string& filename) {
    const PixelSurface& screen = RenderTarget::ScreenSurface();
    Texture2D picture(screen.width(), screen.height(), TextureFormat::RGBA32, false);
    // A screen of one colour is copied from that colour, without reading it pixel by pixel.
    if (screen.uniform()) {
        picture.SetPixels32(
            std::vector<Color32>(static_cast<std::size_t>(screen.width()) * screen.height(), screen.fillColour()));
    } else {
        std::vector<Color32> pixels(static_cast<std::size_t>(screen.width()) * screen.height());
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                pixels[static_cast<std::size_t>(y) * screen.width() + x] = screen.Get(x, y);
        picture.SetPixels32(pixels);
    }
    const auto png = ImageConversion::EncodeToPNG(picture);
    std::ofstream out(filename, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes buffered bytes, so a write that fails only at that point still reaches the
    // error test below.
    if (out) out.close();
    if (!out) Debug::LogError("Failed to store screen shot (" + filename + ")");
}

struct ScreenshotQueue {
    explicit ScreenshotQueue(Runtime& runtime) : m_runtime(runtime) {
        m_hook = runtime.Service<FrameLoop>().AddHook(FramePhase::EndOfFrame, 0, [this] { Flush(); });
    }
    ~ScreenshotQueue() {
        // The hook captures this queue, so it must go before the queue does; the loop is looked up
        // again because it may no longer exist.
        if (auto* loop = m_runtime.FindService<FrameLoop>()) loop->RemoveHook(m_hook);
    }
    void Flush() {
        std::vector<std::string> due;
        // Empties the queue before writing, so a name added during the writes waits for the next
        // flush, and the loop's list doesn't change under it.
        due.swap(pending);
        for (const auto& name : due) Debug::Guard([&] { WriteScreen(name); });
    }
    Runtime& m_runtime;
    int m_hook = 0;
    std::vector<std::string> pending;
};

}  // namespace

void ScreenCapture::CaptureScreenshot(const std::string& filename) {
    Runtime::Get().Service<ScreenshotQueue>().pending.push_back(filename);
}

int ScreenCapture::pendingCount() { return static_cast<int>(Runtime::Get().Service<ScreenshotQueue>().pending.size()); }

}  // namespace Engine
