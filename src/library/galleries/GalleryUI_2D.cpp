/*
 * Shows the host's chosen picture on a pair of TV screens, one for each eye, and runs the select
 * button beside them. Experience parameters are written into m_imageData, which is synced over the
 * net, and Update compares its fileID with showingFileID each frame to decide whether to load, go
 * black or wait. A load goes through LoadShowing to the texture loader, whose callback starts
 * DoTransition to fade the new picture in. OnEnable must build the bubble menu before the button,
 * since the button is placed on that menu's nodeUI. Event handlers are held only between OnEnable
 * and OnDisable.
 */
#include "library/galleries/GalleryUI_2D.h"

#include <cmath>
#include <exception>

#include "audio/ZorvikAudioSequenceContainer.h"
#include "backend/Account.h"
#include "backend/Analytics.h"
#include "backend/Profile.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceEvents.h"
#include "facts/ARSources.h"
#include "filecache/FileCache.h"
#include "filecache/FileData.h"
#include "foundation/DelayStartExt.h"
#include "foundation/Describe.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/LocalString.h"
#include "foundation/NotificationParams.h"
#include "foundation/ProductVersion.h"
#include "foundation/TextureLoader.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryDisclaimer.h"
#include "library/ContentLibraryOpenAs.h"
#include "library/galleries/GalleryControls.h"
#include "library/galleries/TVScreen.h"
#include "library/pages/ContentDescriptionDialog.h"
#include "media/SceneVideoPlayer.h"
#include "menus/MiniMenu.h"
#include "menus/MonoMenu.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetObjects.h"
#include "net/objects/NetSyncTable.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "onboarding/FileShareLibraryTutorial.h"
#include "onboarding/Tutorial.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextBase.h"
#include "recording/RelayRecord.h"
#include "ui/LoadingIndicator.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Notifications.h"
#include "ui/panes/UIStack.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GalleryUI_2D, "Zorvik.GalleryUI_2D",
                          Engine::Field("targetLeft", &Zorvik::GalleryUI_2D::targetLeft),
                          Engine::Field("targetRight", &Zorvik::GalleryUI_2D::targetRight),
                          Engine::Field("screenMaterial", &Zorvik::GalleryUI_2D::screenMaterial),
                          Engine::Field("screenMaterialSingleCam", &Zorvik::GalleryUI_2D::screenMaterialSingleCam),
                          Engine::Field("black", &Zorvik::GalleryUI_2D::black),
                          Engine::Field("selectIcon", &Zorvik::GalleryUI_2D::selectIcon),
                          Engine::Field("selectColor", &Zorvik::GalleryUI_2D::selectColor),
                          Engine::Field("animname", &Zorvik::GalleryUI_2D::animname),
                          Engine::Field("sfxnames", &Zorvik::GalleryUI_2D::sfxnames),
                          Engine::Field("stereoRot", &Zorvik::GalleryUI_2D::stereoRot),
                          Engine::Field("monoRot", &Zorvik::GalleryUI_2D::monoRot),
                          Engine::Field("monoPos", &Zorvik::GalleryUI_2D::monoPos),
                          Engine::Field("loadingOffset", &Zorvik::GalleryUI_2D::loadingOffset),
                          Engine::Field("arLoadingOffset", &Zorvik::GalleryUI_2D::arLoadingOffset),
                          Engine::Field("loadingAnchorValues", &Zorvik::GalleryUI_2D::loadingAnchorValues),
                          Engine::Field("ARButtonPosition", &Zorvik::GalleryUI_2D::ARButtonPosition),
                          Engine::Field("buttonAnchorValues", &Zorvik::GalleryUI_2D::buttonAnchorValues),
                          Engine::Field("shouldRotate", &Zorvik::GalleryUI_2D::shouldRotate));
// The one field registered for sync. What is showing, and which file and host an attempt belongs
// to, stays local, so each client decides in its own Update when a synced record may be loaded.
ZORVIK_NET_SYNC_FIELDS(Zorvik::GalleryUI_2D, "Zorvik.GalleryUI_2D",
                       Zorvik::NetSync("m_imageData", &Zorvik::GalleryUI_2D::m_imageData));

