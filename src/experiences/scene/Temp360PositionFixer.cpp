/*
 * Eases a panel between shown and hidden with one value, fuzzyHideVal, which drives the child's
 * height, scale and active flag together. Start has to record the child's resting position first,
 * since Update places the child relative to it. The object itself then follows the local avatar's
 * body.
 */
#include "experiences/scene/Temp360PositionFixer.h"

#include "avatar/live/ZorvikAvatar.h"
#include "facts/PlacesSources.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Temp360PositionFixer, "Zorvik.Temp360PositionFixer",
                          Engine::Field("offsetY", &Zorvik::Temp360PositionFixer::offsetY),
                          Engine::Field("fuzzyHideVal", &Zorvik::Temp360PositionFixer::fuzzyHideVal));

namespace Zorvik {

void Temp360PositionFixer::Start() {
    // With no child, m_childObj stays empty and Update does nothing, following included.
    if (transform()->childCount() == 0) return;
    m_childObj = Engine::Ref<Engine::GameObject>(transform()->GetChild(0)->gameObject());
    Engine::Transform* child = m_childObj->transform();
    m_childStartPos = child->localPosition();
    child->SetLocalPosition(m_childStartPos - Engine::Vector3(0, offsetY, 0));
}

void Temp360PositionFixer::Update() {
    if (!m_childObj) return;
    // This leaves before the easing and the following, so fuzzyHideVal keeps its value until this
    // client hosts.
    if (!ExperienceSession::GetIsHost()) {
        m_childObj->SetActive(false);
        return;
    }
    const float target = PlacesSources::BubbleMenuOpen() ? 1.0f : 0.0f;
    // The value moves linearly and SmoothStep only shapes the result: 0.25 gives s of about 0.156,
    // so with offsetY 0.5 the child sits 0.078 lower at scale 0.844.
    fuzzyHideVal = Engine::Mathf::MoveTowards(fuzzyHideVal, target, 2.0f * Engine::Time::deltaTime());
    const float s = Engine::Mathf::SmoothStep(0.0f, 1.0f, fuzzyHideVal);
    Engine::Transform* child = m_childObj->transform();
    child->SetLocalPosition(m_childStartPos - Engine::Vector3(0, s * offsetY, 0));
    child->SetLocalScale(Engine::Vector3(1, 1, 1) * (1.0f - s));
    m_childObj->SetActive(fuzzyHideVal < 0.99f);
    // Until there is a local avatar with a body, the object stays where it is.
    if (!NetBehaviourAvatar::localInstance()) return;
    ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance();
    BaseComponent* body = avatar ? avatar->GetChangeClothes() : nullptr;
    if (!body) return;
    transform()->SetPositionAndRotation(body->transform()->position() + Engine::Vector3(0, 1.4f, 0),
                                        body->transform()->rotation());
}

}  // namespace Zorvik
