#pragma once
<<<<<<< HEAD
// The AR recording developer menu, as others see it: IsOpen while the menu
// exists, and its previewer's session id, the prefix of the voice streams of
// previewed recorded avatars. The menu's own screens come with AR mode.

#include "foundation/Singleton.h"

namespace Zorvik {

class GUID;

class ARRecordingDebugMenu : public Singleton<ARRecordingDebugMenu> {
public:
    // The previewer of recorded avatars.
    struct Preview {
        GUID* m_previewSessionGUID = nullptr;
    };
    Preview m_preview;

    static bool IsOpen() { return exists(); }
    static ARRecordingDebugMenu* Instance() { return exists() ? instance() : nullptr; }
=======
// The AR drop-recording developer menu. It is never opened in normal use;
// while it is open, avatars read their definitions from the recorded-avatar
// stream of its previewer.

namespace Engine {
class Runtime;
}

namespace Zorvik {

class StreamGUID;

class ARRecordingDebugMenu {
public:
    struct State {
        explicit State(Engine::Runtime&) {}
        bool open = false;
        StreamGUID* previewerRecordedAvatarStream = nullptr;
    };

    static bool IsOpen();
    static void SetOpen(bool open);
    // The previewer's recorded-avatar stream; null without one.
    static StreamGUID* PreviewerRecordedAvatarStream();
    static void SetPreviewerRecordedAvatarStream(StreamGUID* stream);
>>>>>>> l1a
};

}  // namespace Zorvik
