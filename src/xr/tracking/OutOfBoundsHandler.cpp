/*
 * Watches how far the left eye has moved from the head's own transform and blacks out the view
 * when that distance grows too large or position tracking stays lost. Each update first derives a
 * state and a fade alpha, then acts on the state: it blocks input, shows at most one message
 * canvas and cuts the cameras down to a few layers. Coming back in bounds undoes all of this from
 * saved camera settings. The distance limits are chosen again whenever an experience has loaded.
 */
#include "xr/tracking/OutOfBoundsHandler.h"

#include <algorithm>

#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/LocalString.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "xr/fade/Fader.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/CameraPostRender.h"
#include "xr/head/Head.h"
#include "xr/tracking/PositionalTrackingSupport.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OutOfBoundsHandler, "Zorvik.OutOfBoundsHandler",
                          Engine::Field("OutOfBoundsCanvas", &Zorvik::OutOfBoundsHandler::OutOfBoundsCanvas),
                          Engine::Field("TrackingLostCanvas", &Zorvik::OutOfBoundsHandler::TrackingLostCanvas),
                          Engine::Field("OriginalPositionCanvas", &Zorvik::OutOfBoundsHandler::OriginalPositionCanvas),
                          Engine::Field("DirectionArrow", &Zorvik::OutOfBoundsHandler::DirectionArrow),
                          Engine::Field("fadeColour", &Zorvik::OutOfBoundsHandler::fadeColour),
                          Engine::Field("OutOfBoundsText", &Zorvik::OutOfBoundsHandler::OutOfBoundsText),
                          Engine::Field("OriginalPositionText", &Zorvik::OutOfBoundsHandler::OriginalPositionText),
                          Engine::Field("TrackingLostText", &Zorvik::OutOfBoundsHandler::TrackingLostText),
                          Engine::Field("OutOfBoundsImage", &Zorvik::OutOfBoundsHandler::OutOfBoundsImage),
                          Engine::Field("OrigPosImage", &Zorvik::OutOfBoundsHandler::OrigPosImage));

namespace Zorvik {

namespace {

using Engine::Vector3;

PositionalTrackingSupport* Support() {
    return PositionalTrackingSupport::exists() ? PositionalTrackingSupport::instance() : nullptr;
}

bool ExperienceLoading() {
    const auto catalogue = ExperienceCatalogue::Installed();
    return catalogue && catalogue->IsLoading();
}

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(""); }

// A layer name that isn't found gives a negative index, which can't be shifted; it becomes 0 and
// simply adds nothing to the mask.
int LayerBit(const char* name) {
    const int layer = Engine::LayerMask::NameToLayer(name);
    return layer < 0 ? 0 : 1 << layer;
}

}  // namespace

void OutOfBoundsHandler::Start() {
    Engine::Debug::Log("OutOfBoundsHandler.Start");
    // The head and its cameras are captured here only. Without a head the camera list stays empty,
    // both camera switches do nothing, and the distance check returns early.
    if (Head::exists()) {
        Head* head = Head::instance();
        m_head = Engine::Ref<Engine::Transform>(head->transform());
        for (Engine::Camera* camera : {head->LeftEye(), head->RightEye(), head->MonoCamera()})
            cameras.emplace_back(Engine::Ref<Engine::Camera>(camera), CameraParameters(camera));
    }
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &OutOfBoundsHandler::OnPostLoadExperience));
        m_subscribed = true;
    }
}

void OutOfBoundsHandler::OnDestroy() {
    if (m_subscribed) {
        EventHandlers::Remove(MakeHandler(this, &OutOfBoundsHandler::OnPostLoadExperience));
        m_subscribed = false;
    }
    m_input.Release();
}

void OutOfBoundsHandler::OnPostLoadExperience(const void*, ExperienceCatalogue::Loaded&) {
    const auto catalogue = ExperienceCatalogue::Installed();
    ApplyBoundsFor(catalogue ? catalogue->CurrentExperienceID() : std::string());
}

// Keeps min < max < final, which the fade division in CheckState relies on. At 0.9 from the head
// the wide set gives alpha 0.5 and stays in bounds, while the other set is already past its final
// bound of 0.51.
void OutOfBoundsHandler::ApplyBoundsFor(const std::string& experienceID) {
    if (experienceID == kWideExperience) {
        m_minBound = 0.8f;
        m_maxBound = 1.0f;
        m_finalBound = 1.02f;
    } else {
        m_minBound = 0.4f;
        m_maxBound = 0.5f;
        m_finalBound = 0.51f;
    }
}

void OutOfBoundsHandler::OnEnable() {
    m_disabled = false;
    fade = std::make_shared<Fader>();
    fade->SetColor(fadeColour);
    ScreenFade::Add(fade);
}

