/*
 * Lists recordings from the device or from the backend library in one grid, and lets the user
 * play, upload, rename or delete them. ShowLocalFiles and ShowLibraryFiles each set
 * m_showingLibrary, refill m_replayFiles, build the grid and finish with ShowSubMenu, whose tab
 * actions lead back to the other one. DoDecorate dresses the tiles of both the grid and the main
 * page's strip, and GetPreviewOptions decides what may be done with a file. The results of those
 * choices come back through the Success methods, which keep m_replayFiles, the grid and
 * m_previewFiles in step. SetPreviewImages must have supplied a strip before UpdatePreviewImages
 * has any effect.
 */
#include "library/pages/ContentLibraryReplay.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "backend/Account.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/GUID.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/StringHashExtensions.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryDisclaimer.h"
#include "library/ContentLibraryFeatured.h"
#include "library/LocalFile.h"
#include "library/galleries/GalleryUI_Thumbnail.h"
#include "library/pages/CanPublish.h"
#include "library/pages/ContentLibraryBaseFields.h"
#include "library/pages/ContentLibraryGridItem.h"
#include "library/pages/ContentLibraryMainPagePreviews.h"
#include "net/sessions/ExperienceSession.h"
#include "net/transport/ByteCursor.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/Text.h"
#include "recording/RelayRecord.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/UIStack.h"

namespace fs = std::filesystem;

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryReplay, "Zorvik.ContentLibraryReplay");