namespace Zorvik {

namespace {

// Gives an empty id when there is no library or no current experience, so callers can compare the
// result with a known id without checking for either first.
std::string CurrentExperienceID() {
    if (!ExperienceLibrary::exists()) return {};
    const Experience* current = ExperienceLibrary::instance()->currentExperience.get();
    return current ? current->experienceID : std::string();
}

bool PlayingBack() { return RelayRecord::IsPlayingRecording(); }

// False when the disclaimer object does not exist, so a missing disclaimer counts as not accepted.
bool Accepted(const std::optional<std::string>& hostID) {
    return ContentLibraryDisclaimer::exists() && ContentLibraryDisclaimer::instance()->HasAccepted(hostID);
}

}  // namespace

// --- shared helpers ---

float GalleryUI_2D::AspectRatioFor(int width, int height) {
    // Whole 16-pixel columns against whole 9-pixel rows.
    const int a = static_cast<int>(static_cast<float>(width) * 0.0625f);
    // The ratio is relative to 16:9, not width over height: 1920x1080 gives 120 / 120 = 1.0, and
    // 1024x1024 gives 64 / 113, about 0.57. A width under 16 or a height under 9 has no whole unit
    // and takes kDefaultAspect, which also rules out a division by zero.
    if (a >= 1) {
        const int b = height / 9;
        if (b >= 1) return static_cast<float>(a) / static_cast<float>(b);
    }
    return kDefaultAspect;
}

// Empty when there is no session, no host or no account id on the host. Update loads nothing and
// leaves the screen alone while this is empty.
std::optional<std::string> GalleryUI_2D::HostAccountID() {
    NetSession* session = NetObjects::exists() ? NetObjects::ActiveSession() : nullptr;
    if (!session) return std::nullopt;
    const NetSession::MemberInfo* host = session->GetHost();
    if (!host || !host->m_accountID) return std::nullopt;
    return host->m_accountID;
}

// Every singleton is checked for existence before it is asked, so a part that is not up counts as
// not covering the controls.
bool GalleryUI_2D::ControlsCovered() {
    if (UIStack::exists() && UIStack::instance()->IsActive()) return true;
    if (MiniMenu::isOpen()) return true;
    if (ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading()) return true;
    return ARSources::AdjustmentOpen() || ARSources::StartupOpen();
}

// Returns the name of the first bad field, or nothing when the record can be used. Missing ids
// pass, because a cleared picture and a file without a thumbnail are both normal.
std::optional<std::string> GalleryUI_2D::RejectRecord(const ImageData& record, bool checkAspect) {
    if (record.fileID && !FileCache::IsValidFileID(*record.fileID)) return "file id";
    if (record.thumbnailID && !FileCache::IsValidFileID(*record.thumbnailID)) return "thumbnail id";
    // The finite test is needed beside the sign test: infinity is greater than zero and would
    // otherwise pass. NaN fails both.
    if (checkAspect && !(std::isfinite(record.aspectRatio) && record.aspectRatio > 0)) return "aspect ratio";
    return std::nullopt;
}

void GalleryUI_2D::Notify(const std::string& text) {
    if (Notifications::exists()) Notifications::instance()->Show(NotificationParams(text));
}

// --- life cycle ---

void GalleryUI_2D::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void GalleryUI_2D::OnEnable() {
    // A new canvas each time; the one of the last enable goes.
    if (GalleryControls::MakeBubbleMenu(transform(), "GalleryUI_2D", bubbles, nodeUI) && nodeUI)
        nodeUI->SetCanvasOrder(9);
    // The targets are normally set as component fields. When one is missing, the error is logged
    // and the scene's TV is looked up instead, true for the left and false for the right.
    if (!targetLeft) {
        Engine::Debug::LogError("No targetLeft?");
        targetLeft = Engine::Ref<Engine::GameObject>(TVScreen::FindTV(true));
    }
    if (!targetRight) {
        Engine::Debug::LogError("No targetRight?");
        targetRight = Engine::Ref<Engine::GameObject>(TVScreen::FindTV(false));
    }
    if (targetLeft)
        if (auto* source = targetLeft->GetComponent<Engine::AudioSource>()) {
            aud = Engine::Ref<Engine::AudioSource>(source);
            source->SetEnabled(false);
        }
    if (!screenMaterial) Engine::Debug::LogError("No screenMaterial?");
    // Built again on each enable, after the fallbacks above, so that it gets the targets they may
    // just have found.
    displaySurface =
        std::make_unique<DisplaySurface>(targetLeft.get(), targetRight.get(), screenMaterial, screenMaterialSingleCam);
    // The flag keeps the handlers from being added twice, and OnDisable removes them only if they
    // were added.
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &GalleryUI_2D::OnExperienceParamsReceived));
        EventHandlers::Add(MakeHandler(this, &GalleryUI_2D::OnDialogueAction));
        EventHandlers::Add(MakeHandler(this, &GalleryUI_2D::OnPostLoadExperience));
        EventHandlers::Add(MakeHandler(this, &GalleryUI_2D::OnViewModeChanged));
        m_subscribed = true;
    }
    // The order matters from here: this makes the select button if there is none, SetSelectControl
    // returns early without one, and the last call moves and turns what now exists.
    SetButtonPosition();
    if (nodeUI) nodeUI->SetBounds(Engine::Vector3(0, 0, 0), 200, 200, false);
    SetSelectControl();
    FixPositionInFrontOfAvatar();
}

