/*
 * Takes over the picture of the current experience's 360 gallery and shows it on a sphere that
 * sits small in the scene or grows around the camera. Update works in two stages: the sync finds
 * the gallery, compares what it shows with what the sphere shows and picks a state; the state step
 * then moves a clock from 0 to 1 and derives scale, fade, field of view and position from it. The
 * transitions share m_state, m_current_state_change_time and m_ar_gallery_transform. Awake has to
 * succeed first, since Update returns at once until m_awake_ok is set.
 */
#include "ar/AR360Toggler.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "ar/ARAdjustmentMenu.h"
#include "ar/ARSceneController.h"
#include "ar/ARStartup.h"
#include "ar/ARSupport.h"
#include "backend/Profile.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLoader.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "library/galleries/GalleryUI_360.h"
#include "media/SceneVideoPlayer.h"
#include "media/ZorvikBuiltinEngineVideoPlayer.h"
#include "menus/MiniMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/InteractionController.h"
#include "ui/panes/UIStack.h"
#include "ui/panes/VRBox.h"
#include "xr/head/Head.h"
#include "xr/placement/MagicWindowSwitch.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AR360Toggler, "Zorvik.AR360Toggler");

namespace Zorvik {

namespace {

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

std::shared_ptr<Engine::Material> FirstMaterial(Engine::Renderer* renderer) {
    if (!renderer) return nullptr;
    const auto& materials = renderer->sharedMaterials();
    return materials.empty() ? nullptr : materials.front();
}

// Replaces the renderer's whole material list with this one. A null material leaves the renderer
// as it is, so an unset video material is harmless here.
void PutMaterial(Engine::Renderer* renderer, const std::shared_ptr<Engine::Material>& material) {
    if (renderer && material) renderer->SetSharedMaterials({material});
}

// Null covers a missing renderer, material or texture alike, so two empty surfaces compare equal
// in requiresRefresh and start no transition.
std::shared_ptr<Engine::Texture> MainTexture(Engine::Renderer* renderer) {
    auto material = FirstMaterial(renderer);
    return material ? material->GetTexture(AR360Toggler::c_360_texture_name) : nullptr;
}

std::shared_ptr<Engine::Material> CopyOf(const std::shared_ptr<Engine::Material>& material) {
    return material ? std::make_shared<Engine::Material>(*material) : nullptr;
}

std::string Name(const std::shared_ptr<Engine::Material>& material) { return material ? material->name() : "null"; }

}  // namespace

void AR360Toggler::RegisterFields(Engine::ComponentFields<AR360Toggler>& f) {
    f.Add("m_ar_gallery_transform", &AR360Toggler::m_ar_gallery_transform);
    f.Add("m_360_renderer", &AR360Toggler::m_360_renderer);
    f.Add("m_pano_renderer", &AR360Toggler::m_pano_renderer);
    f.Add("m_360_video_player", &AR360Toggler::m_360_video_player);
    f.Add("m_default_360_material", &AR360Toggler::m_default_360_material);
    f.Add("m_expanded_360_material", &AR360Toggler::m_expanded_360_material);
    f.Add("m_default_360_video_material", &AR360Toggler::m_default_360_video_material);
    f.Add("m_expanded_360_video_material", &AR360Toggler::m_expanded_360_video_material);
    f.Add("m_full_view_icon", &AR360Toggler::m_full_view_icon);
    f.Add("m_full_view_bg", &AR360Toggler::m_full_view_bg);
    f.Add("m_ui", &AR360Toggler::m_ui);
    f.Add("m_min_max_scale", &AR360Toggler::m_min_max_scale);
    f.Add("m_breating_scale_amount", &AR360Toggler::m_breating_scale_amount);
    f.Add("m_breating_scale_speed", &AR360Toggler::m_breating_scale_speed);
}

Engine::Vector3 AR360Toggler::getNew360Scale(float a, float b, float t) {
    const float s = a + (b - a) * Clamp01(t);
    return Engine::Vector3(s, s, s);
}

Engine::Camera* AR360Toggler::monoCamera() { return Head::exists() ? Head::instance()->MonoCamera() : nullptr; }

// Update and updateGallery360Sync both test enabled(), so disabling here also stops the rest of
// the frame that is already running.
void AR360Toggler::disableMe(const std::string& reason) {
    Engine::Debug::LogError("Disabling!: " + reason);
    SetEnabled(false);
}

// --- wake ---

void AR360Toggler::Awake() {
    if (!m_ui || !m_ar_gallery_transform) {
        disableMe("UI or AR Gallery Transform is null!");
        return;
    }
    if (!m_360_renderer || !m_pano_renderer || !m_360_video_player) {
        disableMe("Could not find renderers for 360 in AR!");
        return;
    }
    // The surfaces start hidden, and activateSurface later turns on the one that fits the view
    // type.
    m_360_renderer->gameObject()->SetActive(false);
    m_pano_renderer->gameObject()->SetActive(false);
    m_360_video_player->gameObject()->SetActive(false);
    // Can be null when the player's object has no renderer; setMaterials then skips the video
    // side.
    m_video_renderer = Engine::Ref<Engine::Renderer>(m_360_video_player->gameObject()->GetComponent<Engine::Renderer>());
    if (!m_default_360_material || !m_expanded_360_material) {
        disableMe("Material references missing!");
        return;
    }
    // The sphere works on its own copies because texture and fade are written into them at run
    // time; without the copies those writes would land in the materials shared through the scene
    // data. The two video materials are optional, and CopyOf passes their null through.
    m_default_360_material = CopyOf(m_default_360_material);
    m_expanded_360_material = CopyOf(m_expanded_360_material);
    m_default_360_video_material = CopyOf(m_default_360_video_material);
    m_expanded_360_video_material = CopyOf(m_expanded_360_video_material);
    PutMaterial(m_360_renderer.get(), m_default_360_material);
    PutMaterial(m_video_renderer.get(), m_default_360_video_material);
    Engine::Debug::Log("360 default:" + Name(m_default_360_material) + "\n360 Expanded: " +
                       Name(m_expanded_360_material) + "\n360 VDefault: " + Name(m_default_360_video_material) +
                       "\n360 VExpanded: " + Name(m_expanded_360_video_material));
    m_ui->gameObject()->SetActive(false);
    m_view_type = ViewType::None;
    m_state = State::Default;
    // Scale 0 is what State::Default looks like: the sphere exists but can't be seen until
    // ScalingIn.
    setScale(0);
    // Set last, so every early return above leaves Update switched off.
    m_awake_ok = true;
}

// --- each frame ---

void AR360Toggler::Update() {
    if (!m_awake_ok) return;
    // The sync comes before the state step, so a transition it starts already advances in the same
    // frame. It can also disable the component when the gallery can't be taken over, hence the
    // second check below.
    updateGallery360Sync();
    if (!enabled()) return;
    update360State();
    update360UI();
    if (m_state == State::Shrunk)
        updateBreathing();
    else
        updateSphereTransform();
}

// Runs again on each sync until a gallery is found, since the experience or its gallery may appear
// later than this component. Finding none is not an error; a gallery that lacks a needed part is,
// and disables the component.
void AR360Toggler::initGallery360SyncIfNeeded() {
    if (m_gallery_instance) return;
    Experience* experience = Experience::Current();
    if (!experience) return;
    GalleryUI_360* gallery = nullptr;
    for (GalleryUI_360* g : experience->gameObject()->GetComponentsInChildren<GalleryUI_360>(false))
        if (g && g->isActiveAndEnabled()) {
            gallery = g;
            break;
        }
    if (!gallery) return;
    try {
        if (!gallery->target || !gallery->targetPanorama) throw std::runtime_error("the gallery has no picture targets");
        auto* viewer = gallery->target->GetComponent<Engine::MeshRenderer>();
        auto* pano = gallery->targetPanorama->GetComponent<Engine::MeshRenderer>();
        if (!viewer || !pano) throw std::runtime_error("the gallery's targets have no renderers");
        // The gallery's videos: its own player, else the one its experience shows them with.
        SceneVideoPlayer* video = gallery->GetComponent<SceneVideoPlayer>();
        if (!video) video = experience->gameObject()->GetComponentInChildren<SceneVideoPlayer>(true);
        if (!video) throw std::runtime_error("the gallery has no video player");
        // The references are stored only after all the checks above have passed, so a gallery that
        // fails them is left unchanged.
        m_gallery_instance = Engine::Ref<GalleryUI_360>(gallery);
        m_gallery_360_viewer = Engine::Ref<Engine::MeshRenderer>(viewer);
        m_gallery_360_pano_viewer = Engine::Ref<Engine::MeshRenderer>(pano);
        m_gallery_360_video_viewer = Engine::Ref<SceneVideoPlayer>(video);
        // The gallery's own surfaces are scaled to zero and not deactivated, because
        // updateActiveImageType reads their active flags to learn what the gallery is showing.
        viewer->transform()->SetLocalScale(Engine::Vector3(0, 0, 0));
        pano->transform()->SetLocalScale(Engine::Vector3(0, 0, 0));
        if (ZorvikVideoPlayerComponent* present = video->videoPlayerInterface.get())
            present->transform()->SetLocalScale(Engine::Vector3(0, 0, 0));
        // From here on the gallery's SceneVideoPlayer holds this component's player as its
        // interface, which is why IsPlaying on m_360_video_player can stand for the gallery
        // showing a video.
        video->videoPlayerInterface = Engine::Ref<ZorvikVideoPlayerComponent>(m_360_video_player.get());
        if (Engine::Transform* parent = viewer->transform()->parent()) parent->gameObject()->SetActive(false);
        // Taken once, then written to the sphere on every sync.
        m_target_rotation = pano->transform()->rotation();
    } catch (const std::exception& e) {
        m_gallery_instance = nullptr;
        disableMe(std::string("Exception thrown when initializing AR360Toggler for 360 Gallery:") + e.what());
    }
}

// Pictures win over video when both apply. The test is activeSelf because the viewer's parent was
// deactivated during the takeover: a check of the whole hierarchy would report the viewer as off
// even while the gallery has it switched on.
AR360Toggler::ViewType AR360Toggler::updateActiveImageType() const {
    if (m_gallery_360_viewer && m_gallery_360_viewer->gameObject()->activeSelf()) return ViewType::Picture_360;
    if (m_gallery_360_pano_viewer && m_gallery_360_pano_viewer->gameObject()->activeSelf())
        return ViewType::Picture_Panoramic;
    if (m_360_video_player && m_360_video_player->IsPlaying()) return ViewType::Video_360;
    return ViewType::None;
}

// Tells whether content of the same view type has changed. Pictures compare the texture object on
// the gallery's renderer with the one on the sphere, so the answer stays true until
// updateCurrentViewType copies the texture over. A video compares its playing flag with the one
// stored at the end of the previous sync.
bool AR360Toggler::requiresRefresh() const {
    switch (m_view_type) {
        case ViewType::Video_360:
            return m_360_video_player && m_360_video_player->IsPlaying() != m_was_video_playing_last_frame;
        case ViewType::Picture_360:
            return MainTexture(m_gallery_360_viewer.get()) != MainTexture(m_360_renderer.get());
        case ViewType::Picture_Panoramic:
            return MainTexture(m_gallery_360_pano_viewer.get()) != MainTexture(m_pano_renderer.get());
        case ViewType::None: break;
    }
    return false;
}

// At most one surface is on afterwards; ViewType::None turns off all three.
void AR360Toggler::activateSurface(ViewType type) {
    if (m_360_renderer) m_360_renderer->gameObject()->SetActive(type == ViewType::Picture_360);
    if (m_pano_renderer) m_pano_renderer->gameObject()->SetActive(type == ViewType::Picture_Panoramic);
    if (m_360_video_player) m_360_video_player->gameObject()->SetActive(type == ViewType::Video_360);
}

void AR360Toggler::updateCurrentViewType() {
    if (m_view_type == ViewType::Picture_Panoramic) {
        if (auto material = FirstMaterial(m_pano_renderer.get()))
            material->SetTexture(c_360_texture_name, MainTexture(m_gallery_360_pano_viewer.get()));
    } else if (m_view_type == ViewType::Picture_360) {
        auto texture = MainTexture(m_gallery_360_viewer.get());
        // The texture goes into both copies, whichever one is on the renderer, so that swapping
        // materials in setMaterials goes on showing the same picture.
        if (m_default_360_material) m_default_360_material->SetTexture(c_360_texture_name, texture);
        if (m_expanded_360_material) m_expanded_360_material->SetTexture(c_360_texture_name, texture);
        if (auto material = FirstMaterial(m_360_renderer.get())) material->SetTexture(c_360_texture_name, texture);
    }
}

void AR360Toggler::updateGallery360Sync() {
    if (!m_gallery_instance) initGallery360SyncIfNeeded();
    if (!enabled()) return;
    // Written again on each sync because the sphere is a child of the camera in full view and
    // would otherwise turn with the head.
    m_ar_gallery_transform->SetRotation(m_target_rotation);
    if (!m_gallery_360_viewer) return;

    const ViewType active = updateActiveImageType();
    // Only State::Default adopts a new view type; the other states first bring the sphere back
    // there. Say a panorama replaces a photo while Shrunk: this sync starts ScalingOut and sets
    // None, about a second later the state is Default, and the next sync takes Picture_Panoramic,
    // turns on its surface and can go straight on to ScalingIn below.
    if (active != m_view_type) {
        switch (m_state) {
            case State::Default:
                m_view_type = active;
                activateSurface(active);
                break;
            case State::ScalingOut: break;
            case State::Shrunk:
                set360ScalingOut();
                m_view_type = ViewType::None;
                break;
            case State::Shrinking: m_view_type = ViewType::None; break;
            default:
                m_state = State::Shrinking;
                m_current_state_change_time = 0;
                m_current_breathing_timer = 0;
                m_view_type = ViewType::None;
                break;
        }
    }
    if (m_view_type != ViewType::None && requiresRefresh()) {
        switch (m_state) {
            // The sphere has scale 0 here, so the texture can be replaced without the change being
            // seen.
            case State::Default:
                updateCurrentViewType();
                set360ScalingIn();
                if (!(Profile::exists() && Profile::instance()->HasCompleted(COMPLETED_KEY)) && !m_tip_box) showTip();
                break;
            // The new texture isn't copied yet. For a picture requiresRefresh therefore stays true
            // while the old one scales away, and the Default case above picks it up afterwards.
            case State::Shrunk: set360ScalingOut(); break;
            case State::Expanded: set360FadingOut(); break;
            // The old picture is now fully faded, so this is the point in full view where the
            // texture may be swapped.
            case State::FadedOut:
                updateCurrentViewType();
                m_state = State::FadingIn;
                m_current_state_change_time = 0;
                m_current_breathing_timer = 0;
                break;
            default: break;
        }
    }
    // Has to come after requiresRefresh, which needs the value of the previous sync.
    m_was_video_playing_last_frame = m_360_video_player && m_360_video_player->IsPlaying();
}

void AR360Toggler::showTip() {
    if (!m_ui) return;
    m_ui->gameObject()->SetActive(true);
    m_tip_box = Engine::Ref<VRBox>(m_ui->CreateBox(kTipBoxName, Engine::Vector2(0, -150), Engine::Vector2(500, 100),
                                                   DialogButtons::none, -1, false));
    if (m_tip_box) m_tip_box->SetText(LocalString::Get(LocalizedStrings::Menu_AR_360).value_or(std::string()));
}

// Clearing the reference as well lets the sync create a new tip later, since it shows one only
// while m_tip_box is empty.
void AR360Toggler::removeTip() {
    if (m_tip_box) m_tip_box->OnBecomeDestroyed();
    m_tip_box = nullptr;
}

void AR360Toggler::update360State() {
    switch (m_state) {
        case State::ScalingIn: update360ScalingIn(); break;
        case State::ScalingOut: update360ScalingOut(); break;
        case State::Expanding: update360Expanding(); break;
        case State::Shrinking: update360Shrinking(); break;
        case State::FadingOut: update360FadingOut(); break;
        case State::FadingIn: update360FadingIn(); break;
        default: break;
    }
}

// --- transitions ---

bool AR360Toggler::stepTime() {
    // The clock counts in fractions of a transition and stops at exactly 1, so end values are met
    // without overshoot. With c_state_change_time at 1 and frames of 0.02 s, each step adds 0.02
    // and a transition takes about 50 frames.
    m_current_state_change_time =
        std::min(m_current_state_change_time + static_cast<float>(Engine::Time::deltaTime()) / c_state_change_time, 1.0f);
    return m_current_state_change_time >= 1.0f;
}

float AR360Toggler::presentScale() const {
    return m_ar_gallery_transform ? m_ar_gallery_transform->localScale().x : 0.0f;
}

void AR360Toggler::setScale(float scale) {
    if (m_ar_gallery_transform) m_ar_gallery_transform->SetLocalScale(Engine::Vector3(scale, scale, scale));
}

// Writes to whichever material is on the 360 renderer at that moment, so it has to follow
// setMaterials when both are called. The panorama and video surfaces are not touched.
void AR360Toggler::setFade(float fade) {
    if (auto material = FirstMaterial(m_360_renderer.get())) material->SetFloat(c_fade_name, fade);
}

void AR360Toggler::setMaterials(bool expanded) {
    PutMaterial(m_360_renderer.get(), expanded ? m_expanded_360_material : m_default_360_material);
    PutMaterial(m_video_renderer.get(), expanded ? m_expanded_360_video_material : m_default_360_video_material);
}

bool AR360Toggler::sphereRegistered() const {
    return InteractionController::exists() && InteractionController::instance()->IsRegistered(this);
}

// Asks the controller for the present registration first, so repeated calls in the same direction
// do nothing. An exception is logged and swallowed, which lets the state machine carry on.
void AR360Toggler::registerSphere(bool on) {
    if (!InteractionController::exists() || !m_ar_gallery_transform) return;
    InteractionController* controller = InteractionController::instance();
    const bool registered = controller->IsRegistered(this);
    try {
        if (on && !registered)
            controller->RegisterObject(m_ar_gallery_transform->gameObject(), this);
        else if (!on && registered)
            controller->UnregisterObject(m_ar_gallery_transform->gameObject(), this);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("AR360Toggler: ") + e.what());
    }
}

