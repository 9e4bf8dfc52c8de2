#pragma once
// What the media (media/: the movie theatres, their screens and menus, the
// video and image players) reach of the floors above them: whether another
// menu is up, the current experience's seats, which experiences are
// theatres, an experience load, the phone-view ball, the content library's
// files, the gallery's thumbnails and the movie disclaimer. Their owners
// install the calls once per process when they register their components;
// until then, and in a program without them, no other menu is up, there are
// no seats, no theatre, nothing loads, the ball stays as it is, no file is
// found, no disclaimer runs (the caller waits for nothing).

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Coroutine.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Zorvik {

class LibraryFile;

class MediaSources {
public:
    struct Calls {
        // A menu other than the movies' is up: the bubble menu, the mini
        // menu, the volume controls, the AR start-up, an unfinished reality menu.
        bool (*otherMenuOpen)() = nullptr;
        // The centres of the current experience's spawn points, in order
        // (an entry null where a point has none; none without a scene definition).
        std::vector<Engine::Transform*> (*spawnPointCentres)() = nullptr;
        // The experience's feature set makes it a theatre.
        bool (*isTheatre)(const std::string& experienceID) = nullptr;
        // Loads the experience through the registry.
        void (*loadExperience)(const std::string& experienceID) = nullptr;
        // The phone-view ball grows, or shrinks away.
        void (*bigUpBall)() = nullptr;
        void (*hideBall)() = nullptr;
        // The content library's file by id (none: none).
        std::shared_ptr<LibraryFile> (*libraryFile)(const std::string& fileID) = nullptr;
        // Removes a gallery thumbnail left on a bubble.
        void (*dropGalleryThumbnail)(Engine::GameObject& bubble) = nullptr;
        // The movie disclaimer is up; starts it on an object of its own (its task).
        bool (*disclaimerUp)() = nullptr;
        Engine::CoroutineHandle (*runDisclaimer)() = nullptr;
    };
    // Replaces the calls (process-wide; made before the first scene loads).
    static void Install(const Calls& calls);

    static bool OtherMenuOpen() { return Get().otherMenuOpen && Get().otherMenuOpen(); }
    static std::vector<Engine::Transform*> SpawnPointCentres() {
        return Get().spawnPointCentres ? Get().spawnPointCentres() : std::vector<Engine::Transform*>();
    }
    static bool IsTheatre(const std::string& experienceID) {
        return Get().isTheatre && Get().isTheatre(experienceID);
    }
    static void LoadExperience(const std::string& experienceID) {
        if (Get().loadExperience) Get().loadExperience(experienceID);
    }
    static void BigUpBall() {
        if (Get().bigUpBall) Get().bigUpBall();
    }
    static void HideBall() {
        if (Get().hideBall) Get().hideBall();
    }
    static std::shared_ptr<LibraryFile> GetLibraryFile(const std::string& fileID) {
        return Get().libraryFile ? Get().libraryFile(fileID) : nullptr;
    }
    static void DropGalleryThumbnail(Engine::GameObject& bubble) {
        if (Get().dropGalleryThumbnail) Get().dropGalleryThumbnail(bubble);
    }
    static bool DisclaimerUp() { return Get().disclaimerUp && Get().disclaimerUp(); }
    static Engine::CoroutineHandle RunDisclaimer() {
        return Get().runDisclaimer ? Get().runDisclaimer() : Engine::CoroutineHandle();
    }

private:
    static const Calls& Get();
};

}  // namespace Zorvik
