#pragma once
// What the avatars' assembly (avatar/assembly/) and the voice (voice/) reach
// of the floors above them: whether the avatar editor is up and editing,
// the AR recording menu's preview session, the session recording, the
// developers' frame-time budget, the experience loader and the template
// stubs. Those floors install the calls once per process, when they register
// their components; until then, and in a program without them, the answers
// are those of a program with none of them: no editor, no AR menu, nothing
// recorded or played, no budget, no load, no stub.

#include <memory>
#include <optional>
#include <string>

namespace Engine {
class Asset;
class Template;
}  // namespace Engine

namespace Zorvik {

class GUID;
class StreamGUID;
struct GuidData;

class BodySources {
public:
    struct Calls {
        // The avatar editor exists; it exists and its menu is open.
        bool (*editorExists)() = nullptr;
        bool (*editingAvatar)() = nullptr;
        // The AR recording menu is open; its previewer's avatar-definition
        // stream and session (null: none); the preview's stream label.
        bool (*arRecordingMenuOpen)() = nullptr;
        StreamGUID* (*arRecordedAvatarStream)() = nullptr;
        GUID* (*arPreviewSessionGUID)() = nullptr;
        std::string (*arPreviewCompatibility)() = nullptr;
        // The session recording: marks a stream whose packets it records;
        // whether one plays, and the client version that made it.
        void (*addRecordableStream)(const GuidData& stream) = nullptr;
        bool (*playingRecording)() = nullptr;
        std::optional<std::string> (*playbackClientVersion)() = nullptr;
        // The runtime performance monitor's budget: a slice of work starts;
        // the slice has spent its share of the frame.
        void (*notifyStartWork)() = nullptr;
        bool (*yieldForTargetFrametime)() = nullptr;
        // The experience loader exists and is loading.
        bool (*experienceLoaderLoading)() = nullptr;
        // The asset a template's stub stands for (none: no stub).
        std::shared_ptr<Engine::Asset> (*readAssetStub)(const std::shared_ptr<Engine::Template>& stub) = nullptr;
    };
    // Replaces the calls (process-wide; made before the first scene loads).
    static void Install(const Calls& calls);

    static bool EditorExists() { return Get().editorExists && Get().editorExists(); }
    static bool EditingAvatar() { return Get().editingAvatar && Get().editingAvatar(); }
    static bool ARRecordingMenuOpen() { return Get().arRecordingMenuOpen && Get().arRecordingMenuOpen(); }
    static StreamGUID* ARRecordedAvatarStream() {
        return Get().arRecordedAvatarStream ? Get().arRecordedAvatarStream() : nullptr;
    }
    static GUID* ARPreviewSessionGUID() { return Get().arPreviewSessionGUID ? Get().arPreviewSessionGUID() : nullptr; }
    static std::string ARPreviewCompatibility() {
        return Get().arPreviewCompatibility ? Get().arPreviewCompatibility() : std::string();
    }
    static void AddRecordableStream(const GuidData& stream) {
        if (Get().addRecordableStream) Get().addRecordableStream(stream);
    }
    static bool PlayingRecording() { return Get().playingRecording && Get().playingRecording(); }
    static std::optional<std::string> PlaybackClientVersion() {
        return Get().playbackClientVersion ? Get().playbackClientVersion() : std::nullopt;
    }
    static void NotifyStartWork() {
        if (Get().notifyStartWork) Get().notifyStartWork();
    }
    static bool YieldForTargetFrametime() { return Get().yieldForTargetFrametime && Get().yieldForTargetFrametime(); }
    static bool ExperienceLoaderLoading() { return Get().experienceLoaderLoading && Get().experienceLoaderLoading(); }
    static std::shared_ptr<Engine::Asset> ReadAssetStub(const std::shared_ptr<Engine::Template>& stub) {
        return Get().readAssetStub ? Get().readAssetStub(stub) : nullptr;
    }

private:
    static const Calls& Get();
};

}  // namespace Zorvik
