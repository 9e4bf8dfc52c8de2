/*
 * Supplies the shared view lookup and two aiming tests, which compare a direction with the one
 * towards GetBallPosition, so they follow whatever position the derived controller reports.
 */
#include "menus/MenuBallController.h"

#include "platform/engine/Transform.h"
#include "xr/head/Head.h"
#include "xr/input/OrientationController.h"

namespace Zorvik {

Engine::Transform* MenuBallController::HeadView() {
    if (!Head::exists()) return nullptr;
    Head* head = Head::instance();
    if (Engine::Transform* camera = head->ActiveCameraTransform()) return camera;
    return head->transform();
}

bool MenuBallController::IsLookingVaguelyTowards() {
    if (!Head::exists()) return false;
    // Unlike HeadView there is no fallback to the head's transform: without an active camera the
    // answer is false.
    Engine::Transform* camera = Head::instance()->ActiveCameraTransform();
    if (!camera) return false;
    const Engine::Vector3 toBall = (GetBallPosition() - camera->position()).normalized();
    return Engine::Vector3::Dot(camera->forward(), toBall) > kLookingDot;
}

bool MenuBallController::IsPointingVaguelyTowards() {
    if (!OrientationController::IsActive()) return false;
    OrientationController* pointer = OrientationController::instance();
    const Engine::Vector3 toBall = (GetBallPosition() - pointer->RayPos).normalized();
    // RayDir is normalized first, because the dot product is a cosine, comparable with the limit,
    // just for unit vectors.
    return Engine::Vector3::Dot(pointer->RayDir.normalized(), toBall) > kPointingDot;
}

}  // namespace Zorvik
