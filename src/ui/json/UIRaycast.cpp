/*
 * Treats the centre of the screen as a pointer and, on each Process call, finds the first object
 * under it. The hit is published in hitName and hitCoords, and a UIContainer on that object gets
 * DoRaycast. A ray given to SetRay stays in force until UseCamera.
 */
#include "ui/json/UIRaycast.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEventData.h"
#include "ui/json/UIContainer.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UIRaycast, "Zorvik.UIRaycast");

namespace Zorvik {

UIRaycast::UIRaycast() = default;
// Defined here because the unique_ptr member needs the full PointerEventData type, which the
// header only forward-declares.
UIRaycast::~UIRaycast() = default;

void UIRaycast::RegisterFields(Engine::ComponentFields<UIRaycast>& f) { f.Add("showRay", &UIRaycast::showRay); }

void UIRaycast::SetRay(const Engine::Vector3& start, const Engine::Quaternion& rotation) {
    m_rayStart = start;
    m_rayDirection = rotation;
    m_overrideCamera = true;
}

void UIRaycast::Process() {
    Engine::EventSystem* es = eventSystem();
    if (!es) return;
    // The event data is kept between calls and rebuilt only when the event system changes.
    if (!m_lookData || m_lookData->eventSystem() != es) m_lookData = std::make_unique<Engine::PointerEventData>(es);
    Engine::PointerEventData& data = *m_lookData;
    data.Reset();
    data.delta = Engine::Vector2(0, 0);
    data.scrollDelta = Engine::Vector2(0, 0);
    data.position = Engine::Vector2(static_cast<float>(Engine::Screen::width()) / 2,
                                    static_cast<float>(Engine::Screen::height()) / 2);

    Engine::Camera* cam = Engine::Camera::main();
    if (m_overrideCamera && cam) {
        Engine::Transform* ct = cam->transform();
        const Engine::Vector3 oldPos = ct->position();
        const Engine::Quaternion oldRot = ct->rotation();
        // The cast goes through the camera, so the camera itself takes the ray's pose and must be
        // put back straight after.
        ct->SetPositionAndRotation(m_rayStart, m_rayDirection);
        es->RaycastAll(data, m_RaycastResultCache);
        ct->SetPositionAndRotation(oldPos, oldRot);
    } else {
        es->RaycastAll(data, m_RaycastResultCache);
    }
    const Engine::RaycastResult hit = FindFirstRaycast(m_RaycastResultCache);
    data.pointerCurrentRaycast = hit;
    hitCoords = Engine::Vector3(hit.screenPosition.x, hit.screenPosition.y, 0);
    m_RaycastResultCache.clear();
    // showRay draws debug rays in an editor; headless there is nothing to draw.
    Engine::GameObject* hitObject = hit.gameObject.get();
    // Also called with null when nothing is hit, so that the object left behind can get its exit.
    HandlePointerExitAndEnter(data, hitObject);
    hitName = hitObject ? hitObject->name() : std::string();
    if (hitObject)
        if (UIContainer* e = hitObject->GetComponent<UIContainer>()) e->DoRaycast();
}

}  // namespace Zorvik
