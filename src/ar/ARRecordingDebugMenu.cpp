/*
 * Keeps the menu's state as one service per runtime, which the static accessors reach through
 * StateOf. The stream and session pointers are not owned, so whoever sets them must set null
 * before the objects die.
 */
#include "ar/ARRecordingDebugMenu.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
ARRecordingDebugMenu::State& StateOf() { return Engine::Runtime::Get().Service<ARRecordingDebugMenu::State>(); }
}  // namespace

bool ARRecordingDebugMenu::IsOpen() { return StateOf().open; }
void ARRecordingDebugMenu::SetOpen(bool open) { StateOf().open = open; }
StreamGUID* ARRecordingDebugMenu::PreviewerRecordedAvatarStream() { return StateOf().previewerRecordedAvatarStream; }
void ARRecordingDebugMenu::SetPreviewerRecordedAvatarStream(StreamGUID* stream) {
    StateOf().previewerRecordedAvatarStream = stream;
}
GUID* ARRecordingDebugMenu::PreviewSessionGUID() { return StateOf().previewSessionGUID; }
void ARRecordingDebugMenu::SetPreviewSessionGUID(GUID* session) { StateOf().previewSessionGUID = session; }

}  // namespace Zorvik