namespace Zorvik {

namespace {

// The grey of an inactive tab's icon (132/255 in each channel).
const Engine::Color kInactiveTab(0.5176471f, 0.5176471f, 0.5176471f, 1.0f);

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(""); }

// A file without an account id is never the user's own, and nothing is while there is no account
// or its id is unset.
bool IsOwnAccount(const std::string& id) {
    if (id.empty() || !Account::exists()) return false;
    const auto& own = Account::instance()->id;
    return own && *own == id;
}

// GetPreviewOptions relies on this test for its later static cast to LocalFile.
bool IsDeviceFile(const LibraryFile& file) { return dynamic_cast<const LocalFile*>(&file) != nullptr; }

bool IsRecording(const LibraryFile& file) { return file.mediaType == ContentLibrary::ReplayMediaType; }

// A device file's filename is a path, so the dot is searched for only in what GetFilename returns.
// From there "run.old.srs" gives "run.old", while ".srs" stays whole because its dot comes first.
std::string WithoutExtension(const std::string& name) {
    const std::string base = StringHashExtensions::GetFilename(name);
    const auto dot = base.rfind('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// "Run.SRS" gives "srs". A file named just ".srs" has no extension by std::filesystem's rules and
// gives an empty string, so it is not taken for a recording.
std::string LowerExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// A device file's creation time as the device's storage reports it: the
// filesystems in use keep no birth time, so it is the file's last write.
fs::file_time_type CreationTime(const std::string& path) {
    // A file whose time cannot be read gets the earliest possible time instead of an exception,
    // which places it last in the newest-first order.
    std::error_code ec;
    const auto t = fs::last_write_time(path, ec);
    return ec ? fs::file_time_type::min() : t;
}

void SetHeader(Engine::Text* header, LocalizedStrings id) {
    if (header) header->text = Text(id);
}

// Reads `count` more bytes of the stream onto the end of `into`; false at a short read.
bool ReadMore(std::ifstream& in, std::vector<std::uint8_t>& into, std::uint64_t count, std::uint64_t fileSize) {
    // The vector holds what has been read from the start of the file, so its size is also the read
    // position. Both tests come before the resize: a damaged length field claiming far more than
    // the file holds is refused without allocating for it. Testing count alone first also keeps
    // the sum from wrapping.
    if (count > fileSize || into.size() + count > fileSize) return false;
    const std::size_t at = into.size();
    into.resize(at + static_cast<std::size_t>(count));
    in.read(reinterpret_cast<char*>(into.data() + at), static_cast<std::streamsize>(count));
    // After a short read the vector keeps its enlarged size with zeros at the end, so a caller
    // must give up its contents on false.
    return static_cast<std::uint64_t>(in.gcount()) == count;
}

void CloseMenu() {
    if (UIStack::exists()) UIStack::instance()->SystemMenuClose();
}

}  // namespace

// The welcome recording's name in the backend library.
const std::vector<std::string> ContentLibraryReplay::OMITTED_FILES = {"WelcomeToZorvik.srs"};

void ContentLibraryReplay::RegisterFields(Engine::ComponentFields<ContentLibraryReplay>& f) {
    AddBaseFields(f);
    f.Add("m_localFileButton", &ContentLibraryReplay::m_localFileButton);
    f.Add("m_cloudFileButton", &ContentLibraryReplay::m_cloudFileButton);
    f.Add("m_iconReplay", &ContentLibraryReplay::m_iconReplay);
    f.Add("m_canPublishDialog", &ContentLibraryReplay::m_canPublishDialog);
    f.Add("verbose", &ContentLibraryReplay::verbose);
}

// --- Page operations ---

void ContentLibraryReplay::OnStart() {
    for (BubbleNode2* tab : {m_localFileButton.get(), m_cloudFileButton.get()})
        if (tab) tab->InitIsolateAtCurrent(BubbleType::Menu);
}

void ContentLibraryReplay::ShowLocalFileGrid() { ShowLocalFiles(); }

void ContentLibraryReplay::ShowLibraryFileGrid() {
    ShowLibraryFiles();
    // While an image is being selected, hiding both tabs keeps the user on the library list, with
    // no way over to the device files. The panel keeps its width; only its height and position
    // change.
    if (!m_selectingImage) return;
    for (BubbleNode2* tab : {m_localFileButton.get(), m_cloudFileButton.get()})
        if (tab) tab->gameObject()->SetActive(false);
    if (Engine::RectTransform* panel = contentPanel.get()) {
        panel->SetSizeDelta(Engine::Vector2(panel->sizeDelta().x, 430));
        panel->transform()->SetPosition(Engine::Vector3(0, -55, 0));
    }
}

void ContentLibraryReplay::ShowLibraryFiles() {
    if (verbose) Engine::Debug::Log("CLUI: ShowLibraryFiles");
    // Set before ShowSubMenu, which reads it to decide which tab is current.
    m_showingLibrary = true;
    m_replayFiles.clear();
    // Without a library the list stays empty after the clear above, and an empty grid is built
    // rather than the device files staying on view.
    if (ContentLibrary::exists())
        for (const auto& file : ContentLibrary::instance()->GetAvailableFiles())
            if (file && file->GetFileType() == LibraryFileType::Replay) m_replayFiles.push_back(file);
    SetHeader(imagesHeader.get(), LocalizedStrings::Content_Library);
    if (m_cloudMemory) m_cloudMemory->text = GetMemoryUsed();
    BuildGrid(m_replayFiles);
    ShowSubMenu();
}

// Works in three steps: collect the regular files of the folders, keep the recordings not yet
// uploaded, then sort them newest first and cut the list to kMaxDeviceFiles.
std::vector<std::string> ContentLibraryReplay::DeviceRecordings(const std::vector<std::string>& folders) {
    std::vector<std::string> paths;
    try {
        for (const std::string& folder : folders) {
            // The limit is tested between folders, so a folder once begun is still read on past
            // it.
            if (paths.size() > MAX_FILES) break;
            std::error_code ec;
            fs::directory_iterator it(folder, ec), end;
            // A folder that cannot be opened ends the collecting through the catch below: later
            // folders are not visited, but paths from earlier ones still go through the filter and
            // sort.
            if (ec) throw fs::filesystem_error("cannot list", folder, ec);
            for (; it != end; it.increment(ec)) {
                if (ec) throw fs::filesystem_error("cannot list", folder, ec);
                std::error_code kind;
                // The check has its own error code, so an entry whose type cannot be read is
                // merely passed over and does not stop the walk.
                if (it->is_regular_file(kind)) paths.push_back(it->path().string());
            }
        }
    } catch (const std::exception& e) {
        // What was collected so far is listed.
        Engine::Debug::LogWarning(std::string("CLUI: listing recordings stopped: ") + e.what());
    }
    const ContentLibrary* library = ContentLibrary::exists() ? ContentLibrary::instance() : nullptr;
    std::vector<std::pair<fs::file_time_type, std::string>> kept;
    for (const std::string& path : paths) {
        if (LowerExtension(path) != "srs") continue;
        // Without a library there is nothing to compare with, so recordings already uploaded are
        // then listed too.
        if (library && library->GetUploaded(path)) continue;
        // The time is read once and stored beside the path. The sort then compares fixed values,
        // even if a file is written to meanwhile, and does not go to the disk for each comparison.
        kept.emplace_back(CreationTime(path), path);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The cut has to follow the sort, so that the oldest recordings are the ones dropped.
    if (kept.size() > kMaxDeviceFiles) kept.resize(kMaxDeviceFiles);
    std::vector<std::string> out;
    out.reserve(kept.size());
    for (auto& [time, path] : kept) out.push_back(std::move(path));
    return out;
}

// Reads just enough of a recording to reach its picture. A failure gives nullopt, while a
// recording stored with a zero preview length can give an empty vector, so callers must test for
// both.
std::optional<std::vector<std::uint8_t>> ContentLibraryReplay::StoredPreview(const std::string& path) {
    std::error_code ec;
    const std::uint64_t size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The header block, the session block and the preview, each length
    // checked against the file before it is read; the packets stay unread.
    std::vector<std::uint8_t> head;
    GUID::Tentative scope;
    try {
        // The 8 extra bytes are the session block's length, which follows the header.
        if (!ReadMore(in, head, RelayRecord::HEADER_BUFFER_SIZE + 8, size)) return std::nullopt;
        // The header is parsed and its version checked before any length behind it is used. An
        // exception from either ends in the catch below and gives nullopt.
        RelayRecord::CheckVersion(RelayRecord::ReadHeader(head));
        // This cursor views memory owned by head. The next ReadMore may reallocate that memory, so
        // the cursor must not be used after it; the preview length is read through a new one.
        ByteCursor s(std::span<const std::uint8_t>(head).subspan(RelayRecord::HEADER_BUFFER_SIZE));
        const std::int64_t sessionBytes = s.Int64();
        if (!s.ok() || sessionBytes < 0) return std::nullopt;
        // The 4 extra bytes are the preview's length. With a session length of 100, this reads 104
        // bytes and the last four say how many to read next. The negative test above matters
        // because the cast would turn -1 into a huge count.
        if (!ReadMore(in, head, static_cast<std::uint64_t>(sessionBytes) + 4, size)) return std::nullopt;
        ByteCursor p(std::span<const std::uint8_t>(head).subspan(head.size() - 4));
        const std::int32_t previewBytes = p.Int32();
        if (!p.ok() || previewBytes < 0) return std::nullopt;
        if (!ReadMore(in, head, static_cast<std::uint64_t>(previewBytes), size)) return std::nullopt;
        const auto preview = RelayRecord::ReadLayout(head).preview;
        // Copied into a vector of its own because head ends with this call.
        return std::vector<std::uint8_t>(preview.begin(), preview.end());
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning("CLUI: no preview in " + path + ": " + e.what());
        return std::nullopt;
    }
}

void ContentLibraryReplay::ShowLocalFiles() {
    if (verbose) Engine::Debug::Log("CLUI: ShowLocalFiles");
    m_showingLibrary = false;
    SetHeader(imagesHeader.get(), LocalizedStrings::Content_LocalFiles);
    m_replayFiles.clear();
    // Each path is wrapped separately, so a file that LocalFile's constructor rejects is logged
    // and left out while the rest are still listed.
    for (const std::string& path : DeviceRecordings({LocalDirectory()})) {
        try {
            m_replayFiles.push_back(std::make_shared<LocalFile>(path, false));
        } catch (const std::exception& e) {
            Engine::Debug::LogWarning("CLUI: " + path + " is not listed: " + e.what());
        }
    }
    if (m_cloudMemory) m_cloudMemory->text = GetMemoryUsed();
    BuildGrid(m_replayFiles);
    ShowSubMenu();
}

// Expects m_showingLibrary to be up to date. The current tab gets an empty action, so pressing it
// does not reload the list; the other gets the call that switches to it, which ends here again and
// swaps the two roles.
void ContentLibraryReplay::ShowSubMenu() {
    auto set = [](BubbleNode2* tab, bool current, std::function<void()> show) {
        if (!tab) return;
        if (tab->iconBG) tab->iconBG->SetEnabled(current);
        if (tab->icon) tab->icon->color = current ? Engine::Color::white : kInactiveTab;
        if (current)
            tab->SetAction({});
        else
            tab->SetAction([show = std::move(show)](BubbleNode2*) { show(); });
    };
    Engine::Ref<ContentLibraryReplay> self(this);
    set(m_localFileButton.get(), !m_showingLibrary, [self] {
        if (self) self->ShowLocalFiles();
    });
    set(m_cloudFileButton.get(), m_showingLibrary, [self] {
        if (self) self->ShowLibraryFiles();
    });
}

void ContentLibraryReplay::DoDecorate(BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file) {
    if (!tile || !file) return;
    Engine::GameObject* object = tile->gameObject();
    // Removed at once because a tile may be decorated again, and a new thumbnail is added to the
    // same object further down.
    if (auto* old = object->GetComponent<GalleryUI_Thumbnail>()) Engine::Object::DestroyImmediate(old);
    tile->RemoveLabelText();
    // A placeholder tile is only cleared of its old thumbnail and label; it gets no title, picture
    // or action here.
    if (file->id == LibraryFile::EMPTY_FILE) return;
    // The tile's parts: a library grid tile's own, else the bubble's.
    ContentLibraryGridItem* item = object->GetComponentInChildren<ContentLibraryGridItem>(true);
    if (item && item->m_content) item->m_content->gameObject()->SetActive(false);
    const std::string title = Engine::RichTextBase::EscapeRichText(WithoutExtension(file->filename));
    if (item && item->m_title) item->m_title->text = title;
    if (!item && tile->m_title) tile->SetTitleText(title);
    auto* thumbnail = object->AddComponent<GalleryUI_Thumbnail>();
    // The recording plays without its picture: a picture that will not
    // decode shows as broken on a tile that still opens its choices.
    thumbnail->keepActionWhenBroken = true;
    if (!IsDeviceFile(*file)) {
        // A library recording's picture is the one uploaded with it. One
        // uploaded without (no preview was taken) keeps the plain tile: the
        // recording itself is no picture, and would show as broken.
        if (const auto picture = file->recordingPictureID()) thumbnail->Show(file->id, file->filename, picture);
    } else if (IsRecording(*file)) {
        // Only the header and the stored preview are read, never the packets.
        std::optional<std::vector<std::uint8_t>> picture = StoredPreview(file->filename);
        // A missing or empty preview leaves the plain tile instead of handing the thumbnail bytes
        // it cannot decode. The same goes for a device file that is not a recording, which enters
        // neither branch.
        if (picture && !picture->empty()) thumbnail->Show(file->filename, picture);
    }
    if (item && item->m_featured) item->m_featured->Set(*file);
    if (item && item->m_typeIcon) {
        item->m_typeIcon->sprite = m_iconReplay;
        item->m_typeIcon->SetEnabled(true);
    }
    if (!item && tile->icon && m_iconReplay) {
        tile->SetIcon(m_iconReplay);
        tile->icon->SetEnabled(true);
    }
    Engine::Ref<ContentLibraryReplay> self(this);
    // The lambda shares ownership of the file, so the tile can still open it after m_replayFiles
    // has been cleared for the other tab.
    tile->SetAction([self, file](BubbleNode2* node) {
        if (self) self->SelectImage(node, file);
    });
}

// The choices depend on where the file lives, who owns it and whether this user is the host. While
// a recording is being made, only Info can appear, and only for a library file; a device file then
// has no choices at all.
std::optional<std::vector<MenuChoice>> ContentLibraryReplay::GetPreviewOptions(BubbleNode2* tile,
                                                                               const std::shared_ptr<LibraryFile>& file) {
    std::vector<MenuChoice> choices;
    if (!file) return choices;
    const bool recording = RelayRecord::IsMakingRecording();
    const bool device = IsDeviceFile(*file);
    const bool mine = IsOwnAccount(file->accountID);
    Engine::Ref<ContentLibraryReplay> self(this);
    Engine::Ref<BubbleNode2> node(tile);
    ContentLibraryPreview* preview = m_preview.get();
    Engine::Ref<ContentLibraryPreview> panel(preview);
    // Shared by both delete choices, so a library file and a device file leave the lists in the
    // same way.
    auto deleted = [self](const std::shared_ptr<LibraryFile>& f) {
        if (self) self->DeleteFileSuccess(f);
    };
    if (!recording && mine) {
        choices.emplace_back(Text(LocalizedStrings::Content_Rename), iconRename, [self, panel, node, file] {
            if (!self || !panel) return;
            // The page is tested twice: above, before bubbles2 is read from it, and again inside
            // the callback, which may run after the page has gone.
            panel->RenameFile([self] { if (self) self->RenameFileSuccess(); }, self->bubbles2.get(), node.get(), file);
        });
        choices.emplace_back(Text(LocalizedStrings::Content_Delete), iconDelete, [panel, file, deleted] {
            if (panel) panel->DeleteFile(deleted, file);
        });
    }
    if (!device)
        choices.emplace_back(Text(LocalizedStrings::Content_Info), iconInfo, [panel, node, file] {
            if (panel) panel->FileInfo(node.get(), file);
        });
    if (device && !recording) {
        // The static cast is valid because device is true only when the dynamic_cast in
        // IsDeviceFile succeeded.
        auto local = std::static_pointer_cast<LocalFile>(file);
        choices.emplace_back(Text(LocalizedStrings::Content_Upload), iconUpload, [self, local] {
            if (self) self->UploadFile(local);
        });
        choices.emplace_back(Text(LocalizedStrings::Content_Delete), iconDelete, [panel, local, deleted] {
            if (panel) panel->DeleteLocalFile(deleted, local);
        });
    }
    if (!recording && ExperienceSession::GetIsHost())
        choices.emplace_back(Text(LocalizedStrings::Content_View), iconView, [self, file] {
            if (self) self->ViewFile(file);
        });
    return choices;
}

// --- Viewing ---

void ContentLibraryReplay::ViewFile(const std::shared_ptr<LibraryFile>& file) {
    if (!file) return;
    // The question is asked only when others are present and the file is a recording; otherwise it
    // goes straight on.
    if (ExperienceSession::GetIsAlone() || !IsRecording(*file)) {
        PlayRecording(file);
        return;
    }
    NodeUI* ui = DialogBox::ui();
    if (!ui) {
        Engine::Debug::LogError("CLUI: no dialog menu to ask before playing " + file->filename);
        return;
    }
    Engine::Ref<ContentLibraryReplay> self(this);
    ui->Dialog(DialogBoxParams(LocalizedStrings::Content_AreYouSure)
                   .WithButtons(DialogButtons::yesNo)
                   .WithButtonAction(DialogButtons::yes, [self, file](DialogButtons) {
                       if (self) self->PlayRecording(file);
                   }));
}

// The file must not be null: it is used untested, and both calls in ViewFile come after its null
// check. A file with an owner goes through the disclaimer, and a missing disclaimer object counts
// as not accepted. One without an account id is played directly from its filename.
void ContentLibraryReplay::PlayRecording(const std::shared_ptr<LibraryFile>& file) {
    if (!file->accountID.empty()) {
        if (ContentLibraryDisclaimer::exists() &&
            ContentLibraryDisclaimer::instance()->AcceptedHostOrIsMe(file->accountID))
            ViewInExperience(file);
        else
            SignDisclaimerAndView(file);
        return;
    }
    CloseMenu();
    RelayRecord::PlayRecordingFile(file->filename);
}

// --- Uploads and the preview panel's callbacks ---

void ContentLibraryReplay::UploadFile(const std::shared_ptr<LocalFile>& file) {
    CanPublish* dialog = m_canPublishDialog.get();
    if (!file || !dialog) {
        Engine::Debug::LogError("CLUI: no publish options for the upload");
        return;
    }
    // Stored before Init, so UploadFileCallback can recognise the file however soon it runs.
    // Starting another upload replaces it, and the earlier file's callback is then ignored.
    m_uploading = file;
    Engine::Ref<ContentLibraryReplay> self(this);
    dialog->Init(
        [self, file](LocalFile&) {
            if (self) self->UploadFileCallback(file);
        },
        file);
}

void ContentLibraryReplay::UploadFileCallback(const std::shared_ptr<LocalFile>& file) {
    // The publish options run this once the upload is queued; anything else
    // (a file not handed to them, or one whose upload never started) keeps
    // its place on the device list.
    if (!file || file != m_uploading) return;
    // Cleared first, so a second run of the callback for the same file no longer matches and does
    // nothing.
    m_uploading.reset();
    AddFileSuccess(file);
    if (UIStack::exists()) UIStack::instance()->Pop();
}

// Files are matched by pointer, not by id or name. The list and the grid are both changed, so the
// grid needs no rebuild.
void ContentLibraryReplay::RemoveFromGrid(const std::shared_ptr<LibraryFile>& file) {
    m_replayFiles.erase(std::remove(m_replayFiles.begin(), m_replayFiles.end(), file), m_replayFiles.end());
    if (Grid* grid = contentGrid.get()) grid->RemoveItem(file);
}

// An uploaded recording leaves the device list and goes to the front of the strip; the strip is
// not sorted again.
void ContentLibraryReplay::AddFileSuccess(const std::shared_ptr<LibraryFile>& file) {
    if (!file) return;
    RemoveFromGrid(file);
    m_previewFiles.insert(m_previewFiles.begin(), file);
    UpdatePreviewImages();
}

void ContentLibraryReplay::DeleteFileSuccess(const std::shared_ptr<LibraryFile>& file) {
    if (!file) return;
    RemoveFromGrid(file);
    // Erasing a file that is not in the list changes nothing, so it does not matter whether the
    // strip was showing it.
    m_previewFiles.erase(std::remove(m_previewFiles.begin(), m_previewFiles.end(), file), m_previewFiles.end());
    UpdatePreviewImages();
}

void ContentLibraryReplay::RenameFileSuccess() {
    // A rename changes no membership or order here, so dressing the existing tiles again is
    // enough.
    if (Grid* grid = contentGrid.get()) grid->Redecorate();
}

// --- The main page's replay strip ---

std::vector<std::shared_ptr<LibraryFile>> ContentLibraryReplay::GetPreviewImages() const {
    std::vector<std::shared_ptr<LibraryFile>> files;
    if (!ContentLibrary::exists()) return files;
    for (const auto& file : ContentLibrary::instance()->GetAvailableFiles()) {
        if (!file || file->GetFileType() != LibraryFileType::Replay) continue;
        // The comparison is exact, including case. It applies to the strip alone: ShowLibraryFiles
        // has no such filter, so an omitted recording can still appear in the library grid.
        if (std::find(OMITTED_FILES.begin(), OMITTED_FILES.end(), file->filename) != OMITTED_FILES.end()) continue;
        files.push_back(file);
    }
    std::stable_sort(files.begin(), files.end(), ContentLibrary::LibraryFileSortByDate{});
    return files;
}

void ContentLibraryReplay::SetPreviewImages(const std::shared_ptr<Engine::Template>& tileTemplate,
                                            ContentLibraryMainPagePreviews* strip) {
    // The list and the strip reference are both stored before UpdatePreviewImages, which reads
    // them, and the panels are created before it fills them. With a null strip the list is still
    // loaded, and the update returns early.
    m_previewFiles = GetPreviewImages();
    m_mainPagePreviews = Engine::Ref<BaseComponent>(strip);
    if (strip) strip->CreatePanels(tileTemplate);
    UpdatePreviewImages();
}

void ContentLibraryReplay::UpdatePreviewImages() {
    // The reference is held as a BaseComponent, so this cast relies on SetPreviewImages having
    // stored a ContentLibraryMainPagePreviews in it.
    auto* strip = static_cast<ContentLibraryMainPagePreviews*>(m_mainPagePreviews.get());
    if (!strip) return;
    Engine::Ref<ContentLibraryReplay> self(this);
    // Strip tiles go through the same DoDecorate as grid tiles, so a change there affects both
    // places.
    strip->UpdatePanels(m_previewFiles, [self](BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file) {
        if (self) self->DoDecorate(tile, file);
    });
}

}  // namespace Zorvik