void AR360Toggler::set360ScalingIn() {
    m_state = State::ScalingIn;
    setMaterials(false);
    m_current_state_change_time = 0;
    m_current_breathing_timer = 0;
}

void AR360Toggler::update360ScalingIn() {
    const bool done = stepTime();
    // With the default m_min_max_scale of (0.3, 20), a clock of 0.5 gives a scale of 0.15.
    m_ar_gallery_transform->SetLocalScale(getNew360Scale(0, m_min_max_scale.x, m_current_state_change_time));
    if (!done) return;
    m_state = State::Shrunk;
    // The sphere takes taps from here on, not while it is still growing.
    registerSphere(true);
    m_ar_gallery_transform->SetLocalPosition(Engine::Vector3(0, 0, 0));
    setFade(1);
}

void AR360Toggler::set360ScalingOut() {
    m_state = State::ScalingOut;
    m_current_breathing_timer = 0;
    // Scaling out is measured from the top of a breath, as the sphere may be anywhere between the
    // resting scale and that top when it starts.
    const float top = m_min_max_scale.x + m_breating_scale_amount;
    // Starts the clock at the point that matches the present scale, so the sphere doesn't jump.
    // With a top of 0.32 and a present scale of 0.3 the clock starts at 0.0625, and 0.32 * (1 -
    // 0.0625) is 0.3 again. A top of zero or less finishes on the next step.
    m_current_state_change_time = top > 0 ? Clamp01(1 - presentScale() / top) : 1.0f;
}

