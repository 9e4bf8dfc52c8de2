#pragma once
// AR as the app has it (ARWorld) with an experience that is ready for AR: a
// scene root turned and moved away from the origin, carrying an AR
// environment whose floor point sits off the root, and surfaces made as the
// ray caster makes them, under the plane wrapper that hangs under the body.

#include <memory>

#include "ar/AREnvironment.h"
#include "ar/ARPlane.h"
#include "ar/ARSceneController.h"
#include "ar/ARWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"

namespace ARTest {

struct ARPlacementWorld : ARWorld {
    Engine::GameObject* root = nullptr;
    Zorvik::AREnvironment* env = nullptr;
    Engine::Transform* floor = nullptr;

    explicit ARPlacementWorld(bool withEnvironment = true, bool dialogs = false) : ARWorld(dialogs) {
        if (withEnvironment) MakeEnvironment();
    }

    void MakeEnvironment() {
        root = Engine::GameObject::Create("Lounge");
        root->transform()->SetPosition(Engine::Vector3(4, 0, -3));
        root->transform()->SetRotation(Engine::Quaternion::Euler(0, 30, 0));
        env = root->AddComponent<Zorvik::AREnvironment>();
        Engine::GameObject* f = Engine::GameObject::Create("Floor");
        f->transform()->SetParent(root->transform(), false);
        f->transform()->SetLocalPosition(Engine::Vector3(1, 0, 2));
        floor = f->transform();
        env->m_floor_transform = Engine::Ref<Engine::Transform>(floor);
    }

    Zorvik::ARSceneController& scene() { return *ar->SceneController(); }
    Engine::Transform* body() { return Zorvik::Head::instance()->Body(); }
    Engine::Transform* rig() { return Zorvik::Head::instance()->CameraRig->transform(); }

    // A surface `metres` of tracked space straight ahead of the camera rig
    // (and `down` below it), as a hit on it hands it over.
    std::shared_ptr<Zorvik::ARPlane> PlaneAhead(float metres, float down = 0) {
        Engine::Transform* wrapper = planes().ARPlaneWrapper();
        Engine::GameObject* surface = Engine::GameObject::Create("Surface");
        surface->transform()->SetParent(wrapper, false);
        const Engine::Vector3 rigLocal = wrapper->InverseTransformPoint(rig()->position());
        surface->transform()->SetLocalPosition(rigLocal + Engine::Vector3(0, -down, metres));
        return std::make_shared<Zorvik::ARPlane>(Engine::Vector2(), surface->transform(), surface->transform(),
                                                 Engine::Vector2(1, 1), nullptr);
    }
};

}  // namespace ARTest
