/*
 * Fills two tables of functions, one for the places and one for the content library, and installs
 * them where lower floors can call them without including this floor's headers. The lambdas
 * capture nothing and find the menu, head or library afresh on each call, so an instance may
 * appear or go away after installation. Where they test for a missing instance, the caller gets
 * null, false or zero, or the call does nothing.
 */
#include "features/PlacesSources.h"

#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "facts/LibrarySources.h"
#include "facts/PlacesSources.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryUI.h"
#include "library/LocalFile.h"
#include "library/capture/SelfieCam.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "xr/head/Head.h"

namespace Zorvik {

void InstallPlacesSources() {
    // The lower floor keeps its own copy of this constant because it cannot include
    // ContentLibrary. Comparing as string_view checks the characters, not the pointers, so the
    // build stops if the copies drift apart.
    static_assert(LibrarySources::PNG_MEDIA_TYPE == std::string_view(ContentLibrary::PNGMediaType));

    PlacesSources::Calls places;
    places.bubbleMenuOpen = [] { return SystemBubbleMenu::IsActive(); };
    places.runOnMenu = [](Engine::Coroutine task) {
        // Without a system menu there is no object to run the task on, and it is dropped
        // unstarted.
        if (SystemMenu::exists()) SystemMenu::instance()->StartCoroutine(std::move(task));
    };
    places.setPlaybackBusy = [](bool busy) {
        SystemMenu::SetSystemBusy(busy, SystemMenu::BusyReason::PlayingRecording);
    };
    places.startPreviewPicture = [](const std::shared_ptr<Engine::RenderTexture>& target) -> Engine::Component* {
        // Null when there is no head, or when its camera is not a SelfieCam; the caller then gets
        // null instead of a camera.
        auto* selfie = Head::exists() ? dynamic_cast<SelfieCam*>(Head::instance()->SelfieCam()) : nullptr;
        if (!selfie) return nullptr;
        if (Engine::GameObject* point = Engine::GameObject::Find("SelfieCameraPoint")) {
            // The pose is read before SetCamToObj and written back after it, so the scene's point
            // ends up where it stood.
            const auto position = point->transform()->position();
            const auto rotation = point->transform()->rotation();
            selfie->SetCamToObj(point);
            point->transform()->SetPositionAndRotation(position, rotation);
        }
        selfie->FinishedWithSelfieTexture();
        selfie->savegroupie = true;
        // With no target given, the camera keeps the TargetRT it already has.
        if (target) selfie->TargetRT = target;
        selfie->DoSelfie();
        return selfie;
    };
    // The picture is in tilemap once the camera has rendered and read it back.
    places.previewPicture = [](Engine::Component& camera) -> std::shared_ptr<Engine::Texture2D> {
        auto* selfie = dynamic_cast<SelfieCam*>(&camera);
        // Null also while capturing, so a caller can ask again until the picture is there.
        return selfie && selfie->tilemap && !selfie->capturing ? selfie->tilemap : nullptr;
    };
    PlacesSources::Install(places);

    LibrarySources::Calls library;
    library.exists = [] { return ContentLibrary::exists(); };
    library.file = [](const std::string& fileID) -> std::shared_ptr<LibraryFile> {
        return ContentLibrary::exists() ? ContentLibrary::instance()->GetLibObjFromID(fileID) : nullptr;
    };
    library.hasFiles = [] { return ContentLibrary::exists() && !ContentLibrary::instance()->GetAllFiles().empty(); };
    library.incrementViews = [](const std::string& fileID) {
        if (ContentLibrary::exists()) ContentLibrary::instance()->IncrementViews(fileID);
    };
    library.usedSizeBytes = []() -> std::int64_t {
        // Zero stands for an empty library and for none at all; library.exists tells them apart.
        return ContentLibrary::exists() ? ContentLibrary::instance()->libraryUsedSizeBytes : 0;
    };
    library.freeSpaceBytes = []() -> std::int64_t {
        return ContentLibrary::exists() ? ContentLibrary::instance()->freeSpaceBytes() : 0;
    };
    library.showRecordDialog = [] { ContentLibraryUI::ShowRecordDialog(); };
    library.uploadReplay = [](LocalFile& file) {
        // Opened only to test that the file can be read, so an unreadable one throws before the
        // upload starts.
        std::ifstream in(file.filename, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + file.filename);
        return file.UploadReplay(std::nullopt);
    };
    library.uploadReplayBytes = [](const std::string& fileName, std::vector<std::uint8_t> bytes) {
        LocalFile file(fileName, false);
        file.imageBytes = std::move(bytes);
        return file.UploadReplay(std::nullopt);
    };
    library.createFileID = [] { return ContentLibrary::CreateFileID(); };
    LibrarySources::Install(library);
}

}  // namespace Zorvik
