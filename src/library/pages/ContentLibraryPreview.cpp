/*
 * Fills one reusable preview panel for a selected library file and carries out the options that
 * act on that file. Opening it runs in order: loading indicator, title and picture, option row,
 * pane push, description. Picture work ends in callbacks that hold a weak-style reference to the
 * panel and compare the file id they started with against validImageID, so a late result cannot
 * replace a newer file's picture. Sizing and anchoring go through shared fields, so the panel can
 * be resized repeatedly without losing its position. Rename and delete first close the pane fader,
 * then wait for an answer, and change the record or library only after the operation has
 * succeeded.
 */
#include "library/pages/ContentLibraryPreview.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "filecache/FileCache.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/Describe.h"
#include "foundation/LocalString.h"
#include "foundation/NotificationParams.h"
#include "foundation/RectTransformExt.h"
#include "foundation/StringHashExtensions.h"
#include "foundation/TextureLoader.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryUI.h"
#include "library/LocalFile.h"
#include "library/pages/ContentInfoDialog.h"
#include "library/pages/ContentLibraryBase.h"
#include "library/pages/ContentLibraryDemoVideos.h"
#include "library/pages/ContentUploadDialog.h"
#include "library/records/PackageFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/Text.h"
#include "recording/RelayRecord.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/Grid.h"
#include "ui/panes/Notifications.h"
#include "ui/panes/UIPaneAnimator.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryPreview, "Zorvik.ContentLibraryPreview");

