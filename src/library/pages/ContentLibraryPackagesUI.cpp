/*
 * Shows packages as tiles in the page's grid and in the main page's strip, and turns a tile's menu
 * choices into calls on Packages. Install state is not stored here but asked from Packages
 * whenever a tile is decorated, so a mark stays as it was until something decorates the tile
 * again. DoDecorate sets up a whole tile, while Decorate renews only its bar and mark. A
 * downloading tile gets an UploadProgress, which polls once a frame and calls UpdateDecoration on
 * its page when the download ends. Delete and a finished install refresh the strip through
 * UpdatePreviewImages.
 */
#include "library/pages/ContentLibraryPackagesUI.h"

#include <algorithm>

#include "filecache/FileCacheUploads.h"
#include "filecache/PackageFileOrderer.h"
#include "filecache/Packages.h"
#include "foundation/Describe.h"
#include "foundation/LocalString.h"
#include "foundation/TextureLoader.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryFeatured.h"
#include "library/ContentLibraryUI.h"
#include "library/galleries/GalleryUI_Thumbnail.h"
#include "library/pages/ContentLibraryBaseFields.h"
#include "library/pages/ContentLibraryGridItem.h"
#include "library/records/LibraryFile.h"
#include "library/records/PackageFile.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/Text.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/bubbles/MenuChoice.h"
#include "ui/panes/Grid.h"
#include "ui/panes/ProgressBar.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UploadProgress, "Zorvik.UploadProgress");
ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryPackagesUI, "Zorvik.ContentLibraryPackagesUI");

