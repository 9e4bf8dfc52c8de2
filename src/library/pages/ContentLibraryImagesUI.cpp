/*
 * Fills the images page's grid from the library or from the pictures on the device, decorates the
 * tiles and builds the choices for a chosen file. ShowLibraryFiles builds its list at once from
 * the filter menu's selection. ShowLocalFiles first shows an empty grid and hands the folder
 * search to a background task, and BuildDeviceGrid fills the grid when the result arrives. Both
 * raise m_listingSerial, which lets a late result be recognised and dropped. m_imageFiles is the
 * grid's list; m_previewFiles is a separate list for the main page's strip, so a deleted file has
 * to leave both.
 */
#include "library/pages/ContentLibraryImagesUI.h"

#include <sys/stat.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <filesystem>
#include <set>
#include <system_error>
#include <unordered_set>

#include "backend/Account.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/DetectedDevice.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/StringHashExtensions.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryDisclaimer.h"
#include "library/ContentLibraryFeatured.h"
#include "library/LocalFile.h"
#include "library/galleries/GalleryUI_Thumbnail.h"
#include "library/pages/ContentLibraryBaseFields.h"
#include "library/pages/ContentLibraryDemoVideos.h"
#include "library/pages/ContentLibraryFilterMenu.h"
#include "library/pages/ContentLibraryGridItem.h"
#include "library/pages/ContentLibraryMainPagePreviews.h"
#include "library/pages/ContentLibraryPreview.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/android/AndroidEnvironment.h"
#include "platform/android/AndroidJavaException.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/Text.h"
#include "recording/RelayRecord.h"
#include "storage/DBPrefs.h"
#include "storage/ZorvikIO.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryImagesUI, "Zorvik.ContentLibraryImagesUI");

namespace Zorvik {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDemoVideoMediaType = "zorvik/demovideo";
// The tile that leads back to the gallery is a LibraryFile without a real file: DoDecorate knows
// it by kEmptyID and this media type together.
constexpr const char* kReturnToGalleryMediaType = "returnToGallery";
constexpr const char* kEmptyID = "empty";
constexpr const char* kGalleryExperienceID = "VuzIvorada360";

const Engine::Color kGrey{196.0f / 255.0f, 196.0f / 255.0f, 196.0f / 255.0f, 1.0f};

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

// Takes the error code form, so a folder that cannot be examined counts as missing instead of
// throwing.
bool Exists(const std::string& folder) {
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder, ec);
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes of non-ASCII names can have as char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The file's creation time on the device. The file systems here keep no
// birth time that a copy or a test can set, so, as the runtime does where
// there is none, the earlier of the status-change and modification times.
std::int64_t CreationTime_ns(const std::string& path) {
    struct stat st {};
    // A time of 0 puts a file that cannot be examined behind those with a later time.
    if (::stat(path.c_str(), &st) != 0) return 0;
    const auto ns = [](const timespec& t) {
        // Widened before the multiplication, which would overflow a 32-bit time value. 2 s and 5
        // ns give 2000000005.
        return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + static_cast<std::int64_t>(t.tv_nsec);
    };
    return std::min(ns(st.st_mtim), ns(st.st_ctim));
}

// Appends the immediate subfolders of a folder whose names do not start
// with "." (nothing for a hidden or missing folder).
void AddSubfolders(std::vector<std::string>& folders, const std::string& folder) {
    if (folder.empty() || !Exists(folder)) return;
    if (fs::path(folder).filename().string().rfind('.', 0) == 0) return;
    Engine::Debug::Log("Adding folder location: " + folder);
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so an entry whose type cannot be read is skipped without ending the
        // loop.
        std::error_code typeError;
        if (!it->is_directory(typeError)) continue;
        const std::string name = it->path().filename().string();
        if (name.rfind('.', 0) == 0) continue;
        found.push_back(it->path().string());
    }
    // Directory order is unspecified. Sorting makes the folder order repeatable, and that order
    // decides which files are gathered before the limit and which of two equal times comes first.
    std::sort(found.begin(), found.end());
    folders.insert(folders.end(), found.begin(), found.end());
}

