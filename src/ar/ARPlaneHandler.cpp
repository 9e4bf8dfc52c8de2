/*
 * Runs one plane visual's fade and marker pulse, both driven by scale. FadeIn, FadeOut and Kill
 * merely pick a state unless told to act now; Update then moves the fade on, recomputes the pulse
 * range from the surface's current size, advances the pulse and places the frame and logo. The
 * fade scales this object's own transform and the pulse scales Scaler and Corners. Start has to
 * store the corner's original scale first, because the pulse overwrites it.
 */
#include "ar/ARPlaneHandler.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARPlaneHandler, "Zorvik.ARPlaneHandler",
                          Engine::Field("ARPlane", &Zorvik::ARPlaneHandler::ARPlane),
                          Engine::Field("Scaler", &Zorvik::ARPlaneHandler::Scaler),
                          Engine::Field("Corners", &Zorvik::ARPlaneHandler::Corners),
                          Engine::Field("ARLogo", &Zorvik::ARPlaneHandler::ARLogo),
                          Engine::Field("Center", &Zorvik::ARPlaneHandler::Center),
                          Engine::Field("AnimationSpeed", &Zorvik::ARPlaneHandler::AnimationSpeed),
                          Engine::Field("AnimationScale", &Zorvik::ARPlaneHandler::AnimationScale),
                          Engine::Field("CurrentScaleMode", &Zorvik::ARPlaneHandler::CurrentScaleMode));

namespace Zorvik {

namespace {
using Engine::Vector3;

// A squared distance below 1e-10 means the scales lie within 1e-5 of each other, which absorbs
// rounding in the Lerp result.
bool Same(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude() < 1e-10f; }

Engine::Transform* FirstCorner(const std::vector<Engine::Ref<Engine::Transform>>& corners) {
    return corners.empty() ? nullptr : corners.front().get();
}
}  // namespace

Vector3 ARPlaneHandler::MultVector3(const Vector3& a, const Vector3& b) { return Vector3::Scale(a, b); }

void ARPlaneHandler::FadeIn(bool now) {
    // Once killed, a visual can't be faded back in; SetState has no such guard.
    if (m_state == State::Dying || m_state == State::Dead) return;
    if (now) {
        m_state = State::FadedIn;
        transform()->SetLocalScale(Vector3(1, 1, 1));
    } else if (m_state != State::FadedIn) {
        m_state = State::FadingIn;
    }
}

void ARPlaneHandler::FadeOut(bool now) {
    if (m_state == State::Dying || m_state == State::Dead) return;
    if (now) {
        m_state = State::FadedOut;
        transform()->SetLocalScale(Vector3());
    } else if (m_state != State::FadedOut) {
        m_state = State::FadingOut;
    }
}

// Without now this only marks the state, and UpdateFadeState destroys the object once its scale
// reaches 0. With now the handler is gone on return and must not be used again.
void ARPlaneHandler::Kill(bool now) {
    m_state = State::Dying;
    if (!now) return;
    SetEnabled(false);
    Engine::Object::DestroyImmediate(gameObject());
}

void ARPlaneHandler::ResetFromTo(const Vector3& from, const Vector3& to) {
    m_fromScale = from;
    m_toScale = to;
    scaleDelta = 0;
}

void ARPlaneHandler::Start() {
    Engine::Transform* corner = FirstCorner(Corners);
    const Vector3 c = corner ? corner->localScale() : Vector3(1, 1, 1);
    m_initialCornerScale = m_startScale = m_fromScale = m_animationScale = c;
    m_endScale = m_toScale = c * AnimationScale;
    const Vector3 s = Scaler ? Scaler->localScale() : Vector3(1, 1, 1);
    m_startScaleScaler = s;
    m_endScaleScaler = s * AnimationScale;
    if (ARPlane) UpdateScaleRanges();
}

void ARPlaneHandler::Update() {
    if (!ARPlane) {
        Engine::Debug::LogError("ARPlane: " + gameObject()->name() + " has null plane!!!!!");
        return;
    }
    if (!UpdateFadeState()) return;
    UpdateScaleRanges();
    AnimateCorners();
    SyncBitsToPlane();
}

bool ARPlaneHandler::UpdateFadeState() {
    if (m_state != State::FadingIn && m_state != State::FadingOut && m_state != State::Dying) return true;
    // The scale itself is the fade's progress, so a fade reversed halfway goes on from the current
    // size. Dying shrinks like FadingOut: at scale 0.5 and a frame of 0.1 s, d is 0.2 and the
    // scale becomes 0.3.
    float a = transform()->localScale().x;
    const float d = static_cast<float>(Engine::Time::deltaTime()) * s_fadeSpeed;
    if (m_state == State::FadingIn) {
        a = std::min(a + d, 1.0f);
        if (a >= 1) m_state = State::FadedIn;
    } else {
        a = std::max(a - d, 0.0f);
        if (a <= 0) {
            if (m_state == State::Dying) {
                m_state = State::Dead;
                SetEnabled(false);
                Engine::Object::Destroy(gameObject());
                // False stops Update from animating an object that is already being destroyed.
                return false;
            }
            m_state = State::FadedOut;
        }
    }
    transform()->SetLocalScale(Vector3(a, a, a));
    return true;
}

void ARPlaneHandler::UpdateScaleRanges() {
    const Vector3 surface = ARPlane->localScale();
    // The shorter side sets the marker size: a surface scale of (0.1, 0, 0.2) with a corner scale
    // of 1 gives 1, and an AnimationScale of 1.2 then puts the other end at 1.2.
    const float s = std::min(surface.x, surface.z) * 10.0f * m_initialCornerScale.x;
    m_startScale = Vector3(s, s, s);
    m_endScale = m_startScale * AnimationScale;
    // In Scale mode m_shrinking is true on the leg from m_startScale to m_endScale. Rewriting both
    // ends each frame lets a running pulse follow a surface that changes size without restarting
    // scaleDelta.
    if (m_shrinking) {
        m_fromScale = m_startScale;
        m_toScale = m_endScale;
    } else {
        m_fromScale = m_endScale;
        m_toScale = m_startScale;
    }
}

void ARPlaneHandler::AnimateCorners() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    if (CurrentScaleMode == ScaleMode::Position) {
        if (!Scaler) return;
        const Vector3 value = Scaler->localScale();
        if (Same(value, m_endScaleScaler))
            ResetFromTo(m_endScaleScaler, m_startScaleScaler);
        else if (Same(value, m_startScaleScaler))
            ResetFromTo(m_startScaleScaler, m_endScaleScaler);
        scaleDelta += dt * AnimationSpeed;
        Scaler->SetLocalScale(Vector3::Lerp(m_fromScale, m_toScale, std::clamp(scaleDelta, 0.0f, 1.0f)));
        return;
    }
    // The clamp below stops the value at the end of a leg, where this test matches it on a later
    // frame and turns the pulse round. At AnimationSpeed 1 a leg takes one second.
    if (Same(m_animationScale, m_endScale)) {
        m_shrinking = false;
        ResetFromTo(m_endScale, m_startScale);
    } else if (Same(m_animationScale, m_startScale)) {
        m_shrinking = true;
        ResetFromTo(m_startScale, m_endScale);
    }
    scaleDelta += dt * AnimationSpeed;
    m_animationScale = Vector3::Lerp(m_fromScale, m_toScale, std::clamp(scaleDelta, 0.0f, 1.0f));
    for (auto& corner : Corners)
        if (corner) corner->SetLocalScale(m_animationScale);
    PostAnimationScaleAdjustment();
}

