#pragma once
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
};

}  // namespace Zorvik