// The kind argument is a member function of the environment that names the public directory. The
// directory itself is not added, just its visible subfolders. A failure is logged here, so the
// caller goes on with its next folder.
void AddPublicSubfolders(std::vector<std::string>& folders, const Engine::AndroidEnvironment& environment,
                         std::string (Engine::AndroidEnvironment::*kind)() const) {
    try {
        const std::string type = (environment.*kind)();
        std::unique_ptr<Engine::AndroidJavaFile> directory = environment.getExternalStoragePublicDirectory(type);
        if (!directory) return;
        // Declared after directory and so destroyed before it: the release runs while the object
        // it points to still exists.
        Engine::Released<Engine::AndroidJavaFile> release{directory.get()};
        AddSubfolders(folders, directory->getAbsolutePath());
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

}  // namespace

void ContentLibraryImagesUI::RegisterFields(Engine::ComponentFields<ContentLibraryImagesUI>& f) {
    AddBaseFields(f);
    f.Add("m_localFileButton", &ContentLibraryImagesUI::m_localFileButton);
    f.Add("m_cloudFileButton", &ContentLibraryImagesUI::m_cloudFileButton);
    f.Add("m_cloudFilterButton", &ContentLibraryImagesUI::m_cloudFilterButton);
    f.Add("m_filterMenu", &ContentLibraryImagesUI::m_filterMenu);
}

// --- Page operations ---

void ContentLibraryImagesUI::OnStart() {
    for (BubbleNode2* button : {m_localFileButton.get(), m_cloudFileButton.get(), m_cloudFilterButton.get()}) {
        if (button) button->InitIsolateAtCurrent(BubbleType::Menu);
    }
    if (m_filterMenu) {
        // A null callback disables the menu whatever the filter; it stays so until
        // ShowLibraryFileGrid or the library button passes one in.
        m_filterMenu->Init(nullptr, ContentLibraryFilterMenu::FilterNone);
        m_filterMenu->Close();
    }
}

std::string ContentLibraryImagesUI::GetMemoryUsed() { return ContentLibraryBase::GetMemoryUsed(); }

void ContentLibraryImagesUI::ShowLibraryFileGrid() {
    // Must come before ShowLibraryFiles, which reads the selection made here.
    if (m_filterMenu) m_filterMenu->Init([this] { ShowLibraryFiles(); }, ContentLibraryFilterMenu::FilterAll);
    if (m_selectingImage) {
        if (m_localFileButton) m_localFileButton->gameObject()->SetActive(false);
        if (m_cloudFileButton) m_cloudFileButton->gameObject()->SetActive(false);
        if (m_filterMenu) {
            m_filterMenu->Open();
            Engine::Transform* menu = m_filterMenu->transform();
            Engine::Vector3 position = menu->localPosition();
            position.y += 40;
            menu->SetLocalPosition(position);
            m_filterMenu->SetEnabled(false);  // the selector's layout stays where it is
        }
        if (contentPanel) {
            // Resizing about the anchors can shift the panel, so its world position is saved first
            // and restored afterwards.
            const Engine::Vector3 world = contentPanel->transform()->position();
            contentPanel->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, 426);
            contentPanel->transform()->SetPosition(world);
        }
    }
    ShowLibraryFiles();
}

void ContentLibraryImagesUI::ShowLocalFileGrid() { ShowLocalFiles(); }