namespace Zorvik {

using State = Packages::InstallationState;

namespace {

// Kept as a service of the Runtime, so the list belongs to the runtime and not to a page instance.
struct ShownPackages {
    std::vector<std::shared_ptr<PackageFile>> files;
};

bool IsPlaceholder(const std::shared_ptr<LibraryFile>& file) { return !file || file->id == LibraryFile::EMPTY_FILE; }

// Without Packages a file counts as NotInstalled: its tile is unmarked and its menu offers
// Download, whose action then skips the install.
State StateOf(const PackageFile& file) {
    return Packages::exists() ? Packages::instance()->InstallState(file) : State::NotInstalled;
}

// Wider than the memory line, which counts Installed only: a preloaded package is marked but adds
// no bytes. UpdateAvailable is not marked.
bool ShowsDownloaded(State state) { return state == State::Installed || state == State::Preloaded; }

std::string Text(LocalizedStrings id, const char* fallback) { return LocalString::Get(id).value_or(fallback); }

ContentLibraryGridItem* GridItemOf(BubbleNode2* tile) {
    return tile ? tile->gameObject()->GetComponentInChildren<ContentLibraryGridItem>(true) : nullptr;
}

bool HasGridItem(Engine::GameObject* obj) {
    return obj->GetComponentInChildren<ContentLibraryGridItem>(true) != nullptr;
}

// The grid item's downloaded mark.
void ShowMark(ContentLibraryGridItem* item, bool shown) {
    if (item)
        if (Engine::Image* mark = item->m_downloaded.get()) mark->gameObject()->SetActive(shown);
}

void SetTitle(ContentLibraryGridItem* item, const LibraryFile& file) {
    // Escaped so that markup characters in a file's name appear as text and do not format the
    // title.
    if (item)
        if (Engine::Text* title = item->m_title.get()) title->text = Engine::RichTextBase::EscapeRichText(file.name());
}

void SetFeaturedBadge(ContentLibraryGridItem* item, const LibraryFile& file) {
    if (item)
        if (ContentLibraryFeatured* featured = item->m_featured.get()) featured->Set(file);
}

}  // namespace

// --- UploadProgress ---

void UploadProgress::RegisterFields(Engine::ComponentFields<UploadProgress>& f) {
    f.Add("progressBar", &UploadProgress::progressBar);
    f.Add("gridItem", &UploadProgress::gridItem);
}

// Can be called again on the same component to follow another file. Without a bar it returns
// before the file is recorded, and Update then does nothing either.
void UploadProgress::Show(ContentLibraryPackagesUI* page, BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file) {
    if (!tile || !file) return;
    progressBar = Engine::Ref<ProgressBar>(tile->gameObject()->GetComponentInChildren<ProgressBar>(true));
    gridItem = Engine::Ref<ContentLibraryGridItem>(GridItemOf(tile));
    m_packages = Engine::Ref<ContentLibraryPackagesUI>(page);
    ProgressBar* bar = progressBar.get();
    if (!bar) return;
    fileID = file->id;
    // The cast picks the source of progress: a package is followed through Packages, while another
    // kind leaves this null and is followed as an upload by fileID.
    packageFile = std::dynamic_pointer_cast<PackageFile>(file);
    if (Engine::RectTransform* rt = bar->rectTransform()) {
        Engine::Vector2 at = rt->anchoredPosition();
        at.y = ContentLibraryPackagesUI::kBarY;
        rt->SetAnchoredPosition(at);
    }
    bar->SetAlpha(1);
    // Hide switches the component off to stop its Update, so a reused one has to be switched on
    // again here.
    SetEnabled(true);
    bar->gameObject()->SetActive(true);
}

void UploadProgress::Hide() {
    ProgressBar* bar = progressBar.get();
    if (!bar) return;
    bar->SetAlpha(0);
    SetEnabled(false);
    bar->gameObject()->SetActive(false);
}

// If Packages goes away during a download this reads 0 and StateOf gives NotInstalled, so Update
// hides the bar.
float UploadProgress::Progress() const {
    if (packageFile) return Packages::exists() ? Packages::instance()->DownloadPcnt(packageFile->id) : 0.0f;
    return FileCacheUploads::GetUploadProgress(fileID);
}

void UploadProgress::Update() {
    ProgressBar* bar = progressBar.get();
    if (!bar) return;
    const float progress = Progress();
    bar->SetValue(progress);
    // Tested before the install state, because a finished download may already have left
    // Downloading and would otherwise be handled as one that failed. At 0.4 and Downloading only
    // the bar moves; at 0.4 and NotInstalled the bar is hidden with no mark set here; at 1 the
    // mark is shown.
    if (progress >= 1) {
        bar->SetAlpha(0);
        bar->gameObject()->SetActive(false);
        SetEnabled(false);
        // Marked directly because UpdateDecoration reaches only the visible tiles of the grid, and
        // this tile may belong to the main page's strip.
        ShowMark(gridItem.get(), true);
        if (ContentLibraryPackagesUI* page = m_packages.get()) page->UpdateDecoration();
        return;
    }
    // A download that ended without its bundle (a failed install) leaves
    // the tile as it was before: no bar stuck short of its end.
    if (packageFile && StateOf(*packageFile) != State::Downloading) {
        Hide();
        if (ContentLibraryPackagesUI* page = m_packages.get()) page->UpdateDecoration();
    }
}

// --- ContentLibraryPackagesUI ---

void ContentLibraryPackagesUI::RegisterFields(Engine::ComponentFields<ContentLibraryPackagesUI>& f) {
    AddBaseFields(f);
}

// Returns the stored list itself, so assigning to the result replaces it for everyone who reads
// it.
std::vector<std::shared_ptr<PackageFile>>& ContentLibraryPackagesUI::packageFiles() {
    return Engine::Runtime::Get().Service<ShownPackages>().files;
}

std::shared_ptr<PackageFile> ContentLibraryPackagesUI::AsPackage(const std::shared_ptr<LibraryFile>& file) {
    if (IsPlaceholder(file)) return nullptr;
    return std::dynamic_pointer_cast<PackageFile>(file);
}

std::string ContentLibraryPackagesUI::GetMemoryUsed() {
    // Summed in 64 bits, since a few large bundles can exceed what 32 bits hold.
    std::int64_t total = 0;
    if (ContentLibrary::exists())
        for (const auto& file : ContentLibrary::instance()->GetPackageFiles())
            if (file && StateOf(*file) == State::Installed) total += file->length;
    return Describe::Bytes(total);
}

std::vector<std::shared_ptr<PackageFile>> ContentLibraryPackagesUI::GetPreviewImages(int maxImages) const {
    std::vector<std::shared_ptr<PackageFile>> files;
    if (ContentLibrary::exists()) files = ContentLibrary::instance()->GetPackageFiles();
    // Sorted before the cut, so a short strip shows the first packages of the full order. The
    // stable sort keeps ties in library order, which gives repeated calls on an unchanged list the
    // same sequence. The vector is a local copy, so the library's own list is not reordered.
    std::stable_sort(files.begin(), files.end(), PackageFileOrderer());
    // Of 7 packages, 3 keeps the first three, 0 keeps none and -1 keeps all seven.
    if (maxImages >= 0 && files.size() > std::size_t(maxImages)) files.resize(std::size_t(maxImages));
    return files;
}

void ContentLibraryPackagesUI::ShowLibraryFileGrid() { ShowLibraryFiles(); }

void ContentLibraryPackagesUI::ShowLibraryFiles() {
    if (verbose) Engine::Debug::Log("CLUI: ShowPublishedFiles");
    BuildGrid(GetPreviewImages(-1));
}

// Unlike ShowLibraryFiles this does not sort: the tiles follow the library's own order, and the
// list is kept in packageFiles.
void ContentLibraryPackagesUI::ShowLocalFileGrid() {
    if (verbose) Engine::Debug::Log("CLUI: ShowLibraryFiles");
    packageFiles() = ContentLibrary::exists() ? ContentLibrary::instance()->GetPackageFiles()
                                              : std::vector<std::shared_ptr<PackageFile>>{};
    BuildGrid(packageFiles());
}

void ContentLibraryPackagesUI::SetDownloadedMark(BubbleNode2* tile, bool shown) { ShowMark(GridItemOf(tile), shown); }

void ContentLibraryPackagesUI::DoDecorate(BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file) {
    if (!tile) return;
    // Removed at once, not at the end of the frame, so the old thumbnail is gone before a new one
    // is added below. Both this and the label removal come before the placeholder test, so a
    // placeholder does not keep the last file's picture or label.
    if (auto* old = tile->gameObject()->GetComponent<GalleryUI_Thumbnail>()) Engine::Object::DestroyImmediate(old);
    tile->RemoveLabelText();
    if (IsPlaceholder(file)) return;
    ContentLibraryGridItem* item = GridItemOf(tile);
    SetTitle(item, *file);
    auto* thumbnail = tile->gameObject()->AddComponent<GalleryUI_Thumbnail>();
    if (thumbnail) thumbnail->Show(file->id, file->filename, file->thumbnailID());
    AddLoadingBar(tile, file);
    const auto package = AsPackage(file);
    // A file that is not a package gives a null package here, and its mark is hidden.
    SetDownloadedMark(tile, package && ShowsDownloaded(StateOf(*package)));
    SetFeaturedBadge(item, *file);
}

// Leaves the title, thumbnail and badge alone, so a change of state can be shown without loading
// the picture again.
void ContentLibraryPackagesUI::Decorate(BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file) {
    if (!tile || IsPlaceholder(file)) return;
    AddLoadingBar(tile, file);
    const auto package = AsPackage(file);
    SetDownloadedMark(tile, package && ShowsDownloaded(StateOf(*package)));
}

// Brings the bar in line with the current state, and can be called repeatedly. A bar already
// running is hidden first, as the tile may now stand for another file or a finished download. The
// tile's existing UploadProgress is reused, so calling again does not add a second one.
void ContentLibraryPackagesUI::AddLoadingBar(BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file) {
    if (!tile) return;
    auto* progress = tile->gameObject()->GetComponent<UploadProgress>();
    if (progress) progress->Hide();
    const auto package = AsPackage(file);
    if (!package || StateOf(*package) != State::Downloading) return;
    if (!progress) progress = tile->gameObject()->AddComponent<UploadProgress>();
    if (progress) progress->Show(this, tile, file);
}

// A placeholder or a file that is not a package gives an empty list, not nullopt. The choices run
// later, when the page or tile may be gone, so they hold Refs and test them on use; the package is
// held by shared pointer and stays alive with them.
std::optional<std::vector<MenuChoice>> ContentLibraryPackagesUI::GetPreviewOptions(BubbleNode2* tile,
                                                                    const std::shared_ptr<LibraryFile>& file) {
    std::vector<MenuChoice> choices;
    const auto package = AsPackage(file);
    if (!package) return choices;
    Engine::Ref<ContentLibraryPackagesUI> self(this);
    Engine::Ref<BubbleNode2> bubble(tile);
    // Captured by value in each choice, since this local is gone by the time a choice is picked.
    auto popTop = [] {
        if (UIStack::exists()) UIStack::instance()->Pop();
    };
    switch (StateOf(*package)) {
        case State::NotInstalled:
            choices.emplace_back(Text(LocalizedStrings::Content_Download, "Download"), iconDownload,
                                 [self, bubble, package, popTop] {
                                     // The install has to start before AddLoadingBar, which adds a
                                     // bar only while the state is Downloading; the other way
                                     // round it would still find NotInstalled and show nothing.
                                     if (Packages::exists())
                                         Packages::instance()->InstallPackage(
                                             package,
                                             [self] {
                                                 if (auto* page = self.get()) page->UpdatePreviewImages();
                                             },
                                             false);
                                     if (auto* page = self.get()) page->AddLoadingBar(bubble.get(), package);
                                     popTop();
                                 });
            break;
        case State::UpdateAvailable:
            choices.emplace_back(Text(LocalizedStrings::Content_Update, "Update"), iconDownload, [package, popTop] {
                if (Packages::exists()) Packages::instance()->InstallPackage(package, nullptr, false);
                popTop();
            });
            break;
        case State::Installed:
            choices.emplace_back(Text(LocalizedStrings::Content_Delete, "Delete"), iconDelete,
                                 [self, bubble, package, popTop] {
                                     // Uninstalling comes first because the mark is then read back
                                     // from the state: if the package is still Installed
                                     // afterwards, its mark stays. A tile that is gone after the
                                     // pop is tolerated, as GridItemOf accepts null.
                                     if (Packages::exists()) Packages::instance()->UninstallPackage(*package);
                                     popTop();
                                     SetDownloadedMark(bubble.get(), StateOf(*package) == State::Installed);
                                     if (auto* page = self.get()) page->UpdatePreviewImages();
                                 });
            break;
        case State::Downloading:
        case State::Preloaded:
            break;
    }
    return choices;
}

// Without a grid the memory line is still written, so the total follows an install or a failed
// download either way.
void ContentLibraryPackagesUI::UpdateDecoration() {
    if (Grid* grid = contentGrid.get())
        grid->CallActionOnAllVisible<std::shared_ptr<PackageFile>>(
            [this](const std::shared_ptr<PackageFile>& file, BubbleNode2* tile) { Decorate(tile, file); });
    if (Engine::Text* memory = m_cloudMemory.get()) memory->text = GetMemoryUsed();
}

void ContentLibraryPackagesUI::SetPreviewImages(const std::shared_ptr<Engine::Template>& gridItemTemplate,
                                                const std::vector<Engine::Ref<Engine::GameObject>>& previewRow,
                                                const std::vector<Engine::Ref<Engine::Image>>* images) {
    // Asking for no more packages than the row has slots keeps previewRow[i] in range below. With
    // 4 slots, 6 packages give 4 tiles, and 2 packages leave the last two slots without a new
    // tile.
    const auto packages = GetPreviewImages(int(previewRow.size()));
    m_stripTiles.clear();
    for (std::size_t i = 0; i < packages.size(); ++i) {
        Engine::GameObject* obj = gridItemTemplate ? Engine::Instantiate(gridItemTemplate) : nullptr;
        if (!obj) continue;
        // A template without a grid item has nowhere to show a title or mark, so its instance is
        // discarded and the loop moves on.
        if (!HasGridItem(obj)) {
            Engine::Object::Destroy(obj);
            continue;
        }
        obj->SetActive(true);
        if (Engine::GameObject* slot = previewRow[i].get()) obj->transform()->SetParent(slot->transform(), false);
        auto* bubble = obj->GetComponent<BubbleNode2>();
        if (!bubble) continue;
        bubble->InitIsolateAtCurrent(BubbleType::Select);
        // Copied into the action by shared pointer, so a tap selects the file the tile was made
        // for even if the library's list changes later.
        const std::shared_ptr<LibraryFile> file = packages[i];
        Engine::Ref<ContentLibraryPackagesUI> self(this);
        bubble->SetAction([self, file](BubbleNode2* node) {
            if (auto* page = self.get()) page->SelectImage(node, file);
        });
        DoDecorate(bubble, file);
        m_stripTiles.push_back({Engine::Ref<BubbleNode2>(bubble), packages[i]});
    }
    if (images && TextureLoader::exists()) {
        // Goes by package index and not by tile, so a picture is requested even where no tile
        // could be made. Entries beyond the last package, or whose package has no preview id, keep
        // the image they had.
        for (std::size_t i = 0; i < images->size() && i < packages.size(); ++i) {
            const auto preview = packages[i]->previewID();
            if (!preview) continue;
            Engine::Ref<Engine::Image> image = (*images)[i];
            // The texture may arrive after the image is gone, hence the Ref tested inside the
            // callback. A null texture leaves the old sprite. The sprite covers the whole texture,
            // so 256 by 128 gives a rect of 0, 0, 256, 128, with its pivot in the middle.
            TextureLoader::instance()->FromFileCache(
                this, *preview, [image](const FileData*, std::shared_ptr<Engine::Texture2D> texture) {
                    if (Engine::Image* target = image.get(); target && texture)
                        target->sprite = Engine::Sprite::Create(
                            texture, Engine::Rect(0, 0, float(texture->width()), float(texture->height())),
                            Engine::Vector2(0.5f, 0.5f));
                });
        }
    }
    if (Engine::Text* memory = m_cloudMemory.get()) memory->text = GetMemoryUsed();
}

void ContentLibraryPackagesUI::UpdatePreviewImages() {
    // An install started here calls back when it finishes, which can be after the library screen
    // was closed; there is nothing to mark then.
    if (!ContentLibraryUI::IsActive()) return;
    // Asks for as many packages as there are recorded tiles, so an empty strip asks for 0 and the
    // loop does not run. Only marks change on screen here; titles and pictures are left as they
    // are.
    const auto packages = GetPreviewImages(int(m_stripTiles.size()));
    for (std::size_t i = 0; i < m_stripTiles.size() && i < packages.size(); ++i) {
        BubbleNode2* tile = m_stripTiles[i].tile.get();
        if (!tile) continue;
        m_stripTiles[i].file = packages[i];
        SetDownloadedMark(tile, ShowsDownloaded(StateOf(*packages[i])));
    }
}

}  // namespace Zorvik