void AR360Toggler::update360ScalingOut() {
    const bool done = stepTime();
    m_ar_gallery_transform->SetLocalScale(
        getNew360Scale(m_min_max_scale.x + m_breating_scale_amount, 0, m_current_state_change_time));
    if (!done) return;
    m_state = State::Default;
    // Registration lasts until the sphere is gone, so a tap during ScalingOut still reaches OnTap
    // and expands it.
    registerSphere(false);
}

void AR360Toggler::set360Expanding() {
    m_current_state_change_time = 0;
    m_current_breathing_timer = 0;
    m_state = State::Expanding;
    ++m_expansions;
    Engine::Debug::Log("_AR360_ Switching Materials to expanded");
    setMaterials(true);
    const float range = m_min_max_scale.y - m_min_max_scale.x;
    // Replaces the zero set above with the position of the present scale in the range. From 0.3 to
    // 20, a scale of 10.15 gives 9.85 / 19.7 = 0.5; anything below 0.3, as during ScalingOut, is
    // clamped to 0.
    m_current_state_change_time = range != 0 ? Clamp01((presentScale() - m_min_max_scale.x) / range) : 0.0f;
    setFade(1);
    // In full view the exit bubble leads back, so the sphere takes no taps until it is Shrunk
    // again.
    registerSphere(false);
    removeTip();
    if (Profile::exists() && !Profile::instance()->HasCompleted(COMPLETED_KEY))
        Profile::instance()->SetCompleted(COMPLETED_KEY);
}