void ContentLibraryImagesUI::ShowLibraryFiles() {
    if (verbose) Engine::Debug::Log("CLUI: ShowLibraryFiles");
    ++m_listingSerial;  // a device listing still on its way is no longer wanted
    m_listing = false;
    m_showingLibrary = true;
    const auto selected = m_filterMenu ? m_filterMenu->m_selected : ContentLibraryFilterMenu::FilterAll;
    // Without a library the list is empty and the page is still built.
    const ContentLibrary::Files available =
        ContentLibrary::exists() ? ContentLibrary::instance()->GetAvailableFiles() : ContentLibrary::Files{};

    using F = ContentLibraryFilterMenu;
    const auto images = [&](ImageType type) {
        std::vector<std::shared_ptr<LibraryFile>> out;
        for (const auto& file : available) {
            // DoDecorate expects replays among the Simple image type, so the file type is tested
            // too and replays stay out of the 2D list.
            if (file->GetFileType() == LibraryFileType::Image && file->GetImageType() == type) out.push_back(file);
        }
        return out;
    };
    const auto ofTypes = [&](std::initializer_list<LibraryFileType> types) {
        std::vector<std::shared_ptr<LibraryFile>> out;
        for (const auto& file : available) {
            if (std::find(types.begin(), types.end(), file->GetFileType()) != types.end()) out.push_back(file);
        }
        return out;
    };
    switch (selected) {
        case F::FilterNone: m_imageFiles.clear(); break;
        case F::Filter2d: m_imageFiles = images(ImageType::Simple); break;
        case F::Filter3d: m_imageFiles = images(ImageType::ThreeSixty); break;
        case F::FilterStereo: m_imageFiles = images(ImageType::StereoSBS); break;
        case F::FilterPanorama: m_imageFiles = images(ImageType::Panorama); break;
        case F::FilterVideo: m_imageFiles = ofTypes({LibraryFileType::Video}); break;
        case F::FilterAudio: m_imageFiles = ofTypes({LibraryFileType::Audio}); break;
        case F::FilterReplay: m_imageFiles = ofTypes({LibraryFileType::Replay}); break;
        case F::FilterDemoVideo:
            m_imageFiles.clear();
            ContentLibraryDemoVideos::AddDemoVideos(m_imageFiles, F::FilterDemoVideo);
            break;
        case F::FilterAll:
            // Replays are left out here and are listed under FilterReplay.
            m_imageFiles = ofTypes({LibraryFileType::Image, LibraryFileType::Video, LibraryFileType::Audio});
            break;
        default: break;  // an unknown selection keeps the previous list
    }

    if (selected != F::FilterDemoVideo && ExperienceLibrary::exists() &&
        ExperienceLibrary::instance()->currentExperienceID == kGalleryExperienceID) {
        // Added after the filtering, so this tile comes last and appears even when the filter
        // finds nothing.
        auto back = std::make_shared<LibraryFile>();
        back->id = kEmptyID;
        back->mediaType = kReturnToGalleryMediaType;
        m_imageFiles.push_back(std::move(back));
    }

    SetText(m_cloudMemory, GetMemoryUsed());
    SetText(imagesHeader, Text(LocalizedStrings::Content_ImageLibrary));
    BuildGrid(m_imageFiles);
    if (selected != F::FilterDemoVideo) ShowSubMenu();
}

