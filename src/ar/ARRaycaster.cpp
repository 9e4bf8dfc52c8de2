/*
 * Finds the AR plane under a screen point and reports it. raycastAt does the cast and builds an
 * ARPlane from the surface that was hit; raycastNow adds the callback, through which
 * onARPlaneHitNew stores the last hit. Update feeds it the pointer position when the mode and the
 * touch state allow.
 */
#include "ar/ARRaycaster.h"

#include <limits>

#include "ar/ARPlaneHandler.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InputHandler.h"
#include "xr/head/Head.h"
#include "xr/input/ZorvikInput.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARRaycaster, "Zorvik.ARRaycaster");

namespace Zorvik {

namespace {
// Per runtime: the layers are the runtime's resources.
struct LayerCache {
    explicit LayerCache(Engine::Runtime&) {}
    int c_ar_plane_layer_index = -1;
};
}  // namespace

// Only a layer number of 0 or more ends the lookup; after a negative result the next call asks
// again.
int ARRaycaster::ARPlaneLayer() {
    LayerCache& cache = Engine::Runtime::Get().Service<LayerCache>();
    if (cache.c_ar_plane_layer_index < 0) cache.c_ar_plane_layer_index = Engine::LayerMask::NameToLayer(c_ar_plane_layer_name);
    return cache.c_ar_plane_layer_index;
}

void ARRaycaster::Awake() {
    // Clearing also drops listeners added before Awake, so others must register afterwards. This
    // keeps the own handler first.
    NewARPlaneHitCallback.Clear();
    NewARPlaneHitCallback.Add(MakeHandler(this, &ARRaycaster::onARPlaneHitNew));
    m_mode = Mode::Manual;
    Engine::Debug::Log("AR - Creating Plane Wrapper");
}

void ARRaycaster::Update() {
    if (m_mode != Mode::Auto || !shouldRaycast()) return;
    const Engine::Vector3 pointer = ZorvikInput::mousePosition();
    raycastNow(Engine::Vector2(pointer.x, pointer.y));
}

bool ARRaycaster::shouldRaycast() const {
    if (GazeInputModule::exists() && GazeInputModule::instance()->lookingAt()) return false;
    return isSingleTouch0Up();
}

// The lifted finger still counts as a touch in the frame its phase is Ended, so a count below 1
// means there is nothing to test.
bool ARRaycaster::isSingleTouch0Up() const {
    if (ZorvikInput::touchCount() < 1) return false;
    if (InputHandler::exists() && InputHandler::instance()->IsMultitouching()) return false;
    const auto touches = ZorvikInput::touches();
    return !touches.empty() && touches.front().phase == Engine::TouchPhase::Ended;
}

std::shared_ptr<ARPlane> ARRaycaster::raycastNow(const Engine::Vector2& screenPoint) {
    std::shared_ptr<ARPlane> plane = raycastAt(screenPoint);
    if (plane) NewARPlaneHitCallback.Raise(plane);
    return plane;
}

std::shared_ptr<ARPlane> ARRaycaster::raycastAt(const Engine::Vector2& screenPoint) const {
    Engine::Camera* camera = Head::exists() ? Head::instance()->MonoCamera() : nullptr;
    if (!camera) return nullptr;
    const Engine::Ray ray = camera->ScreenPointToRay(Engine::Vector3(screenPoint.x, screenPoint.y, 0));
    const int layer = ARPlaneLayer();
    // Shifting by a negative layer would be undefined. A valid layer becomes a one-bit mask: layer
    // 8 gives 256.
    if (layer < 0) return nullptr;
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray, hit, std::numeric_limits<float>::max(), 1 << layer)) return nullptr;
    if (!hit.collider) return nullptr;
    Engine::Transform* surface = hit.collider->transform();
    // The collider sits on the surface object and the handler on its parent, so a collider without
    // such a parent is no plane.
    Engine::Transform* root = surface->parent();
    ARPlaneHandler* handler = root ? root->gameObject()->GetComponent<ARPlaneHandler>() : nullptr;
    if (!handler) return nullptr;
    // Turns the surface's scale back into a size: 0.15 by 0.08 becomes 1.5 by 0.8.
    const Engine::Vector3 scale = surface->localScale();
    return std::make_shared<ARPlane>(screenPoint, root, surface, Engine::Vector2(scale.x * 10.0f, scale.z * 10.0f),
                                     handler);
}

void ARRaycaster::onARPlaneHitNew(std::shared_ptr<ARPlane> plane) { m_last_hit = std::move(plane); }

// Listeners stay registered; only the remembered hit and the mode are reset.
void ARRaycaster::onDisableAR() {
    m_last_hit.reset();
    m_mode = Mode::Manual;
}

}  // namespace Zorvik
