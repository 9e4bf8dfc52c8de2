// The controller's profile selfie after editing: the head's selfie camera
// pointed at the editable avatar, a live preview, the countdown, the picture
// with OK and Retry, and what OK stores in the profile.

#include <algorithm>
#include <nlohmann/json.hpp>

#include "avatar/assembly/catalogue/BodyType.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/AvatarEyeMovement.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/ObjectOfInterest.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Profile.h"
#include "filecache/FileCache.h"
#include "foundation/DetectedDevice.h"
#include "foundation/LocalizedStrings.h"
#include "library/ContentLibrary.h"
#include "library/capture/SelfieCam.h"
#include "library/records/LibraryFile.h"
#include "menus/SystemMenu.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Rect.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/Light.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/UISFX.h"
#include "ui/input/Reticule.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/Grid.h"
#include "ui/panes/VRBox.h"
#include "xr/head/Head.h"
#include "xr/input/DragToLook.h"
#include "xr/input/OrientationController.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

namespace {

constexpr const char* kSelfieGridName = "AvatarSaveAndDone";
constexpr const char* kSelfieZoomLevel = "Selfie";
// Used both as the cell size of the grid that shows the picture and as the side of the PNG stored
// by SelfieDone, so a change here affects both.
constexpr int kPictureSide_px = 256;
// Shared height of the rotate, ready, OK and Retry bubbles and of the countdown box. They take
// turns in one row under the picture, told apart only by x.
constexpr float kBubbleY = -165;
// The clip planes in AR are this much nearer during the selfie.
constexpr float kARClipDivisor = 100;

// Null when there is no local networked avatar, so callers must test the result.
ChangeClothes* LiveClothes() {
    NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance();
    return local ? local->gameObject()->GetComponentInChildren<ChangeClothes>(true) : nullptr;
}

// On these devices the preview may render into m_selfie_preview_RT, and makeDelayedSelfie puts the
// saved target back before the real shot.
bool PreviewDevice() { return DetectedDevice::isCardboard || DetectedDevice::isGearVR; }

// Takes a pointer to member rather than a sound, so the UISFX instance is touched only after
// exists() has confirmed it.
void PlaySound(const UISFX::SFX UISFX::*sound) {
    if (UISFX::exists()) SystemMenu::Play(UISFX::instance()->*sound);
}

void SetReticuleHidden(bool hidden) {
    if (Reticule::exists()) Reticule::instance()->hidden = hidden;
}

// A string with no translation becomes empty text instead of an error.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// Parented with local scale 1, no local rotation and the anchored position's z at 0.
void Attach(Engine::Transform* child, Engine::Transform* parent) {
    // Only z is forced here; x and y stay as SetParent leaves them. A caller that needs an exact
    // place sets the anchored position afterwards, as makeDelayedSelfie does for its box.
    if (!child || !parent) return;
    child->SetParent(parent, true);
    child->SetLocalScale(Engine::Vector3::one);
    child->SetLocalRotation(Engine::Quaternion::identity);
    if (auto* rect = child->gameObject()->GetComponent<Engine::RectTransform>()) {
        Engine::Vector3 p = rect->anchoredPosition3D();
        p.z = 0;
        rect->SetAnchoredPosition3D(p);
    } else {
        Engine::Vector3 p = child->localPosition();
        p.z = 0;
        child->SetLocalPosition(p);
    }
}

}  // namespace

// Null when there is no head or when its camera is not a SelfieCam. The coroutines ask again after
// their waits instead of keeping the raw pointer, because the head can change between frames.
SelfieCam* AvatarCustomizationMenu2::selfieCam() {
    if (!Head::exists()) return nullptr;
    return dynamic_cast<SelfieCam*>(Head::instance()->SelfieCam());
}

void AvatarCustomizationMenu2::Update() {
    // The magic-window help goes at the first touch or click.
    if (BubbleNode2* help = magicWindowHelp.get())
        if (help->gameObject()->activeSelf() && (Engine::Input::touchCount() > 0 || Engine::Input::GetMouseButtonDown(0)))
            help->gameObject()->SetActive(false);
}

