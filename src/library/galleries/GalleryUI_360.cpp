/*
 * Turns the session's shared picture record into what the viewer sees around them. A parameter
 * event fills m_imageData through ShowImage, but nothing loads there: Update compares the record
 * with showingFileID each frame and hands a difference to UpdateChangedFile. That checks the
 * record, waits until the viewer has accepted the host's content, then asks TextureLoader for the
 * file. The callback starts DoTransition or takes the picture down with DisableImage. The select
 * button, its menu and the loading indicator follow the host role and the view mode, mostly
 * through GalleryControls.
 */
#include "library/galleries/GalleryUI_360.h"

#include "audio/ZorvikMixer.h"
#include "backend/Analytics.h"
#include "backend/Profile.h"
#include "experiences/ExperienceEvents.h"
#include "filecache/FileCache.h"
#include "filecache/FileData.h"
#include "foundation/Describe.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/TextureLoader.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryDisclaimer.h"
#include "library/ContentLibraryOpenAs.h"
#include "library/galleries/GalleryControls.h"
#include "library/galleries/GalleryUI_2D.h"
#include "library/galleries/GeoGallerySkyboxSwitcher.h"
#include "library/galleries/VuzIvorada360Object.h"
#include "media/SceneVideoPlayer.h"
#include "menus/MonoMenu.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetObjects.h"
#include "net/objects/NetSyncTable.h"
#include "net/sessions/ExperienceSession.h"
#include "onboarding/FileShareLibraryTutorial.h"
#include "onboarding/Tutorial.h"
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
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RectTransform.h"
#include "recording/RelayRecord.h"
#include "ui/LoadingIndicator.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/UIStack.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GalleryUI_360, "Zorvik.GalleryUI_360",
                          Engine::Field("target", &Zorvik::GalleryUI_360::target),
                          Engine::Field("targetPanorama", &Zorvik::GalleryUI_360::targetPanorama),
                          Engine::Field("screenMaterial", &Zorvik::GalleryUI_360::screenMaterial),
                          Engine::Field("CenteringObject", &Zorvik::GalleryUI_360::CenteringObject),
                          Engine::Field("selectIcon", &Zorvik::GalleryUI_360::selectIcon),
                          Engine::Field("selectColor", &Zorvik::GalleryUI_360::selectColor),
                          Engine::Field("stereoRot", &Zorvik::GalleryUI_360::stereoRot),
                          Engine::Field("monoRot", &Zorvik::GalleryUI_360::monoRot),
                          Engine::Field("stereoPos", &Zorvik::GalleryUI_360::stereoPos),
                          Engine::Field("monoPos", &Zorvik::GalleryUI_360::monoPos),
                          Engine::Field("arButtonPositions", &Zorvik::GalleryUI_360::arButtonPositions),
                          Engine::Field("loadingOffset", &Zorvik::GalleryUI_360::loadingOffset),
                          Engine::Field("arLoadingOffset", &Zorvik::GalleryUI_360::arLoadingOffset),
                          Engine::Field("buttonAnchorValues", &Zorvik::GalleryUI_360::buttonAnchorValues),
                          Engine::Field("loadingAnchorValues", &Zorvik::GalleryUI_360::loadingAnchorValues));
// The record alone is synchronised. showingFileID and the attempt fields stay local, so one client
// can still be waiting for its viewer's acceptance while another already shows the picture.
ZORVIK_NET_SYNC_FIELDS(Zorvik::GalleryUI_360, "Zorvik.GalleryUI_360",
                       Zorvik::NetSync("m_imageData", &Zorvik::GalleryUI_360::m_imageData));

