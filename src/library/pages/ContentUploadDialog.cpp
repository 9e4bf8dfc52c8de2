/*
 * Readies a device file for upload and lets it be sent once its size is known to fit. Init takes
 * the file, picks a starting projection and so reaches SetMemoryText, as does a press on a
 * projection bubble. That method uses bytes the file already has or lets a worker prepare them;
 * ShowSizes then compares their size with the library's free space and arms the buttons. The
 * counter m_job ties a result to the request that asked for it. SaveFile starts the upload and
 * closes, and Close lets go of the file, so Init must run again before the next use.
 */
#include "library/pages/ContentUploadDialog.h"

#include <stdexcept>

#include "foundation/BackgroundTasks.h"
#include "foundation/Describe.h"
#include "foundation/StringHashExtensions.h"
#include "library/ContentLibrary.h"
#include "library/LocalFile.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/Text.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/OptionTickbox.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentUploadDialog, "Zorvik.ContentUploadDialog");

namespace Zorvik {

namespace {

// These four helpers skip a reference that is not set, so a scene lacking one of the widgets still
// works with the rest.
void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

void SetColour(const Engine::Ref<Engine::Text>& text, const Engine::Color& colour) {
    if (text) text->color = colour;
}

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void Isolate(const Engine::Ref<BubbleNode2>& bubble) {
    if (bubble) bubble->InitIsolateAtCurrent(BubbleType::Forward);
}

}  // namespace

// m_file, m_imageType, m_onClose and m_tickBox are not registered, as they are filled at run time,
// from Init on.
void ContentUploadDialog::RegisterFields(Engine::ComponentFields<ContentUploadDialog>& f) {
    f.Add("m_flat", &ContentUploadDialog::m_flat);
    f.Add("m_panorama", &ContentUploadDialog::m_panorama);
    f.Add("m_photoSphere", &ContentUploadDialog::m_photoSphere);
    f.Add("m_stereo", &ContentUploadDialog::m_stereo);
    f.Add("m_selectFlat", &ContentUploadDialog::m_selectFlat);
    f.Add("m_selectPanorama", &ContentUploadDialog::m_selectPanorama);
    f.Add("m_selectPhotoSphere", &ContentUploadDialog::m_selectPhotoSphere);
    f.Add("m_selectStereo", &ContentUploadDialog::m_selectStereo);
    f.Add("m_thumbnail", &ContentUploadDialog::m_thumbnail);
    f.Add("m_filename", &ContentUploadDialog::m_filename);
    f.Add("m_original", &ContentUploadDialog::m_original);
    f.Add("m_optimal", &ContentUploadDialog::m_optimal);
    f.Add("m_memory", &ContentUploadDialog::m_memory);
    f.Add("m_uploadButton", &ContentUploadDialog::m_uploadButton);
    f.Add("m_cancelButton", &ContentUploadDialog::m_cancelButton);
    f.Add("m_published", &ContentUploadDialog::m_published);
    f.Add("m_tickBoxTransform", &ContentUploadDialog::m_tickBoxTransform);
    f.Add("m_tick", &ContentUploadDialog::m_tick);
}

// Also false when there is no file, so false alone does not mean that a picture is shown.
bool ContentUploadDialog::IsRecording() const {
    return m_file && m_file->mediaType == ContentLibrary::ReplayMediaType;
}

void ContentUploadDialog::OnEnable() { SetActive(m_published, false); }

// The worker is not interrupted: raising m_job makes its number stale, and the callback in
// SetMemoryText then ignores what it brings.
void ContentUploadDialog::OnDisable() {
    // Stops what runs for the dialog: a late result is dropped.
    ++m_job;
    m_preparing = false;
}

// Can run again for another file, so it undoes what an earlier one changed. A null file is stored
// and ends the call early: the widgets stay as they were and no pane is pushed.
void ContentUploadDialog::Init(const std::shared_ptr<Engine::Sprite>& thumbnail, std::shared_ptr<LocalFile> file,
                               std::function<void()> onClose) {
    m_file = std::move(file);
    m_onClose = std::move(onClose);
    if (!m_file) return;
    // A file name may hold characters that rich text reads as markup; escaped, they appear as
    // written.
    SetText(m_filename, Engine::RichTextBase::EscapeRichText(StringHashExtensions::GetFilename(m_file->filename)));
    // ShowSizes hides these two texts for a recording, so they are switched on again for whatever
    // file comes next.
    SetActive(m_original ? Engine::Ref<Engine::GameObject>(m_original->gameObject()) : nullptr, true);
    SetActive(m_optimal ? Engine::Ref<Engine::GameObject>(m_optimal->gameObject()) : nullptr, true);
    const bool recording = IsRecording();
    // A recording has no projection to choose. For a picture the bubbles are switched on
    // explicitly, since an earlier recording may have hidden them.
    for (const auto* bubble : {&m_flat, &m_panorama, &m_photoSphere, &m_stereo}) {
        if (!*bubble) continue;
        if (recording)
            (*bubble)->gameObject()->SetActive(false);
        else {
            (*bubble)->gameObject()->SetActive(true);
            Isolate(*bubble);
        }
    }
    // This runs through to SetMemoryText and so starts the preparation; m_file has to be set by
    // now.
    SetImageTypeButtons(ContentLibrary::DetectImageType(m_file->filename));
    // After the projection is chosen: a file is scanned with its first one.
    SetText(m_original, "Original: " + std::to_string(m_file->originalWidth) + " x " +
                            std::to_string(m_file->originalHeight) + "px");
    if (thumbnail && m_thumbnail) m_thumbnail->SetIconBG(thumbnail);
    Isolate(m_uploadButton);
    Isolate(m_cancelButton);
    if (m_cancelButton) m_cancelButton->SetAction([this](BubbleNode2*) { Close(); });
    // Cleared before CreateOption, which reads it for the starting tick: the box starts empty even
    // if the file was marked for publishing earlier.
    m_file->publish = false;
    if (m_tickBox) m_tickBox->OnBecomeDestroyed();
    m_tickBox = CreateOption("");
    EnableUpload(false);
    if (UIStack::exists()) UIStack::instance()->Push(gameObject());
}

// Clears the four marks first, so that at most one is lit; a type without a bubble of its own
// leaves them dark. m_imageType must be set before SetMemoryText, which copies it to the file.
void ContentUploadDialog::SetImageTypeButtons(ImageType type) {
    for (const auto* mark : {&m_selectFlat, &m_selectPanorama, &m_selectPhotoSphere, &m_selectStereo})
        SetActive(*mark, false);
    EnableTypeButtons();
    m_imageType = type;
    const Engine::Ref<BubbleNode2>* bubble = nullptr;
    const Engine::Ref<Engine::GameObject>* mark = nullptr;
    switch (type) {
        case ImageType::Simple: bubble = &m_flat, mark = &m_selectFlat; break;
        case ImageType::Panorama: bubble = &m_panorama, mark = &m_selectPanorama; break;
        case ImageType::ThreeSixty: bubble = &m_photoSphere, mark = &m_selectPhotoSphere; break;
        case ImageType::StereoSBS: bubble = &m_stereo, mark = &m_selectStereo; break;
        default: break;
    }
    if (mark) SetActive(*mark, true);
    if (bubble && *bubble) (*bubble)->SetAction({});
    SetMemoryText();
}

// Locks the projection bubbles and the upload until ShowSizes unlocks them, so an upload cannot
// start with bytes made for another projection.
void ContentUploadDialog::SetMemoryText() {
    DisableTypeButtons();
    EnableUpload(false);
    SetText(m_optimal, "");
    SetText(m_memory, "Calculating...");
    SetColour(m_memory, Engine::Color::white);
    if (!m_file) return;
    // The choice goes onto the file before its bytes are checked and before the snapshot is taken,
    // so both steps come after the change.
    m_file->SetImageType(m_imageType);
    // Raised even when the bytes are at hand, which makes any preparation still running out of
    // date. If job 4 is under way and this call becomes job 5, the result of 4 is dropped on
    // arrival.
    const std::uint64_t job = ++m_job;
    m_preparing = true;
    if (m_file->imageBytes) {
        m_preparing = false;
        ShowSizes();
        return;
    }
    // The worker sees only this copy; the record is written back here.
    const LocalFile::Snapshot snapshot = m_file->TakeSnapshot();
    Engine::Ref<ContentUploadDialog> self(this);
    // Held weakly, so a waiting result does not keep a closed dialog's file alive.
    std::weak_ptr<LocalFile> forFile = m_file;
    BackgroundTasks::Enqueue<LocalFile::Optimal>(
        [snapshot]() { return LocalFile::PrepareOptimal(snapshot); },
        [self, job, forFile](LocalFile::Optimal optimal) {
            ContentUploadDialog* dialog = self.get();
            // The number catches a newer request or a close, the file comparison a replaced file.
            // An expired file locks to null, which cannot equal the m_file just found to be set.
            if (!dialog || dialog->m_job != job || !dialog->m_file || dialog->m_file != forFile.lock()) return;
            dialog->m_preparing = false;
            dialog->m_file->ApplyOptimal(std::move(optimal));
            dialog->ShowSizes();
        },
        true);
}

// Needs m_file set and its bytes settled; both callers see to that.
void ContentUploadDialog::ShowSizes() {
    const std::int64_t size = m_file->GetImageSize();
    // The limit is in megabytes of 1048576 bytes, the use in bytes. With a limit of 100 and
    // 104000000 bytes used, 104857600 - 104000000 leaves 857600 free. The cast to 64 bits comes
    // before the product, which could overflow a narrower type. Without a library the free space
    // counts as 0.
    const std::int64_t freeBytes =
        ContentLibrary::exists()
            ? static_cast<std::int64_t>(ContentLibrary::instance()->libraryMaxSizeMB) * 1048576 -
                  ContentLibrary::instance()->libraryUsedSizeBytes
            : 0;
    if (IsRecording()) {
        if (m_original) m_original->gameObject()->SetActive(false);
        if (m_optimal) m_optimal->gameObject()->SetActive(false);
    } else {
        SetText(m_optimal, "Optimal: " + std::to_string(m_file->optimalWidth) + " x " +
                               std::to_string(m_file->optimalHeight) + "px");
    }
    SetText(m_memory, "Memory: " + Describe::Bytes(size) + " (Free: " + Describe::Bytes(freeBytes) + ")");
    // The same comparison drives colour and button: a file exactly as large as the free space is
    // white and can be uploaded, one byte more is red and cannot.
    SetColour(m_memory, freeBytes < size ? Engine::Color::red : Engine::Color::white);
    EnableUpload(freeBytes >= size);
    EnableTypeButtons();
}

// Taking the action away is what blocks the upload; the grey icon merely shows it.
void ContentUploadDialog::EnableUpload(bool enable) {
    if (!m_uploadButton) return;
    if (enable)
        m_uploadButton->SetAction([this](BubbleNode2*) { SaveFile(); });
    else
        m_uploadButton->SetAction({});
    if (m_uploadButton->icon) m_uploadButton->icon->color = enable ? Engine::Color::white : Engine::Color::grey;
}

void ContentUploadDialog::EnableTypeButtons() {
    if (m_flat) m_flat->SetAction([this](BubbleNode2*) { ChangeTypeToFlat(); });
    if (m_panorama) m_panorama->SetAction([this](BubbleNode2*) { ChangeTypeToPanorama(); });
    if (m_photoSphere) m_photoSphere->SetAction([this](BubbleNode2*) { ChangeTypeToPhotosphere(); });
    if (m_stereo) m_stereo->SetAction([this](BubbleNode2*) { ChangeTypeToStereo(); });
}

void ContentUploadDialog::DisableTypeButtons() {
    for (const auto* bubble : {&m_flat, &m_panorama, &m_photoSphere, &m_stereo})
        if (*bubble) (*bubble)->SetAction({});
}

// Returns null when there is no menu to build the box with; the file's publish flag then stays
// false, as Init set it.
OptionTickbox* ContentUploadDialog::CreateOption(const std::string& name) {
    if (!SystemMenu::exists() || !SystemMenu::instance()->nodeUI) return nullptr;
    OptionTickbox* box = SystemMenu::instance()->nodeUI->CreateTickbox(name, m_tickBoxTransform.get());
    if (!box) return nullptr;
    if (box->OptionImage) box->OptionImage->gameObject()->SetActive(false);
    if (box->entries) box->entries->gameObject()->SetActive(true);
    box->m_optionEntries.clear();
    box->m_optionEntries.emplace_back("", 0, m_tick);
    std::weak_ptr<LocalFile> forFile = m_file;
    const bool published = m_file && m_file->publish;
    // The first callback flips the tick and then copies the item's new state to the file, so the
    // two stay in step. The second dresses the bubble and sets the starting state.
    box->Build(
        Engine::Vector2(0, 0), box->m_optionEntries, 80, 30, 30,
        [forFile](OptionTickbox::OptionItem& item, BubbleNode2*) {
            item.SetTickState(!item.ticked);
            if (auto file = forFile.lock()) file->publish = item.ticked;
        },
        [published](OptionTickbox::OptionItem& item, BubbleNode2* bubble) {
            item.node = bubble;
            if (bubble) {
                bubble->SetIcon(item.selectImage);
                bubble->SetCutout(true);
                bubble->transform()->SetLocalScale(Engine::Vector3(0.6f, 0.6f, 0.6f));
            }
            item.SetTickState(published);
        });
    return box;
}

void ContentUploadDialog::SaveFile() {
    if (!m_file) return;
    // An upload that throws is logged and leaves the file, its bytes and the pane in place, so the
    // button can be pressed again.
    try {
        if (IsRecording())
            m_file->UploadReplay(std::nullopt);
        else
            m_file->UploadImage();
    } catch (const std::exception& e) {
        // Nothing prepared to upload: the dialog stays open.
        Engine::Debug::LogError(e.what());
        return;
    }
    Close();
    if (UIStack::exists()) UIStack::instance()->Pop();
    // Runs after Close has cleared m_file, so the callback cannot read the file from the dialog.
    // The cancel button calls Close alone and does not come here.
    if (m_onClose) m_onClose();
}

// Works without a file too. The counter is raised so that a preparation still running finds no
// taker.
void ContentUploadDialog::Close() {
    if (UIStack::exists()) UIStack::instance()->Pop();
    ++m_job;
    m_preparing = false;
    if (m_file) {
        m_file->Reset();
        m_file = nullptr;
    }
}

}  // namespace Zorvik
