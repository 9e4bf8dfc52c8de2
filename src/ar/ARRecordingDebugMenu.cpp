#include "ar/ARRecordingDebugMenu.h"

<<<<<<< HEAD
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARRecordingDebugMenu, "Zorvik.ARRecordingDebugMenu");
=======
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

}  // namespace Zorvik
>>>>>>> l1a
