#pragma once
// A session recording made in a test runtime the way the app makes one: the
// recorder placed from its shipped template (as the boot places it), then a
// recording of the active session started and ended through the recorder.

#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "recording/RelayRecord.h"
#include "recording/ReplayFile.h"

namespace ZorvikTest {

// Places the recorder once in the current runtime.
inline void PlaceRecorder() {
    if (Zorvik::RelayRecord::exists()) return;
    auto* obj = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/RelayRecord"));
    Engine::Object::DontDestroyOnLoad(obj);
}

// Starts recording the active session; the file follows after the countdown.
inline void StartRecording() {
    PlaceRecorder();
    Zorvik::RelayRecord::StartRecording();
}

// The recording's file exists (its countdown is over).
inline bool Recording() {
    const auto* file = Zorvik::RelayRecord::currentRecording();
    return file && file->m_fileStream;
}

}  // namespace ZorvikTest
