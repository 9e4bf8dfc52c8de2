/*
 * Fills a library page with one user's published files and offers the session host a way to show
 * one. ShowLibraryFiles starts the LoadFiles coroutine, which needs m_userID set beforehand,
 * requests the list, has ReadPublished filter the answer into imageFiles and passes that to
 * BuildGrid. DoDecorate dresses a tile from its record, and GetPreviewOptions supplies the choices
 * for it. The view choice runs through ViewFile, which may ask for confirmation, and then
 * ViewPublishedFile, which checks the owner's disclaimer before anything is shown.
 */
#include "library/pages/ContentLibraryPublishedUI.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "backend/BackendID.h"
#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/StringHashExtensions.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryDisclaimer.h"
#include "library/LocalFile.h"
#include "library/galleries/GalleryUI_Thumbnail.h"
#include "library/pages/ContentLibraryBaseFields.h"
#include "library/pages/ContentLibraryGridItem.h"
#include "library/records/LibraryFiles.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/Text.h"
#include "recording/RelayRecord.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryPublishedUI, "Zorvik.ContentLibraryPublishedUI");

namespace Zorvik {

namespace {

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(""); }

// The object's type decides, not a flag or the shape of its id. Casting the address gives null for
// another type, where casting the reference would throw.
bool IsDeviceFile(const LibraryFile& file) { return dynamic_cast<const LocalFile*>(&file) != nullptr; }

// Only the last extension goes: "trip.old.png" becomes "trip.old". A name whose only dot comes
// first, such as ".png", stays whole, so the title never ends up empty because of the cut.
std::string WithoutExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}


// The metadata ids the tiles and the viewer would request.
constexpr const char* kReferencedIDs[] = {LibraryFile::KEY_THUMBNAIL, LibraryFile::KEY_THUMBNAIL2, LibraryFile::KEY_PREVIEW, LibraryFile::KEY_IMAGE,
                                          LibraryFile::KEY_FEATUREDIMAGE, LibraryFile::KEY_OPTIMISED};

}  // namespace

void ContentLibraryPublishedUI::RegisterFields(Engine::ComponentFields<ContentLibraryPublishedUI>& f) {
    AddBaseFields(f);
    f.Add("verbose", &ContentLibraryPublishedUI::verbose);
}