namespace Zorvik {

namespace {

// Replaces the renderer's whole material list with this one material. A missing object, material
// or renderer leaves things as they are.
void SetRendererMaterial(Engine::GameObject* go, const std::shared_ptr<Engine::Material>& material) {
    if (!go || !material) return;
    if (auto* renderer = go->GetComponent<Engine::MeshRenderer>()) renderer->SetSharedMaterials({material});
}

// Gives null in a scene without a mixer, so callers test the result before touching the dip.
ZorvikMixer* Mixer() { return ZorvikMixer::exists() ? ZorvikMixer::instance() : nullptr; }

}  // namespace

// --- life cycle ---

void GalleryUI_360::OnEnable() {
    // The menu is built while bubbles is empty and is kept over a disable, so enabling again
    // reuses it.
    if (!bubbles) GalleryControls::MakeBubbleMenu(transform(), "GalleryUI_360", bubbles, nodeUI);
    if (nodeUI) nodeUI->SetCanvasOrder(9);
    // The flag keeps a repeated enable from adding the handlers a second time, which would run
    // each event twice.
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &GalleryUI_360::OnExperienceParamsReceived));
        EventHandlers::Add(MakeHandler(this, &GalleryUI_360::OnDialogueAction));
        EventHandlers::Add(MakeHandler(this, &GalleryUI_360::OnPostLoadExperience));
        EventHandlers::Add(MakeHandler(this, &GalleryUI_360::OnViewModeChanged));
        EventHandlers::Add(MakeHandler(this, &GalleryUI_360::OnLocalAvatarSpawned));
        EventHandlers::Add(MakeHandler(this, &GalleryUI_360::OnLocalAvatarMoved));
        m_subscribed = true;
    }
    // This class does not assign select itself but hands it to the GalleryControls helpers, so the
    // button is placed first and the steps after it test for one. SetControls has to follow, as it
    // gives the button its face and its action.
    SetButtonPosition();
    if (select)
        select->transform()->SetLocalRotation(
            Engine::Quaternion::Euler(ZorvikDynamicReality::isMagicWindow() ? monoRot : stereoRot));
    // In AR the button and the loading indicator have placements of their own, so the offsets from
    // the avatar are left alone.
    if (!ZorvikDynamicReality::isAR()) FixPositionInFrontOfAvatar();
    SetControls();
}

void GalleryUI_360::OnDisable() {
    GalleryControls::ClearBubbles(select, nodeUI);
    // Removal builds the same object and method pairs as OnEnable, so the two lists must stay in
    // step. A handler added there and not removed here would still be registered after the
    // disable.
    if (m_subscribed) {
        EventHandlers::Remove(MakeHandler(this, &GalleryUI_360::OnExperienceParamsReceived));
        EventHandlers::Remove(MakeHandler(this, &GalleryUI_360::OnDialogueAction));
        EventHandlers::Remove(MakeHandler(this, &GalleryUI_360::OnPostLoadExperience));
        EventHandlers::Remove(MakeHandler(this, &GalleryUI_360::OnViewModeChanged));
        EventHandlers::Remove(MakeHandler(this, &GalleryUI_360::OnLocalAvatarSpawned));
        EventHandlers::Remove(MakeHandler(this, &GalleryUI_360::OnLocalAvatarMoved));
        m_subscribed = false;
    }
}

void GalleryUI_360::OnDestroy() {
    GalleryControls::CloseSystemMenu();
    DestroyLoading();
}

// --- the gallery parameters ---

void GalleryUI_360::OnExperienceParamsReceived(const void*, ExperienceLibrary::ExperienceParms& e) {
    // An empty set changes nothing. A movie is tried first, and when TakeMovie claims the set no
    // picture is looked for. A set that has neither a movie nor a non-empty ShowImage clears the
    // file id, and the next Update then takes the picture down.
    const auto& parms = e.m_experienceParams;
    if (parms.empty()) return;
    if (GalleryControls::TakeMovie(gameObject(), parms, m_imageData, [this] { HideSelector(); })) return;
    auto show = parms.find("ShowImage");
    if (show != parms.end() && !show->second.empty())
        ShowImage(parms);
    else
        m_imageData.fileID.reset();
}

