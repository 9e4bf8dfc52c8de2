#pragma once
// The 360 gallery: one library picture all round the viewer, on the sphere
// (`target`) for a 360 picture and on the panorama strip (`targetPanorama`)
// for every other type, the same for every member of the session. The
// sharing works as in the 2D gallery (GalleryUI_2D): the host's choice goes
// into the synchronised m_imageData ("Zorvik.GalleryUI_360" / "m_imageData"),
// every client loads the file it names once its viewer has accepted the
// host's content, and the record's ids are checked before anything loads.
//
// While a picture is up the scene's own content (VuzIvorada360Object) is
// hidden, the background is the dark one (GeoGallerySkyboxSwitcher) and the
// scene mixer's dip lowers the scene's sound; taking the picture down
// (DisableImage) undoes all three. A load that yields no texture takes the
// picture down and tells the user, as the transition needs the texture.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "experiences/ExperienceLibrary.h"
#include "foundation/BaseComponent.h"
#include "library/galleries/GalleryUI_2D.h"
#include "library/pages/ContentDescriptionDialog.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/transport/ContentRecords.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Engine {
class GameObject;
class Material;
class Sprite;
class Texture;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class NodeUI;
struct PostLoadExperience;
struct ViewModeChanged;

class GalleryUI_360 : public BaseComponent {
public:
    using ImageData = Wire::ContentDescriptionDialog::ImageData;

    static constexpr const char* kFailedText = GalleryUI_2D::kFailedText;
    static constexpr float kStripLength = 20.0f;

    // --- settings (scene data) ---
    Engine::Ref<Engine::GameObject> target;
    Engine::Ref<Engine::GameObject> targetPanorama;
    std::shared_ptr<Engine::Material> screenMaterial;
    Engine::Ref<Engine::GameObject> CenteringObject;
    std::shared_ptr<Engine::Sprite> selectIcon;
    Engine::Color selectColor = Engine::Color(1, 1, 1, 1);
    Engine::Vector3 stereoRot = Engine::Vector3(0, -15, 0);
    Engine::Vector3 monoRot = Engine::Vector3(0, 0, 0);
    Engine::Vector3 stereoPos = Engine::Vector3(-180, -180, 0);
    Engine::Vector3 monoPos = Engine::Vector3(0, -180, 0);
    Engine::Vector3 arButtonPositions = Engine::Vector3(-16, 0, 4);
    Engine::Vector3 loadingOffset = Engine::Vector3(6, 170, 0);
    Engine::Vector3 arLoadingOffset = Engine::Vector3(85, -55, 0);
    Engine::Vector3 buttonAnchorValues = Engine::Vector3(0.1f, 0.15f, 0);
    Engine::Vector3 loadingAnchorValues = Engine::Vector3(0, 0.5f, 0);
    Engine::Vector3 safeAreaOffset = Engine::Vector3(0, 0, 0);

    // --- state ---
    ImageData m_imageData;
    std::optional<std::string> showingFileID;
    std::optional<std::string> showAttemptFileID;
    std::optional<std::string> showAttemptHostID;
    bool wasHost = false;
    bool selectLastState = true;
    Engine::Ref<Engine::GameObject> bubbles;
    Engine::Ref<NodeUI> nodeUI;
    Engine::Ref<BubbleNode2> select;
    Engine::Ref<Engine::GameObject> loading;

    void ShowImage(const ExperienceLibrary::ParamList& parms);
    void UpdateChangedFile(const std::optional<std::string>& hostID);
    void DisableImage();
    void SetControls();
    void ShowImageInfo();
    Engine::Coroutine ShowSelector();
    void ShowLibraryFiles();
    void HideSelector();
    void SetButtonPosition();
    void UpdateMonoStereo();
    void FixPositionInFrontOfAvatar();
    Engine::Coroutine DoTransition(std::shared_ptr<Engine::Texture> texture);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnExperienceParamsReceived(const void* sender, ExperienceLibrary::ExperienceParms& e);
    void OnDialogueAction(const void* sender, ContentDescriptionDialog::DialogAction& e);
    void OnPostLoadExperience(const void* sender, PostLoadExperience& e);
    void OnViewModeChanged(const void* sender, ViewModeChanged& e);
    void OnLocalAvatarSpawned(const void* sender, NetBehaviourAvatar::LocalAvatarSpawned& e);
    void OnLocalAvatarMoved(const void* sender, NetBehaviourAvatar::LocalAvatarMoved& e);
    void LocalAvatarChangedSeat();
    void SetFade(float fade);
    void DestroyLoading();
    bool m_subscribed = false;
    std::optional<std::string> m_refusedFileID;
};

}  // namespace Zorvik
