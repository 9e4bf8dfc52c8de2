#include "platform/android/AndroidEnvironment.h"

#include <filesystem>
#include <string_view>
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

std::string AndroidEnvironment::DIRECTORY_DCIM() const {
    CheckScripted("DIRECTORY_DCIM");
    return "DCIM";
}

std::string AndroidEnvironment::ExternalStorageRoot() {
    std::string root = Description().GetString("storage.externalPath");
    if (root.empty()) root = Application::persistentDataPath() + "/ExternalStorage";
    return root;
}

std::string AndroidEnvironment::DevicePath(const std::string& devicePath) {
    // A mount point matches as a whole first part: "/sdcardX" is not "/sdcard".
    const auto under = [&](std::string_view mount) {
        return devicePath.size() >= mount.size() && devicePath.compare(0, mount.size(), mount) == 0 &&
               (devicePath.size() == mount.size() || devicePath[mount.size()] == '/');
    };
    static constexpr std::string_view kSdcard = "/sdcard";
    static constexpr std::string_view kMountedCard = "/mnt/extSdCard";
    static constexpr std::string_view kStorageCard = "/storage/extSdCard";
    if (under(kSdcard)) return ExternalStorageRoot() + devicePath.substr(kSdcard.size());
    for (const std::string_view mount : {kMountedCard, kStorageCard}) {
        if (!under(mount)) continue;
        const std::string card = Description().GetString("storage.removablePath");
        if (card.empty()) return {};  // no card in the device
        return card + devicePath.substr(mount.size());
    }
    return devicePath;
}

std::unique_ptr<AndroidJavaFile> AndroidEnvironment::getExternalStoragePublicDirectory(const std::string& type) const {
    CheckScripted("getExternalStoragePublicDirectory");
    const std::string state = StateFromDescription();
    if (state != MEDIA_MOUNTED && state != MEDIA_MOUNTED_READ_ONLY) return nullptr;
    const std::filesystem::path folder = std::filesystem::path(ExternalStorageRoot()) / type;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::make_unique<AndroidJavaFile>(folder.string());
}

}  // namespace Engine