// Cameras are restored here because no further update will do it while the component is disabled.
// The fader removed is the one made by the latest OnEnable.
void OutOfBoundsHandler::OnDisable() {
    if (ScreenFade::exists()) ScreenFade::Remove(fade);
    SetCamerasInBounds();
}

void OutOfBoundsHandler::Update() {
    if (m_disabled) return;
    CheckState();
    HandleState();
}

Engine::Camera* OutOfBoundsHandler::LeftEye() const { return Head::exists() ? Head::instance()->LeftEye() : nullptr; }

void OutOfBoundsHandler::CheckState() {
    const PositionalTrackingSupport* support = Support();
    // Without a support object this test is skipped and only the distance decides.
    if (support && !support->IsPositionTracked()) {
        m_trackingLostDuration += static_cast<float>(Engine::Time::deltaTime());
        if (m_trackingLostDuration >= TRACKING_LOST_DELAY) {
            m_alpha = 1;
            State = TrackingState::TrackingLost;
            if (fade) fade->SetAlpha(1);
        }
        // Below the delay the fade and the state hold.
        return;
    }
    // Any tracked frame clears the timer, so short dropouts never add up to a reported loss.
    m_trackingLostDuration = 0;
    const Engine::Camera* eye = LeftEye();
    if (!eye || !m_head) return;
    float d = Vector3::Distance(eye->transform()->position(), m_head->position());
    // With bounds 0.4 and 0.5, a distance of 0.45 gives alpha 0.5; below 0.4 it clamps to 0 and
    // above 0.5 to 1.
    float alpha = Engine::Mathf::Clamp01((d - m_minBound) / (m_maxBound - m_minBound));
    if (support && support->hasTrackedControllers() && eye->transform()->localPosition().z < 0) {
        // Stepping back with tracked hands: the bounds shrink by half.
        const float b = Engine::Mathf::Clamp01((d - m_minBound * SHRINK_FACTOR) /
                                               ((m_maxBound - m_minBound) * SHRINK_FACTOR));
        alpha = std::max(alpha, b);
        // When the shrunken range decides the alpha, the distance is doubled to compare it with
        // the unshrunken final bound. With a factor of one half and the 0.4 to 0.5 bounds, 0.225
        // gives b = 0.5 and counts as 0.45; 0.26 counts as 0.52 and is out of bounds.
        if (b == alpha) d *= 2;
    }
    m_alpha = alpha;
    // The final bound lies just beyond the max bound, so the fade is already full when the cameras
    // are cut: at 0.505 with the narrower set, alpha is 1 but the state is still Tracked.
    State = d >= m_finalBound ? TrackingState::OutOfBounds : TrackingState::Tracked;
    if (fade) fade->SetAlpha(alpha);
}

void OutOfBoundsHandler::HandleState() {
    // Skips only a steady Tracked state. The first frame back in bounds still passes, since that
    // pass releases input and restores the cameras; the other states run every frame to keep the
    // canvas and arrow up to date.
    if (State == TrackingState::Tracked && m_prevState == TrackingState::Tracked) return;
    m_prevState = State;

    std::string button;
    std::shared_ptr<Engine::Sprite> icon;
    // The stored button and icon serve only when there is no support object. With support but no
    // active controller both stay empty, which also hides the icon images.
    if (const PositionalTrackingSupport* support = Support()) {
        if (const ControllerInfo* active = support->GetActiveController()) {
            button = active->RecenterButton;
            icon = active->RecenterIcon;
        }
    } else {
        button = m_RecenterButton;
        icon = m_RecenterIcon;
    }
    SetText(button);
    SetRecenterIcon(icon);

    switch (State) {
        case TrackingState::Tracked:
            InputEnabled(true);
            EnabledCanvas(nullptr);
            SetCamerasInBounds();
            break;
        case TrackingState::TrackingLost:
            InputEnabled(false);
            // While an experience loads the message is withheld, but input stays blocked and the
            // cameras stay cut.
            EnabledCanvas(ExperienceLoading() ? nullptr : TrackingLostCanvas.get());
            SetCamerasOutOfBounds();
            break;
        case TrackingState::OutOfBounds: {
            InputEnabled(false);
            const Engine::Camera* eye = LeftEye();
            if (OriginalPositionCanvas && m_head && eye) {
                Engine::Transform* canvas = OriginalPositionCanvas->transform();
                canvas->SetPosition(m_head->position());
                canvas->LookAt(transform()->position());
                const Vector3 v = (canvas->position() - eye->transform()->position()).normalized();
                // Both vectors have unit length, so the threshold is compared with the cosine of
                // the angle between gaze and canvas, not with an angle. Above it the user sees the
                // canvas at the original position, otherwise the out-of-bounds one.
                const bool lookingBack = Vector3::Dot(eye->transform()->forward(), v) > VISIBLE_ANGLE;
                Engine::GameObject* shown = lookingBack ? OriginalPositionCanvas.get() : OutOfBoundsCanvas.get();
                EnabledCanvas(ExperienceLoading() ? nullptr : shown);
                // The direction is zero when eye and canvas coincide, and a zero vector defines no
                // rotation, so the arrow keeps its last one.
                if (DirectionArrow && v != Vector3::zero)
                    DirectionArrow->transform()->SetRotation(Engine::Quaternion::LookRotation(v));
            } else {
                EnabledCanvas(ExperienceLoading() ? nullptr : OutOfBoundsCanvas.get());
            }
            SetCamerasOutOfBounds();
            break;
        }
    }
}

