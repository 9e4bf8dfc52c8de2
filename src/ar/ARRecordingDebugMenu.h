#pragma once
// The AR drop-recording developer menu. It is never opened in normal use;
// while it is open, avatars read their definitions from the recorded-avatar
// stream of its previewer, and previewed recorded avatars name their voice
// streams under the previewer's session id.

namespace Engine {
class Runtime;
}

namespace Zorvik {

class GUID;
class StreamGUID;

class ARRecordingDebugMenu {
public:
    struct State {
        explicit State(Engine::Runtime&) {}
        bool open = false;
        StreamGUID* previewerRecordedAvatarStream = nullptr;
        GUID* previewSessionGUID = nullptr;
    };

    static bool IsOpen();
    static void SetOpen(bool open);
    // The previewer's recorded-avatar stream; null without one.
    static StreamGUID* PreviewerRecordedAvatarStream();
    static void SetPreviewerRecordedAvatarStream(StreamGUID* stream);
    // The previewer's session id (m_previewSessionGUID); null without one.
    static GUID* PreviewSessionGUID();
    static void SetPreviewSessionGUID(GUID* session);
};

}  // namespace Zorvik
