#include "menus/MenuBallController.h"

#include <algorithm>

#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MenuBallController, "Zorvik.MenuBallController");

namespace Zorvik {

namespace {

Engine::GameObject* Ball() {
    if (!SystemMenu::exists()) return nullptr;
    return SystemMenu::instance()->m_menuBall.get();
}

}  // namespace

float MenuBallController::GetBallSize() const {
    Engine::GameObject* ball = Ball();
    if (!ball) return 0.0f;
    const Engine::Vector3 s = ball->transform()->lossyScale();
    return std::max({s.x, s.y, s.z});
}

Engine::Vector3 MenuBallController::GetBallPosition() const {
    Engine::GameObject* ball = Ball();
    return ball ? ball->transform()->position() : Engine::Vector3();
}

bool MenuBallController::IsLookingVaguelyTowards() const {
    if (!Head::exists()) return false;
    Engine::Transform* camera = Head::instance()->ActiveCameraTransform();
    if (!camera) return false;
    const Engine::Vector3 toBall = (GetBallPosition() - camera->position()).normalized();
    return Engine::Vector3::Dot(camera->forward(), toBall) > kLookingDot;
}

bool MenuBallController::IsPointingVaguelyTowards() const { return false; }

}  // namespace Zorvik
