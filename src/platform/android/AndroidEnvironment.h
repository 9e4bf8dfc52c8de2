#pragma once
// The class android.os.Environment as the bridge reaches it, answered from
// the device description:
//
//   "storage": { "externalState": "mounted", "externalPath": "/sdcard" }
//
// getExternalStorageState is "storage.externalState" ("unknown" when
// missing; Android's values: "mounted", "mounted_ro", "removed",
// "unmounted", ...). The external storage lives at "storage.externalPath",
// else in the folder "ExternalStorage" of the app's persistent data folder
// (a device made of a data folder keeps its card there). A public folder is
// the storage's folder of that type; while the storage is mounted the
// folder exists (a device always has its standard folders, so it is made
// when missing), otherwise there is no folder object.
//
// The device's fixed mount points ("/sdcard", "/mnt/extSdCard",
// "/storage/extSdCard") are reached through DevicePath: "/sdcard" is the
// external storage above (on a phone the same card), the removable card's
// two names are "storage.removablePath" (no card when missing):
//
//   "storage": { "removablePath": "/tmp/card" }
//
// Each step can fail as its Java call would (AndroidJavaObject.h): the class
// "android.os.Environment", "getExternalStorageState", "DIRECTORY_DOWNLOADS",
// "DIRECTORY_DCIM", "DIRECTORY_PICTURES", "DIRECTORY_MOVIES",
// "getExternalStoragePublicDirectory", "getAbsolutePath".

#include <memory>
#include <string>

#include "platform/android/AndroidJavaObject.h"

namespace Engine {

// A java.io.File handed out by the bridge.
class AndroidJavaFile : public AndroidJavaObject {
public:
    explicit AndroidJavaFile(std::string path) : m_path(std::move(path)) {}
    std::string getAbsolutePath() const;

private:
    std::string m_path;
};

// The class object (released with Dispose, like every bridge object).
class AndroidEnvironment : public AndroidJavaObject {
public:
    AndroidEnvironment();

    static constexpr const char* MEDIA_MOUNTED = "mounted";
    static constexpr const char* MEDIA_MOUNTED_READ_ONLY = "mounted_ro";

    std::string getExternalStorageState() const;
    // The class constants naming public folder types.
    std::string DIRECTORY_DOWNLOADS() const;
    std::string DIRECTORY_MOVIES() const;
    std::string DIRECTORY_PICTURES() const;
    std::string DIRECTORY_DCIM() const;
    // Null when there is no such folder (storage not mounted).
    std::unique_ptr<AndroidJavaFile> getExternalStoragePublicDirectory(const std::string& type) const;

    // The folder on this machine that a fixed device path names, such as
    // "/sdcard/DCIM" or "/storage/extSdCard/DCIM"; paths outside those mount
    // points are returned as given; empty for the removable card's paths
    // while the device has none. Plain file-system mapping, no Java call.
    static std::string DevicePath(const std::string& devicePath);
    // The folder holding the external storage ("/sdcard" on a phone).
    static std::string ExternalStorageRoot();
};

}  // namespace Engine