// Does nothing unless the OrientationController is active, so elsewhere the mesh keeps its state.
// The selfie passes false while it runs, and onSelfieOK passes true at the end.
void AvatarCustomizationMenu2::FixOrientationController(NodeUI* planeSource, bool enableMesh) {
    if (!planeSource || !OrientationController::IsActive()) return;
    if (Engine::MeshCollider* mesh = planeSource->mesh.get()) mesh->enabled = enableMesh;
}

// Builds a grid of one cell showing whatever texture the camera holds at this moment. It is called
// once for the preview and again after the shot. Returns null without a UI or when the grid can't
// be created.
Grid* AvatarCustomizationMenu2::buildSelfieGrid() {
    NodeUI* ui = m_on_avatar_bubbles.get();
    if (!ui) return nullptr;
    Grid* grid = ui->CreateGrid(kSelfieGridName);
    // Stored before the null test, so a failed creation also clears the reference to an earlier
    // grid.
    m_selfie_grid = Engine::Ref<Grid>(grid);
    if (!grid) return nullptr;
    SelfieCam* cam = selfieCam();
    std::shared_ptr<Engine::Texture2D> picture = cam ? cam->tilemap : nullptr;
    // A white 4 by 4 texture (16 pixels) stands in when the camera has no picture yet. Without it
    // the decorator would return early and leave the cell undecorated.
    if (!picture) {
        picture = std::make_shared<Engine::Texture2D>(4, 4);
        picture->SetPixels32(std::vector<Engine::Color32>(16, Engine::Color32(255, 255, 255, 255)));
        picture->Apply(false);
    }
    const std::vector<std::shared_ptr<Engine::Texture2D>> items{picture};
    std::function<void(const std::shared_ptr<Engine::Texture2D>&, BubbleNode2*)> decorator =
        [](const std::shared_ptr<Engine::Texture2D>& texture, BubbleNode2* bubble) {
            if (!bubble || !texture) return;
            bubble->SetIconBGCorners(Engine::Vector2(8, 8));
            if (Bubble2* image = bubble->bubble.get()) {
                const auto frame = NodeUI::GlobalSprite("DestinationFrame");
                image->cutoutChild = image->cutoutParent = frame;
            }
            // The rectangle spans the whole texture and the pivot is its centre, so the picture is
            // shown uncropped.
            bubble->SetIconBG(Engine::Sprite::Create(
                texture, Engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
                Engine::Vector2(0.5f, 0.5f)));
            bubble->RemoveLabelText();
            bubble->SetAction({});
        };
    grid->Build<std::shared_ptr<Engine::Texture2D>>(items, 1, 1, kPictureSide_px, kPictureSide_px, 16, {},
                                                    Engine::Vector2(0, 65), decorator);
    // The y offset of 65 repeats the one given to Build above; keep the two equal when moving the
    // picture.
    if (Head::exists() && m_on_avatar_bubbles_obj) {
        StartCoroutine(dynamicStickTransformInFrontOfCamera(
            Engine::Ref<Engine::Transform>(grid->transform()), Engine::Vector3(0, 65, 0),
            Engine::Vector3(0.75f, 0.75f, 0.75f), Engine::Ref<Engine::Transform>(Head::instance()->transform()),
            Engine::Ref<Engine::Transform>(m_on_avatar_bubbles_obj->transform())));
    }
    return grid;
}

// Makes one 80 by 80 button hung under the given parent, which is the picture grid's transform for
// all callers, so the buttons move with the picture. Null without a UI or when creation fails;
// each caller tests for that.
BubbleNode2* AvatarCustomizationMenu2::createSelfieBubble(const std::string& name, const Engine::Vector2& pos,
                                                          Engine::Ref<Engine::Transform> parent) {
    NodeUI* ui = m_on_avatar_bubbles.get();
    if (!ui) return nullptr;
    BubbleNode2* bubble = ui->CreateIsolated(BubbleType::Select, name, pos);
    if (!bubble) return nullptr;
    bubble->SetIsolatedSize(80, 80);
    bubble->selectedZShift = 5;
    bubble->selectedGrowFactor = 0.1f;
    bubble->SetSelectable(true);
    Attach(bubble->transform(), parent.get());
    return bubble;
}

