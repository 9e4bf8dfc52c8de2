#pragma once
// What the places (experiences/: the registry, loader, downloader and scene
// scripts; recording/: the session recorder and its playbacks) reach of the
// menus, the developer tools, AR and the selfie camera above them, beyond
// what facts/MenuSources.h and facts/BodySources.h answer: whether the
// bubble menu is up, a task hosted on the system menu's object, the
// playback's busy reason, a benchmark run, the AR drop preview and the
// recording's preview picture. Their owners install the calls once per
// process when they register their components; until then, and in a
// program without them, there is no bubble menu and no benchmark, a task
// given to the menu does not run, the busy reason stays as it is, no drop
// preview listens (its avatar counts as ready, its scan reads nothing and
// the packets play from their start), and there is no selfie camera.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/engine/Coroutine.h"

namespace Engine {
class Component;
class RenderTexture;
class Texture2D;
}  // namespace Engine

namespace Zorvik {

namespace Wire::RelayRecord {
struct ReplayHeader;
}  // namespace Wire::RelayRecord

class SessionGUID;

class PlacesSources {
public:
    // The drop previewer's stream label when a recording names no client version.
    static constexpr const char* AR_DROP_DEFAULT_COMPATIBILITY = "2.10";

    struct Calls {
        // The system menu's bubble menu is up.
        bool (*bubbleMenuOpen)() = nullptr;
        // Runs the task on the system menu's object (the caller checks that
        // a menu exists: MenuSources::exists), so it outlives the scene.
        void (*runOnMenu)(Engine::Coroutine task) = nullptr;
        // The system menu's busy reason PlayingRecording, set or cleared.
        void (*setPlaybackBusy)(bool busy) = nullptr;
        // The profiler is running its benchmark.
        bool (*runningBenchmark)() = nullptr;
        // The open AR drop menu's previewer listens to the played session
        // under the stream label; its scan of a drop's object list and
        // avatar definition (returns where the packets then play from); the
        // previewer's avatar copy wears the recorded definition.
        void (*arDropPreviewSession)(SessionGUID* session, const std::string& label) = nullptr;
        std::int64_t (*arDropScan)(const Wire::RelayRecord::ReplayHeader& header, std::span<const std::uint8_t> data,
                                   std::int64_t packetsAt, std::int64_t packetsEnd) = nullptr;
        bool (*arDropAvatarReady)() = nullptr;
        // The head's selfie camera starts one preview picture into target
        // (null: its own) from "SelfieCameraPoint" if the scene has one;
        // returns the camera (null without one). The picture once the camera
        // has rendered and read it back (null until then).
        Engine::Component* (*startPreviewPicture)(const std::shared_ptr<Engine::RenderTexture>& target) = nullptr;
        std::shared_ptr<Engine::Texture2D> (*previewPicture)(Engine::Component& camera) = nullptr;
    };
    // Replaces the calls (process-wide; made before the first scene loads).
    static void Install(const Calls& calls);

    static bool BubbleMenuOpen() { return Get().bubbleMenuOpen && Get().bubbleMenuOpen(); }
    static void RunOnMenu(Engine::Coroutine task) {
        if (Get().runOnMenu) Get().runOnMenu(std::move(task));
    }
    static void SetPlaybackBusy(bool busy) {
        if (Get().setPlaybackBusy) Get().setPlaybackBusy(busy);
    }
    static bool RunningBenchmark() { return Get().runningBenchmark && Get().runningBenchmark(); }
    static void ARDropPreviewSession(SessionGUID* session, const std::string& label) {
        if (Get().arDropPreviewSession) Get().arDropPreviewSession(session, label);
    }
    static std::int64_t ARDropScan(const Wire::RelayRecord::ReplayHeader& header, std::span<const std::uint8_t> data,
                                   std::int64_t packetsAt, std::int64_t packetsEnd) {
        return Get().arDropScan ? Get().arDropScan(header, data, packetsAt, packetsEnd) : packetsAt;
    }
    static bool ARDropAvatarReady() { return !Get().arDropAvatarReady || Get().arDropAvatarReady(); }
    static Engine::Component* StartPreviewPicture(const std::shared_ptr<Engine::RenderTexture>& target) {
        return Get().startPreviewPicture ? Get().startPreviewPicture(target) : nullptr;
    }
    static std::shared_ptr<Engine::Texture2D> PreviewPicture(Engine::Component& camera) {
        return Get().previewPicture ? Get().previewPicture(camera) : nullptr;
    }

private:
    static const Calls& Get();
};

}  // namespace Zorvik
