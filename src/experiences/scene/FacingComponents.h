#pragma once
// Small scene components that face the user's camera or follow an object.
//   faceCamera         turns about the vertical axis only, as the head's
//                      active camera is turned (after the scene load)
//   faceCameraZ        looks at the head's active camera, keeping its up
//   Shadow_follow      follows a target on the ground plane (its own height)
//   TrackMovingObject  copies the pose of the object named
//                      attachSoundToObjectName, looked up each frame until found
//   SetToHeadY         starts at (0, 2, 0)

#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"

namespace Zorvik {

class faceCamera : public BaseComponent {
public:
    Engine::Quaternion rot;
    int delaystart = 0;
    void Awake() override;
    void Update() override;
};

class faceCameraZ : public BaseComponent {
public:
    void Update() override;
};

class Shadow_follow : public BaseComponent {
public:
    Engine::Ref<Engine::GameObject> Target_Shadow;
    void Update() override;
};

class TrackMovingObject : public BaseComponent {
public:
    std::string attachSoundToObjectName;
    Engine::Ref<Engine::Transform> attachSoundToThis;
    void Awake() override;
    void Start() override { Track(); }
    void Update() override { Track(); }

private:
    void Track();
};

class SetToHeadY : public BaseComponent {
public:
    void Start() override;
};

}  // namespace Zorvik
