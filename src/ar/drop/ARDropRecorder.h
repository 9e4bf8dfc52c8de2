#pragma once
// Records the drop message as an ordinary session recording, at most 15 s,
// and reads the finished file into memory on the worker pool's slow queue;
// the main-thread step hands it to the previewer and moves the flow on.
//
// A sibling of ARRecordingDebugMenu on the menu's object. Main thread,
// except the file read.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "avatar/live/FaceFrame.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "recording/RelayRecord.h"

namespace Zorvik {

class ARRecordingDebugMenu;

class ARDropRecorder : public BaseComponent {
public:
    static constexpr int c_maxRecordingLength = 15;  // seconds

    Engine::Ref<ARRecordingDebugMenu> m_menu;

    void startRecording();
    void stopRecording();
    void clearRecording();
    // The last recording read into memory, or none.
    const std::shared_ptr<const std::vector<std::uint8_t>>& Recording() const { return m_lastRecording; }
    const FaceFrame& getLastKnownFrame() const { return m_lastKnownFrame; }
    void startFaceRecording() {}
    void stopFaceRecording() {}

    bool isRecording() const { return m_isRecording; }
    const std::string& recordingFileName() const { return m_recordingFileName; }
    // The recording's length so far, from the game clock.
    std::int64_t ElapsedMilliseconds() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnRecordingEnded(const void* sender, RelayRecord::OnRecordingEnded& e);
    void ListenForEnd(bool on);

    bool m_isRecording = false;
    bool m_listening = false;
    double m_timerStart_s = 0;
    std::string m_recordingFileName;
    std::shared_ptr<const std::vector<std::uint8_t>> m_lastRecording;
    FaceFrame m_lastKnownFrame;
    // Cleared on destruction: a worker read that ends later finds no recorder.
    std::shared_ptr<ARDropRecorder*> m_self;
};

}  // namespace Zorvik