// Fills the record and returns without loading. The load starts from Update once it sees that
// fileID differs from showingFileID, which is the same path a member takes when the record arrives
// from the host.
void GalleryUI_360::ShowImage(const ExperienceLibrary::ParamList& parms) {
    auto show = parms.find("ShowImage");
    if (show == parms.end() || show->second.empty()) return;
    if (ContentLibrary::exists()) ContentLibrary::instance()->IncrementViews(show->second);
    m_imageData.fileID = show->second;
    auto thumb = parms.find("Thumbnail");
    m_imageData.thumbnailID = thumb == parms.end() || thumb->second.empty()
                                  ? std::nullopt
                                  : std::optional<std::string>(thumb->second);
    auto type = parms.find("Type");
    // A missing or unknown type becomes Simple, which DoTransition shows on the panorama strip,
    // not on the sphere.
    m_imageData.imageType =
        type == parms.end() ? ImageType::Simple : ParseImageType(type->second).value_or(ImageType::Simple);
    Analytics::LogEvent("Gallery", "Show", std::string(ImageTypeName(m_imageData.imageType)));
    HideSelector();
}

// --- each frame ---

void GalleryUI_360::Update() {
    const bool isHost = ExperienceSession::GetIsHost();
    // A client that has just become host drops the file id it had from the previous host, so the
    // old picture comes down. SetControls stores the new role in wasHost; without that this branch
    // would run again on the next frame and wipe whatever the new host had chosen.
    if (isHost != wasHost) {
        if (isHost) m_imageData.fileID.reset();
        SetControls();
    }
    const std::optional<std::string> hostID = GalleryUI_2D::HostAccountID();
    const bool inSession = NetObjects::exists() && NetObjects::ActiveSession() != nullptr;
    bool visible = true;
    // A member in a session sees the button once there is a file and this host's content is
    // accepted. The two tests below can only hide it further: under a covering pane, or for a
    // member with no picture up yet. A host with nothing shown keeps the button, as it is the way
    // to choose a picture.
    if (inSession && !isHost)
        visible = m_imageData.fileID.has_value() && ContentLibraryDisclaimer::exists() &&
                  ContentLibraryDisclaimer::instance()->HasAccepted(hostID);
    if (GalleryUI_2D::ControlsCovered()) visible = false;
    if (!isHost && !showingFileID) visible = false;
    if (GalleryControls::ShowSelect(select, visible, selectLastState)) SetButtonPosition();
    if (showingFileID != m_imageData.fileID) UpdateChangedFile(hostID);
}

