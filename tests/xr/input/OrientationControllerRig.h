#pragma once
// A scripted 3-DoF controller platform and the app's camera rig, system
// menu, pane stack and notifications around the orientation controller it
// creates from the app's template, in stereo VR.
//
// The scripted platform aims from a fixed point when `overridePosition` is
// set: an orientation of Euler(-15, 0, 0) makes the beam (15 degrees below
// the hand) point straight along +z.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "support/NotificationDriver.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "support/XRScript.h"
#include "ui/input/Reticule.h"
#include "xr/input/IOrientationController.h"
#include "xr/input/OrientationController.h"

namespace OrientationTest {

struct ScriptedController : Zorvik::IOrientationController {
    bool left = false;
    Engine::Quaternion orientation = Engine::Quaternion::Euler(-15, 0, 0);
    bool selectUp = false, selectDown = false, selectHeld = false;
    bool touchDown = false, touchUp = false, touching = false;
    Engine::Vector2 touchPosition;
    bool backDown = false;
    bool connected = true;
    bool overridePosition = true;
    // Half a metre ahead of the origin, clear of the pane stack's parked controls there.
    Engine::Vector3 position{0, 1, 0.5f};
    bool overrideLaser = false, laserEnabled = false;
    bool multiple = false;
    Zorvik::IKNode connectedSet = Zorvik::IKNode::None;
    bool allowReset = true;

    bool UsingLeftHand() const override { return left; }
    Engine::Quaternion Orientation() const override { return orientation; }
    bool SelectUp() const override { return selectUp; }
    bool SelectDown() const override { return selectDown; }
    bool SelectHeld() const override { return selectHeld; }
    bool TriggerDown() const override { return false; }
    bool TriggerHeld() const override { return false; }
    bool TriggerUp() const override { return false; }
    bool TouchDown() const override { return touchDown; }
    bool TouchUp() const override { return touchUp; }
    bool IsTouching() const override { return touching; }
    Engine::Vector2 TouchPosition() const override { return touchPosition; }
    bool BackDown() const override { return backDown; }
    bool AppButtonDown() const override { return false; }
    bool Recentered() const override { return false; }
    bool Connected() const override { return connected; }
    Engine::Vector3 HeadPos() const override { return {}; }
    Zorvik::SupportedControls Controller() const override { return Zorvik::SupportedControls::DaydreamController; }
    Engine::Vector3 Position() const override { return position; }
    bool IsOverridingPosition() const override { return overridePosition; }
    bool LaserPointerEnabled() const override { return laserEnabled; }
    bool IsOverridingLaserPointer() const override { return overrideLaser; }
    bool SupportsMultipleControllers() const override { return multiple; }
    Zorvik::IKNode ConnectedControllers() const override { return connectedSet; }
    bool AllowResetInteractionControls() const override { return allowReset; }
};

struct Rig {
    ZorvikTest::RuntimeHarness h;
    ScriptedController pad;
    Zorvik::OrientationController* oc = nullptr;

    explicit Rig(bool connected = true) {
        h.Log().SetCapture(true);
        ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
        ZorvikTest::SetStereo(true);
        h.Build([] {
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/PaneStack"));
            ZorvikTest::NotificationDriver::Add();
        });
        ZorvikTest::NotificationDriver::Resume();
        pad.connected = connected;
        oc = Zorvik::OrientationController::Create(&pad, true);
    }

    // The controller points once its first stable state has been handled.
    void Settle() { h.StepSeconds(Zorvik::OrientationController::kConnectionDebounce_s + 0.1); }

    bool Pointing() const { return Zorvik::OrientationController::IsActive() && oc->showingReticule; }
    static bool GazeReticuleShown() {
        Zorvik::Reticule* r = Zorvik::Reticule::instance();
        return r->gameObject()->activeSelf() && r->cursor->activeSelf();
    }
    std::vector<std::string> Notified() const { return ZorvikTest::NotificationDriver::Shown(); }

    // A wall 0.1 m thick across the beam, that far from its start, on that layer.
    Engine::GameObject* Wall(float distance, int layer) const {
        auto* wall = Engine::GameObject::Create("Wall" + std::to_string(layer));
        wall->SetLayer(layer);
        wall->transform()->SetPosition(pad.position + Engine::Vector3(0, 0, distance));
        wall->AddComponent<Engine::BoxCollider>()->size = Engine::Vector3(4, 4, 0.1f);
        return wall;
    }
};

}  // namespace OrientationTest