void AR360Toggler::update360Expanding() {
    const bool done = stepTime();
    m_ar_gallery_transform->SetLocalScale(
        getNew360Scale(m_min_max_scale.x, m_min_max_scale.y, m_current_state_change_time));
    updateFOV(true, m_current_state_change_time);
    if (!done) return;
    m_state = State::Expanded;
    if (Engine::Camera* camera = monoCamera()) {
        // As a child of the camera the sphere keeps the viewer at its centre when the head moves.
        // Without a camera it stays where it is.
        m_ar_gallery_transform->SetParent(camera->transform(), true);
        m_ar_gallery_transform->SetLocalPosition(Engine::Vector3(0, 0, 0));
    }
}

void AR360Toggler::set360Shrinking() {
    m_state = State::Shrinking;
    m_current_state_change_time = 0;
    m_current_breathing_timer = 0;
}

void AR360Toggler::update360Shrinking() {
    const bool done = stepTime();
    // Coming from full view the sphere still hangs under the camera, so the AR scene's scale is
    // multiplied in by hand, or taken as 1 without a scene controller. With CurrentScale at 0.5
    // the local scale runs from 10 down to 0.15.
    float scale = 1;
    if (ARSupport::exists())
        if (ARSceneController* controller = ARSupport::instance()->SceneController()) scale = controller->CurrentScale;
    const Engine::Vector3 s = getNew360Scale(m_min_max_scale.y, m_min_max_scale.x, m_current_state_change_time);
    m_ar_gallery_transform->SetLocalScale(s * scale);
    updateFOV(false, m_current_state_change_time);
    if (!done) return;
    m_state = State::Shrunk;
    registerSphere(true);
    // The parent changes before the local position is cleared below; the other way round, zero
    // would mean the camera's position and not this component's.
    m_ar_gallery_transform->SetParent(transform(), true);
    Engine::Debug::Log("_AR360_ Switching Materials to default");
    setMaterials(false);
    m_ar_gallery_transform->SetLocalPosition(Engine::Vector3(0, 0, 0));
}

