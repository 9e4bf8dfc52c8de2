/*
 * Small per-frame followers that write their own transform from the head's camera or from another
 * object. The two camera-facing ones share ActiveCamera and keep their last rotation while it
 * returns null. The components whose Awake delays the start wait for the scene load, and the
 * others run without that wait.
 */
#include "experiences/scene/FacingComponents.h"

#include "foundation/DelayStartExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "xr/head/Head.h"

using namespace Zorvik;

ZORVIK_REGISTER_COMPONENT(faceCamera, "Zorvik.faceCamera", Engine::Field("delaystart", &faceCamera::delaystart));
ZORVIK_REGISTER_COMPONENT(faceCameraZ, "Zorvik.faceCameraZ");
ZORVIK_REGISTER_COMPONENT(Shadow_follow, "Zorvik.Shadow_follow", Engine::Field("Target_Shadow", &Shadow_follow::Target_Shadow));
ZORVIK_REGISTER_COMPONENT(TrackMovingObject, "Zorvik.TrackMovingObject",
                          Engine::Field("attachSoundToObjectName", &TrackMovingObject::attachSoundToObjectName));
ZORVIK_REGISTER_COMPONENT(SetToHeadY, "Zorvik.SetToHeadY");

namespace Zorvik {

namespace {

// Null when there is no head, so callers must test the result before using it.
Engine::Transform* ActiveCamera() {
    if (!Head::exists()) return nullptr;
    return Head::instance()->ActiveCameraTransform();
}

}  // namespace

void faceCamera::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void faceCamera::Update() {
    Engine::Transform* camera = ActiveCamera();
    if (!camera) return;
    rot = camera->rotation();
    // Dropping x and z and normalising the rest keeps only the turn about the vertical axis. A
    // camera turned 90 degrees and then pitched 90 has y = w = 0.5, which normalises to about
    // 0.707 each, again a 90 degree turn.
    rot.x = 0;
    rot.z = 0;
    // A camera turned upside down has no turn about the vertical axis left.
    if (rot.y == 0 && rot.w == 0) rot.w = 1;
    transform()->SetRotation(rot.normalized());
}

void faceCameraZ::Update() {
    if (Engine::Transform* camera = ActiveCamera()) transform()->LookAt(camera->position(), transform()->up());
}

void Shadow_follow::Update() {
    if (!Target_Shadow) return;
    const Engine::Vector3 target = Target_Shadow->transform()->position();
    // A target at (3, 5, 7) puts an object at height 1 at (3, 1, 7).
    transform()->SetPosition(Engine::Vector3(target.x, transform()->position().y, target.z));
}

void TrackMovingObject::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void TrackMovingObject::Track() {
    // The found transform is kept, so the search by name stops after the first success. A
    // reference already set skips the search altogether.
    if (!attachSoundToThis) {
        Engine::GameObject* found = Engine::GameObject::Find(attachSoundToObjectName);
        if (!found) return;
        attachSoundToThis = Engine::Ref<Engine::Transform>(found->transform());
    }
    transform()->SetPositionAndRotation(attachSoundToThis->position(), attachSoundToThis->rotation());
}

// Set once; nothing here moves the object again.
void SetToHeadY::Start() { transform()->SetPosition(Engine::Vector3(0, 2, 0)); }

}  // namespace Zorvik