// Runs one whole attempt: copies the outfit to the live avatar, zooms, places the camera, starts
// the preview, lets the user turn the avatar, counts down, shoots, then offers OK and Retry. A
// retry enters here again with m_is_selfie_first_time false, which skips the starting angle and
// the camera placement, and with showMessage false, which skips the dialog.
Engine::Coroutine AvatarCustomizationMenu2::takeSelfieTask(bool showMessage) {
    // Gates onSelfieOK and onSelfieRetry, which ignore presses while it is false. It stays true
    // across retries until OK clears it.
    IsMakingSelfie = true;
    AvatarEyeMovement* eyes = m_editable_zorvik_avatar ? m_editable_zorvik_avatar->GetAvatarEyeMovement() : nullptr;
    if (eyes) eyes->TakingSelfie = true;
    // An attempt that returned early, for want of a grid, leaves its loop running. Stopping it
    // first keeps two loops from driving the same avatar.
    if (m_selfie_anim_sync_task) StopCoroutine(m_selfie_anim_sync_task);
    m_selfie_anim_sync_task = StartCoroutine(syncTalkAnimLayer());
    Engine::Ref<AvatarCustomizationControls> controls(AvatarCustomizationControls::s_open_instance());
    // Only the first attempt imposes a starting angle; a retry does not set it again.
    if (m_is_selfie_first_time && controls) {
        const float start = ZorvikDynamicReality::isAR() ? 180.0f : 90.0f;
        controls->m_initial_rotation = start;
        controls->m_target_rotation = start;
        controls->m_rotation_speed = 90;
    }
    {
        Engine::Coroutine hide = showScreenTask(Engine::Ref<AvatarCustomizationScreen>());
        co_await std::move(hide);
    }
    // The live avatar gets the edited clothes before any picture is taken, so it already matches
    // the edited one during the selfie.
    if (ChangeClothes* edited = m_editable_avatar.get())
        if (ChangeClothes* live = LiveClothes())
            live->setDefinition(edited->getDefinition(), SetDefinitionType::WithRejig, true);
    // Fetched again because frames have passed in the await above and the earlier pointer may no
    // longer be valid.
    eyes = m_editable_zorvik_avatar ? m_editable_zorvik_avatar->GetAvatarEyeMovement() : nullptr;
    if (eyes) eyes->CanLookAway = false;
    if (controls) controls->setZoomLevel(kSelfieZoomLevel);
    {
        // The lambda holds its own reference and yields false once the controls are gone, so the
        // wait ends instead of hanging. The rotation test below works the same way.
        auto settled = Engine::WaitWhile([controls] { return controls && controls->Transitioning(); });
        co_await settled;
    }
    auto rotating = [controls] { return controls && controls->IsRotatingAvatar(); };
    if (ZorvikDynamicReality::isAR()) {
        {
            auto turned = Engine::WaitWhile(rotating);
            co_await turned;
        }
        if (SelfieCam* cam = selfieCam()) {
            cam->lockClipPlane = false;
            // The flag keeps a retry from dividing twice. A near plane of 0.1 becomes 0.001 here;
            // a second division would make it 0.00001, and the single multiplication in onSelfieOK
            // could not restore it. The lock is released before the planes change and set again
            // after they are restored.
            if (Engine::Camera* camera = cam->selfieCam.get(); camera && !m_selfie_clip_divided) {
                camera->nearClipPlane /= kARClipDivisor;
                camera->farClipPlane /= kARClipDivisor;
                m_selfie_clip_divided = true;
            }
        }
    }
    // The camera is placed from the direction the avatar faces, so the turn has to finish first;
    // otherwise it would be aimed at a pose in mid-turn. A retry leaves the camera where the first
    // attempt put it.
    if (m_is_selfie_first_time) {
        {
            auto turned = Engine::WaitWhile(rotating);
            co_await turned;
        }
        pointSelfieCamAtEditableAvatar();
    }
    if (SelfieCam* cam = selfieCam()) {
        // Remembers the normal target before the preview replaces it. This holds on a retry too,
        // since makeDelayedSelfie has put the normal target back by then.
        m_selfie_full_RT = cam->TargetRT;
        if (PreviewDevice()) {
            cam->preload_FPS = 30;
            if (m_selfie_preview_RT) {
                cam->TargetRT = m_selfie_preview_RT;
                if (Engine::Camera* camera = cam->selfieCam.get()) camera->targetTexture = m_selfie_preview_RT;
            }
        }
        // The capture comes before buildSelfieGrid, which reads the camera's texture. While
        // preloadselfie is true, SelfieDone refuses to store anything.
        cam->CapturePic();
        cam->preloadselfie = true;
    }
    NodeUI* ui = m_on_avatar_bubbles.get();
    Grid* grid = buildSelfieGrid();
    // The camera is an object of interest only until the picture is taken; the component is
    // destroyed after the countdown.
    if (SelfieCam* cam = selfieCam()) {
        ObjectOfInterest* interest = cam->gameObject()->AddComponent<ObjectOfInterest>();
        interest->selfAddToList();
        m_selfie_interest = Engine::Ref<ObjectOfInterest>(interest);
    }
    FixOrientationController(ui, false);
    if (!grid || !ui) co_return;
    Engine::Ref<Engine::Transform> gridTransform(grid->transform());
    // The UI's collider moves under the grid so that it follows the picture. makeDelayedSelfie has
    // to move it back before destroying the grid, or it would be destroyed as the grid's child.
    if (Engine::MeshCollider* mesh = ui->mesh.get()) mesh->transform()->SetParent(gridTransform.get(), true);
    {
        const Engine::Vector2 bounds = ui->getBounds();
        ui->SetBounds(Engine::Vector3(0, 0, 0), bounds.x * 1.5f, bounds.y * 1.5f, false);
    }
    if (ZorvikDynamicReality::isAR()) {
        DragToLook::SetActive(true);
        if (AvatarIK* ik = m_editable_ik.get()) ik->SyncHeadRotation = true;
    }
    // Not awaited: the light turns while the user is already adjusting the avatar.
    StartCoroutine(rotateDirectionalLightToLightAvatarFace());
    {
        Engine::Coroutine turn = rotateAvatarForSelfie(controls, gridTransform, showMessage);
        co_await std::move(turn);
    }
    {
        Engine::Coroutine shoot = makeDelayedSelfie(gridTransform);
        co_await std::move(shoot);
    }
    // makeDelayedSelfie has replaced the grid, so gridTransform refers to the destroyed one. OK
    // and Retry must hang on the new grid.
    Engine::Ref<Engine::Transform> pictureTransform(m_selfie_grid ? m_selfie_grid->transform() : nullptr);
    if (m_selfie_anim_sync_task) StopCoroutine(m_selfie_anim_sync_task);
    m_selfie_anim_sync_task = {};
    if (ObjectOfInterest* interest = m_selfie_interest.get()) Engine::Object::Destroy(interest);
    m_selfie_interest.reset();
    FixOrientationController(m_on_avatar_bubbles.get(), false);
    // The button actions can outlive this menu, so they capture a reference that they test before
    // use, not a bare this.
    Engine::Ref<AvatarCustomizationMenu2> self(this);
    if (BubbleNode2* ok = createSelfieBubble("OK", Engine::Vector2(-50, kBubbleY), pictureTransform)) {
        ok->SetTitleText("OK");
        if (m_default_bubble_bg) ok->SetIconBG(m_default_bubble_bg);
        ok->SetTitleFontScale(0.9f);
        ok->SetAction([self](BubbleNode2* b) {
            if (self) self->onSelfieOK(b);
        });
    }
    if (BubbleNode2* retry = createSelfieBubble("Retry", Engine::Vector2(50, kBubbleY), pictureTransform)) {
        retry->SetTitleText("Retry");
        if (m_default_bubble_bg) retry->SetIconBG(m_default_bubble_bg);
        retry->SetTitleFontScale(0.9f);
        retry->SetAction([self](BubbleNode2* b) {
            if (self) self->onSelfieRetry(b);
        });
    }
}

