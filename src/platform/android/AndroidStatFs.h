#pragma once
// The free space of the device's data partition as the bridge reaches it
// (android.os.Environment.getDataDirectory, then android.os.StatFs on its
// path: getAvailableBlocksLong times getBlockSizeLong), answered from the
// device description:
//
//   "storage": { "dataAvailableBytes": 123456789, "blockSize": 4096 }
//
// The data directory is the app's persistent data folder's partition; a
// description without the figure has no space (0 blocks). Each call can fail
// as its Java call would (AndroidJavaObject.h): "getDataDirectory",
// "android.os.StatFs", "getAvailableBlocksLong", "getBlockSizeLong".

#include <cstdint>
#include <string>

#include "platform/android/AndroidJavaObject.h"

namespace Engine {

class AndroidStatFs : public AndroidJavaObject {
public:
    // The absolute path of the data directory.
    static std::string getDataDirectory();
    explicit AndroidStatFs(std::string path);
    std::int64_t getAvailableBlocksLong() const;
    std::int64_t getBlockSizeLong() const;

private:
    std::string m_path;
};

}  // namespace Engine