void GalleryUI_2D::OnDisable() {
    GalleryControls::ClearBubbles(select, nodeUI);
    if (m_subscribed) {
        EventHandlers::Remove(MakeHandler(this, &GalleryUI_2D::OnExperienceParamsReceived));
        EventHandlers::Remove(MakeHandler(this, &GalleryUI_2D::OnDialogueAction));
        EventHandlers::Remove(MakeHandler(this, &GalleryUI_2D::OnPostLoadExperience));
        EventHandlers::Remove(MakeHandler(this, &GalleryUI_2D::OnViewModeChanged));
        m_subscribed = false;
    }
}

// Looks up the animator and sounds early. DoTransition asks again before using them, so nothing
// depends on this having run.
void GalleryUI_2D::Start() {
    if (CurrentExperienceID() == kScreeningRoom) GetScreeningRoomAnimatorAndAudio();
}

void GalleryUI_2D::OnDestroy() {
    GalleryControls::CloseSystemMenu();
    DestroyLoading();
}

// --- the gallery parameters ---

void GalleryUI_2D::OnExperienceParamsReceived(const void*, ExperienceLibrary::ExperienceParms& e) {
    const auto& parms = e.m_experienceParams;
    // Empty parameters leave the current picture as it is, unlike a list without "ShowImage",
    // which clears it.
    if (parms.empty()) return;
    // A movie takes precedence: when it is taken, any "ShowImage" in the same parameters is not
    // read.
    if (GalleryControls::TakeMovie(gameObject(), parms, m_imageData, [this] { HideSelector(); })) return;
    ShowImage(parms);
}