// The adjusting phase: waits for any turn to end, shows the optional message, sets up the rotate
// buttons and returns once the user presses READY.
Engine::Coroutine AvatarCustomizationMenu2::rotateAvatarForSelfie(Engine::Ref<AvatarCustomizationControls> controls,
                                                                  Engine::Ref<Engine::Transform> grid_transform,
                                                                  bool showSelfieMessage) {
    {
        auto turned = Engine::WaitWhile([controls] { return controls && controls->IsRotatingAvatar(); });
        co_await turned;
    }
    if (showSelfieMessage)
        if (NodeUI* dialogs = DialogBox::ui()) {
            auto params = DialogBoxParams(LocalizedStrings::Onboarding_AvatarSelfie)
                              .WithButtons(DialogButtons::OK)
                              .WithZOffset(1)
                              .WithYOffset(-0.4f, -150);
            // Awaited, so the rotate and ready buttons appear only after the dialog has ended.
            Engine::Coroutine dialog = dialogs->DialogTask(std::move(params));
            co_await std::move(dialog);
        }
    NodeUI* ui = m_on_avatar_bubbles.get();
    if (!ui) co_return;
    if (ZorvikDynamicReality::isMagicWindow()) {
        // Update hides this bubble rather than destroying it, so one that still exists is simply
        // shown again.
        if (!magicWindowHelp) {
            if (BubbleNode2* help = ui->CreateIsolated(BubbleType::Select, "Drag To Move", defaultSkipMonoPos)) {
                help->SetIsolatedSize(80, 80);
                if (magicWindowHelpIcon) help->SetIcon(magicWindowHelpIcon);
                help->SetIconBG(skipBubbleColour);
                help->selectedGrowFactor = 0.1f;
                help->selectedZShift = 5;
                help->SetAction([](BubbleNode2*) {});
                magicWindowHelp = Engine::Ref<BubbleNode2>(help);
            }
        } else {
            magicWindowHelp->gameObject()->SetActive(true);
        }
    }
    BubbleNode2* left = createSelfieBubble("ROTATE_LEFT", Engine::Vector2(-100, kBubbleY), grid_transform);
    BubbleNode2* right = createSelfieBubble("ROTATE_RIGHT", Engine::Vector2(100, kBubbleY), grid_transform);
    for (BubbleNode2* b : {left, right}) {
        if (!b) continue;
        if (controls) {
            b->SetIcon(b == left ? controls->m_rotate_left_sprite : controls->m_rotate_right_sprite);
            b->SetIconBG(controls->m_rotate_idle_color);
        }
        b->RemoveLabelText();
    }
    // From here the controls take their turns from these two bubbles, limited to 90 degrees with a
    // step of 15, and at a speed of 35 instead of the 90 set for the first attempt.
    if (controls) {
        controls->overrideRotateBubbles(left, right);
        controls->setMaxRotation(90);
        controls->m_rotation_step = 15;
        controls->m_rotation_speed = 35;
    }
    // Cleared before the button exists. On a retry it would still be true from the previous
    // attempt, and the wait below would pass at once.
    m_selfie_ready = false;
    Engine::Ref<AvatarCustomizationMenu2> self(this);
    if (BubbleNode2* ready = createSelfieBubble("READY", Engine::Vector2(0, kBubbleY), grid_transform)) {
        if (m_accept_sprite) ready->SetIcon(m_accept_sprite);
        ready->SetIconBG(m_accept_color);
        ready->SetAction([self](BubbleNode2* b) {
            if (b) b->OnBecomeDestroyed();
            if (self) self->m_selfie_ready = true;
        });
    } else {
        // With no button nobody could confirm, so the wait is released immediately.
        m_selfie_ready = true;
    }
    {
        // Also ends when the menu is destroyed, which is why the condition tests self before
        // reading the flag.
        auto ready = Engine::WaitUntil([self] { return !self || self->m_selfie_ready; });
        co_await ready;
    }
    if (controls) controls->hideRotate();
}