std::vector<std::string> ContentLibraryImagesUI::GetAndroidPictureFolders() {
    // These two are searched whatever the storage state, even if the Java calls below throw.
    std::vector<std::string> folders{Engine::AndroidEnvironment::DevicePath("/sdcard/DCIM"), LocalDirectory()};
    try {
        Engine::AndroidEnvironment environment;
        Engine::Released<Engine::AndroidEnvironment> release{&environment};
        const std::string state = environment.getExternalStorageState();
        Engine::Debug::Log("External storage state: " + state);
        if (state == Engine::AndroidEnvironment::MEDIA_MOUNTED ||
            state == Engine::AndroidEnvironment::MEDIA_MOUNTED_READ_ONLY) {
            AddSubfolders(folders, Engine::AndroidEnvironment::DevicePath("/mnt/extSdCard/DCIM"));
            AddSubfolders(folders, Engine::AndroidEnvironment::DevicePath("/storage/extSdCard/DCIM"));
            AddPublicSubfolders(folders, environment, &Engine::AndroidEnvironment::DIRECTORY_PICTURES);
            AddPublicSubfolders(folders, environment, &Engine::AndroidEnvironment::DIRECTORY_DCIM);
            folders.push_back(Engine::Application::persistentDataPath());
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }

    for (const std::string& folder : folders) {
        if (!Exists(folder)) Engine::Debug::Log("Directory " + folder + " does not exist, so will not be search.");
    }
    // Duplicates go (the first kept). The data folder comes twice, with and
    // without its trailing separator: one folder, so its pictures are listed once.
    std::vector<std::string> result;
    std::unordered_set<std::string> seen;
    for (const std::string& folder : folders) {
        // The key is used for comparing; the result keeps the folder as first spelled.
        // /data/files/ and /data/files both give the key /data/files. The size test keeps a lone /
        // from becoming empty.
        std::string key = folder;
        while (key.size() > 1 && key.back() == fs::path::preferred_separator) key.pop_back();
        if (seen.insert(key).second && Exists(folder)) result.push_back(folder);
    }
    return result;
}

ContentLibraryImagesUI::DeviceListing ContentLibraryImagesUI::ListDevicePictures(
    const std::vector<std::string>& folders, const std::vector<std::string>& extensions,
    const std::vector<std::string>& libraryFileIDs) {
    // Works on a background thread with copies of the library's data, and collects its messages in
    // the listing for the main thread to write.
    DeviceListing listing;
    std::vector<std::string> gathered;
    try {
        for (const std::string& folder : folders) {
            // Tested between folders, so the last folder is taken whole and the total can pass the
            // limit. With a limit of 100, folders of 90 and 50 files give 140, and a third is not
            // read.
            if (gathered.size() > static_cast<std::size_t>(MAX_FILES)) {
                listing.log.push_back("folderFileNames contains too many files " + std::to_string(gathered.size()) +
                                      "/" + std::to_string(MAX_FILES) + "- breaking.");
                break;
            }
            std::vector<std::string> files = ZorvikIO::GetFiles(folder);
            listing.log.push_back("Found " + std::to_string(files.size()) + " files in " + folder);
            gathered.insert(gathered.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
        }
    } catch (const std::exception& e) {
        // Files gathered before the error are still listed.
        listing.errors.push_back(e.what());
    }

    const std::set<std::string> known(extensions.begin(), extensions.end());
    const std::unordered_set<std::string> inLibrary(libraryFileIDs.begin(), libraryFileIDs.end());
    struct Candidate {
        std::int64_t created_ns;
        std::size_t order;
        std::string path;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < gathered.size(); ++i) {
        // The last dot of the whole lowered path is used: /DCIM/A.B.JPG gives jpg, while /x.y/file
        // gives y/file, which is no known extension. The extensions passed in have to be lower
        // case and without a dot.
        const std::string lower = Lower(gathered[i]);
        const auto dot = lower.rfind('.');
        if (dot == std::string::npos || !known.count(lower.substr(dot + 1))) continue;
        // Braces evaluate from left to right, so the creation time is read before the path is
        // moved away.
        candidates.push_back({CreationTime_ns(gathered[i]), i, std::move(gathered[i])});
    }
    // Newest first; equal times keep the gathering order.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // std::sort is not stable, so the gathering index settles equal times. Entries with (time,
        // order) of (5, 0), (9, 1) and (5, 2) come out with orders 1, 0, 2.
        return a.created_ns != b.created_ns ? a.created_ns > b.created_ns : a.order < b.order;
    });
    for (Candidate& candidate : candidates) {
        // Counts the paths kept, so uploaded pictures take no place. Because the sort came first,
        // the newest ones fill the limit.
        if (listing.paths.size() >= kMaxDeviceTiles) break;
        // Uploaded: marked so, and the library still holds the file (a file
        // that cannot be examined counts as uploaded, as the library judges it).
        const auto key = ContentLibrary::GetUploadedKey(candidate.path);
        if (!key) continue;
        const auto stored = DBPrefs::GetString(*key);
        // A picture whose uploaded copy was since deleted from the library has a stored id that is
        // no longer in the set, so it is listed again. A picture with no stored id is listed too.
        if (stored && inLibrary.count(*stored)) continue;
        listing.paths.push_back(std::move(candidate.path));
    }
    return listing;
}

