#include "platform/android/AndroidStatFs.h"

#include "platform/engine/Application.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {
std::int64_t BlockSize() {
    const std::int64_t size = Runtime::Get().Service<DeviceDescription>().GetInt("storage.blockSize", 4096);
    return size > 0 ? size : 4096;
}
}  // namespace

std::string AndroidStatFs::getDataDirectory() {
    CheckScripted("getDataDirectory");
    return Application::persistentDataPath();
}

AndroidStatFs::AndroidStatFs(std::string path) : m_path(std::move(path)) { CheckScripted("android.os.StatFs"); }

std::int64_t AndroidStatFs::getAvailableBlocksLong() const {
    CheckScripted("getAvailableBlocksLong");
    const std::int64_t bytes = Runtime::Get().Service<DeviceDescription>().GetInt("storage.dataAvailableBytes", 0);
    return bytes > 0 ? bytes / BlockSize() : 0;
}

std::int64_t AndroidStatFs::getBlockSizeLong() const {
    CheckScripted("getBlockSizeLong");
    return BlockSize();
}

}  // namespace Engine
