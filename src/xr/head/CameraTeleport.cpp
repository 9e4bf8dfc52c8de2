/*
 * Casts a ray along the active camera's view each Update, puts the marker sphere at the hit and,
 * on a double tap, moves the camera's parent there. Taps are polled only after a hit, so the tap
 * state stands still while the ray meets nothing.
 */
#include "xr/head/CameraTeleport.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshFilter.h"
#include "xr/head/Head.h"
#include "xr/input/ZorvikInput.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::CameraTeleport, "Zorvik.CameraTeleport",
                          Engine::Field("debugSphere", &Zorvik::CameraTeleport::debugSphere));

namespace Zorvik {

void CameraTeleport::Awake() {
    if (debugSphere) debugSphere->SetActive(true);
}

// A tap at 10.0 s leaves a count of 1; one at 10.2 s makes it 2, clears both fields and returns
// true. Without a second tap, the first call past 10.25 s drops the pending one.
bool CameraTeleport::DoubleTapped() {
    const float now = static_cast<float>(Engine::Time::time());
    if (tapLast != 0 && now - tapLast > kDoubleTapWindow_s) {
        tapLast = 0;
        tapCount = 0;
        return false;
    }
    if (ZorvikInput::GetButtonDownTap() || ZorvikInput::GetButtonDownFire1()) {
        tapLast = now;
        tapCount += 1;
        if (tapCount == 2) {
            tapLast = 0;
            tapCount = 0;
            return true;
        }
    }
    return false;
}

void CameraTeleport::Update() {
    if (!Head::exists()) return;
    Engine::Transform* camera = Head::instance()->ActiveCameraTransform();
    if (!camera) return;
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(camera->position(), camera->forward(), hit)) return;
    const Engine::Vector3 p = hit.point;
    if (DoubleTapped())
        if (Engine::Transform* parent = camera->parent()) parent->SetPosition(Engine::Vector3(p.x, p.y + 1, p.z));
    if (Engine::GameObject* sphere = debugSphere.get()) {
        // Lifts the sphere's centre by half its mesh height: extents.y 0.5 over a hit at y 2 gives
        // 2.5.
        float halfHeight = 0;
        if (auto* filter = sphere->GetComponent<Engine::MeshFilter>())
            if (Engine::Mesh* mesh = filter->mesh()) halfHeight = mesh->bounds.extents.y;
        sphere->transform()->SetPosition(Engine::Vector3(p.x, p.y + halfHeight, p.z));
    }
}

}  // namespace Zorvik