// Counts down and shoots. The waits of 3, 1, 1, 1 and 0.5 seconds put the shot about 6.5 seconds
// after the start; another half second passes before the function ends. Without a UI the box is
// missing, but the timing and the shot stay the same.
Engine::Coroutine AvatarCustomizationMenu2::makeDelayedSelfie(Engine::Ref<Engine::Transform> grid_transform) {
    NodeUI* ui = m_on_avatar_bubbles.get();
    Engine::Ref<VRBox> box;
    if (ui) {
        box = Engine::Ref<VRBox>(ui->CreateBox("OnboardingBox", Engine::Vector2(0, kBubbleY), Engine::Vector2(220, 90),
                                               DialogButtons::none, -1, false));
        if (VRBox* b = box.get()) {
            Attach(b->transform(), grid_transform.get());
            // Attach leaves x and y to the reparenting, so the box is put explicitly on the button
            // row.
            if (auto* rect = b->gameObject()->GetComponent<Engine::RectTransform>())
                rect->SetAnchoredPosition3D(Engine::Vector3(0, kBubbleY, 0));
            b->SetText(Text(LocalizedStrings::AvatarCustom_StrikeAPose));
        }
    }
    co_await Engine::WaitForSeconds(3);
    if (BubbleNode2* help = magicWindowHelp.get()) help->gameObject()->SetActive(false);
    // The reticule stays hidden from the "three" until after the shot.
    SetReticuleHidden(true);
    if (box) box->SetText(Text(LocalizedStrings::AvatarCustom_PhotoThree));
    co_await Engine::WaitForSeconds(1);
    if (box) box->SetText(Text(LocalizedStrings::AvatarCustom_PhotoTwo));
    co_await Engine::WaitForSeconds(1);
    if (box) box->SetText(Text(LocalizedStrings::AvatarCustom_PhotoOne));
    co_await Engine::WaitForSeconds(1);
    if (box) box->OnBecomeDestroyed();
    co_await Engine::WaitForSeconds(0.5);

    SelfieCam* cam = selfieCam();
    if (cam) {
        // The capture must go to the target saved by takeSelfieTask, not to the preview texture.
        // On PS4 that task did not switch targets, so this assigns the saved one again and mainly
        // resets preload_FPS.
        if (PreviewDevice() || DetectedDevice::isPS4) {
            cam->preload_FPS = -1;
            if (m_selfie_full_RT) {
                cam->TargetRT = m_selfie_full_RT;
                if (Engine::Camera* camera = cam->selfieCam.get()) camera->targetTexture = m_selfie_full_RT;
            }
        }
        cam->CapturePic();
    }
    // Must happen before DestroyGrid, because the collider is still a child of the old grid.
    if (NodeUI* layer = m_on_avatar_bubbles.get())
        if (Engine::MeshCollider* mesh = layer->mesh.get()) mesh->transform()->SetParent(layer->transform(), true);
    if (Grid* old = m_selfie_grid.get()) old->DestroyGrid();
    m_selfie_grid.reset();
    // The grid reads the texture only while it is being built, so a new one is needed to show what
    // the camera holds after the shot.
    buildSelfieGrid();
    if ((cam = selfieCam())) {
        cam->doingASelfie = true;
        cam->saveselfie = true;
    }
    PlaySound(&UISFX::photo);
    co_await Engine::WaitForSeconds(0.5);
    // From here SelfieDone accepts the picture. The OK button is created only after this coroutine
    // returns, so it can't be pressed too early.
    if ((cam = selfieCam())) cam->preloadselfie = false;
    SetReticuleHidden(false);
}