// Runs again each frame until showingFileID matches the record, so an early return above that
// assignment means "try again next frame". Say the record names A and the terms are not yet
// accepted: the first frame logs A and notes the host, later frames skip the logging and stop at
// the acceptance test, and the first frame after acceptance starts the load.
void GalleryUI_360::UpdateChangedFile(const std::optional<std::string>& hostID) {
    if (showingFileID == m_imageData.fileID || !hostID) return;
    // Taking a picture down needs neither the record check nor the acceptance. A load still
    // running for the old id finds showingFileID empty when it ends, so it does not bring the
    // picture back.
    if (!m_imageData.fileID) {
        DisableImage();
        showingFileID.reset();
        return;
    }
    // The proportions used here come from the loaded texture, not from the record. m_refusedFileID
    // is kept between frames because this check is repeated while the record stays different.
    if (GalleryControls::RefuseRecord(m_imageData, false, m_refusedFileID, "GalleryUI_360")) return;
    // A new id is logged to the recording once and tied to the host it was first tried under. If
    // the host changes while that id is still waiting, both surfaces are hidden and the load does
    // not go on, so the file is not loaded on the strength of terms accepted for somebody else.
    if (m_imageData.fileID != showAttemptFileID) {
        RelayRecord::LogFileID(*m_imageData.fileID);
        showAttemptFileID = m_imageData.fileID;
        showAttemptHostID = hostID;
    } else if (hostID != showAttemptHostID) {
        if (target) target->SetActive(false);
        if (targetPanorama) targetPanorama->SetActive(false);
        showingFileID.reset();
        return;
    }
    if (!(ContentLibraryDisclaimer::exists() && ContentLibraryDisclaimer::instance()->ClientHasSignedLegalGuff(*hostID)))
        return;
    // Set before the load starts, for two reasons: the next Update must not start a second load,
    // and the callback compares its id with this one. A failed or blocked load leaves it set, so
    // the same file is not asked for again each frame.
    showingFileID = m_imageData.fileID;
    DestroyLoading();
    if (nodeUI && bubbles)
        if (Engine::GameObject* indicator = nodeUI->CreateLoadingIndicator(nodeUI->transform())) {
            loading = Engine::Ref<Engine::GameObject>(indicator);
            indicator->SetActive(true);
        }
    // Comes after the indicator is made, because this call is what puts it in place.
    UpdateMonoStereo();
    Engine::Resources::UnloadUnusedAssets();
    if (!TextureLoader::exists()) return;
    // The callback gets its own copy of the id and a Ref to the gallery, since by the time it runs
    // another file may be wanted or the gallery may be gone.
    const std::string id = *showingFileID;
    Engine::Ref<GalleryUI_360> self(this);
    TextureLoader::instance()->FromFileCache(
        static_cast<Engine::Component*>(this), id,
        [self, id](const FileData* data, std::shared_ptr<Engine::Texture2D> texture) {
            GalleryUI_360* gallery = self.get();
            if (!gallery) return;
            // GoneError is one shared object recognised by its address, not by its contents.
            if (data == &FileCache::GoneError()) {
                gallery->DisableImage();
                GalleryUI_2D::Notify(GalleryUI_2D::kBlockedText);
            } else if (gallery->showingFileID && id == *gallery->showingFileID) {
                if (!texture) {
                    // The transition needs the picture's size: a load without
                    // a texture is a failed one.
                    Engine::Debug::LogWarning("GalleryUI_360: " + id + " gave no picture");
                    gallery->DisableImage();
                    GalleryUI_2D::Notify(kFailedText);
                } else {
                    // The picture is handed to a coroutine that runs on over the next frames, so
                    // the indicator can go at once. The dip is switched on only when it is off, as
                    // a second picture may follow the first without DisableImage in between.
                    gallery->StartCoroutine(gallery->DoTransition(std::move(texture)));
                    if (ZorvikMixer* mixer = Mixer(); mixer && !mixer->m_isDipActive) mixer->EnableDip();
                }
            }
            gallery->DestroyLoading();
        },
        [self](const FileData& data, float progress) {
            if (GalleryUI_360* gallery = self.get()) GalleryControls::ShowProgress(gallery->loading, data, progress);
        });
}

void GalleryUI_360::DestroyLoading() { GalleryControls::DestroyLoading(loading); }

void GalleryUI_360::SetFade(float fade) {
    if (screenMaterial) screenMaterial->SetFloat("_Fade", fade);
}