void AR360Toggler::set360FadingOut() {
    m_state = State::FadingOut;
    m_current_state_change_time = 0;
    m_current_breathing_timer = 0;
    // Fading starts from the material's present value, so a picture that isn't fully opaque
    // doesn't flash first. From 0.8, half the clock gives 0.4 and the end gives 0.
    m_fade_value = m_expanded_360_material ? m_expanded_360_material->GetFloat(c_fade_name).value_or(1.0f) : 1.0f;
}

void AR360Toggler::update360FadingOut() {
    stepTime();
    const float fade = m_fade_value + (0 - m_fade_value) * m_current_state_change_time;
    setFade(fade);
    if (fade <= 0) m_state = State::FadedOut;
}

void AR360Toggler::set360FadingIn() {
    m_state = State::FadingIn;
    m_current_state_change_time = 0;
    m_current_breathing_timer = 0;
}

void AR360Toggler::update360FadingIn() {
    stepTime();
    const float fade = m_current_state_change_time;
    setFade(fade);
    if (fade >= 1) m_state = State::Expanded;
}

// --- position, breathing, field of view ---

void AR360Toggler::updateSphereTransform() {
    Engine::Camera* camera = monoCamera();
    if (!camera || !m_ar_gallery_transform) return;
    const Engine::Vector3 home = transform()->position();
    const Engine::Vector3 eye = camera->transform()->position();
    const float t = m_current_state_change_time;
    if (m_state == State::Expanding)
        m_ar_gallery_transform->SetPosition(home + (eye - home) * t);
    else if (m_state == State::Shrinking)
        m_ar_gallery_transform->SetPosition(eye + (home - eye) * t);
    else if (m_state == State::Expanded)
        m_ar_gallery_transform->SetLocalPosition(Engine::Vector3(0, 0, 0));
}