// Only fills in the record. Loading starts when Update sees that fileID differs from
// showingFileID, which is the same path a synced change takes on other clients.
void GalleryUI_2D::ShowImage(const ExperienceLibrary::ParamList& parms) {
    const auto get = [&](const char* key) -> std::optional<std::string> {
        auto it = parms.find(key);
        if (it == parms.end()) return std::nullopt;
        return it->second;
    };
    const std::optional<std::string> id = get("ShowImage");
    if (!id || id->empty()) {
        // Clearing the id is enough to blank the screen: Update finds it differs from
        // showingFileID and calls ShowBlack.
        m_imageData.fileID.reset();
        return;
    }
    if (ContentLibrary::exists()) ContentLibrary::instance()->IncrementViews(*id);
    m_imageData.fileID = *id;
    const std::optional<std::string> type = get("Type");
    // A missing or unknown type falls back to Simple rather than refusing the picture.
    m_imageData.imageType = type ? ParseImageType(*type).value_or(ImageType::Simple) : ImageType::Simple;
    // A file without a thumbnail has an empty "Thumbnail".
    m_imageData.thumbnailID = get("Thumbnail");
    if (m_imageData.thumbnailID && m_imageData.thumbnailID->empty()) m_imageData.thumbnailID.reset();
    const auto parse = [&](const char* key, int fallback) {
        const std::optional<std::string> text = get(key);
        if (!text || text->empty()) return fallback;
        // stoll throws on text that does not start with a number and on values beyond long long;
        // both end in the fallback.
        try {
            std::size_t used = 0;
            const long long v = std::stoll(*text, &used, 10);
            // The whole text must be used and fit an int: "1920" gives 1920, while "1920px" stops
            // after 4 of 6 characters and 99999999999 is over INT32_MAX, so both take the
            // fallback.
            if (used != text->size() || v < INT32_MIN || v > INT32_MAX) return fallback;
            return static_cast<int>(v);
        } catch (const std::exception&) {
            return fallback;
        }
    };
    m_imageData.width = parse("Width", kDefaultWidth);
    m_imageData.height = parse("Height", kDefaultHeight);
    m_imageData.aspectRatio = AspectRatioFor(m_imageData.width, m_imageData.height);
    Analytics::LogEvent("Gallery", "Show", std::string(ImageTypeName(m_imageData.imageType)));
    HideSelector();
}

// --- each frame ---

void GalleryUI_2D::Update() {
    const bool isHost = ExperienceSession::GetIsHost();
    // SetSelectControl stores the new state in wasHost, so this block runs once per change of role
    // and not every frame.
    if (isHost != wasHost) {
        if (isHost) {
            // A viewer who has just become host starts with no picture. The attempt is forgotten
            // too, so the same file chosen again counts as a new one.
            m_imageData.fileID.reset();
            showAttemptFileID.reset();
            showAttemptHostID.reset();
        }
        SetSelectControl();
    }
    const std::optional<std::string> hostID = HostAccountID();
    const bool inSession = NetObjects::exists() && NetObjects::ActiveSession() != nullptr;

    bool visible = true;
    // Members in a session and viewers of a recording get the button only for a picture whose host
    // they have accepted. A host, or a user outside a session, skips this test.
    if ((inSession && !isHost) || PlayingBack()) visible = m_imageData.fileID.has_value() && Accepted(hostID);
    if (ControlsCovered()) visible = false;
    // A non-host's button opens the picture's description, so it stays hidden until a picture has
    // actually been taken up for showing.
    if (!isHost && !showingFileID) visible = false;
    if (GalleryControls::ShowSelect(select, visible, selectLastState)) SetButtonPosition();

    // The usual exit: both ids are equal, or both empty. Everything below runs only while the
    // wanted file and the shown one differ.
    if (showingFileID == m_imageData.fileID || !hostID) return;
    if (!m_imageData.fileID) {
        ShowBlack();
        showingFileID.reset();
        return;
    }
    // A refused record leaves showingFileID alone, so it is checked again each frame until the
    // record changes.
    if (GalleryControls::RefuseRecord(m_imageData, true, m_refusedFileID, "GalleryUI_2D")) return;
    // First frame for this file: remembers which host it came from and logs the id to the
    // recording once, however many frames the checks below then wait.
    if (m_imageData.fileID != showAttemptFileID) {
        showAttemptFileID = m_imageData.fileID;
        showAttemptHostID = hostID;
        // The same file is still waiting but the host has changed. Consent is asked per host, so
        // the waiting picture is dropped instead of being carried over to the new one.
        RelayRecord::LogFileID(*m_imageData.fileID);
    } else if (hostID != showAttemptHostID) {
        ShowBlack();
        m_imageData.fileID.reset();
        showingFileID.reset();
        showAttemptFileID.reset();
        showAttemptHostID.reset();
        return;
    }
    // A recording plays without this check. Otherwise the return below leaves showingFileID unset,
    // so the load starts by itself on the first frame after the user has signed for this host.
    if (!PlayingBack()) {
        const bool signed_ =
            ContentLibraryDisclaimer::exists() && ContentLibraryDisclaimer::instance()->ClientHasSignedLegalGuff(*hostID);
        if (!signed_) {
            // Asked again every frame: said once for each host.
            if (m_unsignedHostLogged != hostID)
                Engine::Debug::Log("Client " + *hostID + " hasn't signed image sharing legal terms.");
            m_unsignedHostLogged = hostID;
            return;
        }
    }
    m_unsignedHostLogged.reset();
    // Set before the load starts, not when it ends. Later frames then take the early exit, so one
    // file is requested once, and a load that fails is not repeated every frame.
    showingFileID = m_imageData.fileID;
    if (isHost && m_imageData.imageType == ImageType::StereoSBS) CheckForNonSBSCapableClients();
    LoadShowing();
}