void ContentLibraryImagesUI::ShowLocalFiles() {
    if (!DetectedDevice::canUploadFiles) {
        StartCoroutine(UploadBlocked());
        return;
    }
    if (verbose) Engine::Debug::Log("CLUI: ShowLocalFiles");
    m_showingLibrary = false;
    const std::vector<std::string> folders = GetAndroidPictureFolders();
    SetText(imagesHeader, Text(LocalizedStrings::Content_LocalFiles));
    // The grid is emptied at once, so no library tiles stay under the local header while the
    // folders are searched.
    m_imageFiles.clear();
    SetText(m_cloudMemory, GetMemoryUsed());
    BuildGrid(m_imageFiles);
    ShowSubMenu();

    // What the worker needs of the library, copied here on the main thread:
    // the picture extensions and the ids of the files it holds (an
    // "uploaded" mark counts only while its file is in the library).
    std::vector<std::string> extensions;
    std::vector<std::string> libraryFileIDs;
    if (ContentLibrary::exists()) {
        const ContentLibrary* library = ContentLibrary::instance();
        for (const auto& [extension, mediaType] : library->imageFileExtensions) extensions.push_back(extension);
        for (const auto& file : library->GetAvailableFiles()) {
            // Ids that the library cannot resolve are left out, so their pictures count as not
            // uploaded and are offered again.
            if (library->GetLibObjFromID(file->id)) libraryFileIDs.push_back(file->id);
        }
    }

    // If this listing gets serial 5 and the user goes back to the library, ShowLibraryFiles raises
    // it to 6; the result carrying 5 is then ignored. A second device listing replaces the first
    // in the same way.
    const std::uint64_t serial = ++m_listingSerial;
    m_listing = true;
    // Checked before use in the callback, as the page may be destroyed while the search runs.
    Engine::Ref<ContentLibraryImagesUI> self(this);
    BackgroundTasks::Enqueue<DeviceListing>(
        [folders, extensions, libraryFileIDs] { return ListDevicePictures(folders, extensions, libraryFileIDs); },
        [self, serial](DeviceListing listing) {
            if (!self || self->m_listingSerial != serial) return;  // the page went or moved on
            self->BuildDeviceGrid(listing);
        },
        true);
}

