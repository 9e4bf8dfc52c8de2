#pragma once
// The library page of session recordings. Two lists, chosen by two tab
// buttons: the library list (the content library's recordings: those being
// uploaded from this device, then the backend's) and the device list (the
// recording files in the app's data folder that have not been uploaded).
// A selected recording opens the preview panel with rename, delete, info,
// upload and view as the viewer may use them; viewing plays the recording
// as a spectated session. The page also fills the replay strip of the
// library's main page. Main thread only.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <cstdint>
#include <string_view>
#include <vector>

#include "library/pages/ContentLibraryBase.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Sprite;
class Template;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class CanPublish;
class ContentLibraryMainPagePreviews;
class LibraryFile;
class LocalFile;

class ContentLibraryReplay : public ContentLibraryBase {
public:
    // File names the main page's replay strip never shows: the name under
    // which the welcome recording is stored in the backend library.
    static const std::vector<std::string> OMITTED_FILES;
    // The device list keeps this many recordings, newest first.
    static constexpr std::size_t kMaxDeviceFiles = 1000;
    // Listing stops before a folder once more paths than this were collected.
    static constexpr std::size_t MAX_FILES = 9999;

    // --- Scene data ---
    // The tab buttons of the device list and of the library list.
    Engine::Ref<BubbleNode2> m_localFileButton;
    Engine::Ref<BubbleNode2> m_cloudFileButton;
    // The type icon put on every tile.
    std::shared_ptr<Engine::Sprite> m_iconReplay;
    // The publish options shown before an upload.
    Engine::Ref<CanPublish> m_canPublishDialog;

    // The main page hands over its replay strip: the strip's tiles are made
    // from the template and show the library's recordings (newest first,
    // featured before all, none of OMITTED_FILES).
    void SetPreviewImages(const std::shared_ptr<Engine::Template>& tileTemplate, ContentLibraryMainPagePreviews* strip);

    // The two lists.
    void ShowLibraryFiles();
    void ShowLocalFiles();

    // The upload path and the preview panel's callbacks.
    void UploadFile(const std::shared_ptr<LocalFile>& file);
    // Run by the publish options once the upload was queued; a file whose
    // upload was not queued stays where it is.
    void UploadFileCallback(const std::shared_ptr<LocalFile>& file);
    void AddFileSuccess(const std::shared_ptr<LibraryFile>& file);
    void DeleteFileSuccess(const std::shared_ptr<LibraryFile>& file);
    void RenameFileSuccess();

    // The strip's files as the library has them now.
    std::vector<std::shared_ptr<LibraryFile>> GetPreviewImages() const;
    void UpdatePreviewImages();

    // Read-only views for the screen and its tests.
    const std::vector<std::shared_ptr<LibraryFile>>& replayFiles() const noexcept { return m_replayFiles; }
    const std::vector<std::shared_ptr<LibraryFile>>& previewFiles() const noexcept { return m_previewFiles; }
    bool showingLibrary() const noexcept { return m_showingLibrary; }
    // The preview choices the page offers for a file, as the panel would show them.
    std::optional<std::vector<MenuChoice>> PreviewOptionsFor(BubbleNode2* tile,
                                                             const std::shared_ptr<LibraryFile>& file) {
        return GetPreviewOptions(tile, file);
    }

    // The device list's paths from the folders: at most kMaxDeviceFiles
    // recordings ("srs" in any case) not yet uploaded, newest creation time
    // first. Exposed for the page's tests.
    static std::vector<std::string> DeviceRecordings(const std::vector<std::string>& folders);

    // A device recording's stored preview picture, read from its header and
    // preview slot only (the packets are never read); none when the file is
    // not a readable recording, empty when it stores no picture.
    static std::optional<std::vector<std::uint8_t>> StoredPreview(const std::string& path);

    static void RegisterFields(Engine::ComponentFields<ContentLibraryReplay>& f);

protected:
    void OnStart() override;
    void ViewFile(const std::shared_ptr<LibraryFile>& file) override;
    void ShowLocalFileGrid() override;
    void ShowLibraryFileGrid() override;
    void DoDecorate(BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file) override;
    void ShowSubMenu() override;
    std::optional<std::vector<MenuChoice>> GetPreviewOptions(BubbleNode2* tile,
                                                             const std::shared_ptr<LibraryFile>& file) override;

private:
    // Step 2 and 3 of viewing, after any question.
    void PlayRecording(const std::shared_ptr<LibraryFile>& file);
    void RemoveFromGrid(const std::shared_ptr<LibraryFile>& file);

    std::vector<std::shared_ptr<LibraryFile>> m_replayFiles;
    std::vector<std::shared_ptr<LibraryFile>> m_previewFiles;
    bool m_showingLibrary = true;
    // The main page's replay strip (a ContentLibraryMainPagePreviews).
    Engine::Ref<BaseComponent> m_mainPagePreviews;
    // The recording handed to the publish options, until they report it queued.
    std::shared_ptr<LocalFile> m_uploading;
};

}  // namespace Zorvik
