#include "platform/android/AndroidEnvironment.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/Application.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {
const DeviceDescription& Description() { return Runtime::Get().Service<DeviceDescription>(); }
std::string StateFromDescription() { return Description().GetString("storage.externalState", "unknown"); }
}  // namespace

std::string AndroidJavaFile::getAbsolutePath() const {
    CheckScripted("getAbsolutePath");
    return m_path;
}

AndroidEnvironment::AndroidEnvironment() {
    try {
        CheckScripted("android.os.Environment");
    } catch (...) {
        Dispose();  // the class was not found: nothing is handed out
        throw;
    }
}

std::string AndroidEnvironment::getExternalStorageState() const {
    CheckScripted("getExternalStorageState");
    return StateFromDescription();
}

std::string AndroidEnvironment::DIRECTORY_DOWNLOADS() const {
    CheckScripted("DIRECTORY_DOWNLOADS");
    return "Download";
}

std::string AndroidEnvironment::DIRECTORY_MOVIES() const {
    CheckScripted("DIRECTORY_MOVIES");
    return "Movies";
}

std::string AndroidEnvironment::DIRECTORY_PICTURES() const {
    CheckScripted("DIRECTORY_PICTURES");
    return "Pictures";
}

std::unique_ptr<AndroidJavaFile> AndroidEnvironment::getExternalStoragePublicDirectory(const std::string& type) const {
    CheckScripted("getExternalStoragePublicDirectory");
    const std::string state = StateFromDescription();
    if (state != MEDIA_MOUNTED && state != MEDIA_MOUNTED_READ_ONLY) return nullptr;
    std::string root = Description().GetString("storage.externalPath");
    if (root.empty()) root = Application::persistentDataPath() + "/ExternalStorage";
    const std::filesystem::path folder = std::filesystem::path(root) / type;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::make_unique<AndroidJavaFile>(folder.string());
}

}  // namespace Engine
