#pragma once
// The 2D gallery: one library picture on the flat screen of an experience,
// the same for every member of the session.
//
// Only the session host chooses (its select button reads "Select Image" and
// opens the library as a file selector; a member's reads "Image Info" and
// opens the description of the shown picture). The host's choice arrives as
// a gallery parameter event and goes into m_imageData, a synchronised field
// ("Zorvik.GalleryUI_2D" / "m_imageData") that the object's NetAutoObject
// publishes from the host and every member overwrites with what the host
// sent. Each frame every client compares m_imageData.fileID with the file
// it shows and loads a new one through the file cache, a member only once it
// has accepted shared content from that host (ContentLibraryDisclaimer).
//
// The record comes from the host, so it is outside input on every member:
// before any load, its file and thumbnail ids must be file ids (letters,
// digits and ':' within the id length bounds) and its aspect a positive
// finite number; a record that is not is dropped with one log line, nothing
// is asked of the disclaimer, the recording or the file cache.
//
// The new picture fades in over the old one: 0.5 s out, the swap, 0.5 s in.
// In the screening room a carousel animation and two sound sequences go with
// it. Aspect ratios count whole 16:9 units: a 16:9 picture is 1.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "experiences/ExperienceLibrary.h"
#include "foundation/BaseComponent.h"
#include "library/galleries/DisplaySurface.h"
#include "library/pages/ContentDescriptionDialog.h"
#include "net/transport/ContentRecords.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Animator;
class AudioSource;
class GameObject;
class Material;
class Sprite;
class Texture;
class Texture2D;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class NodeUI;
class ZorvikAudioSequenceContainer;
struct PostLoadExperience;
struct ViewModeChanged;

class GalleryUI_2D : public BaseComponent {
public:
    using ImageData = Wire::ContentDescriptionDialog::ImageData;

    static constexpr const char* kSelectName = "GALLERY360";
    static constexpr const char* kHostLabel = "Select Image";
    static constexpr const char* kMemberLabel = "Image Info";
    static constexpr const char* kBlockedText = "Content is blocked!";
    // Said when the host's file arrived but holds no picture we can show
    // (not an image, a size past the decoder's caps, truncated).
    static constexpr const char* kFailedText = "The picture could not be shown";
    static constexpr const char* kBubbleTemplate = "BubbleMenu";
    static constexpr const char* kScreeningRoom = "ScreeningRoom";
    static constexpr const char* kTalkShow = "TalkShow";
    static constexpr const char* kScreeningRoomTutorial = "FileShareScreeningRoomTutorial";
    static constexpr const char* kSBSVersion = "2.1.2";
    static constexpr float kFade_s = 0.5f;
    static constexpr int kDefaultWidth = 400;
    static constexpr int kDefaultHeight = 300;
    static constexpr float kDefaultAspect = 1.3333334f;

    // --- settings (scene data) ---
    Engine::Ref<Engine::GameObject> targetLeft;
    Engine::Ref<Engine::GameObject> targetRight;
    std::shared_ptr<Engine::Material> screenMaterial;
    std::shared_ptr<Engine::Material> screenMaterialSingleCam;
    std::shared_ptr<Engine::Texture> black;
    std::shared_ptr<Engine::Sprite> selectIcon;
    Engine::Color selectColor = Engine::Color(1, 1, 1, 1);
    std::string animname = "carousel";
    std::vector<std::string> sfxnames{"stills load", "stills click"};
    Engine::Vector3 stereoRot = Engine::Vector3(0, -30, 0);
    Engine::Vector3 monoRot = Engine::Vector3(0, 0, 0);
    Engine::Vector3 monoPos = Engine::Vector3(0, -180, 0);
    Engine::Vector3 loadingOffset = Engine::Vector3(6, 170, 0);
    Engine::Vector3 arLoadingOffset = Engine::Vector3(85, -55, 0);
    Engine::Vector3 loadingAnchorValues = Engine::Vector3(0, 0.5f, 0);
    Engine::Vector3 ARButtonPosition = Engine::Vector3(0, 0, 0);
    Engine::Vector3 buttonAnchorValues = Engine::Vector3(0.1f, 0.15f, 0);

    // --- state ---
    ImageData m_imageData;
    std::optional<std::string> showingFileID;
    std::optional<std::string> showAttemptFileID;
    std::optional<std::string> showAttemptHostID;
    // The host whose unsigned terms were last logged (the check runs every frame).
    std::optional<std::string> m_unsignedHostLogged;
    bool wasHost = false;
    bool selectLastState = true;
    bool shouldRotate = false;
    Engine::Vector3 safeAreaOffset = Engine::Vector3(0, 0, 0);
    Engine::Ref<Engine::GameObject> bubbles;
    Engine::Ref<NodeUI> nodeUI;
    Engine::Ref<BubbleNode2> select;
    Engine::Ref<Engine::GameObject> loading;
    std::unique_ptr<DisplaySurface> displaySurface;
    Engine::Ref<Engine::AudioSource> aud;
    Engine::Ref<Engine::Animator> anim;
    std::vector<Engine::Ref<ZorvikAudioSequenceContainer>> sfx;

    // Takes the picture of a gallery parameter set into m_imageData.
    void ShowImage(const ExperienceLibrary::ParamList& parms);

    void SetControls() { SetSelectControl(); }
    void SetSelectControl();
    void ShowImageInfo();
    Engine::Coroutine ShowSelector();
    void ShowLibraryFiles();
    void HideSelector();
    void SetButtonPosition();
    void UpdateMonoStereo();
    void FixPositionInFrontOfAvatar();
    void GetScreeningRoomAnimatorAndAudio();
    Engine::Coroutine DoTransition(std::shared_ptr<Engine::Texture> texture);
    static void CheckForNonSBSCapableClients();

    // --- shared with the 360 gallery ---
    // Aspect in whole 16:9 units from a picture's size in pixels.
    static float AspectRatioFor(int width, int height);
    // The account id of the active session's host member; none without one.
    static std::optional<std::string> HostAccountID();
    // A pane, the mini menu, an experience load or an AR menu is up.
    static bool ControlsCovered();
    // The record's ids are file ids (the thumbnail's may be none); with
    // checkAspect its aspect is a positive finite number too. Otherwise the
    // reason, for the log line.
    static std::optional<std::string> RejectRecord(const ImageData& record, bool checkAspect);
    // Shows the 360/2D notification text.
    static void Notify(const std::string& text);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnExperienceParamsReceived(const void* sender, ExperienceLibrary::ExperienceParms& e);
    void OnPostLoadExperience(const void* sender, PostLoadExperience& e);
    void OnViewModeChanged(const void* sender, ViewModeChanged& e);
    void OnDialogueAction(const void* sender, ContentDescriptionDialog::DialogAction& e);
    void ShowBlack();
    void LoadShowing();
    void DestroyLoading();
    bool m_subscribed = false;
    // The record last refused, so that it is logged once and not every frame.
    std::optional<std::string> m_refusedFileID;
};

}  // namespace Zorvik