// Copies the live avatar's talk loudness to the edited one every frame. The loop has no end of its
// own; takeSelfieTask stops it through m_selfie_anim_sync_task. Both avatars are looked up each
// frame, so either may vanish or be replaced, and the from != to test avoids copying onto itself.
Engine::Coroutine AvatarCustomizationMenu2::syncTalkAnimLayer() {
    while (true) {
        ZorvikAvatar* live = ZorvikAvatar::LocalInstance();
        AvatarAnimation* from = live ? live->GetAvatarAnimation() : nullptr;
        AvatarAnimation* to = m_editable_zorvik_avatar ? m_editable_zorvik_avatar->GetAvatarAnimation() : nullptr;
        if (from && to && from != to) to->SetLoudness(from->TalkLoudness);
        co_await Engine::NextFrame();
    }
}

// Turns the scene's directional light over one second until it shines against the avatar's facing
// direction. An avatar at yaw 30 gives a light at yaw 210. The light is found by type and exact
// name, so renaming it in the scene turns this into a no-op.
Engine::Coroutine AvatarCustomizationMenu2::rotateDirectionalLightToLightAvatarFace() {
    Engine::Ref<Engine::Light> light;
    for (Engine::Light* l : Engine::Object::FindObjectsOfType<Engine::Light>())
        if (l->type == Engine::LightType::Directional && l->gameObject()->name() == "Directional light") {
            light = Engine::Ref<Engine::Light>(l);
            break;
        }
    if (!light || !m_editable_avatar_obj) co_return;
    const Engine::Quaternion from = light->transform()->rotation();
    Engine::Vector3 euler = m_editable_avatar_obj->transform()->eulerAngles();
    euler.y += 180;
    const Engine::Quaternion to = Engine::Quaternion::Euler(euler);
    float t = 0;
    while (light && t < 1) {
        // Clamping to 1 makes the last step land exactly on the target. At 0.02 seconds a frame
        // this takes about 50 frames.
        t = std::min(1.0f, t + static_cast<float>(Engine::Time::deltaTime()));
        light->transform()->SetRotation(Engine::Quaternion::Lerp(from, to, t));
        co_await Engine::NextFrame();
    }
}

