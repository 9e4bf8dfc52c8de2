/*
 * Builds picture folders under the persistent data path, finds unused file names and writes bytes
 * to files.
 */
#include "devtools/CaptureFolders.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/engine/Application.h"

namespace Zorvik::CaptureFolders {

std::string TestCubemaps() { return Engine::Application::persistentDataPath() + "/TestCubemaps/"; }

std::string ForObject(const std::string& objectName) {
    const std::string folder = TestCubemaps() + objectName + "/";
    std::error_code ec;
    // The error is dropped, so the returned folder may not exist.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::string FirstFreePicture(const std::string& folder, const std::string& stem) {
    for (long n = 0;; ++n) {
        std::string path = folder + stem + "_" + std::to_string(n) + ".png";
        std::error_code ec;
        // With cube_0.png and cube_1.png present this returns cube_2.png; a failed check counts as
        // free and ends the loop.
        if (!std::filesystem::exists(path, ec)) return path;
    }
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test so that a failed flush also returns false.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace Zorvik::CaptureFolders