// Fades out, swaps the surfaces and the texture at the low point, then fades in. With kFade_s at
// 0.5 the factor 2 maps t to a value from 1 to 0: t = 0.125 gives 0.75 and t = 0.25 gives 0.5. In
// the second loop t runs back down, so the same formula climbs to 1. A different kFade_s would
// need a different factor.
Engine::Coroutine GalleryUI_360::DoTransition(std::shared_ptr<Engine::Texture> texture) {
    float t = 0;
    while (t < GalleryUI_2D::kFade_s) {
        SetFade((GalleryUI_2D::kFade_s - t) * 2);
        t += static_cast<float>(Engine::Time::deltaTime());
        co_await Engine::NextFrame();
    }
    if (!texture) co_return;
    // The measured size goes into the record, so the strip's shape below and the information
    // dialog both use the real picture.
    m_imageData.width = texture->width();
    m_imageData.height = texture->height();
    if (m_imageData.imageType == ImageType::ThreeSixty) {
        if (target) target->SetActive(true);
        if (targetPanorama) targetPanorama->SetActive(false);
        SetRendererMaterial(target.get(), screenMaterial);
    } else {
        if (targetPanorama) {
            targetPanorama->SetActive(true);
            // The strip's height follows the picture: 4000 x 1000 pixels give a ratio of 0.25, and
            // 0.25 * 20 makes a y scale of 5. A width of zero gives a height of zero instead of a
            // division by zero. The negative x scale mirrors the strip.
            const float ratio = m_imageData.width > 0
                                    ? static_cast<float>(m_imageData.height) / static_cast<float>(m_imageData.width)
                                    : 0.0f;
            targetPanorama->transform()->SetLocalScale(Engine::Vector3(-2, ratio * kStripLength, 2));
        }
        if (target) target->SetActive(false);
        SetRendererMaterial(targetPanorama.get(), screenMaterial);
    }
    if (VuzIvorada360Object::exists()) VuzIvorada360Object::instance()->gameObject()->SetActive(false);
    GeoGallerySkyboxSwitcher::ChangeSkyboxMode(GeoGallerySkyboxSwitcher::Mode::DarkBackground);
    // The texture changes while the old picture is faded out, so the swap itself is not seen.
    if (screenMaterial) screenMaterial->SetTexture("_MainTex", texture);
    SetRendererMaterial(target.get(), screenMaterial);
    while (t > 0) {
        SetFade((GalleryUI_2D::kFade_s - t) * 2);
        t -= static_cast<float>(Engine::Time::deltaTime());
        co_await Engine::NextFrame();
    }
    // The loop ends a little short of 1, for example at 0.98 when the last t was 0.01, so the end
    // value is set outright.
    SetFade(1);
}

// Restores the scene but leaves showingFileID as it is. After a block or a failed load the id
// therefore still matches the record and Update does not load the file again; the caller that
// wants the id forgotten resets it itself.
void GalleryUI_360::DisableImage() {
    if (VuzIvorada360Object::exists()) VuzIvorada360Object::instance()->gameObject()->SetActive(true);
    GeoGallerySkyboxSwitcher::ChangeSkyboxMode(GeoGallerySkyboxSwitcher::Mode::PurpleBackground);
    if (target) target->SetActive(false);
    if (targetPanorama) targetPanorama->SetActive(false);
    if (ZorvikMixer* mixer = Mixer(); mixer && mixer->m_isDipActive) mixer->DisableDip();
}

// --- the controls ---

void GalleryUI_360::SetControls() {
    // The role is stored before the test for a button, so Update sees the change as handled even
    // when there is no button to dress.
    wasHost = ExperienceSession::GetIsHost();
    if (!select) return;
    Engine::Ref<GalleryUI_360> self(this);
    GalleryControls::SetSelectFace(
        *select, wasHost, selectIcon, selectColor,
        [self] {
            if (GalleryUI_360* g = self.get()) g->StartCoroutine(g->ShowSelector());
        },
        [self] {
            if (GalleryUI_360* g = self.get()) g->ShowImageInfo();
        });
}

void GalleryUI_360::ShowImageInfo() { ContentDescriptionDialog::Create(m_imageData); }

// The tutorial, when it is due, has to finish before the library opens. HideSelector later brings
// back the ball that is hidden here.
Engine::Coroutine GalleryUI_360::ShowSelector() {
    if (GalleryControls::NeedsLibraryTutorial()) co_await Tutorial::CreateAndRun<FileShareLibraryTutorial>();
    MonoMenu::HideBall();
    ShowLibraryFiles();
}

void GalleryUI_360::ShowLibraryFiles() { GalleryControls::ShowLibraryFiles(); }

void GalleryUI_360::HideSelector() {
    MonoMenu::BigUpBall();
    SetControls();
}