// A triangle wave: m_breating_scale_speed is the length of one breath in seconds, not a rate. With
// 3 s and an amount of 0.02, the timer at 0.75 gives b = 0.5 and scale 0.31, at 1.5 it gives the
// top of 0.32, and at 2.25 b = 1.5 folds back to 0.5. A length of zero or less keeps the sphere at
// its resting scale.
void AR360Toggler::updateBreathing() {
    m_current_breathing_timer += static_cast<float>(Engine::Time::deltaTime());
    if (m_current_breathing_timer > m_breating_scale_speed) m_current_breathing_timer -= m_breating_scale_speed;
    float b = m_breating_scale_speed > 0 ? 2 * m_current_breathing_timer / m_breating_scale_speed : 0.0f;
    if (b > 1) b = 2 - b;
    setScale(m_min_max_scale.x + m_breating_scale_amount * b);
    setFade(1 + m_breating_scale_amount * b);
}

// Zero means not stored yet. The value is taken once, before updateFOV first changes the camera;
// reading it later could pick up a half-blended angle.
void AR360Toggler::saveShrunkFOV() {
    if (m_shrunk_fov != 0) return;
    if (Engine::Camera* camera = monoCamera()) m_shrunk_fov = camera->fieldOfView;
}

void AR360Toggler::updateFOV(bool expanding, float t) {
    saveShrunkFOV();
    Engine::Camera* camera = monoCamera();
    if (!camera || m_shrunk_fov == c_target_expanded_fov) return;
    const float from = expanding ? m_shrunk_fov : c_target_expanded_fov;
    const float to = expanding ? c_target_expanded_fov : m_shrunk_fov;
    // With a stored angle of 40 and the target of 60, a clock of 0.5 gives 50 in both directions.
    camera->fieldOfView = from + (to - from) * Clamp01(t);
}

