#pragma once
// The library's page of content packages: the asset bundles of the packages
// the user owns that apply to this device, each tile showing its install
// state. From a tile's preview panel a package is downloaded, updated or
// deleted from the device; a downloading tile carries an UploadProgress bar
// that follows the download to its end. The main page's packages strip is
// filled through SetPreviewImages.
//
// Choices by install state:
//   NotInstalled     Download  (install, progress bar, strip refreshed when done)
//   UpdateAvailable  Update    (install; no bar of its own)
//   Installed        Delete    (uninstall; downloaded mark hidden, strip refreshed)
//   Downloading, Preloaded     no choice
//
// The memory line counts the package files that are Installed: neither a
// preload nor a file with an update available counts.
//
// Main thread only; a download's fraction is written by the package
// installer and read here once a frame.

#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "library/pages/ContentLibraryBase.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
class Image;
class Template;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class ContentLibraryGridItem;
class ContentLibraryPackagesUI;
class LibraryFile;
class MenuChoice;
class PackageFile;
class ProgressBar;

// The progress bar of a downloading package's tile.
class UploadProgress : public BaseComponent {
public:
    Engine::Ref<ProgressBar> progressBar;
    Engine::Ref<ContentLibraryGridItem> gridItem;
    Engine::Ref<ContentLibraryPackagesUI> m_packages;
    std::shared_ptr<PackageFile> packageFile;
    std::string fileID;

    // Takes the tile's bar (inactive ones too) and grid item, starts
    // following the file; nothing without a bar.
    void Show(ContentLibraryPackagesUI* page, BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file);
    void Hide();

    static void RegisterFields(Engine::ComponentFields<UploadProgress>& f);

protected:
    void Update() override;

private:
    float Progress() const;
};

class ContentLibraryPackagesUI : public ContentLibraryBase {
public:
    // The bar's anchored height on the tile.
    static constexpr float kBarY = -20;

    // The list last shown by ShowLocalFileGrid (per runtime).
    static std::vector<std::shared_ptr<PackageFile>>& packageFiles();

    std::string GetMemoryUsed() override;

    // The package files in the package order, cut to maxImages (negative: all).
    std::vector<std::shared_ptr<PackageFile>> GetPreviewImages(int maxImages) const;
    // Fills the main page's packages strip: one tile made from gridItemTemplate
    // under each slot of the row (its locators, in display order) while
    // packages last; with images, image i shows package i's preview picture.
    void SetPreviewImages(const std::shared_ptr<Engine::Template>& gridItemTemplate,
                          const std::vector<Engine::Ref<Engine::GameObject>>& previewRow,
                          const std::vector<Engine::Ref<Engine::Image>>* images = nullptr);
    // Marks the strip's tiles again while the library screen is open.
    void UpdatePreviewImages();
    // Decorate on every visible tile, then the memory line.
    void UpdateDecoration();
    // The state part of DoDecorate: progress bar and downloaded mark.
    void Decorate(BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file);
    void AddLoadingBar(BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file);

    // The preview panel's choices for a package file (public: the main
    // page's strip selects through this page too). Every state gives a
    // list; Downloading and Preloaded give no choice.
    std::optional<std::vector<MenuChoice>> GetPreviewOptions(BubbleNode2* tile,
                                                             const std::shared_ptr<LibraryFile>& file) override;

    static void RegisterFields(Engine::ComponentFields<ContentLibraryPackagesUI>& f);

protected:
    void ShowLibraryFileGrid() override;
    void ShowLocalFileGrid() override;
    void DoDecorate(BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file) override;

private:
    void ShowLibraryFiles();
    // The package file behind a list entry; none for a placeholder or another kind.
    static std::shared_ptr<PackageFile> AsPackage(const std::shared_ptr<LibraryFile>& file);
    static void SetDownloadedMark(BubbleNode2* tile, bool shown);

    // The main page's strip tiles this page filled, slot by slot.
    struct StripTile {
        Engine::Ref<BubbleNode2> tile;
        std::shared_ptr<PackageFile> file;
    };
    std::vector<StripTile> m_stripTiles;
};

}  // namespace Zorvik