void GalleryUI_360::SetButtonPosition() {
    const bool ar = ZorvikDynamicReality::isAR();
    // AR is tested first and wins over the other two modes. With the default settings the button
    // sits at (0, -180, 0) in the magic window and at (-180, -180, 0) in stereo.
    const Engine::Vector3 at = ar ? arButtonPositions : ZorvikDynamicReality::isMagicWindow() ? monoPos : stereoPos;
    GalleryControls::PlaceSelectButton(nodeUI, select, at, ar, buttonAnchorValues, arButtonPositions);
}

void GalleryUI_360::UpdateMonoStereo() {
    // In AR the helper anchors the indicator and reports true, and the mono and stereo placement
    // below must not move it again.
    if (GalleryControls::AnchorLoadingInAR(loading, loadingAnchorValues, safeAreaOffset, arLoadingOffset)) return;
    const bool mono = ZorvikDynamicReality::isMagicWindow();
    const Engine::Vector3& rot = mono ? monoRot : stereoRot;
    if (bubbles) bubbles->transform()->SetLocalRotation(Engine::Quaternion::Euler(rot));
    if (select) select->SetIsolatedPos(mono ? Engine::Vector2(monoPos.x, monoPos.y) : Engine::Vector2(0, 0));
    if (loading) {
        // The indicator is placed relative to the button: a button at (0, -180, 0) with the
        // default offset puts it at (6, -10, 0). Without a button the offset counts from the
        // origin.
        const Engine::Vector3 base = select ? select->transform()->localPosition() : Engine::Vector3(0, 0, 0);
        loading->transform()->SetLocalPosition(base + loadingOffset);
        loading->transform()->SetLocalRotation(Engine::Quaternion::Euler(rot));
    }
}

void GalleryUI_360::FixPositionInFrontOfAvatar() {
    if (PositionInFrontOfAvatar* pane = bubbles ? bubbles->GetComponent<PositionInFrontOfAvatar>() : nullptr) {
        pane->SetYOffset(-0.5f, 0.0f);
        pane->SetXOffset(-0.5f, 0.0f);
    }
    UpdateMonoStereo();
}

// --- events ---

void GalleryUI_360::OnDialogueAction(const void*, ContentDescriptionDialog::DialogAction& e) {
    // Block takes the picture down on this client alone, as the shared record is not touched.
    // Close rebuilds the button's face and action.
    switch (e.action) {
        case ContentDescriptionDialog::Action::Block:
            DisableImage();
            if (UIStack::exists()) UIStack::instance()->SystemMenuClose();
            break;
        case ContentDescriptionDialog::Action::Close: SetControls(); break;
        case ContentDescriptionDialog::Action::Open: break;
    }
}

void GalleryUI_360::OnPostLoadExperience(const void*, PostLoadExperience&) { GalleryControls::RequestMenuTutorial(); }

void GalleryUI_360::OnViewModeChanged(const void*, ViewModeChanged&) { UpdateMonoStereo(); }

void GalleryUI_360::OnLocalAvatarSpawned(const void*, NetBehaviourAvatar::LocalAvatarSpawned&) {
    LocalAvatarChangedSeat();
}

void GalleryUI_360::OnLocalAvatarMoved(const void*, NetBehaviourAvatar::LocalAvatarMoved&) { LocalAvatarChangedSeat(); }

// Moves CenteringObject to the avatar's world position, height included, and leaves its rotation
// alone. Both the spawn and the move event come here, and without a local avatar or a
// CenteringObject nothing moves.
void GalleryUI_360::LocalAvatarChangedSeat() {
    NetBehaviourAvatar* avatar = NetBehaviourAvatar::GetLocalPlayerAvatar();
    if (!avatar) return;
    const Engine::Vector3 at = avatar->transform()->position();
    Engine::Debug::Log("avatar position is " + at.ToString());
    if (!CenteringObject) return;
    CenteringObject->transform()->SetPosition(at);
    Engine::Debug::Log("Repositioned screen for  avatar ");
}

}  // namespace Zorvik