namespace Zorvik {

namespace {

constexpr const char* kDemoVideoMediaType = "zorvik/demovideo";
constexpr const char* kInfoDialogTemplate = "ContentInfoDialogTemplate";
// The content area: 300 high, 300 to 800 wide; the frame adds 16 x 70.
constexpr float kContentHeight = 300;
constexpr float kMinContentWidth = 300;
constexpr float kMaxContentWidth = 800;
constexpr float kFrameWidth = 16;
constexpr float kFrameHeight = 70;
// A file name longer than this is broken onto two lines in the delete question.
constexpr std::size_t kQuestionLineLength = 16;

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

// Switches the component's whole game object, not just the component, so the object's children go
// with it. A null component is ignored.
void SetActive(Engine::Component* component, bool active) {
    if (component) component->gameObject()->SetActive(active);
}

// File names and descriptions are outside text; escaping makes any markup in them show literally
// instead of formatting the label.
std::string Shown(std::string_view text) { return Engine::RichTextBase::EscapeRichText(text); }

std::string Localised(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

void Notify(LocalizedStrings id, const std::string& suffix = {}) {
    if (!Notifications::exists()) return;
    NotificationParams params(id);
    // The suffix is escaped here, so callers pass the raw file name and must not escape it first.
    if (!suffix.empty()) params.WithSuffix(Shown(suffix));
    Notifications::instance()->Show(params);
}

void PopPane() {
    if (UIStack::exists()) UIStack::instance()->Pop();
}

// Characters, not bytes: a name of non-ASCII letters counts each letter once.
std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    // In UTF-8 a continuation byte has the top bits 10, so masking with 0xC0 gives 0x80 and the
    // byte is not counted. The two bytes C3 A9 of "é" therefore count as one.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// The sprite covers the full texture with its pivot at the centre. A null texture gives a null
// sprite, which ShowTexture relies on to clear the picture.
std::shared_ptr<Engine::Sprite> SpriteOf(const std::shared_ptr<Engine::Texture2D>& texture) {
    if (!texture) return nullptr;
    return Engine::Sprite::Create(
        texture, Engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        Engine::Vector2(0.5f, 0.5f));
}

// Looks the picture up by video id in memory, without decoding anything. Null when the video list
// does not exist or does not know the id.
std::shared_ptr<Engine::Texture2D> DemoVideoThumbnail(const std::string& id) {
    if (!ContentLibraryDemoVideos::exists()) return nullptr;
    const auto info = ContentLibraryDemoVideos::instance()->GetVideoInfo(id);
    return info ? info->thumbnail : nullptr;
}

}  // namespace

// Only the references that come from the scene are registered. State that is built at run time,
// such as the option grid, the loading indicator, the position and the wanted id, is left out.
void ContentLibraryPreview::RegisterFields(Engine::ComponentFields<ContentLibraryPreview>& f) {
    f.Add("m_image", &ContentLibraryPreview::m_image);
    f.Add("m_innerFrame", &ContentLibraryPreview::m_innerFrame);
    f.Add("m_titleWithMemory", &ContentLibraryPreview::m_titleWithMemory);
    f.Add("m_titleFullWidth", &ContentLibraryPreview::m_titleFullWidth);
    f.Add("m_memory", &ContentLibraryPreview::m_memory);
    f.Add("m_memoryIcon", &ContentLibraryPreview::m_memoryIcon);
    f.Add("m_description", &ContentLibraryPreview::m_description);
    f.Add("m_descriptionObj", &ContentLibraryPreview::m_descriptionObj);
    f.Add("m_uploadDialog", &ContentLibraryPreview::m_uploadDialog);
    f.Add("m_infoDialog", &ContentLibraryPreview::m_infoDialog);
    f.Add("m_paneAnimator", &ContentLibraryPreview::m_paneAnimator);
    f.Add("m_paneFader", &ContentLibraryPreview::m_paneFader);
    f.Add("m_menuParent", &ContentLibraryPreview::m_menuParent);
}

// --- opening ---

void ContentLibraryPreview::SetPreview(NodeUI* bubbles2, const std::vector<MenuChoice>& menuOptions,
                                       const std::shared_ptr<LibraryFile>& lf) {
    if (!lf) return;
    // The fallback is stored in the field, so later openings reuse it.
    if (!m_menuParent) m_menuParent = Engine::Ref<Engine::GameObject>(gameObject());
    m_bubbles2 = Engine::Ref<NodeUI>(bubbles2);
    if (m_paneFader) m_paneFader->SetToEnd();

    // The panel is reused between files, so an indicator left from an earlier opening is destroyed
    // before a new one is made; otherwise the old one would lose its only reference here.
    if (m_loading) Engine::Object::Destroy(m_loading.get());
    m_loading = nullptr;
    if (bubbles2) {
        if (Engine::GameObject* loading = bubbles2->CreateLoadingIndicator(transform())) {
            loading->SetActive(true);
            m_loading = Engine::Ref<Engine::GameObject>(loading);
        }
    }

    // This must follow the creation of the indicator: a demo video on the device is shown at once
    // and removes the indicator inside this call. An indicator made afterwards would stay on top
    // of a finished picture.
    SetImage(lf);

    // The row from the previous opening carries that file's actions, so both its items and the
    // grid object go before a new row is built.
    if (m_previewMenuGrid) {
        m_previewMenuGrid->DestroyItems();
        Engine::Object::Destroy(m_previewMenuGrid->gameObject());
        m_previewMenuGrid = nullptr;
    }
    if (Grid* grid = bubbles2 ? bubbles2->CreateGrid("PreviewMenu") : nullptr) {
        grid->transform()->SetParent(m_menuParent->transform(), false);
        // The bubble setup captures this copy rather than the panel itself.
        Engine::Ref<UIPaneAnimator> animator = m_paneAnimator;
        // The column count follows the number of choices, so three choices make three columns in
        // one row. The minimum of 1 keeps an empty list from asking for a grid of zero columns.
        grid->Build<MenuChoice>(
            menuOptions, std::max<int>(1, static_cast<int>(menuOptions.size())), 1, 80, 80, 30,
            [](const MenuChoice& choice, BubbleNode2*) {
                if (choice.action) choice.action();
            },
            Engine::Vector2(0, -235),
            [animator](const MenuChoice& choice, BubbleNode2* bubble) {
                if (!bubble) return;
                bubble->SetIcon(choice.icon);
                bubble->SetCutout(false);
                bubble->SetAnimator(animator.get());
                bubble->SetLabelText(choice.label, true);
            });
        grid->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
        m_previewMenuGrid = Engine::Ref<Grid>(grid);
    }

    if (UIStack::exists()) UIStack::instance()->Push(gameObject());
    // Comes after SetImage because it moves the anchor: SetImage places the panel at the current
    // m_position, and a package with a description then shifts it to the left.
    SetDescriptionForPackage(lf);
}

// --- filling ---

void ContentLibraryPreview::SetImage(const std::shared_ptr<LibraryFile>& lf) {
    if (!lf) return;
    Engine::Debug::Log("Creating preview image of " + lf->filename + " ID: " + lf->id);
    // Clearing the old picture and turning grey at once keeps the previous file's image from
    // showing under the new title while loading.
    if (m_image) {
        m_image->sprite = nullptr;
        m_image->color = Engine::Color::grey;
    }
    // FileInfo passes m_sprite on, so it has to be dropped as well; until the new picture arrives
    // the info dialog is given no sprite.
    m_sprite = nullptr;
    // From here on, callbacks started for another file fail their comparison and drop their
    // results. Set it before starting any load.
    validImageID = lf->id;
    const std::string wanted = lf->id;
    Engine::Ref<ContentLibraryPreview> self(this);

    // Device files take this branch and return at its end; what follows is for files whose picture
    // comes through the cache.
    if (auto local = std::dynamic_pointer_cast<LocalFile>(lf)) {
        SetText(m_memory, "");
        SetActive(m_memoryIcon.get(), false);
        SetActive(m_titleFullWidth.get(), true);
        SetActive(m_titleWithMemory.get(), false);
        SetText(m_titleFullWidth, Shown(StringHashExtensions::GetFilenameNoExt(local->filename)));
        // A square start size, giving a panel of 316 x 370, until the real picture size is known.
        SetPreviewSize(300, 300);
        if (local->mediaType == ContentLibrary::ReplayMediaType) {
            // The worker gets its own copy of the path, so it never touches the record, which
            // belongs to the main thread.
            const std::string path = local->filename;
            BackgroundTasks::Enqueue<std::optional<std::vector<std::uint8_t>>>(
                [path]() { return RelayRecord::GetGroupieImage(path); },
                [self, wanted](std::optional<std::vector<std::uint8_t>> bytes) {
                    ContentLibraryPreview* panel = self.get();
                    // Runs after the worker is done, when the panel may be destroyed, the
                    // recording may have had no picture, or another file may have been opened.
                    // Each of these ends the fill without touching the panel.
                    if (!panel || !bytes || panel->validImageID != wanted) return;
                    // The picture's size is not known before decoding, so ShowPicture is asked to
                    // size the panel and to remove the indicator once the texture exists.
                    panel->ShowPicture(std::move(*bytes), wanted, true);
                },
                true);
        } else if (local->mediaType == kDemoVideoMediaType) {
            DestroyLoading();
            // The thumbnail is already a texture, so no worker or decoder is involved.
            ShowTexture(DemoVideoThumbnail(local->id));
        } else {
            // The worker reads only this copy of the record.
            const LocalFile::Snapshot snapshot = local->TakeSnapshot();
            // Carries the image bytes and their size back together, so the panel can be sized
            // before the bytes are decoded.
            struct Made {
                std::optional<std::vector<std::uint8_t>> bytes;
                LocalFile::ImageSize size{};
            };
            BackgroundTasks::Enqueue<Made>(
                [snapshot]() {
                    Made made;
                    made.bytes = LocalFile::CreatePreview(snapshot, &made.size);
                    return made;
                },
                [self, wanted](Made made) {
                    ContentLibraryPreview* panel = self.get();
                    if (!panel || !made.bytes || panel->validImageID != wanted) return;
                    panel->SetPreviewSize(static_cast<float>(made.size.width), static_cast<float>(made.size.height));
                    // Picks the overload for bytes, which removes the indicator and decodes. It
                    // uses validImageID as the wanted id, which was just found equal to this
                    // callback's own.
                    panel->SetImage(made.bytes);
                },
                true);
        }
        return;
    }

    SetText(m_memory, Describe::Bytes(lf->length));
    SetActive(m_memoryIcon.get(), true);
    SetActive(m_titleFullWidth.get(), false);
    SetActive(m_titleWithMemory.get(), true);
    // Images are titled by their file name without extension, other files by their own name().
    SetText(m_titleWithMemory, Shown(lf->IsImage() ? StringHashExtensions::GetFilenameNoExt(lf->filename) : lf->name()));

    std::optional<std::string> picture = PictureID(*lf);
    // Title and byte size are already filled in, so a file without any picture id still gets
    // those.
    if (!picture) return;

    const auto package = std::dynamic_pointer_cast<PackageFile>(lf);
    // A package may not know its picture's size. The assumed 1024 x 512 gives a content width of
    // 300 * 1024 / 512 = 600, so a panel 616 wide, until the usage document supplies real numbers.
    if (package && (lf->imageWidth() == 0 || lf->imageHeight() == 0))
        SetPreviewSize(1024, 512);
    else
        SetPreviewSize(static_cast<float>(lf->imageWidth()), static_cast<float>(lf->imageHeight()));

    // Two ids are in play: pictureID names what is loaded, while wanted is the file's own id. The
    // late-arrival test must use the file id, because validImageID never holds a picture id.
    const std::string pictureID = *picture;
    const bool demoVideo = lf->mediaType == kDemoVideoMediaType;
    FileCache::Load(
        Engine::Ref<Engine::GameObject>(gameObject()), pictureID,
        [self, wanted, pictureID, demoVideo](const FileData*, const std::vector<std::uint8_t>* bytes) {
            ContentLibraryPreview* panel = self.get();
            if (!panel || !bytes || panel->validImageID != wanted) return;
            // For a demo video the loaded bytes only signal completion; the picture shown is the
            // thumbnail of the video list, looked up by the file id.
            if (demoVideo) {
                panel->DestroyLoading();
                panel->ShowTexture(DemoVideoThumbnail(wanted));
                return;
            }
            // The panel may have been closed while the cache was loading; neither the size task
            // nor the picture is started for a closed panel.
            if (!panel->gameObject()->activeInHierarchy()) return;
            // The size request runs alongside the decoding, so the picture can appear first and
            // the panel take its final width afterwards.
            panel->StartCoroutine(panel->SetPreviewSize(pictureID));
            panel->SetImage(std::optional<std::vector<std::uint8_t>>(*bytes));
        },
        [](const FileData&, float) {});
}

std::optional<std::string> ContentLibraryPreview::PictureID(const LibraryFile& lf) {
    std::optional<std::string> picture = lf.featuredID();
    // This test comes before the fallbacks and overrides even a featured image. A stereo image
    // without a thumbnail thus yields no picture, rather than both eyes' halves side by side.
    if (lf.IsImage() && lf.GetMetadata(LibraryFile::KEY_IMAGE_TYPE, "") == "StereoSBS") return lf.thumbnailID();
    if (!picture) picture = lf.previewID();
    if (!picture) picture = lf.imageID();
    if (!picture && lf.IsImage()) picture = lf.id;
    return picture;
}

void ContentLibraryPreview::SetImage(const std::optional<std::vector<std::uint8_t>>& bytes) {
    // The indicator goes even when there are no bytes, so passing an empty optional simply ends
    // the loading state.
    DestroyLoading();
    if (!bytes) return;
    ShowPicture(*bytes, validImageID, false);
}

void ContentLibraryPreview::ShowPicture(std::vector<std::uint8_t> bytes, const std::string& forID, bool sizeToPicture) {
    if (!TextureLoader::exists()) return;
    Engine::Ref<ContentLibraryPreview> self(this);
    TextureLoader::instance()->FromEncoded(
        std::move(bytes), [self, forID, sizeToPicture](std::shared_ptr<Engine::Texture2D> texture) {
            ContentLibraryPreview* panel = self.get();
            // Decoding finishes later, so the wanted file is compared again; the check made before
            // decoding does not cover a file opened meanwhile.
            if (!panel || !texture || panel->validImageID != forID) return;
            if (sizeToPicture) {
                panel->SetPreviewSize(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
                panel->DestroyLoading();
            }
            panel->ShowTexture(texture);
        });
}

// Keeps the texture and sprite in members for as long as they are shown. The sprite is stored even
// without an image component, since FileInfo uses it too. A null texture clears the picture and
// leaves the colour as it is.
void ContentLibraryPreview::ShowTexture(const std::shared_ptr<Engine::Texture2D>& texture) {
    m_texture = texture;
    m_sprite = SpriteOf(texture);
    if (!m_image) return;
    m_image->sprite = m_sprite;
    if (m_sprite) m_image->color = Engine::Color::white;
}

// --- sizing ---

void ContentLibraryPreview::SetPreviewSize(float width, float height) {
    float w = kMinContentWidth;
    if (std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0) {
        // Computed in double, so that an extreme ratio of two floats does not overflow before it
        // is limited.
        const double wide = 300.0 * static_cast<double>(width) / static_cast<double>(height);
        w = std::isfinite(wide) ? static_cast<float>(std::min<double>(wide, kMaxContentWidth)) : kMaxContentWidth;
    }
    w = std::clamp(w, kMinContentWidth, kMaxContentWidth);
    clampedWidth = w + kFrameWidth;
    clampedHeight = kContentHeight + kFrameHeight;
    if (auto* rect = gameObject()->GetComponent<Engine::RectTransform>()) {
        RectTransformExt::SetWidth(rect, clampedWidth);
        RectTransformExt::SetHeight(rect, clampedHeight);
    }
    // Resizing is followed by placing the panel again, so the position in m_position holds after
    // every size change.
    Anchor();
}

// The id is taken by value because the task is suspended during the request and a reference to the
// caller's string could be gone by then. Every failure leaves the panel at the size it already
// had.
Engine::Coroutine ContentLibraryPreview::SetPreviewSize(std::string fileID) {
    auto request = Server::GET(Server::URL() + "/file/" + ServerUtils::EscapePathParam(fileID) + "/usage", true);
    co_await request->Send();
    if (!Server::OK(*request)) {
        Engine::Debug::LogWarning("Preview: no usage document for /file/" + fileID + ": " +
                                  Server::DescribeError(*request));
        co_return;
    }
    const std::string body = request->response.Text().value_or(std::string());
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test catches together with valid JSON that is not an object.
    const nlohmann::json usage = nlohmann::json::parse(body, nullptr, false);
    if (usage.is_discarded() || !usage.is_object()) {
        Engine::Debug::LogWarning("Preview: the usage document of /file/" + fileID +
                                  " is not a JSON object; the panel keeps its size");
        co_return;
    }
    // A missing or non-numeric entry takes its own default, independently of the other. With both
    // missing, 300 x 240 gives a width of 375 and a panel of 391 x 370.
    const auto number = [&usage](const char* key, double absent) {
        const auto it = usage.find(key);
        return it != usage.end() && it->is_number() ? it->get<double>() : absent;
    };
    const double width = number(LibraryFile::KEY_IMAGE_WIDTH, 300);
    const double height = number(LibraryFile::KEY_IMAGE_HEIGHT, 240);
    SetPreviewSize(static_cast<float>(width), static_cast<float>(height));
    Engine::Debug::Log("Preview: /file/" + fileID + " is " + Describe::odp2(width) + " x " + Describe::odp2(height) +
                       ", panel " + std::to_string(static_cast<int>(clampedWidth)) + " x " +
                       std::to_string(static_cast<int>(clampedHeight)));
}

void ContentLibraryPreview::Anchor() {
    if (auto* rect = gameObject()->GetComponent<Engine::RectTransform>()) rect->SetAnchoredPosition(m_position);
}

// Changes nothing for other files or an empty description. The shifted position it sets lasts
// until OnDisable restores the centred one.
void ContentLibraryPreview::SetDescriptionForPackage(const std::shared_ptr<LibraryFile>& lf) {
    const auto package = std::dynamic_pointer_cast<PackageFile>(lf);
    if (!package || package->description.empty()) return;
    SetText(m_description, Shown(package->description));
    m_position = Engine::Vector2(-175, 175);
    if (m_descriptionObj) m_descriptionObj->SetActive(true);
    Anchor();
}

void ContentLibraryPreview::DestroyLoading() {
    if (m_image) m_image->color = Engine::Color::white;
    if (m_loading) Engine::Object::Destroy(m_loading.get());
    m_loading = nullptr;
}

// Returns the reused panel to its neutral state, so that a description or a left shift from a
// package does not carry over to the next file. The position is set before Anchor, which only
// applies the field.
void ContentLibraryPreview::OnDisable() {
    DestroyLoading();
    if (m_descriptionObj) m_descriptionObj->SetActive(false);
    m_position = Engine::Vector2(0, 175);
    Anchor();
}

// --- the options ---

void ContentLibraryPreview::UploadFile(std::function<void(const std::shared_ptr<LocalFile>&)> success,
                                       BubbleNode2* node, const std::shared_ptr<LocalFile>& file) {
    if (!m_uploadDialog || !file) {
        Engine::Debug::LogError("Preview: no upload dialog");
        return;
    }
    std::shared_ptr<Engine::Sprite> thumbnail =
        node && node->iconBG ? node->iconBG->sprite : std::shared_ptr<Engine::Sprite>();
    // The dialog's callback holds the record weakly, so a dialog left open does not keep a dropped
    // record alive; success is then skipped.
    std::weak_ptr<LocalFile> forFile = file;
    m_uploadDialog->Init(thumbnail, file, [success, forFile]() {
        const auto f = forFile.lock();
        if (!f || !success || !ContentLibrary::exists()) return;
        // The end of the dialog alone does not count as success: the library must list an upload
        // under this file name.
        if (ContentLibrary::instance()->GetUploaded(f->filename)) success(f);
    });
}

ContentInfoDialog* ContentLibraryPreview::InfoDialog() {
    // A dialog set in the scene, or one made by an earlier call, is reused; the template is
    // instantiated at most once after a successful lookup.
    if (m_infoDialog) return m_infoDialog.get();
    // The dialog comes from its own template, made once under the screen.
    const auto tmpl = NodeUI::GlobalTemplate(kInfoDialogTemplate);
    Engine::GameObject* obj = tmpl ? Engine::Instantiate(*tmpl, transform()->parent()) : nullptr;
    ContentInfoDialog* dialog = obj ? obj->GetComponentInChildren<ContentInfoDialog>(true) : nullptr;
    if (!dialog) {
        // The unusable copy is destroyed, so repeated calls do not pile up objects under the
        // screen.
        if (obj) Engine::Object::Destroy(obj);
        Engine::Debug::LogError("The content info dialog template has no content info dialog");
        return nullptr;
    }
    obj->SetActive(false);
    m_infoDialog = Engine::Ref<ContentInfoDialog>(dialog);
    return dialog;
}

void ContentLibraryPreview::FileInfo(BubbleNode2*, const std::shared_ptr<LibraryFile>& file) {
    if (!file) return;
    // The sprite may still be null if the picture has not arrived yet.
    if (ContentInfoDialog* dialog = InfoDialog()) dialog->Init(m_bubbles2.get(), m_sprite, file);
}

// Moves the panel out of the way and leaves the rest to RenameFileTask. The node is passed as a
// reference that can be tested later, since the tile may be gone when the backend answers.
void ContentLibraryPreview::RenameFile(std::function<void()> success, NodeUI*, BubbleNode2* node,
                                       const std::shared_ptr<LibraryFile>& file) {
    if (!file) return;
    if (m_paneFader) {
        m_paneFader->m_startPosition = Engine::Vector3(0, 180, 0);
        m_paneFader->Close();
    }
    TaskHost()->StartCoroutine(
        RenameFileTask(Engine::Ref<ContentLibraryPreview>(this), std::move(success), Engine::Ref<BubbleNode2>(node), file));
}

// A task started on the panel would depend on the panel staying active, so the screen's root is
// preferred and the panel is only the fallback.
Engine::Behaviour* ContentLibraryPreview::TaskHost() {
    if (ContentLibraryUI* root = ContentLibraryUI::m_contentLibraryUI()) return root;
    return this;
}

Engine::Coroutine ContentLibraryPreview::RenameFileTask(Engine::Ref<ContentLibraryPreview> self,
                                                        std::function<void()> success, Engine::Ref<BubbleNode2> node,
                                                        std::shared_ptr<LibraryFile> file) {
    // Answers of an earlier rename must be cleared before the keyboard opens; a leftover name or
    // cancel would end the wait below at once.
    self->m_newName.reset();
    self->m_cancelRename = false;
    FlatKeyboard* keyboard = FlatKeyboard::ShowKeyboard(
        Localised(LocalizedStrings::Content_Filename) + ": ", StringHashExtensions::GetFilenameNoExt(file->filename),
        [self](const std::string& typed) {
            if (self) self->m_newName = typed;
        },
        [self]() {
            if (self) self->m_cancelRename = true;
        },
        Engine::TouchScreenKeyboardType::Default, m_maxFileRenameLength, std::nullopt);
    if (!keyboard) {
        Engine::Debug::LogError("Preview: no keyboard for the rename");
        // Treated as a cancel, so the wait loop is skipped and the common exit below runs.
        self->m_cancelRename = true;
    }
    while (self && !self->m_newName && !self->m_cancelRename) co_await Engine::WaitForSeconds(1);
    // The panel was destroyed during the wait, so there is no pane of its own left to pop.
    if (!self) co_return;

    // Copied out of the panel, because the panel may disappear during the request. After the
    // request only the task's own parameters and locals are used.
    const std::string newName = self->m_newName.value_or(std::string());
    const std::size_t length = CountCharacters(newName);
    // A cancel and a name of zero or one character end the same way, without a notification.
    if (self->m_cancelRename || length < 2) {
        PopPane();
        co_return;
    }
    // Counted in characters like the limit given to the keyboard: 32 two-byte letters pass
    // although they take 64 bytes, and 33 letters of any kind are rejected.
    if (length > static_cast<std::size_t>(m_maxFileRenameLength)) {
        Notify(LocalizedStrings::Content_FilenameIsTooLong);
        PopPane();
        co_return;
    }
    const HTTP_Request::Form form{{"value", newName}};
    auto request = Server::POST(Server::URL() + "/file/" + ServerUtils::EscapePathParam(file->id) + "/name", form, true);
    co_await request->Send();
    if (Server::OK(*request)) {
        Engine::Debug::Log("Renamed: " + file->filename + " to: " + newName);
        // The local record and the tile change only after the backend accepted the name, so a
        // failed rename leaves both showing the old one.
        file->filename = newName;
        if (node) node->SetLabelText(Shown(newName), true);
        if (success) success();
    } else {
        Notify(LocalizedStrings::Notifications_RenameFail);
        Engine::Debug::Log("Rename failed for URL: " + request->uri);
    }
    PopPane();
}

std::string ContentLibraryPreview::DeleteQuestion(const std::string& filename) {
    std::string name = StringHashExtensions::GetFilename(filename);
    // Broken after the 16th character, not inside one.
    if (CountCharacters(name) > kQuestionLineLength) {
        // Stops at the first byte of the 17th character, so the break falls between characters:
        // "abcdefghijklmnopqrst" becomes "abcdefghijklmnop", a line break, then "qrst".
        // Continuation bytes do not advance count, and a name of exactly 16 characters never gets
        // here.
        std::size_t count = 0, at = 0;
        for (; at < name.size(); ++at) {
            if ((static_cast<unsigned char>(name[at]) & 0xC0) != 0x80 && count++ == kQuestionLineLength) break;
        }
        name.insert(at, "\n");
    }
    // Escaping comes last, so that the break is counted on visible characters and cannot land
    // inside an escape.
    return Localised(LocalizedStrings::Content_Delete) + "\n" + Shown(name) + " ?";
}

// Closes the panel while the question is up and opens it again on any answer but yes. On yes the
// panel stays closed and the callback is responsible for popping the pane. If the panel is gone by
// then, the callback does not run.
void ContentLibraryPreview::AskDelete(const std::string& filename, std::function<void()> yes) {
    if (m_paneFader) {
        m_paneFader->m_startPosition = Engine::Vector3(0, 300, 0);
        m_paneFader->Close();
    }
    NodeUI* ui = DialogBox::ui();
    if (!ui) {
        Engine::Debug::LogError("Preview: no dialog for the delete question");
        // Without a dialog nobody could answer, so the closing just begun is reversed.
        if (m_paneFader) m_paneFader->Open();
        return;
    }
    Engine::Ref<ContentLibraryPreview> self(this);
    DialogBoxParams params(DeleteQuestion(filename));
    params.WithButtons(DialogButtons::yesNo).WithButtonAction([self, yes](DialogButtons pressed) {
        ContentLibraryPreview* panel = self.get();
        if (!panel) return;
        if (pressed != DialogButtons::yes) {
            if (panel->m_paneFader) panel->m_paneFader->Open();
            return;
        }
        yes();
    });
    ui->Dialog(params);
}

void ContentLibraryPreview::DeleteFile(std::function<void(const std::shared_ptr<LibraryFile>&)> action,
                                       const std::shared_ptr<LibraryFile>& file) {
    if (!file) return;
    Engine::Ref<ContentLibraryPreview> self(this);
    // The callback shares ownership of the record, so the file is still there when the user
    // answers.
    AskDelete(file->filename, [self, action, file]() {
        if (!self) return;
        // The task is started before the pop, while the panel is still the current pane, and on
        // the host that survives the panel's closing.
        self->TaskHost()->StartCoroutine(DeleteFileTask(action, file));
        PopPane();
    });
}

Engine::Coroutine ContentLibraryPreview::DeleteFileTask(std::function<void(const std::shared_ptr<LibraryFile>&)> action,
                                                        std::shared_ptr<LibraryFile> file) {
    auto request = Server::DELETE(Server::URL() + "/file/" + ServerUtils::EscapePathParam(file->id));
    co_await request->Send();
    if (!Server::OK(*request)) {
        Engine::Debug::LogWarning("Delete failed for /file/" + file->id + ": " + Server::DescribeError(*request));
        Notify(LocalizedStrings::Notifications_CantDelete, file->filename);
        co_return;
    }
    Notify(LocalizedStrings::Notifications_Deleted, file->filename);
    // The library entry goes only after the backend confirmed the delete, and before action runs,
    // so action sees a library without the file.
    if (ContentLibrary::exists()) ContentLibrary::instance()->Remove(file->id);
    if (action) action(file);
}

bool ContentLibraryPreview::IsLibraryDevicePath(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) return false;
    std::error_code ec;
    // The root is resolved like the folder below, so the two compare equal even when the data path
    // itself runs through a link.
    const fs::path root = fs::weakly_canonical(fs::path(Engine::Application::persistentDataPath()), ec);
    if (ec || root.empty()) return false;
    const fs::path given(path);
    // A path that ends in a separator names a folder, not a file.
    if (!given.has_filename()) return false;
    // The folder is resolved; the name itself is not followed, so a link is
    // removed as a link.
    const fs::path folder = fs::weakly_canonical(given.parent_path().empty() ? fs::path(".") : given.parent_path(), ec);
    if (ec) return false;
    const fs::path name = given.filename();
    // These would refer to a folder even though they count as a file name.
    if (name == "." || name == "..") return false;
    // Compares whole path components, not characters: with root /data/app, the folder
    // /data/app/clips matches, but /data/app2 does not. A folder shorter than the root, such as
    // /data from /data/app/.., ends the comparison early and is rejected.
    const auto mismatch = std::mismatch(root.begin(), root.end(), folder.begin(), folder.end());
    return mismatch.first == root.end();
}

void ContentLibraryPreview::DeleteLocalFile(std::function<void(const std::shared_ptr<LibraryFile>&)> action,
                                            const std::shared_ptr<LocalFile>& file) {
    if (!file) return;
    Engine::Ref<ContentLibraryPreview> self(this);
    AskDelete(file->filename, [self, action, file]() {
        // The pane is popped before anything is checked, so the panel closes whether or not the
        // delete succeeds.
        PopPane();
        namespace fs = std::filesystem;
        std::error_code ec;
        // Looks at the entry itself without following a link. Folders, missing entries and other
        // special files are therefore not removable.
        const fs::file_status status = fs::symlink_status(file->filename, ec);
        const bool removable = !ec && (fs::is_regular_file(status) || fs::is_symlink(status));
        if (!IsLibraryDevicePath(file->filename) || !removable) {
            Engine::Debug::LogWarning("Preview: refused to delete " + file->filename +
                                      ", not a file of the library's own folders");
            Notify(LocalizedStrings::Notifications_CantDelete, file->filename);
            return;
        }
        // remove returns false with no error when nothing was there, so both the result and the
        // error code are tested; either one counts as a failure and action is not run.
        if (!fs::remove(file->filename, ec) || ec) {
            Engine::Debug::LogWarning("Preview: could not delete " + file->filename + ": " + ec.message());
            Notify(LocalizedStrings::Notifications_CantDelete, file->filename);
            return;
        }
        if (action) action(file);
    });
}

}  // namespace Zorvik