// --- tap and the exit bubble ---

void AR360Toggler::OnTap() {
    if (m_state == State::Expanding || m_state == State::Expanded) return;
    set360Expanding();
    spawn360UI();
}

// Does nothing while a bubble exists, so OnTap and update360UI can both call it.
void AR360Toggler::spawn360UI() {
    if (!m_ui || m_exit_360_bubble) return;
    m_ui->gameObject()->SetActive(true);
    BubbleNode2* bubble = m_ui->CreateIsolated(BubbleType::Select, kExitBubbleName, Engine::Vector2(0, 0));
    if (!bubble) return;
    if (auto* canvasSwitch = m_ui->gameObject()->GetComponentInParent<MagicWindowSwitch>(true)) {
        canvasSwitch->UseARPosition = true;
        if (auto* first = canvasSwitch->gameObject()->GetComponentInChildren<BubbleNode2>(true))
            first->OverridePosition = true;
    }
    if (auto* rect = bubble->gameObject()->GetComponent<Engine::RectTransform>()) {
        // Equal minimum and maximum anchors pin the bubble to one point of its parent, 22% across
        // and 85% up with the default values; z is not used.
        rect->SetAnchorMin(Engine::Vector2(buttonAnchorValues.x, buttonAnchorValues.y));
        rect->SetAnchorMax(Engine::Vector2(buttonAnchorValues.x, buttonAnchorValues.y));
    }
    if (m_full_view_icon) bubble->SetIcon(m_full_view_icon);
    bubble->SetIconBG(m_full_view_bg);
    bubble->SetLabelText(full_view_label, true);
    bubble->SetLabelAlwaysVisible(true);
    // The action holds a Ref and checks it when pressed, since the bubble may outlive this
    // component.
    const Engine::Ref<AR360Toggler> self(this);
    bubble->SetAction([self](BubbleNode2*) {
        AR360Toggler* toggler = self.get();
        if (!toggler) return;
        // Leaving the expanded states comes first; update360UI would otherwise create the bubble
        // again on its next pass.
        toggler->set360Shrinking();
        toggler->destroy360UI();
        toggler->StartCoroutine(toggler->delayedUIDeactivate());
    });
    m_exit_360_bubble = Engine::Ref<BubbleNode2>(bubble);
}