// Dividing by the frame's scale cancels its uneven stretch: with a size of (1, 0, 2) and a pulse
// of 1, a corner's z becomes 0.5, and 0.5 * 2 is 1 again. m_animationScale stays undivided, since
// AnimateCorners compares it with the range ends.
void ARPlaneHandler::PostAnimationScaleAdjustment() {
    const Vector3 size = ARPlane->localScale() * 10.0f;
    if (Scaler) Scaler->SetLocalScale(size);
    // The surface is flat (y 0): no stretch on that axis rather than a division by zero.
    const Vector3 inverse(1.0f / size.x, size.y > 0 ? 1.0f / size.y : 0.0f, 1.0f / size.z);
    for (auto& corner : Corners)
        if (corner) corner->SetLocalScale(MultVector3(m_animationScale, inverse));
}

void ARPlaneHandler::SyncBitsToPlane() {
    const Vector3 at = ARPlane->localPosition();
    if (Scaler) Scaler->SetLocalPosition(at);
    if (!ARLogo) return;
    ARLogo->SetLocalPosition(at);
    if (Head::exists())
        if (Engine::Transform* camera = Head::instance()->ActiveCameraTransform()) ARLogo->LookAt(camera->position());
    // LookAt may tilt the logo, so only its turn about the local y axis is kept.
    ARLogo->SetLocalEulerAngles(Vector3(0, ARLogo->localEulerAngles().y, 0));
    const Vector3 surface = ARPlane->localScale();
    const float m = std::min(surface.x, surface.z);
    ARLogo->SetLocalScale(Vector3(m, m, m) / 2.0f);
}

}  // namespace Zorvik