// Lengths 11 and 256 both pass. A slash, dot or percent sign fails, so an accepted id stays a
// single path segment. The lambda takes unsigned char because std::isalnum is undefined for
// negative values, which bytes above 127 would be as plain char on many platforms.
bool ContentLibraryPublishedUI::UsableID(const std::string& id) {
    if (id.size() < 11 || id.size() > 256) return false;
    return std::all_of(id.begin(), id.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

std::vector<std::shared_ptr<LibraryFile>> ContentLibraryPublishedUI::ReadPublished(const std::string& body) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object,
    // so the next line turns it into an empty list.
    const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (!doc.is_object()) return {};
    const auto files = doc.find("files");
    if (files == doc.end() || !files->is_array()) return {};
    // Only records with a usable id are kept, and no more than the page
    // lists, before any of them is read into a record.
    nlohmann::json kept = nlohmann::json::array();
    std::size_t skipped = 0;
    for (const auto& element : *files) {
        // The limit counts kept records, not elements read. With 1005 usable elements, the first
        // 1000 are kept and the last 5 are only counted as skipped; unusable ones earlier in the
        // array do not use up places.
        if (kept.size() >= kMaxListed) {
            ++skipped;
            continue;
        }
        // find is called only on an object. For other elements id is just an end iterator, and the
        // object test that comes first below stops it from being dereferenced.
        const auto id = element.is_object() ? element.find("id") : element.end();
        if (!element.is_object() || id == element.end() || !id->is_string() || !UsableID(id->get<std::string>())) {
            ++skipped;
            continue;
        }
        kept.push_back(element);
    }
    if (skipped) Engine::Debug::LogWarning("GetPublished: " + std::to_string(skipped) + " records not listed");
    LibraryFiles published("Published");
    published.Load(kept);
    for (const auto& file : published.files) {
        // A picture id that could not stand in a request is dropped with it.
        for (const char* key : kReferencedIDs) {
            const auto value = file->GetMetadata(key);
            // Only the unusable picture id is cleared; the record itself stays in the list.
            if (value && !UsableID(*value)) file->SetMetadata(key, std::optional<std::string>());
        }
    }
    return published.files;
}

// --- Page operations ---

void ContentLibraryPublishedUI::ShowLibraryFileGrid() { ShowLibraryFiles(); }

// Returns as soon as the coroutine is started or first suspended, so imageFiles still holds the
// previous list until the request has been answered.
void ContentLibraryPublishedUI::ShowLibraryFiles() {
    if (verbose) Engine::Debug::Log("CLUI: ShowPublishedFiles");
    StartCoroutine(LoadFiles());
}

Engine::Coroutine ContentLibraryPublishedUI::LoadFiles() {
    const std::string userID = m_userID;
    // An unacceptable user id ends the load before any request is built, yet it still counts as
    // finished, so a caller waiting on loadsDone is not left hanging.
    if (!BackendID::Check(userID, "a published list")) {
        ++m_loadsDone;
        if (UIStack::exists()) UIStack::instance()->SystemMenuClose();
        co_return;
    }
    auto req = Server::GET(Server::URL() + "/user/" + ServerUtils::EscapePathParam(userID) + "/files", true);
    co_await req->Send();
    // Counted before the result is examined, so a failed request counts too. No co_await follows,
    // so the list and the grid are updated in the same resumption as the count.
    ++m_loadsDone;
    // On failure imageFiles is left alone and keeps the records of the last successful load.
    if (!Server::OK(*req)) {
        Engine::Debug::Log("GetPublished: " + Server::DescribeError(*req));
        if (UIStack::exists()) UIStack::instance()->SystemMenuClose();
        co_return;
    }
    imageFiles = ReadPublished(req->response.Text().value_or(""));
    BuildGrid(imageFiles);
}

void ContentLibraryPublishedUI::DoDecorate(BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file) {
    if (!tile || !file) return;
    Engine::GameObject* object = tile->gameObject();
    // A tile can be decorated again for a different file. The old thumbnail has to go at once,
    // before AddComponent below puts a new one on the same object.
    if (auto* old = object->GetComponent<GalleryUI_Thumbnail>()) Engine::Object::DestroyImmediate(old);
    tile->RemoveLabelText();
    // The tile's parts: a library grid tile's own, else the bubble's.
    ContentLibraryGridItem* item = object->GetComponentInChildren<ContentLibraryGridItem>(true);
    Engine::Text* title = item ? item->m_title.get() : nullptr;
    Engine::Image* typeIcon = item ? item->m_typeIcon.get() : nullptr;
    Engine::Image* content = item ? item->m_content.get() : nullptr;
    if (content) content->gameObject()->SetActive(false);
    // Without a grid item, title stays null, which is what sends setTitle to the bubble's own
    // title text.
    if (!item) {
        typeIcon = tile->icon.get();
        content = tile->iconBG.get();
    }
    auto setTitle = [&](const std::string& text) {
        if (title) title->text = text;
        else tile->SetTitleText(text);
    };
    // The tile's actions can run after the page is gone, so they hold this reference and test it
    // rather than capturing the bare pointer.
    Engine::Ref<ContentLibraryPublishedUI> self(this);
    // Tiles that stand for an action share the EMPTY_FILE id, and mediaType tells them apart. They
    // return before a thumbnail is added; one with an unknown mediaType gets no title, picture or
    // action here.
    if (file->id == LibraryFile::EMPTY_FILE) {
        std::shared_ptr<Engine::Sprite> sprite;
        if (file->mediaType == "add") {
            sprite = iconShowMore;
            setTitle(Text(LocalizedStrings::Content_ShowMore));
            tile->SetAction([self](BubbleNode2*) {
                if (self) self->BuildGrid(self->imageFiles);
            });
        } else if (file->mediaType == "returnToGallery") {
            sprite = iconReturnToGallery;
            setTitle(Text(LocalizedStrings::Content_ReturnToGallery));
            tile->SetAction([self](BubbleNode2*) {
                if (self) self->ReturnToGallery();
            });
        } else {
            return;
        }
        if (content) {
            content->gameObject()->SetActive(true);
            content->sprite = sprite;
            content->preserveAspect = true;
        }
        if (typeIcon) typeIcon->SetEnabled(false);
        return;
    }
    // The name is the owner's text: shown as it is, never as markup.
    const std::string name = WithoutExtension(file->filename);
    // Only the title receives the escaped text. The thumbnail calls below take the plain name
    // because their label escapes it, and passing the escaped one would escape it twice.
    setTitle(Engine::RichTextBase::EscapeRichText(name));
    auto* thumbnail = object->AddComponent<GalleryUI_Thumbnail>();
    const bool recording = file->mediaType == ContentLibrary::ReplayMediaType;
    // A recording is more than its picture: one whose picture will not decode
    // shows as broken on a tile that still opens its choices.
    thumbnail->keepActionWhenBroken = recording;
    if (IsDeviceFile(*file)) {
        thumbnail->Show(file->filename, std::nullopt);
    } else if (recording) {
        // Its picture is the one uploaded with it; one uploaded without keeps
        // the plain tile: the recording itself is no picture. (The label
        // escapes the name.)
        if (const auto picture = file->recordingPictureID()) thumbnail->Show(file->id, name, picture);
    } else {
        thumbnail->Show(file->id, name, file->thumbnailID());  // the label escapes it
    }
    if (typeIcon) {
        if (file->mediaType == ContentLibrary::ReplayMediaType) {
            typeIcon->sprite = iconReplay;
            typeIcon->SetEnabled(true);
        } else {
            // A simple picture needs no type mark, so its icon is hidden. An image type outside
            // the four named ones shows the icon with whatever sprite it already had.
            switch (file->GetImageType()) {
                case ImageType::Simple: typeIcon->SetEnabled(false); break;
                case ImageType::StereoSBS: typeIcon->sprite = iconStereo; typeIcon->SetEnabled(true); break;
                case ImageType::ThreeSixty: typeIcon->sprite = icon360; typeIcon->SetEnabled(true); break;
                case ImageType::Panorama: typeIcon->sprite = iconPanorama; typeIcon->SetEnabled(true); break;
                default: typeIcon->SetEnabled(true); break;
            }
        }
    }
}

// The returned optional always holds a vector; a null file gives an empty one.
std::optional<std::vector<MenuChoice>> ContentLibraryPublishedUI::GetPreviewOptions(
    BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file) {
    std::vector<MenuChoice> choices;
    if (!file) return choices;
    Engine::Ref<ContentLibraryPreview> panel(m_preview.get());
    Engine::Ref<BubbleNode2> node(tile);
    choices.emplace_back(Text(LocalizedStrings::Content_Info), iconInfo, [panel, node, file] {
        if (panel) panel->FileInfo(node.get(), file);
    });
    // Viewing needs all three: this user is the host, the file lives in the backend, and no
    // recording is being made. Info is offered regardless.
    if (ExperienceSession::GetIsHost() && !IsDeviceFile(*file) && !RelayRecord::IsMakingRecording()) {
        Engine::Ref<ContentLibraryPublishedUI> self(this);
        choices.emplace_back(Text(LocalizedStrings::Content_View), iconView, [self, file] {
            if (self) self->ViewFile(file);
        });
    }
    return choices;
}

// A user alone in the session goes straight on. With others present the host must first confirm,
// and if there is no dialog to ask with, the file is not shown.
void ContentLibraryPublishedUI::ViewFile(const std::shared_ptr<LibraryFile>& file) {
    if (!file) return;
    if (ExperienceSession::GetIsAlone()) {
        ViewPublishedFile(file);
        return;
    }
    NodeUI* ui = DialogBox::ui();
    if (!ui) {
        Engine::Debug::LogError("CLUI: no dialog menu to ask before showing a published file");
        return;
    }
    Engine::Ref<ContentLibraryPublishedUI> self(this);
    // The action captures the shared pointer, so the record stays alive while the dialog is open
    // even if a new load replaces imageFiles.
    ui->Dialog(DialogBoxParams(LocalizedStrings::Content_AreYouSure)
                   .WithButtons(DialogButtons::yesNo)
                   .WithButtonAction(DialogButtons::yes, [self, file](DialogButtons) {
                       if (self) self->ViewPublishedFile(file);
                   }));
}

void ContentLibraryPublishedUI::ViewPublishedFile(const std::shared_ptr<LibraryFile>& file) {
    if (!file) return;
    // If no disclaimer object exists, acceptance cannot be established, so the file takes the
    // signing route instead of being shown directly.
    if (ContentLibraryDisclaimer::exists() && ContentLibraryDisclaimer::instance()->AcceptedHostOrIsMe(file->accountID))
        ViewInExperience(file);
    else
        SignDisclaimerAndView(file);
}

// The null file stands for showing nothing, and with no owner involved the disclaimer check is
// bypassed.
void ContentLibraryPublishedUI::ReturnToGallery() { ViewInExperience(nullptr); }

}  // namespace Zorvik