// Saves the camera's parent and local pose, then puts it in front of the avatar's face looking
// back at it. It may run only once before resetSelfieCam; a second call would overwrite the saved
// pose with the moved one.
void AvatarCustomizationMenu2::pointSelfieCamAtEditableAvatar() {
    SelfieCam* cam = selfieCam();
    if (!cam || !Head::exists()) return;
    Engine::Transform* t = cam->transform();
    m_selfie_init_pos = t->localPosition();
    m_selfie_init_rot = t->localRotation();
    m_selfie_init_parent = Engine::Ref<Engine::Transform>(t->parent());
    m_selfie_cam_moved = true;
    Engine::Transform* body = Head::instance()->Body();
    if (body && body->parent()) t->SetParent(body->parent(), true);
    Engine::GameObject* avatar = m_editable_avatar_obj.get();
    ChangeClothes* clothes = m_editable_avatar.get();
    if (!avatar || !clothes) return;
    const float s = avatar->transform()->localScale().x;
    Engine::Transform* reference = avatar->transform();
    // Index 8 needs at least nine renderers. When that renderer, its root bone or the bone's
    // parent is missing, the avatar's own transform serves as the reference.
    if (clothes->BodyRend.size() > 8)
        if (Engine::SkinnedMeshRenderer* rend = clothes->BodyRend[8].get())
            if (Engine::Transform* root = rend->rootBone.get(); root && root->parent()) reference = root->parent();
    const float b = clothes->BodyInfo().getBodySize();
    const Engine::Vector3 forward = reference->forward().normalized();
    // All distances grow with the avatar's scale. At scale 1 and body size 50 the camera sits
    // 1.175 + 0.03 = 1.205 above the reference and 0.55 in front of it; at scale 2 it is 2.41
    // above and 1.1 in front.
    Engine::Vector3 position = reference->position() + Engine::Vector3(0, 1.175f * s, 0) + forward * (0.55f * s);
    position.y += s * (b * 0.01f * 0.06f);
    t->SetPosition(position);
    // LookRotation alone would face the same way as the avatar; the half turn makes the camera
    // look back at it.
    t->SetRotation(Engine::Quaternion::LookRotation(forward) * Engine::Quaternion::Euler(0, 180, 0));
}

// Undoes pointSelfieCamAtEditableAvatar, and does nothing if the camera was not moved. The parent
// is set before the pose because the saved values are local to it. If the original parent is gone,
// the parent of the head's body is used.
void AvatarCustomizationMenu2::resetSelfieCam() {
    SelfieCam* cam = selfieCam();
    if (!cam || !m_selfie_cam_moved) return;
    Engine::Transform* t = cam->transform();
    Engine::Transform* parent = m_selfie_init_parent.get();
    if (!parent && Head::exists())
        if (Engine::Transform* body = Head::instance()->Body()) parent = body->parent();
    if (parent) t->SetParent(parent, false);
    t->SetLocalPosition(m_selfie_init_pos);
    t->SetLocalRotation(m_selfie_init_rot);
    m_selfie_cam_moved = false;
}