void GalleryUI_2D::LoadShowing() {
    // An indicator left from an earlier load is used again, so there is at most one.
    if (!loading && nodeUI && bubbles) {
        if (Engine::GameObject* indicator = nodeUI->CreateLoadingIndicator(nodeUI->transform()))
            loading = Engine::Ref<Engine::GameObject>(indicator);
    }
    if (loading) loading->SetActive(true);
    // Called after the indicator exists, because this is what places it for the current view mode.
    UpdateMonoStereo();
    Engine::Resources::UnloadUnusedAssets();
    if (!TextureLoader::exists()) return;
    const std::string id = *showingFileID;
    // The callbacks may run after the gallery is gone, so they hold this reference and test it
    // before use instead of capturing the raw pointer.
    Engine::Ref<GalleryUI_2D> self(this);
    TextureLoader::instance()->FromFileCache(
        static_cast<Engine::Component*>(this), id,
        [self, id](const FileData* data, std::shared_ptr<Engine::Texture2D> texture) {
            GalleryUI_2D* gallery = self.get();
            if (!gallery) return;
            // Compared by address: only the cache's own GoneError object means the file is
            // blocked, whatever another FileData contains.
            if (data == &FileCache::GoneError()) {
                // The id check turns away late results. If A is still loading when the host
                // switches to B, A's picture arrives with id A while showingFileID is B, and no
                // transition starts.
                Notify(kBlockedText);
            } else if (gallery->showingFileID && id == *gallery->showingFileID) {
                if (!texture) {
                    // The file came but gave no picture: the screen goes
                    // black and the user is told, rather than a fade to nothing.
                    Engine::Debug::LogWarning("GalleryUI_2D: " + id + " gave no picture");
                    gallery->ShowBlack();
                    Notify(kFailedText);
                } else {
                    gallery->StartCoroutine(gallery->DoTransition(std::move(texture)));
                }
            }
            gallery->DestroyLoading();
        },
        [self](const FileData& data, float progress) {
            if (GalleryUI_2D* gallery = self.get()) GalleryControls::ShowProgress(gallery->loading, data, progress);
        });
}

void GalleryUI_2D::DestroyLoading() { GalleryControls::DestroyLoading(loading); }

// Changes only the screen. Callers decide what happens to showingFileID: Update clears it, while a
// block keeps it so the file is not loaded again.
void GalleryUI_2D::ShowBlack() {
    if (!displaySurface) return;
    displaySurface->SetImage(black, ImageType::Simple);
}

// --- the transition ---

Engine::Coroutine GalleryUI_2D::DoTransition(std::shared_ptr<Engine::Texture> texture) {
    if (CurrentExperienceID() == kScreeningRoom) {
        GetScreeningRoomAnimatorAndAudio();
        if (anim) {
            anim->speed = 1;
            anim->Play("Carousel", 0, 0.0f);
            for (auto& seq : sfx)
                if (seq) seq->TriggerSequence();
        }
    }
    float t = static_cast<float>(Engine::Time::deltaTime());
    if (displaySurface) displaySurface->SetFade(1);
    co_await Engine::NextFrame();
    // Fades the old picture out: t climbs to kFade_s while the fade value falls towards zero. The
    // image is swapped only after this loop, when the old one is no longer visible.
    while (t < kFade_s) {
        if (displaySurface) displaySurface->SetFade((kFade_s - t) * 2);
        t += static_cast<float>(Engine::Time::deltaTime());
        co_await Engine::NextFrame();
    }
    if (displaySurface) {
        const ImageType type = m_imageData.imageType;
        displaySurface->SetImage(texture, type);
        // A side-by-side picture holds both eyes in its width, so each eye gets half the ratio:
        // 3840x1080 gives 240 / 120 = 2.0, halved to 1.0, the value of a plain 1920x1080 picture.
        displaySurface->SetAspectRatio(type == ImageType::StereoSBS ? m_imageData.aspectRatio * 0.5f
                                                                    : m_imageData.aspectRatio);
        displaySurface->SetUVs(type);
    }
    // Runs t back down from where the first loop left it, so the fade in takes about as long as
    // the fade out. The line after it sets exactly 1, since the last step rarely lands there.
    while (t > 0) {
        if (displaySurface) displaySurface->SetFade((kFade_s - t) * 2);
        t -= static_cast<float>(Engine::Time::deltaTime());
        co_await Engine::NextFrame();
    }
    if (displaySurface) displaySurface->SetFade(1);
}

