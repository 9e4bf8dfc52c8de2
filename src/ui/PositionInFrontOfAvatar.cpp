#include "ui/PositionInFrontOfAvatar.h"

#include <optional>

#include "facts/ExperienceLoadEvents.h"
#include "facts/ExperienceView.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/TransformExt.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "ui/panes/UIPaneAnimator.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"
#include "xr/reality/ViewModeChanged.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::PositionInFrontOfAvatar, "Zorvik.PositionInFrontOfAvatar",
                          Engine::Field("controlZOffset", &Zorvik::PositionInFrontOfAvatar::controlZOffset),
                          Engine::Field("controlYOffset", &Zorvik::PositionInFrontOfAvatar::controlYOffset),
                          Engine::Field("controlXOffset", &Zorvik::PositionInFrontOfAvatar::controlXOffset),
                          Engine::Field("magicWindowYOffset", &Zorvik::PositionInFrontOfAvatar::magicWindowYOffset),
                          Engine::Field("magicWindowXOffset", &Zorvik::PositionInFrontOfAvatar::magicWindowXOffset),
                          Engine::Field("stereoScale", &Zorvik::PositionInFrontOfAvatar::stereoScale),
                          Engine::Field("setRotation", &Zorvik::PositionInFrontOfAvatar::setRotation),
                          Engine::Field("PreserveTilt", &Zorvik::PositionInFrontOfAvatar::PreserveTilt));

namespace Zorvik {

namespace {

Engine::Transform* HeadTransform() { return Head::exists() ? Head::instance()->transform() : nullptr; }

using Spawned = NetBehaviourAvatar::LocalAvatarSpawned;
using Moved = NetBehaviourAvatar::LocalAvatarMoved;

}  // namespace

void PositionInFrontOfAvatar::Start() {
    // Only an animator on this very object opens towards this pane's place.
    if (auto* anim = gameObject()->GetComponentInChildren<UIPaneAnimator>(true); anim && anim->gameObject() == gameObject()) {
        m_paneAnim = Engine::Ref<UIPaneAnimator>(anim);
        anim->m_positionAvatar = Engine::Ref<PositionInFrontOfAvatar>(this);
    }
    if (Head::exists()) {
        DoUpdate();
        started = true;
    } else {
        StartCoroutine(PlaceWhenReady());
    }
}

Engine::Coroutine PositionInFrontOfAvatar::PlaceWhenReady() {
    while (!Head::exists() || !ExperienceView::Exists()) co_await Engine::NextFrame();
    DoUpdate();
    started = true;
}

void PositionInFrontOfAvatar::OnEnable() {
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &PositionInFrontOfAvatar::Place<ViewModeChanged>));
        EventHandlers::Add(MakeHandler(this, &PositionInFrontOfAvatar::Place<Spawned>));
        EventHandlers::Add(MakeHandler(this, &PositionInFrontOfAvatar::Place<Moved>));
        EventHandlers::Add(MakeHandler(this, &PositionInFrontOfAvatar::Place<PostLoadExperience>));
        m_subscribed = true;
    }
    if (started) DoUpdate();
}

void PositionInFrontOfAvatar::OnDisable() {
    if (!m_subscribed) return;
    EventHandlers::Remove(MakeHandler(this, &PositionInFrontOfAvatar::Place<ViewModeChanged>));
    EventHandlers::Remove(MakeHandler(this, &PositionInFrontOfAvatar::Place<Spawned>));
    EventHandlers::Remove(MakeHandler(this, &PositionInFrontOfAvatar::Place<Moved>));
    EventHandlers::Remove(MakeHandler(this, &PositionInFrontOfAvatar::Place<PostLoadExperience>));
    m_subscribed = false;
}

void PositionInFrontOfAvatar::DoUpdate() {
    Engine::Transform* t = transform();
    if (!ZorvikDynamicReality::isMagicWindow() && HeadTransform()) {
        t->SetLocalScale(Engine::Vector3(stereoScale, stereoScale, stereoScale));
        t->SetPosition(GetPosition());
        t->SetRotation(GetRotation());
        return;
    }
    t->SetLocalPosition(Engine::Vector3(0, magicWindowYOffset, 0));
    t->SetLocalRotation(Engine::Quaternion::identity);
    t->SetLocalScale(Engine::Vector3(1, 1, 1));
}

Engine::Vector3 PositionInFrontOfAvatar::GetPosition() const {
    Engine::Transform* head = HeadTransform();
    if (!head) return transform()->position();
    Engine::Vector3 p = head->position() + TransformExt::ForwardXZ(head) * controlZOffset +
                        head->right() * controlXOffset + Engine::Vector3(0, controlYOffset, 0);
    if (std::optional<ExperienceView::Current> e = ExperienceView::CurrentExperience(); e && !e->stub)
        p = p + Engine::Vector3(e->menuForwardOffset, e->menuVerticalOffset, 0);
    return p;
}

Engine::Quaternion PositionInFrontOfAvatar::GetRotation() const {
    Engine::Transform* head = HeadTransform();
    if (!setRotation || !head) return transform()->rotation();
    const float yaw = head->eulerAngles().y;
    if (!PreserveTilt) return Engine::Quaternion::Euler(0, yaw, 0);
    const Engine::Vector3 own = transform()->eulerAngles();
    return Engine::Quaternion::Euler(own.x, yaw, own.z);
}

void PositionInFrontOfAvatar::SetXOffset(float stereoX, float phoneX) {
    controlXOffset = stereoX;
    magicWindowXOffset = phoneX;
    DoUpdate();
}

void PositionInFrontOfAvatar::SetYOffset(float stereoY, float phoneY) {
    controlYOffset = stereoY;
    magicWindowYOffset = phoneY;
    DoUpdate();
}

void PositionInFrontOfAvatar::SetZOffset(float z) {
    controlZOffset = z;
    DoUpdate();
}

void PositionInFrontOfAvatar::SetScale(float scale) {
    stereoScale = scale;
    const float s = ZorvikDynamicReality::isMagicWindow() ? 1.0f : scale;
    transform()->SetLocalScale(Engine::Vector3(s, s, s));
}

}  // namespace Zorvik
