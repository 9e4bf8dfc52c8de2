/*
 * Names, creates and fills the picture files of the capture tools. SaveReadBack runs the whole
 * chain: read the pixels, encode them, make the object's folder, pick a free number, write. A
 * folder that could not be made shows up as a failed write, which is logged while the picture is
 * still returned.
 */
#include "library/capture/CaptureFolders.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/math/Rect.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/RenderCapture.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace Zorvik::CaptureFolders {

std::string TestCubemaps() { return Engine::Application::persistentDataPath() + "/TestCubemaps/"; }

std::string ForObject(const std::string& objectName) {
    const std::string folder = TestCubemaps() + objectName + "/";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

// Gaps are filled: with _0 and _2 present the result is _1. If the existence check itself fails,
// the path counts as free, which ends the loop. The name isn't reserved, so write the file before
// asking for another.
std::string FirstFreePicture(const std::string& folder, const std::string& stem) {
    for (long n = 0;; ++n) {
        std::string path = folder + stem + "_" + std::to_string(n) + ".png";
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return path;
    }
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, because buffered bytes may fail to reach the disk only at this
    // point.
    out.close();
    return static_cast<bool>(out);
}

std::shared_ptr<Engine::Texture2D> SaveReadBack(const Engine::RenderTexture& source, int xsize, int ysize,
                                                const std::string& objectName, const std::string& stem) {
    auto picture = std::make_shared<Engine::Texture2D>(xsize, ysize, Engine::TextureFormat::ARGB32, false, true);
    Engine::RenderCapture::ReadPixels(
        *picture, Engine::Rect(0, 0, static_cast<float>(source.width()), static_cast<float>(source.height())), 0, 0);
    const auto png = Engine::ImageConversion::EncodeToPNG(*picture);
    const std::string path = FirstFreePicture(ForObject(objectName), stem);
    if (!WriteFile(path, png))
        Engine::Debug::LogError("Could not write " + path);
    else
        Engine::Debug::Log(path);
    return picture;
}

}  // namespace Zorvik::CaptureFolders