void GalleryUI_2D::CheckForNonSBSCapableClients() {
    NetSession* session = NetObjects::exists() ? NetObjects::ActiveSession() : nullptr;
    if (!session) return;
    std::string names;
    // Collects members whose version is below kSBSVersion. A member that reports no version is
    // compared as an empty one.
    for (const auto& member : session->info.m_members) {
        const std::string version = member.m_clientProductVersion.value_or(std::string());
        if (ProductVersion::CompareVersions(version, kSBSVersion) >= 0) continue;
        if (!names.empty()) names += ", ";
        // Display names are chosen by users and end up in rich text, so they are escaped to keep
        // markup in a name from being applied.
        names += Engine::RichTextBase::EscapeRichText(member.m_displayName.value_or(std::string()));
    }
    if (names.empty() || !Notifications::exists()) return;
    NotificationParams params(LocalString::Get(LocalizedStrings::Notifications_NoSBSOnClients).value_or("") + " " +
                              names);
    params.WithTimeout(6.0f);
    Notifications::instance()->Show(params);
}

// --- the controls ---

void GalleryUI_2D::SetSelectControl() {
    // Stored before the check for a button, so the role is recorded even when there is no button
    // to change.
    wasHost = ExperienceSession::GetIsHost();
    if (!select) return;
    Engine::Ref<GalleryUI_2D> self(this);
    GalleryControls::SetSelectFace(
        *select, wasHost, selectIcon, selectColor,
        [self] {
            if (GalleryUI_2D* g = self.get()) g->StartCoroutine(g->ShowSelector());
        },
        [self] {
            if (GalleryUI_2D* g = self.get()) g->ShowImageInfo();
        });
}

Engine::Coroutine GalleryUI_2D::ShowSelector() {
    // The first-time tutorial has to finish before the ball is hidden and the library opens.
    if (GalleryControls::NeedsLibraryTutorial()) co_await Tutorial::CreateAndRun<FileShareLibraryTutorial>();
    MonoMenu::HideBall();
    if (select) select->gameObject()->SetActive(true);
    ShowLibraryFiles();
}

void GalleryUI_2D::ShowLibraryFiles() { GalleryControls::ShowLibraryFiles(); }

// Brings the ball back and makes sure the select button is active again. It runs once a picture or
// movie has been taken from the parameters.
void GalleryUI_2D::HideSelector() {
    MonoMenu::BigUpBall();
    if (select) select->gameObject()->SetActive(true);
}

// The position is zero in the headset, monoPos in the magic window and ARButtonPosition in AR. It
// matters as a starting point only when the button does not exist yet.
void GalleryUI_2D::SetButtonPosition() {
    Engine::Vector3 at(0, 0, 0);
    const bool ar = ZorvikDynamicReality::isAR();
    if (ar)
        at = ARButtonPosition;
    else if (ZorvikDynamicReality::isMagicWindow())
        at = monoPos;
    GalleryControls::PlaceSelectButton(nodeUI, select, at, ar, buttonAnchorValues, ARButtonPosition);
}