// Stores the picture as a file and gives the profile its ID. Any standard exception is logged and
// goes no further, so onSelfieOK still cleans up after a failed save.
void AvatarCustomizationMenu2::SelfieDone() {
    SelfieCam* cam = selfieCam();
    if (!cam || cam->preloadselfie) return;
    try {
        if (!cam->tilemap) throw std::runtime_error("no selfie picture");
        const std::shared_ptr<Engine::Texture2D> picture = cam->tilemap;
        // Only the file holds the 256 by 256 copy; the profile receives the camera's unscaled
        // texture along with the file ID.
        const auto small = SelfieCam::ScaleTexture(*picture, kPictureSide_px, kPictureSide_px);
        const std::vector<std::uint8_t> png = Engine::ImageConversion::EncodeToPNG(*small);
        const std::string fileID = ContentLibrary::CreateFileID();
        const nlohmann::json usage = {{LibraryFile::KEY_USE, LibraryFile::VALUE_SELFIE}};
        // Saved before SetPicture, so if saving throws, the profile keeps its old picture and
        // doesn't refer to a file that was not stored.
        FileCache::Save(fileID, png, "Selfie.png", "image/png", usage.dump(), PostUploadAction::NO_ACTION, std::nullopt);
        if (Profile::exists()) Profile::instance()->SetPicture(fileID, picture);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void AvatarCustomizationMenu2::destroySelfieBubblesAndGrid() {
    if (NodeUI* ui = m_on_avatar_bubbles.get()) {
        ui->DestroyGraph();
        ui->DestroyAllIsolated();
    }
    if (Grid* grid = m_selfie_grid.get()) grid->DestroyGrid();
    m_selfie_grid.reset();
}

// Accepts the result: stores the outfit and the picture, then undoes what the attempts changed and
// hides the menu. Clearing IsMakingSelfie makes a second press do nothing.
void AvatarCustomizationMenu2::onSelfieOK(BubbleNode2*) {
    if (!IsMakingSelfie) return;
    PlaySound(&UISFX::welcome);
    if (Profile::exists()) {
        Profile* profile = Profile::instance();
        if (ChangeClothes* edited = m_editable_avatar.get()) profile->SetAvatar2Spec(edited->getDefinition());
        profile->SetCompleted(ChangeClothes::COMPLETED_KEY);
    }
    SelfieDone();
    resetSelfieCam();
    destroySelfieBubblesAndGrid();
    if (AvatarEyeMovement* eyes =
            m_editable_zorvik_avatar ? m_editable_zorvik_avatar->GetAvatarEyeMovement() : nullptr) {
        eyes->CanLookAway = true;
        eyes->TakingSelfie = false;
    }
    IsMakingSelfie = false;
    FixOrientationController(m_on_avatar_bubbles.get(), true);
    StartCoroutine(hideMenu());
    if (ZorvikDynamicReality::isAR()) {
        if (SelfieCam* cam = selfieCam()) {
            // Multiplies only if the planes were divided, so 0.001 returns to 0.1. The flag is
            // cleared afterwards so that a later selfie session divides again.
            if (Engine::Camera* camera = cam->selfieCam.get(); camera && m_selfie_clip_divided) {
                camera->nearClipPlane *= kARClipDivisor;
                camera->farClipPlane *= kARClipDivisor;
            }
            cam->lockClipPlane = true;
        }
        m_selfie_clip_divided = false;
        DragToLook::SetActive(true);
        if (AvatarIK* ik = m_editable_ik.get()) ik->SyncHeadRotation = false;
    }
}

// Starts another attempt without resetSelfieCam, since the camera should stay in front of the
// avatar. IsMakingSelfie stays true, so the next OK or Retry is accepted.
void AvatarCustomizationMenu2::onSelfieRetry(BubbleNode2*) {
    if (!IsMakingSelfie) return;
    m_is_selfie_first_time = false;
    // The old picture's bubbles and grid go before the new attempt makes its own.
    destroySelfieBubblesAndGrid();
    StartCoroutine(takeSelfieTask(false));
}

}  // namespace Zorvik