void ContentLibraryImagesUI::BuildDeviceGrid(const DeviceListing& listing) {
    m_listing = false;
    for (const std::string& line : listing.log) Engine::Debug::Log(line);
    for (const std::string& error : listing.errors) Engine::Debug::LogError(error);
    m_imageFiles.clear();
    for (const std::string& path : listing.paths) {
        // The try sits inside the loop, so a path that makes the LocalFile constructor throw costs
        // just its own tile.
        try {
            m_imageFiles.push_back(std::make_shared<LocalFile>(path, false));
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
    BuildGrid(m_imageFiles);
}

void ContentLibraryImagesUI::ShowSubMenu() {
    BubbleNode2* device = m_localFileButton.get();
    BubbleNode2* library = m_cloudFileButton.get();
    const auto shown = [](BubbleNode2* button, bool on) {
        if (!button) return;
        if (button->iconBG) button->iconBG->gameObject()->SetActive(on);
        if (button->icon) button->icon->color = on ? Engine::Color::white : kGrey;
        // Takes the old action off both buttons. The button of the list on show stays without one,
        // and the other gets its action after this call, so the order matters.
        button->SetAction(nullptr);
    };
    if (m_showingLibrary) {
        shown(device, false);
        shown(library, true);
        if (device) {
            device->SetAction([this](BubbleNode2*) {
                if (m_filterMenu) m_filterMenu->Init(nullptr, ContentLibraryFilterMenu::FilterNone);
                ShowLocalFiles();
            });
        }
        if (m_filterMenu) m_filterMenu->SetFilterExpandButton(m_cloudFilterButton.get());
    } else {
        shown(device, true);
        shown(library, false);
        if (library) {
            library->SetAction([this](BubbleNode2*) {
                // Gives the menu its callback back and selects FilterAll before the files are
                // listed by that selection.
                if (m_filterMenu) m_filterMenu->Init([this] { ShowLibraryFiles(); }, ContentLibraryFilterMenu::FilterAll);
                ShowLibraryFiles();
            });
        }
        // No button may open the menu here: this greys the last one, takes its action away and
        // closes the menu.
        if (m_filterMenu) m_filterMenu->SetFilterExpandButton(nullptr);
    }
}

void ContentLibraryImagesUI::InitForDemoVideo() {
    m_selectingImage = true;
    m_userID.clear();
    if (m_filterMenu) m_filterMenu->Close();
    if (m_localFileButton) {
        if (Engine::Transform* parent = m_localFileButton->transform()->parent()) parent->gameObject()->SetActive(false);
    }
    if (contentPanel) {
        const Engine::Vector3 world = contentPanel->transform()->position();
        contentPanel->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, 400);
        contentPanel->transform()->SetPosition(world);
    }
    // The screen root opens this mode on the demo-video filter.
    if (m_filterMenu) m_filterMenu->m_selected = ContentLibraryFilterMenu::FilterDemoVideo;
    ShowLibraryFiles();
    if (contentGrid) {
        if (auto* rect = contentGrid->gameObject()->GetComponent<Engine::RectTransform>()) {
            Engine::Vector2 anchored = rect->anchoredPosition();
            anchored.y += 30;
            rect->SetAnchoredPosition(anchored);
        }
    }
}

// --- Tiles ---

void ContentLibraryImagesUI::DoDecorate(BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file) {
    if (!tile || !file) return;
    // A tile can be decorated more than once, for a different file, so what an earlier file left
    // behind is removed first: the special picture and the thumbnail component.
    ContentLibraryGridItem* item = tile->gameObject()->GetComponentInChildren<ContentLibraryGridItem>(true);
    if (item && item->m_content) item->m_content->gameObject()->SetActive(false);
    // Destroyed at once, not at the end of the frame, so that the tile does not carry two
    // thumbnails when one is added below.
    if (auto* old = tile->gameObject()->GetComponent<GalleryUI_Thumbnail>()) Engine::Object::DestroyImmediate(old);

    if (file->mediaType == kDemoVideoMediaType) {
        if (ContentLibraryDemoVideos::exists()) {
            if (const auto info = ContentLibraryDemoVideos::instance()->GetVideoInfo(file->id)) {
                if (const auto& t = info->thumbnail)
                    tile->SetIconBG(Engine::Sprite::Create(t, Engine::Rect(0, 0, float(t->width()), float(t->height())),
                                                           Engine::Vector2(0.5f, 0.5f)));
                // Names are escaped so that markup characters in them show as text.
                if (item) SetText(item->m_title, Engine::RichTextBase::EscapeRichText(info->displayName));
            }
        }
        if (item && item->m_typeIcon) {
            item->m_typeIcon->SetEnabled(true);
            item->m_typeIcon->sprite = icon360;
        }
        return;
    }

    tile->RemoveLabelText();
    if (file->id != kEmptyID) {
        if (item) SetText(item->m_title, Engine::RichTextBase::EscapeRichText(StringHashExtensions::GetFilenameNoExt(file->filename)));
        auto* thumbnail = tile->gameObject()->AddComponent<GalleryUI_Thumbnail>();
        // Null for a library file; this is how device files are told apart, here and in
        // GetPreviewOptions.
        const auto local = std::dynamic_pointer_cast<LocalFile>(file);
        if (thumbnail) {
            if (!local) {
                thumbnail->Show(*file);
            } else if (file->mediaType == ContentLibrary::ReplayMediaType) {
                if (auto picture = RelayRecord::GetGroupieImage(local->filename)) thumbnail->Show(local->filename, picture);
            } else {
                thumbnail->Show(local->filename, std::nullopt);
            }
        }
        if (item && item->m_featured) item->m_featured->Set(*file);
        if (item && item->m_typeIcon) {
            Engine::Image* icon = item->m_typeIcon.get();
            switch (file->GetImageType()) {
                case ImageType::StereoSBS: icon->SetEnabled(true), icon->sprite = iconStereo; break;
                case ImageType::ThreeSixty: icon->SetEnabled(true), icon->sprite = icon360; break;
                case ImageType::Panorama: icon->SetEnabled(true), icon->sprite = iconPanorama; break;
                case ImageType::Video360:
                case ImageType::Video2D: icon->SetEnabled(true); break;
                case ImageType::Simple:
                    // Replays can share the Simple image type with ordinary pictures, so the media
                    // type decides: a replay gets its badge, a picture none.
                    if (file->mediaType == ContentLibrary::ReplayMediaType) {
                        icon->SetEnabled(true);
                        icon->sprite = iconReplay;
                    } else {
                        icon->SetEnabled(false);
                    }
                    break;
                default: icon->SetEnabled(false); break;
            }
        }
        // The action holds a shared pointer, so the file lives on after m_imageFiles is cleared or
        // rebuilt.
        tile->SetAction([this, file](BubbleNode2* node) { SelectImage(node, file); });
        return;
    }
    if (file->mediaType == kReturnToGalleryMediaType) {
        if (item && item->m_content) {
            item->m_content->preserveAspect = true;
            item->m_content->gameObject()->SetActive(true);
            item->m_content->sprite = iconReturnToGallery;
        }
        if (item) SetText(item->m_title, Text(LocalizedStrings::Content_ReturnToGallery));
        if (item && item->m_typeIcon) item->m_typeIcon->SetEnabled(false);
        tile->SetAction([this](BubbleNode2*) { ViewInExperience(nullptr); });
    }
}

// --- Preview choices and viewing ---

std::optional<std::vector<MenuChoice>> ContentLibraryImagesUI::GetPreviewOptions(
    BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file) {
    std::vector<MenuChoice> choices;
    // Null gives an empty list, not an empty optional.
    if (!file) return choices;
    const std::string own = Account::exists() ? Account::instance()->id.value_or(std::string()) : std::string();
    const auto local = std::dynamic_pointer_cast<LocalFile>(file);
    // The choices run later, when the tile or the page may be gone, so they hold references that
    // can be tested instead of raw pointers.
    Engine::Ref<BubbleNode2> node(tile);
    Engine::Ref<ContentLibraryImagesUI> self(this);
    // Null when the page or its preview is gone. A non-null result also proves self valid, which
    // the rename choice relies on for self->bubbles2.
    const auto preview = [self]() -> ContentLibraryPreview* { return self ? self->m_preview.get() : nullptr; };
    // The test for an empty id comes first: without an account, own is empty and would otherwise
    // equal the empty account id of a file without an owner.
    if (!own.empty() && file->accountID == own) {
        choices.emplace_back(Text(LocalizedStrings::Content_Rename), iconRename, [=] {
            if (auto* panel = preview())
                panel->RenameFile([self] { if (self) self->RenameFileSuccess(); }, self->bubbles2.get(), node.get(), file);
        });
        choices.emplace_back(Text(LocalizedStrings::Content_Delete), iconDelete, [=] {
            if (auto* panel = preview())
                panel->DeleteFile([self](const std::shared_ptr<LibraryFile>& f) { if (self) self->DeleteFileSuccess(f); }, file);
        });
    }
    // The order of these additions is the order of the choices. The host gets Rename, Delete, Info
    // and View for an own library file; a device file without an owner gets Upload alone.
    if (local) {
        choices.emplace_back(Text(LocalizedStrings::Content_Upload), iconUpload, [=] {
            if (auto* panel = preview())
                panel->UploadFile([self](const std::shared_ptr<LocalFile>& f) { if (self) self->AddFileSuccess(f); },
                                  node.get(), local);
        });
    } else {
        choices.emplace_back(Text(LocalizedStrings::Content_Info), iconInfo, [=] {
            if (auto* panel = preview()) panel->FileInfo(node.get(), file);
        });
    }
    if (ExperienceSession::GetIsHost() && !local) {
        choices.emplace_back(Text(LocalizedStrings::Content_View), iconView, [self, file] {
            if (self) self->ViewFile(file);
        });
    }
    return choices;
}

void ContentLibraryImagesUI::ViewFile(const std::shared_ptr<LibraryFile>& file) {
    if (!file) return;
    ContentLibraryDisclaimer* disclaimer =
        ContentLibraryDisclaimer::exists() ? ContentLibraryDisclaimer::instance() : nullptr;
    if (file->GetImageType() == ImageType::Video2D || file->mediaType == kDemoVideoMediaType ||
        file->accountID == ContentLibraryDisclaimer::kOfficialAccountID ||
        (disclaimer && disclaimer->HasAccepted(std::nullopt))) {
        ViewInExperience(file);
        return;
    }
    if (!disclaimer) return;  // nobody can be asked: nothing is shown
    Engine::Ref<ContentLibraryImagesUI> self(this);
    disclaimer->HostSignDisclaimer(
        [self, file](std::any&) {
            // The dialog can end without acceptance and may outlast the page, so both are checked
            // again before anything is shown.
            if (!self || !ContentLibraryDisclaimer::exists()) return;
            if (ContentLibraryDisclaimer::instance()->HasAccepted(std::nullopt)) self->ViewInExperience(file);
        },
        std::any(file));
}

// --- Success callbacks ---

void ContentLibraryImagesUI::RenameFileSuccess() {
    // A rename leaves the list's members as they are, so decorating the tiles again is enough.
    if (contentGrid) contentGrid->Redecorate();
}

void ContentLibraryImagesUI::DeleteFileSuccess(const std::shared_ptr<LibraryFile>& file) {
    const auto drop = [&](std::vector<std::shared_ptr<LibraryFile>>& list) {
        // Compares pointers, not names, so the caller must pass the same object that the lists
        // hold. For a list of A, B, C, dropping B leaves A, C; a file not in it changes nothing.
        list.erase(std::remove(list.begin(), list.end(), file), list.end());
    };
    drop(m_imageFiles);
    if (contentGrid) contentGrid->RemoveItem(file);
    drop(m_previewFiles);
    RefreshStrip();
}

void ContentLibraryImagesUI::AddFileSuccess(const std::shared_ptr<LocalFile>& file) {
    const std::shared_ptr<LibraryFile> asFile = file;
    if (contentGrid) contentGrid->RemoveItem(asFile);
    m_imageFiles.erase(std::remove(m_imageFiles.begin(), m_imageFiles.end(), asFile), m_imageFiles.end());
    StartCoroutine(RefreshAfterUpload());
}

Engine::Coroutine ContentLibraryImagesUI::RefreshAfterUpload() {
    // The strip is read again one second after the upload instead of at once. The device grid
    // already lost its tile in AddFileSuccess and is not listed again here.
    co_await Engine::WaitForSeconds(1.0f);
    m_previewFiles = GetPreviewImages();
    RefreshStrip();
}

// --- The main page's strip ---

std::vector<std::shared_ptr<LibraryFile>> ContentLibraryImagesUI::GetPreviewImages() const {
    std::vector<std::shared_ptr<LibraryFile>> files;
    if (ContentLibraryDemoVideos::IsInSkippableDemoVideoState()) {
        ContentLibraryDemoVideos::AddDemoVideos(files, false);
        std::sort(files.begin(), files.end(), ContentLibrary::LibraryFileSortByDate{});
        return files;
    }
    if (ContentLibrary::exists()) {
        for (const auto& file : ContentLibrary::instance()->GetAvailableFiles()) {
            const LibraryFileType type = file->GetFileType();
            // The same three types as under FilterAll; here they are also sorted by date.
            if (type == LibraryFileType::Image || type == LibraryFileType::Video || type == LibraryFileType::Audio)
                files.push_back(file);
        }
    }
    std::sort(files.begin(), files.end(), ContentLibrary::LibraryFileSortByDate{});
    return files;
}

void ContentLibraryImagesUI::SetPreviewImages(const std::shared_ptr<Engine::Template>& tileTemplate,
                                              ContentLibraryMainPagePreviews* strip) {
    m_previewFiles = GetPreviewImages();
    m_mainPagePreviews = strip;
    // The panels must exist before RefreshStrip updates them. A null strip is stored too, and
    // turns later refreshes into nothing.
    if (strip) strip->CreatePanels(tileTemplate);
    RefreshStrip();
}

void ContentLibraryImagesUI::RefreshStrip() {
    // The cast is not checked, so m_mainPagePreviews must hold nothing but what SetPreviewImages
    // stored.
    if (auto* strip = static_cast<ContentLibraryMainPagePreviews*>(m_mainPagePreviews.get())) {
        strip->UpdatePanels(m_previewFiles, [this](BubbleNode2* tile, const std::shared_ptr<LibraryFile>& f) {
            DoDecorate(tile, f);
        });
    }
}

// --- Upload blocked ---

Engine::Coroutine ContentLibraryImagesUI::UploadBlocked() {
    NodeUI* menu = bubbles2.get();
    if (!menu) co_return;
    // Remembered before it is changed, to restore it after the dialog. An order of 5 becomes 4
    // while the dialog is open and 5 again afterwards.
    const int order = menu->canvasOrder();
    menu->acceptsInput = false;
    menu->SetCanvasAlpha(0.5f);
    menu->SetCanvasOrder(order - 1);
    DialogBoxParams params(LocalizedStrings::Content_IOS_Upload_Blocked);
    params.WithButtons(DialogButtons::OK);
    co_await menu->DialogTask(params);
    // The wait can outlast the menu, so the reference is tested again before menu is used.
    if (!bubbles2) co_return;
    menu->SetCanvasOrder(order);
    menu->acceptsInput = true;
    menu->SetCanvasAlpha(1.0f);
}

}  // namespace Zorvik