void GalleryUI_2D::UpdateMonoStereo() {
    // In AR this places the loading bubble and ends here; the select button keeps the anchor that
    // PlaceSelectButton gave it.
    if (GalleryControls::AnchorLoadingInAR(loading, loadingAnchorValues, safeAreaOffset, arLoadingOffset)) return;
    const bool mono = ZorvikDynamicReality::isMagicWindow();
    const Engine::Vector3& rot = mono ? monoRot : stereoRot;
    if (select) {
        select->SetIsolatedPos(mono ? Engine::Vector2(monoPos.x, monoPos.y) : Engine::Vector2(0, 0));
        if (shouldRotate) select->transform()->SetLocalRotation(Engine::Quaternion::Euler(rot));
    }
    if (loading) {
        // The bubble sits at an offset from the button, so the button must be moved first. Without
        // a button the offset counts from the origin.
        const Engine::Vector3 base = select ? select->transform()->localPosition() : Engine::Vector3(0, 0, 0);
        loading->transform()->SetLocalPosition(base + loadingOffset);
        if (shouldRotate) loading->transform()->SetLocalRotation(Engine::Quaternion::Euler(rot));
    }
}

void GalleryUI_2D::FixPositionInFrontOfAvatar() {
    PositionInFrontOfAvatar* pane = bubbles ? bubbles->GetComponent<PositionInFrontOfAvatar>() : nullptr;
    if (pane) pane->SetYOffset(-0.6f, 0.0f);
    // In the talk show a spectator's menu is raised from -0.6 to -0.5. Others keep -0.6, move -0.5
    // sideways and have the controls turned; shouldRotate is not switched off again here.
    if (CurrentExperienceID() == kTalkShow) {
        const bool spectator = NetObjects::exists() && NetObjects::instance()->IsSpectator();
        if (spectator) {
            if (pane) pane->SetYOffset(-0.5f, 0.0f);
        } else {
            if (pane) pane->SetXOffset(-0.5f, 0.0f);
            shouldRotate = true;
        }
    }
    // Comes last because it reads the shouldRotate that may have just been set.
    UpdateMonoStereo();
}

void GalleryUI_2D::ShowImageInfo() { ContentDescriptionDialog::Create(m_imageData); }

void GalleryUI_2D::OnDialogueAction(const void*, ContentDescriptionDialog::DialogAction& e) {
    switch (e.action) {
        case ContentDescriptionDialog::Action::Block:
            // fileID and showingFileID keep the blocked file: it is not
            // loaded again until the host shows another.
            ShowBlack();
            if (UIStack::exists()) UIStack::instance()->SystemMenuClose();
            break;
        // The button's face and action are set again when the description closes, using the role
        // the user has at that moment.
        case ContentDescriptionDialog::Action::Close: SetSelectControl(); break;
        case ContentDescriptionDialog::Action::Open: break;
    }
}

void GalleryUI_2D::OnPostLoadExperience(const void*, PostLoadExperience&) {
    // The offsets depend on the current experience, which has just changed, so they are worked out
    // again. AR has its own anchors and skips this.
    if (!ZorvikDynamicReality::isAR()) FixPositionInFrontOfAvatar();
    GalleryControls::RequestMenuTutorial();
}

void GalleryUI_2D::OnViewModeChanged(const void*, ViewModeChanged&) { UpdateMonoStereo(); }

void GalleryUI_2D::GetScreeningRoomAnimatorAndAudio() {
    // A missing animator is searched for again on each call, so one that appears later in the
    // scene is still found.
    if (!anim)
        if (Engine::GameObject* holder = Engine::GameObject::Find(animname))
            anim = Engine::Ref<Engine::Animator>(holder->GetComponent<Engine::Animator>());
    // The resize marks the search as done, so the sounds are looked up once. Names that are not
    // found leave empty entries, which is why DoTransition tests each one; names past the second
    // are not used.
    if (sfx.size() < 2) {
        sfx.resize(2);
        for (std::size_t i = 0; i < sfx.size() && i < sfxnames.size(); ++i)
            if (Engine::GameObject* holder = Engine::GameObject::Find(sfxnames[i]))
                sfx[i] = Engine::Ref<ZorvikAudioSequenceContainer>(holder->GetComponent<ZorvikAudioSequenceContainer>());
    }
}

}  // namespace Zorvik