void OutOfBoundsHandler::SetText(const std::string& button) {
    if (OutOfBoundsText)
        OutOfBoundsText->text =
            Text(LocalizedStrings::Menu_OutOfBoundsOne) + button + Text(LocalizedStrings::Menu_OutOfBoundsTwo);
    if (OriginalPositionText)
        OriginalPositionText->text =
            Text(LocalizedStrings::Menu_OrigPosOne) + button + Text(LocalizedStrings::Menu_OrigPosTwo);
    if (TrackingLostText) {
        const PositionalTrackingSupport* support = Support();
        TrackingLostText->text =
            support && support->Platform ? support->Platform->TrackingLostMessage() : m_TrackingLostMessage;
    }
}

void OutOfBoundsHandler::SetRecenterIcon(const std::shared_ptr<Engine::Sprite>& icon) {
    for (Engine::Image* image : {OutOfBoundsImage.get(), OrigPosImage.get()}) {
        if (!image) continue;
        image->sprite = icon;
        image->SetEnabled(icon != nullptr);
        image->gameObject()->SetActive(icon != nullptr);
    }
}

void OutOfBoundsHandler::InputEnabled(bool enabled) {
    // Only the block this handler took is given back.
    if (enabled)
        m_input.Release();
    else
        m_input.Hold();
    // Tested after the release as well, so the gaze is also cleared when input remains disabled
    // for another reason.
    if (TrackingSources::InputDisabled()) TrackingSources::ClearBubbleGaze();
}

// Hides all three before showing one, so two messages never overlap; null leaves none visible.
void OutOfBoundsHandler::EnabledCanvas(Engine::GameObject* canvas) {
    for (Engine::GameObject* c : {OutOfBoundsCanvas.get(), TrackingLostCanvas.get(), OriginalPositionCanvas.get()})
        if (c) c->SetActive(false);
    if (canvas && !m_hidden) canvas->SetActive(true);
}

// Hiding acts at once. Lifting the override shows nothing by itself: the canvas returns with the
// next HandleState pass that asks for one.
void OutOfBoundsHandler::OverrideHide(bool hide) {
    m_hidden = hide;
    if (hide) EnabledCanvas(nullptr);
}

void OutOfBoundsHandler::SetCamerasOutOfBounds() {
    // Called every frame while out of bounds, so the first entry's flag guards the snapshot. A
    // second pass would save the black background and reduced mask as if they were the normal
    // settings.
    if (cameras.empty() || cameras.front().second.isOOB) return;
    const int mask = LayerBit(kOverlayLayer) | LayerBit(kLocalAvatarLayer);
    for (auto& [camera, snapshot] : cameras) {
        // Set before the null check so that the first entry's flag stays valid for the whole list
        // even if its camera is gone.
        snapshot.isOOB = true;
        if (!camera) continue;
        snapshot.ClearFlags = camera->clearFlags;
        snapshot.BackgroundColor = camera->backgroundColor;
        snapshot.CullingMask = camera->cullingMask;
        camera->clearFlags = Engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = Engine::Color(0, 0, 0, 1);
        camera->cullingMask = mask;
        if (CameraPostRender* hook = snapshot.camPostRender.get()) hook->Enabled = false;
    }
}

void OutOfBoundsHandler::SetCamerasInBounds() {
    if (cameras.empty() || !cameras.front().second.isOOB) return;
    for (auto& [camera, snapshot] : cameras) {
        snapshot.isOOB = false;
        if (!camera) continue;
        camera->clearFlags = snapshot.ClearFlags;
        camera->backgroundColor = snapshot.BackgroundColor;
        camera->cullingMask = snapshot.CullingMask;
        if (CameraPostRender* hook = snapshot.camPostRender.get()) hook->Enabled = true;
    }
}

// Releases the input block before deactivating, because OnDisable restores the cameras and fade
// but not input. The flag also stops Update until OnEnable clears it.
void OutOfBoundsHandler::Disable() {
    m_disabled = true;
    InputEnabled(true);
    gameObject()->SetActive(false);
}

}  // namespace Zorvik
