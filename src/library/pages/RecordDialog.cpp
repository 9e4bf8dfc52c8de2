/*
 * Shows the recording just made and carries out what is chosen for it. InitTask wraps the current
 * recording in a LocalFile, waits a frame, reads the file and fills the texts, then asks for the
 * preview picture and builds the grid of choices. The choices lead to UploadFile, KeepLocal or
 * DeleteFile, which meet again in Close; for an upload, the publish options call it.
 * m_recordedFile is shared by these steps and has to be set before an upload or a deletion can do
 * anything.
 */
#include "library/pages/RecordDialog.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/Describe.h"
#include "foundation/LocalString.h"
#include "foundation/StringHashExtensions.h"
#include "foundation/TextureExt.h"
#include "foundation/TextureLoader.h"
#include "library/ContentLibrary.h"
#include "library/LocalFile.h"
#include "library/pages/CanPublish.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "recording/RelayRecord.h"
#include "recording/ReplayFile.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/MenuChoice.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Grid.h"
#include "ui/panes/UIStack.h"
#include "platform/ui/RichTextBase.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::RecordDialog, "Zorvik.RecordDialog");

namespace Zorvik {

namespace {
void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}
}  // namespace

void RecordDialog::RegisterFields(Engine::ComponentFields<RecordDialog>& f) {
    f.Add("m_thumbnail", &RecordDialog::m_thumbnail);
    f.Add("m_canPublishDialog", &RecordDialog::m_canPublishDialog);
    f.Add("m_gridParent", &RecordDialog::m_gridParent);
    f.Add("m_highlightTag", &RecordDialog::m_highlightTag);
    f.Add("m_sizeIcon", &RecordDialog::m_sizeIcon);
    f.Add("m_timeIcon", &RecordDialog::m_timeIcon);
    f.Add("m_menuUpload", &RecordDialog::m_menuUpload);
    f.Add("m_menuClose", &RecordDialog::m_menuClose);
    f.Add("m_menuDelete", &RecordDialog::m_menuDelete);
    f.Add("m_filename", &RecordDialog::m_filename);
    f.Add("m_original", &RecordDialog::m_original);
    f.Add("m_memory", &RecordDialog::m_memory);
    f.Add("m_type", &RecordDialog::m_type);
}

// Ticks are 100 nanoseconds, 10000000 to the second, and fractions of a second are cut off.
// 37250000000 ticks give 3725 seconds: h is 1, m is 62 % 60 = 2 and s is 5, written "1:02:05".
// 650000000 ticks give "01:05", and a negative length "00:00".
std::string RecordDialog::LengthText(std::int64_t ticks) {
    const std::int64_t total = ticks < 0 ? 0 : ticks / 10'000'000;
    const std::int64_t h = total / 3600, m = total / 60 % 60, s = total % 60;
    char text[32];
    if (h > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                      static_cast<long long>(s));
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(m), static_cast<long long>(s));
    return text;
}