void AR360Toggler::destroy360UI() {
    if (m_exit_360_bubble) m_exit_360_bubble->OnBecomeDestroyed();
    m_exit_360_bubble = nullptr;
}

// Remembers the expansion count across the wait. Shrinking takes 1 s and the wait 1.5 s, so a tap
// at 1.2 s can open full view again; the count then differs and the UI stays on.
Engine::Coroutine AR360Toggler::delayedUIDeactivate() {
    const unsigned expansions = m_expansions;
    co_await Engine::WaitForSeconds(kUIOff_s);
    if (m_expansions != expansions) co_return;
    if (m_ui) m_ui->gameObject()->SetActive(false);
}

// Removes the bubble while something covers the view and restores it later, but only in Expanding
// or Expanded, so it doesn't return during a fade or after an exit.
void AR360Toggler::update360UI() {
    const bool covered = (UIStack::exists() && UIStack::instance()->IsActive()) || MiniMenu::isOpen() ||
                         ARAdjustmentMenu::Open() || ARStartup::Open() ||
                         (ExperienceLoader::exists() && ExperienceLoader::instance()->IsLoading);
    if (covered) {
        if (m_exit_360_bubble) destroy360UI();
        return;
    }
    if (!m_exit_360_bubble && (m_state == State::Expanding || m_state == State::Expanded)) spawn360UI();
}

// --- teardown ---

void AR360Toggler::OnDestroy() {
    destroy360UI();
    if (!m_ar_gallery_transform) return;
    // Unregistering needs the sphere's object, so it comes before the destruction and the cleared
    // reference.
    registerSphere(false);
    // In full view the sphere is a child of the camera and would not go away with this component,
    // so it is destroyed explicitly.
    Engine::Object::Destroy(m_ar_gallery_transform->gameObject());
    m_ar_gallery_transform = nullptr;
}

}  // namespace Zorvik
