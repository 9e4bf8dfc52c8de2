/*
 * Runs one recording at a time: a start begins a session recording and notes the clock, and the
 * per-frame update stops it once it passes the length limit. Stopping takes the file's path from
 * the current recording, ends that recording and queues a read of the file. The step after the
 * read keeps the bytes, gives them to the previewer and only then moves the menu to HasRecording.
 * Awake has to run first, because it makes the shared handle through which a finished read finds
 * its recorder.
 */
#include "ar/drop/ARDropRecorder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "ar/drop/ARDropPreviewer.h"
#include "ar/drop/ARDropRecordUI.h"
#include "ar/drop/ARRecordingDebugMenu.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "recording/ReplayFile.h"
#include "ui/bubbles/UISFX.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARDropRecorder, "Zorvik.ARDropRecorder",
                          Engine::Field("m_menu", &Zorvik::ARDropRecorder::m_menu));

namespace Zorvik {

namespace {
using State = ARRecordingDebugMenu::RecordingState;
using Bytes = std::vector<std::uint8_t>;

// The file's name without its folder and its extension.
std::string BareName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The folder is already cut off, so a dot in a folder name does no harm, and only the last
    // extension goes: "a.b/take.1.bin" gives "take.1".
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return name;
}
}  // namespace

void ARDropRecorder::Awake() {
    m_self = std::make_shared<ARDropRecorder*>(this);
    if (!m_menu) m_menu = Engine::Ref<ARRecordingDebugMenu>(gameObject()->GetComponent<ARRecordingDebugMenu>());
    if (!m_menu) {
        Engine::Debug::LogError("ARRec script missing, stopping...");
        SetEnabled(false);
        return;
    }
    m_lastKnownFrame = FaceFrame();
}

void ARDropRecorder::OnDestroy() {
    // Pending reads hold only a weak pointer to this handle, so it is nulled here for one that
    // locks it before the handle itself is freed.
    if (m_self) *m_self = nullptr;
    ListenForEnd(false);
}

std::int64_t ARDropRecorder::ElapsedMilliseconds() const {
    if (!m_isRecording) return 0;
    // Rounds to the nearest millisecond: a start at 10.0 s read at 12.3456 s gives 2346.
    return static_cast<std::int64_t>(std::llround((Engine::Time::unscaledTime() - m_timerStart_s) * 1000.0));
}

void ARDropRecorder::ListenForEnd(bool on) {
    // Repeated calls with the same value do nothing, so the handler is added at most once and
    // removed only if it was added.
    if (on == m_listening) return;
    m_listening = on;
    if (on)
        EventHandlers::Add(MakeHandler(this, &ARDropRecorder::OnRecordingEnded));
    else
        EventHandlers::Remove(MakeHandler(this, &ARDropRecorder::OnRecordingEnded));
}

void ARDropRecorder::startRecording() {
    if (m_isRecording) return;
    m_isRecording = true;
    RelayRecord::StartRecording();
    // Subscribed after the start: the start ends any earlier recording first.
    ListenForEnd(true);
    m_timerStart_s = Engine::Time::unscaledTime();
}

void ARDropRecorder::Update() {
    if (!m_isRecording) return;
    // The limit itself still passes: 15000 ms goes on recording, 15001 ms stops.
    if (ElapsedMilliseconds() > static_cast<std::int64_t>(c_maxRecordingLength) * 1000) {
        // Set before stopRecording, which puts the state back to WaitingForRecording when the
        // recording has no file name yet; the other order would overwrite that.
        if (m_menu) m_menu->CurrentState(State::ProcessingRecording);
        if (m_menu && m_menu->RecordUI()) m_menu->RecordUI()->setTipState(ARDropRecordUI::SideTip::ProcessingRecording, false);
        stopRecording();
    }
}

void ARDropRecorder::stopRecording() {
    if (!m_isRecording) return;
    const RelayRecord::ReplayFile* current = RelayRecord::currentRecording();
    std::string path = current ? current->m_fileName : std::string();
    // BareName splits on '/' only, so backslashes are turned round before the path is stored or
    // cut.
    std::replace(path.begin(), path.end(), '\\', '/');
    m_isRecording = false;
    if (path.empty()) {
        // Released before the session recorder named its file: there is
        // nothing to read, so the message starts again.
        Engine::Debug::Log("ARDrop - recording stopped before its file was made; waiting for a new recording");
        RelayRecord::EndRecording();
        if (m_menu) {
            m_menu->CurrentState(State::WaitingForRecording);
            if (ARDropRecordUI* ui = m_menu->RecordUI()) ui->resetRecordButton();
        }
        return;
    }
    m_recordingFileName = path;
    ARRecordingDebugMenu::SetLastRecording(path);
    if (ARRecordingDebugMenu* open = ARRecordingDebugMenu::Instance()) open->RecordingName = BareName(path);
    Engine::Debug::Log("ARDrop path: " + path);
    RelayRecord::EndRecording();

    std::weak_ptr<ARDropRecorder*> self = m_self;
    BackgroundTasks::Enqueue<std::shared_ptr<const Bytes>>(
        [path]() -> std::shared_ptr<const Bytes> {
            std::ifstream file(path, std::ios::binary);
            Engine::Debug::Log(std::string("Can Read? ") + (file.is_open() ? "True" : "False"));
            if (!file.is_open()) throw std::runtime_error("ARDrop - cannot open the recording " + path);
            auto bytes = std::make_shared<Bytes>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (file.bad()) throw std::runtime_error("ARDrop - cannot read the recording " + path);
            return bytes;
        },
        [self](std::shared_ptr<const Bytes> bytes) {
            // Two ways to be gone: the lock fails once the recorder is freed, and the pointer
            // inside is null between OnDestroy and that moment.
            const auto held = self.lock();
            ARDropRecorder* recorder = held ? *held : nullptr;
            if (!recorder) return;
            recorder->m_lastRecording = bytes;
            ARRecordingDebugMenu* menu = recorder->m_menu.get();
            if (!menu) return;
            if (ARDropPreviewer* preview = menu->Previewer()) preview->setRecordingStream(bytes);
            // Comes after the previewer has its bytes, so code that acts on HasRecording can
            // already play them.
            menu->CurrentState(State::HasRecording);
            if (ARDropRecordUI* ui = menu->RecordUI()) ui->setTipState(ARDropRecordUI::SideTip::HasRecording, false);
        },
        true);
}

void ARDropRecorder::OnRecordingEnded(const void*, RelayRecord::OnRecordingEnded&) {
    if (UISFX::exists()) SystemMenu::Play(UISFX::instance()->recordStart);
    // Drops its own subscription, so each start hears one end; startRecording subscribes again.
    ListenForEnd(false);
}

void ARDropRecorder::clearRecording() {
    // Lets go of the recorder's own reference first, then empties the previewer, so neither keeps
    // the old bytes for the next message.
    m_lastRecording.reset();
    if (m_menu)
        if (ARDropPreviewer* preview = m_menu->Previewer()) {
            preview->setPlaybackSessionInfo(nullptr);
            preview->setRecordingStream(nullptr);
        }
}

}  // namespace Zorvik
