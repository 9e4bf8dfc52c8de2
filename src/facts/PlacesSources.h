#pragma once
// What the places (experiences/: the registry, loader, downloader and scene
// scripts; recording/: the session recorder and its playbacks) reach of the
// menus and the selfie camera above them, beyond what facts/MenuSources.h,
// facts/BodySources.h, facts/DevToolSources.h and facts/ARSources.h answer:
// whether the bubble menu is up, a task hosted on the system menu's object,
// the playback's busy reason and the recording's preview picture. Their
// owners install the calls once per process when they register their
// components; until then, and in a program without them, there is no bubble
// menu, a task given to the menu does not run, the busy reason stays as it
// is, and there is no selfie camera.

#include <memory>

#include "platform/engine/Coroutine.h"

namespace Engine {
class Component;
class RenderTexture;
class Texture2D;
}  // namespace Engine

namespace Zorvik {

class PlacesSources {
public:
    struct Calls {
        // The system menu's bubble menu is up.
        bool (*bubbleMenuOpen)() = nullptr;
        // Runs the task on the system menu's object (the caller checks that
        // a menu exists: MenuSources::exists), so it outlives the scene.
        void (*runOnMenu)(Engine::Coroutine task) = nullptr;
        // The system menu's busy reason PlayingRecording, set or cleared.
        void (*setPlaybackBusy)(bool busy) = nullptr;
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
