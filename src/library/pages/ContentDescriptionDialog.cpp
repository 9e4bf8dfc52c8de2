/*
 * Shows what is known about one picture of the session and lets the member block it. Create
 * instantiates the template, registers it in the holder that OpenDialog returns, pushes it onto
 * the pane stack and calls ShowInfo, which asks the file cache for metadata. The answer reaches
 * OnFileData, which shows either the information or the reason there is none, and both ways end in
 * FinishShowing. Blocking goes through a separate yes/no question. Cache and texture answers may
 * arrive after the dialog has gone, so their callbacks hold a Ref and test it before use.
 */
#include "library/pages/ContentDescriptionDialog.h"

#include <filesystem>

#include "backend/Profile.h"
#include "filecache/FileCache.h"
#include "filecache/FileData.h"
#include "foundation/Describe.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/TextureLoader.h"
#include "library/ContentLibrary.h"
#include "library/records/ImageType.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/Text.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentDescriptionDialog, "Zorvik.ContentDescriptionDialog");

namespace Zorvik {

namespace {

constexpr const char* kTemplateName = "ContentDescriptionDialogTemplate";
// The closed dialog stays this long for its pane animation.
constexpr float kDestroyDelay_s = 0.5f;

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// Both separators count: "pics\old/a.png" gives "a.png". A name without a separator comes back
// whole, and one that ends in a separator gives an empty string.
std::string WithoutFolder(const std::optional<std::string>& path) {
    if (!path) return {};
    const auto slash = path->find_last_of("/\\");
    return slash == std::string::npos ? *path : path->substr(slash + 1);
}

void Send(ContentDescriptionDialog::Action action) {
    ContentDescriptionDialog::DialogAction e(action);
    EventHandlers::Send(nullptr, e);
}

}  // namespace

void ContentDescriptionDialog::RegisterFields(Engine::ComponentFields<ContentDescriptionDialog>& f) {
    f.Add("m_ui", &ContentDescriptionDialog::m_ui);
    f.Add("m_thumbnail", &ContentDescriptionDialog::m_thumbnail);
    f.Add("m_filename", &ContentDescriptionDialog::m_filename);
    f.Add("m_size", &ContentDescriptionDialog::m_size);
    f.Add("m_memory", &ContentDescriptionDialog::m_memory);
    f.Add("m_type", &ContentDescriptionDialog::m_type);
    f.Add("m_blockButton", &ContentDescriptionDialog::m_blockButton);
    f.Add("m_cancelButton", &ContentDescriptionDialog::m_cancelButton);
    f.Add("m_localCanvas", &ContentDescriptionDialog::m_localCanvas);
    f.Add("m_infoDialog", &ContentDescriptionDialog::m_infoDialog);
    f.Add("m_blockedDialog", &ContentDescriptionDialog::m_blockedDialog);
    f.Add("m_blockedDialogText", &ContentDescriptionDialog::m_blockedDialogText);
    f.Add("m_blockedObject", &ContentDescriptionDialog::m_blockedObject);
}

ContentDescriptionDialog::Opened& ContentDescriptionDialog::OpenDialog() {
    return Engine::Runtime::Get().Service<Opened>();
}

// --- opening ---

void ContentDescriptionDialog::Create(const ImageData& imageData) {
    Opened& open = OpenDialog();
    // The holder's object is the guard against a second dialog. Close empties it at once, so a new
    // dialog can open while the old one still waits out its 0.5 s.
    if (open.m_contentDescriptionObj) return;
    const auto tmpl = NodeUI::GlobalTemplate(kTemplateName);
    Engine::GameObject* obj = tmpl ? Engine::Instantiate(tmpl) : nullptr;
    ContentDescriptionDialog* dialog = obj ? obj->GetComponentInChildren<ContentDescriptionDialog>(true) : nullptr;
    if (!dialog) {
        // The new object is in neither the holder nor the pane stack yet, so nothing else would
        // remove it.
        if (obj) Engine::Object::Destroy(obj);
        Engine::Debug::LogError("The content description dialog template has no content description dialog");
        return;
    }
    Engine::Object::DontDestroyOnLoad(obj);
    open.m_contentDescriptionObj = Engine::Ref<Engine::GameObject>(obj);
    open.m_contentDescriptionUI = Engine::Ref<ContentDescriptionDialog>(dialog);
    if (UIStack::exists())
        UIStack::instance()->Push(obj, [] {
            // The dialog is looked up again when the pane is popped, so the callback does nothing
            // if Close has already emptied the holder.
            if (ContentDescriptionDialog* ui = OpenDialog().m_contentDescriptionUI.get()) ui->Close();
        });
    // Comes after the registration and the push because a malformed id is answered within this
    // call: Open is then sent before it returns, and listeners must already find the dialog
    // through OpenDialog.
    dialog->ShowInfo(imageData);
}

// --- filling ---

void ContentDescriptionDialog::ShowInfo(const ImageData& imageData) {
    m_imageData = imageData;
    m_filled = false;
    SetActive(m_infoDialog, false);
    SetActive(m_blockedDialog, false);
    SetActive(m_blockedObject, false);
    // Raised before the id check, so even a malformed record outdates a pending request. If record
    // A took 1 and record B then took 2, A's late answer still carries 1, differs from the member
    // and is dropped.
    const std::uint32_t generation = ++m_showGeneration;

    const std::string fileID = m_imageData.fileID.value_or("");
    if (!FileCache::IsValidFileID(fileID)) {
        // Ids come from the session's host: nothing is asked by a malformed one.
        Engine::Debug::LogWarning("Content description: dropping a record with a malformed file id (" +
                                  std::to_string(fileID.size()) + " characters)");
        OnFileData(nullptr);
        return;
    }
    Engine::Ref<ContentDescriptionDialog> self(this);
    FileCache::FetchData(
        fileID,
        [self, generation](const FileData* data) {
            if (!self || self->m_showGeneration != generation) return;
            self->OnFileData(data);
        },
        0);
}

void ContentDescriptionDialog::OnFileData(const FileData* data) {
    // GoneError is recognised by its address, not its contents. It selects the text for a blocked
    // file and null the text for no file; both leave m_filled false.
    if (!data || data == &FileCache::GoneError()) {
        const LocalizedStrings why =
            data ? LocalizedStrings::Content_NoInfoFileIsBlocked : LocalizedStrings::Content_NoInfoNullFile;
        SetText(m_blockedDialogText, LocalString::Get(why).value_or(std::string()));
        SetActive(m_infoDialog, false);
        SetActive(m_blockedDialog, true);
        FinishShowing();
        return;
    }
    SetActive(m_infoDialog, true);
    SetActive(m_blockedDialog, false);
    // The name comes with the file and the field reads rich text, so markup in it is escaped to
    // appear as plain characters rather than style the label.
    SetText(m_filename, Engine::RichTextBase::EscapeRichText(WithoutFolder(data->filename)));
    SetText(m_memory, "Memory: " + Describe::Bytes(data->length));
    SetText(m_size,
            "Width: " + std::to_string(m_imageData.width) + ", Height: " + std::to_string(m_imageData.height) + "px");
    SetText(m_type,
            "Type: " + ContentLibraryImageType::ImageTypeToString(static_cast<std::int32_t>(m_imageData.imageType)));
    if (m_imageData.thumbnailID && !m_imageData.thumbnailID->empty()) SetThumbnail(*m_imageData.thumbnailID);
    if (m_blockButton) {
        m_blockButton->InitIsolateAtCurrent(BubbleType::Forward);
        Engine::Ref<ContentDescriptionDialog> self(this);
        m_blockButton->SetAction([self](BubbleNode2*) {
            if (self) self->Block();
        });
    }
    const std::string fileID = m_imageData.fileID.value_or("");
    // A file found in the member's own library hides m_blockedObject; when no library exists, the
    // file counts as someone else's and the object is shown.
    const bool ownFile = ContentLibrary::exists() && ContentLibrary::instance()->GetLibObjFromID(fileID) != nullptr;
    SetActive(m_blockedObject, !ownFile);
    m_filled = true;
    FinishShowing();
}

void ContentDescriptionDialog::FinishShowing() {
    if (m_cancelButton) {
        m_cancelButton->InitIsolateAtCurrent(BubbleType::Forward);
        m_cancelButton->SetAction([](BubbleNode2*) {
            // Popping lets the stack's callback run Close. Calling Close directly would destroy
            // the dialog while its pane was still on the stack.
            if (UIStack::exists()) UIStack::instance()->Pop();
        });
    }
    Send(Action::Open);
}

// --- thumbnail ---

void ContentDescriptionDialog::SetThumbnail(const std::string& fileID) {
    // The thumbnail has an id of its own in the record, so the check in ShowInfo says nothing
    // about this one.
    if (!FileCache::IsValidFileID(fileID)) {
        Engine::Debug::LogWarning("Content description: no thumbnail for a malformed file id (" +
                                  std::to_string(fileID.size()) + " characters)");
        return;
    }
    if (!m_thumbnail) return;
    NodeUI* menu = SystemMenu::exists() ? SystemMenu::instance()->nodeUI.get() : nullptr;
    // An indicator left by an earlier call goes first; otherwise two calls in a row would leave
    // two on the bubble and only the second could be removed.
    if (m_loading) Engine::Object::Destroy(m_loading.get());
    m_loading.reset();
    if (menu) {
        if (Engine::GameObject* indicator = menu->CreateLoadingIndicator(m_thumbnail->transform())) {
            indicator->SetActive(true);
            m_loading = Engine::Ref<Engine::GameObject>(indicator);
        }
    }
    if (!TextureLoader::exists()) return;
    Engine::Ref<ContentDescriptionDialog> self(this);
    TextureLoader::instance()->FromFileCache(
        this, fileID, [self](const FileData*, std::shared_ptr<Engine::Texture2D> texture) {
            if (!self) return;
            // The sprite covers the whole texture, so one of 256 by 128 pixels gives the rectangle
            // 0, 0, 256, 128, with its pivot in the middle.
            if (texture && self->m_thumbnail)
                self->m_thumbnail->SetIconBG(Engine::Sprite::Create(
                    texture,
                    Engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
                    Engine::Vector2(0.5f, 0.5f)));
            // Without a picture the bubble stays empty; the indicator goes either way.
            if (self->m_loading) Engine::Object::Destroy(self->m_loading.get());
            self->m_loading.reset();
        });
}

// --- block ---

void ContentDescriptionDialog::Block() {
    // Stays empty when there is no active session, no host or no account id; the block is still
    // offered.
    std::string hostAccountID;
    if (NetSession* session = NetObjects::ActiveSession())
        if (const auto* host = session->GetHost()) hostAccountID = host->m_accountID.value_or("");
    const std::string fileID = m_imageData.fileID.value_or("");
    if (!FileCache::IsValidFileID(fileID)) return;
    const std::optional<FileData> data = FileCache::GetFileData(fileID);
    // The metadata has left the cache: nothing to ask about.
    if (!data) return;
    NodeUI* ui = DialogBox::ui();
    if (!ui) return;
    const std::string checksum = data->checksum.value_or("");
    // The yes action holds copies of the three strings and not the dialog, so the answer applies
    // to the file asked about even if the dialog has since closed or shows another record.
    ui->Dialog(DialogBoxParams("Block " + Engine::RichTextBase::EscapeRichText(WithoutFolder(data->filename)) + " ?")
                   .WithButtons(DialogButtons::yesNo)
                   .WithModal(true)
                   .WithButtonAction(DialogButtons::yes, [fileID, hostAccountID, checksum](DialogButtons) {
                       if (Profile::exists()) Profile::instance()->BlockFile(fileID, hostAccountID, checksum);
                       FileCache::Delete(fileID);
                       // Sent last, so that listeners react after the profile call and the cache
                       // deletion have been made.
                       Send(Action::Block);
                   }));
}

// --- close ---

void ContentDescriptionDialog::Close() {
    // Sent while the holder is still filled, so listeners can reach the closing dialog through
    // OpenDialog. A repeated call finds the holder empty and schedules no second destruction, but
    // sends the event again.
    Send(Action::Close);
    Opened& open = OpenDialog();
    if (open.m_contentDescriptionUI) Engine::Object::Destroy(gameObject(), kDestroyDelay_s);
    open.m_contentDescriptionUI.reset();
    open.m_contentDescriptionObj.reset();
}

}  // namespace Zorvik
