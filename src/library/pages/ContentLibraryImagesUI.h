#pragma once
// The library page for pictures, videos and audio, with two tabs: the
// library tab (the user's library files, narrowed by the filter menu) and
// the device tab (pictures in the device's picture folders that have not
// been uploaded yet, each of which can be uploaded). It also serves the
// screen's demo-video selector mode, fills the main page's images strip,
// gives the preview panel's choices for files of its kind (rename, delete,
// upload, info, view) and shows a file in an experience once the host has
// accepted the sharing disclaimer.
//
// The device listing bounds its work: gathering stops once more than
// MAX_FILES paths are held (the check comes before each folder, so the last
// folder read may pass it), only the 1,000 newest pictures not yet uploaded
// become tiles, and each tile makes its own thumbnail. The folder walk runs
// on the worker pool's slow queue so that a device with many photos does
// not stall the frame; the grid is built on the main thread when it is back.
// Main thread otherwise.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/pages/ContentLibraryBase.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class ContentLibraryFilterMenu;
class ContentLibraryMainPagePreviews;
class LocalFile;

class ContentLibraryImagesUI : public ContentLibraryBase {
public:
    static constexpr const char* PathKey = "ContentPath";
    // Caps the device file list's gathering: a phone with tens of thousands
    // of photos opens the tab in bounded time.
    static constexpr std::int32_t MAX_FILES = 9999;
    // At most this many device pictures become tiles (the newest).
    static constexpr std::size_t kMaxDeviceTiles = 1000;

    std::string currentPath;

    // --- Scene data ---
    Engine::Ref<BubbleNode2> m_localFileButton;
    Engine::Ref<BubbleNode2> m_cloudFileButton;
    Engine::Ref<BubbleNode2> m_cloudFilterButton;
    Engine::Ref<ContentLibraryFilterMenu> m_filterMenu;

    std::string GetMemoryUsed() override;
    void InitForDemoVideo() override;

    // The main page's images strip: keeps the strip, fills it with
    // GetPreviewImages and decorates its tiles as the grid's.
    void SetPreviewImages(const std::shared_ptr<Engine::Template>& tileTemplate, ContentLibraryMainPagePreviews* strip);
    // The library's pictures, videos and audio (the demo videos in the
    // skippable demo-video state), featured first, then the newest uploads.
    std::vector<std::shared_ptr<LibraryFile>> GetPreviewImages() const;

    // What the page is showing, for the screen and its tests.
    bool showingLibrary() const noexcept { return m_showingLibrary; }
    const std::vector<std::shared_ptr<LibraryFile>>& imageFiles() const noexcept { return m_imageFiles; }
    // True while the device folders are being listed on the worker.
    bool listingDevice() const noexcept { return m_listing; }

    // The picture folders to search, in order, without duplicates and
    // without folders that do not exist (each logged).
    static std::vector<std::string> GetAndroidPictureFolders();
    // The device pictures of the folders not yet uploaded, newest first,
    // at most kMaxDeviceTiles. Safe on a worker: reads the file system, the
    // "uploaded" marks of the preferences and the copies it is given of the
    // library's picture extensions and file ids.
    struct DeviceListing {
        std::vector<std::string> paths;
        std::vector<std::string> log;   // the gathering's log lines, in order
        std::vector<std::string> errors;
    };
    static DeviceListing ListDevicePictures(const std::vector<std::string>& folders,
                                            const std::vector<std::string>& extensions,
                                            const std::vector<std::string>& libraryFileIDs);

    static void RegisterFields(Engine::ComponentFields<ContentLibraryImagesUI>& f);

protected:
    void OnStart() override;
    void ViewFile(const std::shared_ptr<LibraryFile>& file) override;
    void ShowLocalFileGrid() override;
    void ShowLibraryFileGrid() override;
    void DoDecorate(BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file) override;
    void ShowSubMenu() override;
    std::optional<std::vector<MenuChoice>> GetPreviewOptions(BubbleNode2* tile,
                                                             const std::shared_ptr<LibraryFile>& file) override;

public:
    void ShowLibraryFiles();
    void ShowLocalFiles();

    // Success callbacks handed to the preview panel.
    void RenameFileSuccess();
    void DeleteFileSuccess(const std::shared_ptr<LibraryFile>& file);
    void AddFileSuccess(const std::shared_ptr<LocalFile>& file);

private:
    void BuildDeviceGrid(const DeviceListing& listing);
    void RefreshStrip();
    Engine::Coroutine RefreshAfterUpload();
    Engine::Coroutine UploadBlocked();

    bool m_showingLibrary = true;
    std::vector<std::shared_ptr<LibraryFile>> m_imageFiles;
    std::vector<std::shared_ptr<LibraryFile>> m_previewFiles;
    // The main page's strip (a ContentLibraryMainPagePreviews), or none.
    Engine::Ref<BaseComponent> m_mainPagePreviews;
    bool m_listing = false;
    // Bumped by every listing, so a device listing that comes back after the
    // user switched tabs is dropped.
    std::uint64_t m_listingSerial = 0;
};

}  // namespace Zorvik