Engine::Coroutine RecordDialog::InitTask() {
    if (SystemMenu::exists()) nodeUI = SystemMenu::instance()->nodeUI;
    try {
        // Looked up before the first wait, since the recording may no longer be the current one a
        // frame later; from here on the LocalFile stands for it.
        const RelayRecord::ReplayFile* recording = RelayRecord::currentRecording();
        // Thrown to share the way out below with a LocalFile that cannot be made: the system menu
        // closes and the error is logged.
        if (!recording || recording->m_fileName.empty()) throw std::runtime_error("no recording to show");
        m_recordedFile = std::make_shared<LocalFile>(recording->m_fileName, false);
    } catch (const std::exception& e) {
        SystemMenu::Close();
        Engine::Debug::LogException(e);
        co_return;
    }
    if (m_recordedFile->mediaType != ContentLibrary::ReplayMediaType) co_return;
    co_await Engine::NextFrame();

    if (m_sizeIcon && m_timeIcon) m_sizeIcon->sprite = m_timeIcon;
    {
        // The whole file goes into memory, and both the size shown and the fallback for the length
        // use these bytes. A file that cannot be opened gives an empty buffer, shown as size 0,
        // not an error.
        std::ifstream in(m_recordedFile->filename, std::ios::binary);
        m_recordedFile->imageBytes =
            LocalFile::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    const LocalFile::Bytes& bytes = *m_recordedFile->imageBytes;
    SetText(m_filename, Engine::RichTextBase::EscapeRichText(StringHashExtensions::GetFilename(m_recordedFile->filename)));
    std::int64_t length = m_recordedFile->replaylength();
    // A length of 0 counts as not known and is worked out from the bytes instead.
    if (length == 0) length = RelayRecord::GetReplayLength(std::span<const std::uint8_t>(bytes));
    SetText(m_original, "Length: " + m_highlightTag + LengthText(length));
    SetText(m_type, "Type: " + m_highlightTag + "Recording");
    SetText(m_memory, "Memory Used: " + m_highlightTag + Describe::Bytes(static_cast<std::int64_t>(bytes.size())));

    const std::string preview = RelayRecord::PreviewPictureFileId();
    if (!preview.empty() && TextureLoader::exists()) {
        // The picture may arrive late, so the callback holds its own reference to the thumbnail
        // and does not touch the dialog; if the thumbnail is gone or no texture came, nothing
        // changes.
        Engine::Ref<BubbleNode2> thumbnail = m_thumbnail;
        TextureLoader::instance()->FromFileCache(
            this, preview, [thumbnail](const FileData*, std::shared_ptr<Engine::Texture2D> texture) {
                if (!thumbnail || !texture) return;
                if (auto sprite = TextureExt::ToSprite(texture)) thumbnail->SetIconBG(sprite);
            });
    }

    // The English words stand in where the language table has no entry.
    const std::vector<MenuChoice> choices{
        MenuChoice(LocalString::Get(LocalizedStrings::Menu_Upload).value_or("Upload"), m_menuUpload,
                   [this] { UploadFile(); }),
        MenuChoice(LocalString::Get(LocalizedStrings::Menu_Local).value_or("Keep"), m_menuClose,
                   [this] { KeepLocal(); }),
        MenuChoice(LocalString::Get(LocalizedStrings::Menu_Discard).value_or("Discard"), m_menuDelete,
                   [this] { DeleteFile(); })};
    // Without the menu's node builder the texts stay filled, but there are no choices to press.
    if (!nodeUI) co_return;
    Grid* grid = nodeUI->CreateGrid("RecordMenu");
    if (!grid) co_return;
    m_grid = Engine::Ref<Grid>(grid);
    grid->Build<MenuChoice>(
        choices, static_cast<int>(choices.size()), 1, 80, 80, 30,
        [](const MenuChoice& choice, BubbleNode2*) {
            if (choice.action) choice.action();
        },
        Engine::Vector2(m_menuPos[0], m_menuPos[1]),
        [](const MenuChoice& choice, BubbleNode2* bubble) {
            if (!bubble) return;
            bubble->SetIcon(choice.icon);
            bubble->SetCutout(false);
            bubble->SetLabelText(choice.label);
            bubble->SetLabelAlwaysVisible(true);
        });
    if (m_gridParent) {
        // Onto the dialog as laid out there: the system menu's canvas it was
        // made on stands elsewhere at another scale, which a kept world
        // place would carry over (on a headset the choices drew hundreds of
        // times too large).
        grid->transform()->SetParent(m_gridParent.get(), false);
        // Set again after the change of parent, now relative to m_gridParent; the depth in
        // m_menuPos comes in here, as Build was given x and y alone.
        grid->transform()->SetLocalPosition(Engine::Vector3(m_menuPos[0], m_menuPos[1], m_menuPos[2]));
    }
}

void RecordDialog::UploadFile() {
    if (!m_recordedFile || !m_canPublishDialog) return;
    // The dialog stays open behind the publish options until they run this callback.
    m_canPublishDialog->Init([this](LocalFile&) { Close(); }, m_recordedFile);
}

// A file that cannot be removed is logged and stays on the device, yet the dialog closes all the
// same. A file already gone is not an error to std::filesystem::remove, so nothing is logged for
// it.
void RecordDialog::DeleteFile() {
    if (m_recordedFile) {
        std::error_code ec;
        std::filesystem::remove(m_recordedFile->filename, ec);
        if (ec) Engine::Debug::LogError("Could not delete " + m_recordedFile->filename + ": " + ec.message());
    }
    Close();
}

void RecordDialog::KeepLocal() { Close(); }

// Copes with a missing grid, as when InitTask ended early, and the reset keeps a later call from
// destroying it twice. The pop has no such guard: one call takes one pane off the stack, so call
// it once for each opening.
void RecordDialog::Close() {
    if (m_grid) m_grid->DestroyGrid();
    m_grid.reset();
    if (UIStack::exists()) UIStack::instance()->Pop();
}

}  // namespace Zorvik
