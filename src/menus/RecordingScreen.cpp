/*
 * Shows a single panel that starts or stops a session recording and tells how much room is left
 * for it. Create makes the panel from a template, keeps it in a record held by the engine runtime
 * and runs Init, which puts it on the pane stack, fills in the storage texts and wires the button
 * to Toggle. Toggle asks RelayRecord whether a recording is being made, so the recorder and not
 * the panel holds that state. Starting a recording or popping the pane leads to
 * DestroyRecordingScreen, which forgets the panel before its object goes.
 */
#include "menus/RecordingScreen.h"

#include <cmath>

#include "foundation/Describe.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryUI.h"
#include "menus/SystemMenu.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/android/AndroidStatFs.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/Text.h"
#include "recording/RelayRecord.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Notifications.h"
#include "ui/panes/OptionTickbox.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::RecordingScreen, "Zorvik.RecordingScreen");

namespace Zorvik {

namespace {
// Create sets both refs together and DestroyRecordingScreen resets them together; an unset object
// ref means that no screen is open.
struct OpenRecordingScreen {
    Engine::Ref<Engine::GameObject> m_recordingScreenObj;
    Engine::Ref<RecordingScreen> m_recordingScreenUI;
};
OpenRecordingScreen& Open() { return Engine::Runtime::Get().Service<OpenRecordingScreen>(); }

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

void Label(BubbleNode2* bubble, const std::string& text, const std::shared_ptr<Engine::Sprite>& image) {
    if (!bubble) return;
    bubble->SetLabelText(text);
    bubble->SetIcon(image);
}
}  // namespace

// m_option is left out because CreateOption makes it at run time.
void RecordingScreen::RegisterFields(Engine::ComponentFields<RecordingScreen>& f) {
    f.Add("m_storageParent", &RecordingScreen::m_storageParent);
    f.Add("tickImage", &RecordingScreen::tickImage);
    f.Add("tickboxTransform", &RecordingScreen::tickboxTransform);
    f.Add("recbubble", &RecordingScreen::recbubble);
    f.Add("reciconbubble", &RecordingScreen::reciconbubble);
    f.Add("CloudStorageMemory", &RecordingScreen::CloudStorageMemory);
    f.Add("CloudStorageTime", &RecordingScreen::CloudStorageTime);
    f.Add("LocalStorageMemory", &RecordingScreen::LocalStorageMemory);
    f.Add("LocalStorageTime", &RecordingScreen::LocalStorageTime);
    f.Add("StartRecord", &RecordingScreen::StartRecord);
    f.Add("StopRecord", &RecordingScreen::StopRecord);
}

Engine::GameObject* RecordingScreen::OpenScreen() { return Open().m_recordingScreenObj.get(); }

void RecordingScreen::Create() {
    OpenRecordingScreen& open = Open();
    if (open.m_recordingScreenObj) return;
    const auto tmpl = NodeUI::GlobalTemplate("RecordingScreenTemplate");
    // The panel is a canvas of its own with the panes' placement (its tick
    // box goes on it too): on the system menu's canvas, which stands in the
    // world unplaced, the phone's camera saw it edge-on.
    Engine::GameObject* obj = !tmpl ? nullptr : Engine::Instantiate(tmpl);
    // The search takes in inactive children, so the template may keep its screen switched off.
    RecordingScreen* screen = obj ? obj->GetComponentInChildren<RecordingScreen>(true) : nullptr;
    if (!screen) {
        if (obj) Engine::Object::Destroy(obj);
        Engine::Debug::LogError("The recording screen template has no recording screen");
        return;
    }
    Engine::Object::DontDestroyOnLoad(obj);
    // The refs are stored before Init runs, since Init hands DestroyRecordingScreen to the pane
    // stack and that finds the panel only through them.
    open.m_recordingScreenObj = Engine::Ref<Engine::GameObject>(obj);
    open.m_recordingScreenUI = Engine::Ref<RecordingScreen>(screen);
    screen->Init();
}

void RecordingScreen::DestroyRecordingScreen() {
    OpenRecordingScreen& open = Open();
    if (!open.m_recordingScreenObj) return;
    // The object lives half a second longer but the refs go now. A second call therefore returns
    // at once, and Create can open a new panel in the meantime.
    Engine::Object::Destroy(open.m_recordingScreenObj.get(), 0.5);
    open.m_recordingScreenObj.reset();
    open.m_recordingScreenUI.reset();
}

void RecordingScreen::Init() {
    if (UIStack::exists()) UIStack::instance()->Push(gameObject(), [] { DestroyRecordingScreen(); });
    CalculateLocalStorage();
    CreateOption();
    if (reciconbubble) reciconbubble->InitIsolateAtCurrent(BubbleType::Forward);
    if (recbubble) recbubble->InitIsolateAtCurrent(BubbleType::Select);
    if (RelayRecord::IsMakingRecording()) {
        // During a recording the storage figures are hidden and the stop button takes the place at
        // the origin.
        if (m_storageParent) m_storageParent->SetActive(false);
        Label(recbubble.get(), "Stop Record", StopRecord);
        if (recbubble) recbubble->MoveIsolatedTo(Engine::Vector2(0, 0));
    } else {
        Label(recbubble.get(), "Start Recording", StartRecord);
    }
    if (recbubble) recbubble->SetAction([this](BubbleNode2*) { Toggle(); });
}

void RecordingScreen::Toggle() {
    // The client that records may always stop, even after it handed the
    // host role on; only the host may start.
    if (RelayRecord::IsMakingRecording()) {
        ContentLibraryUI::ShowRecordDialog();
        RelayRecord::EndRecording();
        Label(recbubble.get(), "Start Recording", StartRecord);
        return;
    }
    // A client that is not the host gets a notice at most, and the panel stays open with its label
    // unchanged.
    if (!ExperienceSession::GetIsHost()) {
        if (Notifications::exists())
            Notifications::instance()->Show(NotificationParams("You must be the host of a session to record sessions"));
        return;
    }
    RelayRecord::StartRecording();
    Label(recbubble.get(), "Stop Recording", StopRecord);
    SystemMenu::Close();
    // The system menu closing pops every pane, this one with it; without a
    // system menu the screen goes by itself.
    DestroyRecordingScreen();
}

std::string RecordingScreen::RecordingTime(std::int64_t freeBytes, bool device) {
    // Whole milliseconds of the estimate, as a time span rounds it.
    const double minutes_exact = static_cast<double>(freeBytes) / static_cast<double>(kRecordingBytesPerMinute);
    // 300 MiB is 314572800 bytes, which gives 100 minutes, 6000000 ms and "100 mins approx". 1 MiB
    // gives a third of a minute, 20000 ms and "20 secs approx".
    const std::int64_t ms = static_cast<std::int64_t>(std::llround(minutes_exact * 60000.0));
    const std::int64_t minutes = ms / 60000;
    // Exactly 999 minutes still reads "999 mins approx"; one millisecond more gives the "999+"
    // text. The minutes below are cut, not rounded, so 1 minute 59 seconds reads "1 mins approx".
    if (ms > 999 * 60000) return device ? "999+ Mins" : "999+ mins approx";
    if (minutes > 0) return std::to_string(minutes) + " mins approx";
    return std::to_string(ms / 1000) + " secs approx";
}

std::int64_t RecordingScreen::DeviceFreeBytes() {
    try {
        const Engine::AndroidStatFs stat(Engine::AndroidStatFs::getDataDirectory());
        // Free space is the count of available blocks times the size of a block. A failure in
        // either call ends in the handler, and the panel then shows "0 secs approx" for the
        // device.
        return stat.getAvailableBlocksLong() * stat.getBlockSizeLong();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        return 0;
    }
}

void RecordingScreen::CalculateLocalStorage() {
    // The limit is widened to 64 bits before it is multiplied, as a limit of 2048 MB or more would
    // overflow 32 bits. Without a library the free space counts as 0.
    const std::int64_t cloudFree =
        ContentLibrary::exists() ? static_cast<std::int64_t>(ContentLibrary::instance()->libraryMaxSizeMB) * 1048576 -
                                       ContentLibrary::instance()->libraryUsedSizeBytes
                                 : 0;
    SetText(CloudStorageMemory, Describe::Bytes(cloudFree));
    // A library that is full or over its limit gives zero or less, so the time is a plain "0" and
    // RecordingTime never gets a negative value from here.
    SetText(CloudStorageTime, cloudFree < 1 ? std::string("0") : RecordingTime(cloudFree, false));
    const std::int64_t available = DeviceFreeBytes();
    SetText(LocalStorageMemory, Describe::Bytes(available));
    SetText(LocalStorageTime, RecordingTime(available, true));
    Engine::Debug::Log("Memory Avaliable" + std::to_string(available / 1048576));
    Engine::Debug::Log("Memory Avaliable" + Describe::Bytes(available));
    Engine::Debug::Log("Free disk space:");
    Engine::Debug::Log(std::to_string(available));
}

void RecordingScreen::CreateOption() {
    // A tick box from an earlier call is taken down first, so calling this again does not leave
    // two.
    if (m_option) m_option->OnBecomeDestroyed();
    m_option.reset();
    if (!SystemMenu::exists() || !SystemMenu::instance()->nodeUI) return;
    // The system menu's node UI makes the box, though it is placed under this panel's own
    // transform. Without a system menu the panel has no tick box.
    OptionTickbox* box = SystemMenu::instance()->nodeUI->CreateTickbox("", tickboxTransform.get());
    if (!box) return;
    if (box->OptionImage) box->OptionImage->gameObject()->SetActive(false);
    if (box->OptionTitle) box->OptionTitle->gameObject()->SetActive(false);
    if (box->entries) box->entries->gameObject()->SetActive(true);
    box->transform()->SetLocalRotation(Engine::Quaternion::identity);
    box->entryStartPosX = 0;
    // The list is emptied before the one entry goes in, so entries the box already had do not show
    // beside it.
    box->m_optionEntries.clear();
    box->m_optionEntries.emplace_back("", 0, tickImage);
    box->Build(
        Engine::Vector2(0, 0), box->m_optionEntries, 80, 30, 30,
        [](OptionTickbox::OptionItem& item, BubbleNode2*) {
            // The tick is flipped before the recorder's setting is written from it; the other way
            // round the old state would be saved.
            item.SetTickState(!item.ticked);
            RelayRecord::SetAutoStopRecordingOnCloudStorageLimit(item.ticked);
        },
        [](OptionTickbox::OptionItem& item, BubbleNode2* bubble) {
            item.node = bubble;
            if (bubble) {
                bubble->SetIcon(item.selectImage);
                bubble->SetCutout(true);
            }
            // The first state of the tick comes from the recorder, so a newly opened panel shows
            // the setting in force.
            item.SetTickState(RelayRecord::AutoStopRecordingOnCloudStorageLimit());
        });
    m_option = Engine::Ref<OptionTickbox>(box);
}

}  // namespace Zorvik
