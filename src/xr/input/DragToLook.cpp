/*
 * Turns finger drags into rotation, with the target chosen afresh in each Update: the avatar's
 * head in the avatar editor and in AR, this object's own transform otherwise. Swipes and the
 * editor's IK come from sources that other subsystems install in a state shared across the
 * runtime, which also holds the active mode. The view turn accumulates in m_rotation and the head
 * turn in m_headEuler; enabling, disabling and several session events reset the view.
 */
#include "xr/input/DragToLook.h"

#include <algorithm>

#include "avatar/live/AvatarIK.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/EventHandlers.h"
#include "net/objects/NetObjects.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/CameraRig.h"
#include "xr/input/ZorvikInput.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DragToLook, "Zorvik.DragToLook",
                          Engine::Field("RotateScale", &Zorvik::DragToLook::RotateScale));

namespace Zorvik {

namespace {
// One State per runtime, so the static functions work before a component exists.
DragToLook::State& StateOf() { return Engine::Runtime::Get().Service<DragToLook::State>(); }

// Pitch stays within 60 degrees up or down.
float LimitPitch(float a) { return a > 180 ? std::clamp(a, 300.0f, 360.0f) : std::clamp(a, -60.0f, 60.0f); }
}  // namespace

bool DragToLook::Active() { return StateOf().active; }

void DragToLook::SetActive(bool active) {
    StateOf().active = active;
    // Without a head the mode is still stored, but no component is switched.
    if (!Head::exists()) return;
    if (Engine::Behaviour* drag = dynamic_cast<Engine::Behaviour*>(Head::instance()->DragLook.get()))
        drag->SetEnabled(active);
}

void DragToLook::SetSwipeSource(const void* owner, std::function<Swipe()> source) {
    State& s = StateOf();
    s.swipe = std::move(source);
    s.swipeOwner = owner;
}

void DragToLook::RemoveSwipeSource(const void* owner) {
    State& s = StateOf();
    // Only the current owner can remove the source: if A installs, then B, a late removal by A
    // leaves B's source in place.
    if (s.swipeOwner != owner) return;
    s.swipe = nullptr;
    s.swipeOwner = nullptr;
}

void DragToLook::SetEditorIKSource(const void* owner, std::function<AvatarIK*()> source) {
    State& s = StateOf();
    s.editorIK = std::move(source);
    s.editorIKOwner = owner;
}

void DragToLook::RemoveEditorIKSource(const void* owner) {
    State& s = StateOf();
    if (s.editorIKOwner != owner) return;
    s.editorIK = nullptr;
    s.editorIKOwner = nullptr;
}

void DragToLook::Recenter() {
    // Both must be reset: with the transform alone, the next Update would write the old m_rotation
    // back.
    m_rotation = Engine::Quaternion::identity;
    transform()->SetLocalRotation(Engine::Quaternion::identity);
}

void DragToLook::OverrideCurrentRotation(const Engine::Quaternion& rotation) { m_rotation = rotation; }

void DragToLook::OnEnable() {
    Recenter();
    // A spectator's view is set afresh by switching the component off and
    // on once; its own re-enable must not start that again, or it would
    // switch itself every frame and never drag.
    if (!m_restarting && ExperienceSession::GetIsSpectator()) StartCoroutine(SpectatorRestart());
    EventHandlers::Add(MakeHandler(this, &DragToLook::OnPostLoadExperience));
    EventHandlers::Add(MakeHandler(this, &DragToLook::OnLocalAvatarMoved));
    EventHandlers::Add(MakeHandler(this, &DragToLook::OnJoinedSession));
}

void DragToLook::OnDisable() {
    Recenter();
    // A freshly made handler matches the added one because handlers compare by target and method.
    EventHandlers::Remove(MakeHandler(this, &DragToLook::OnPostLoadExperience));
    EventHandlers::Remove(MakeHandler(this, &DragToLook::OnLocalAvatarMoved));
    EventHandlers::Remove(MakeHandler(this, &DragToLook::OnJoinedSession));
}

Engine::Coroutine DragToLook::SpectatorRestart() {
    m_restarting = true;
    SetEnabled(false);
    co_await Engine::NextFrame();
    SetEnabled(true);
    // Cleared only after the re-enable, so that the OnEnable it causes still sees the flag set.
    m_restarting = false;
}

void DragToLook::Update() {
    const bool ar = ZorvikDynamicReality::isAR();
    if (ar && ZorvikInput::touchCount() >= 2) return;
    Engine::Vector2 d;
    const State& s = StateOf();
    if (s.swipe) {
        const Swipe swipe = s.swipe();
        if (swipe.active && !swipe.overUi) d = Engine::Vector2(-SWIPE_SPEED * swipe.delta.x, -SWIPE_SPEED * swipe.delta.y);
    }
    // In the avatar editor and in AR the drag turns the avatar's head, not the view.
    auto catalogue = ExperienceCatalogue::Installed();
    // Tested before AR, so in the editor the drag goes to the edited avatar even when AR is on.
    if (catalogue && catalogue->CurrentExperienceID() == ExperienceSession::kCustomisationID) {
        TurnHead(s.editorIK ? s.editorIK() : nullptr, d);
        return;
    }
    if (ar) {
        ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance();
        if (avatar) TurnHead(avatar->GetAvatarIK(), d);
        return;
    }
    const float height = static_cast<float>(Engine::Screen::height());
    Engine::Camera* mono = Head::exists() && Head::instance()->CameraRig ? Head::instance()->CameraRig->MonoCamera.get()
                                                                          : nullptr;
    if (!mono || height <= 0) return;
    // Ties the turn to the field of view and screen height. At 60 degrees, 1200 pixels and a
    // RotateScale of 4, k is 0.2; a swipe of 100 pixels in x gives d.x -50 and a yaw of -10
    // degrees.
    const float k = RotateScale * mono->fieldOfView / height;
    m_rotation = m_rotation * (Engine::Quaternion::AngleAxis(-d.y * k, Engine::Vector3(1, 0, 0)) *
                               Engine::Quaternion::AngleAxis(d.x * k, Engine::Vector3(0, 1, 0)));
    // Combined pitch and yaw steps build up roll, so the rotation is rebuilt from its angles with
    // roll 0. A pitch of -70 may read as 290, which LimitPitch holds at 300, the same as -60.
    const Engine::Vector3 e = m_rotation.eulerAngles();
    m_rotation = Engine::Quaternion::Euler(LimitPitch(e.x), e.y, 0);
    transform()->SetLocalRotation(m_rotation);
}

void DragToLook::TurnHead(AvatarIK* ik, const Engine::Vector2& d) {
    if (!ik || !ik->m_local_head_target) return;
    // Unlike the view, the head turns by a fixed amount per pixel: 100 pixels in x arrive as d.x
    // -50 and add 12.5 degrees of yaw, whatever the screen size.
    const Engine::Vector2 v(d.x * -0.25f, d.y * -0.25f);
    m_headEuler.x = std::clamp(m_headEuler.x - v.y, -kHeadPitchLimit, kHeadPitchLimit);
    m_headEuler.y = std::clamp(m_headEuler.y + v.x, -kHeadYawLimit, kHeadYawLimit);
    // Written from the accumulated angles even when d is zero, so this replaces whatever local
    // rotation the target had.
    ik->m_local_head_target->SetLocalRotation(Engine::Quaternion::Euler(m_headEuler.x, m_headEuler.y, m_headEuler.z));
}

void DragToLook::OnPostLoadExperience(const void*, ExperienceCatalogue::Loaded&) {
    if (!(NetObjects::exists() && NetObjects::instance()->IsSpectator())) Recenter();
    // Recenter leaves the head angles alone, so they are cleared here for the new experience.
    m_headEuler = Engine::Vector3();
    m_rotation = Engine::Quaternion::identity;
}

void DragToLook::OnLocalAvatarMoved(const void*, NetBehaviourAvatar::LocalAvatarMoved&) {
    if (!ZorvikDynamicReality::isAR()) Recenter();
}

void DragToLook::OnJoinedSession(const void*, ExperienceSession::JoinedSession& e) {
    if (e.m_is_spectator) Recenter();
}

}  // namespace Zorvik
