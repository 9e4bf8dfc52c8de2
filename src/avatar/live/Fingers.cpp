/*
 * Gives a point and rotation for each hand from an anchor, which is either a wrist bone of the
 * local avatar or a controller's hand offset. Each getter first runs FindControllersAndWrists,
 * which fills in missing references and picks the anchors, so the answer follows the state at the
 * time of the call. The gates set through SetGates help to decide whether the wrists may be used.
 */
#include "avatar/live/Fingers.h"

#include "avatar/live/ZorvikAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "xr/tracking/PositionalTrackingSupport.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Fingers, "Zorvik.Fingers", Engine::Field("usefingers", &Zorvik::Fingers::usefingers));

namespace Zorvik {

namespace {

// Kept in a runtime service instead of the component, so SetGates needs no Fingers instance.
struct FingersClass {
    Fingers::Gates gates;
};

FingersClass& Class() { return Engine::Runtime::Get().Service<FingersClass>(); }

// The offset is in the anchor's local space; a hand without an anchor reports zero, which a caller
// cannot tell from a real point at the origin.
Engine::Vector3 PointOn(const Engine::Transform* anchor, const Engine::Vector3& offset) {
    return anchor ? anchor->TransformPoint(offset) : Engine::Vector3::zero;
}

Engine::Quaternion RotationOn(const Engine::Transform* anchor, const Engine::Quaternion& rot) {
    return anchor ? anchor->rotation() * rot : Engine::Quaternion::identity;
}

}  // namespace

void Fingers::SetGates(Gates gates) { Class().gates = std::move(gates); }

Engine::Vector3 Fingers::LeftFingerPos() {
    FindControllersAndWrists();
    return PointOn(LeftFinger.get(), LeftFingerPosOffset);
}

Engine::Vector3 Fingers::RightFingerPos() {
    FindControllersAndWrists();
    return PointOn(RightFinger.get(), RightFingerPosOffset);
}

Engine::Quaternion Fingers::LeftFingerRotation() {
    FindControllersAndWrists();
    return RotationOn(LeftFinger.get(), LeftFingerRot);
}

Engine::Quaternion Fingers::RightFingerRotation() {
    FindControllersAndWrists();
    return RotationOn(RightFinger.get(), RightFingerRot);
}

void Fingers::FindControllersAndWrists() {
    PositionalTrackingSupport* support = PositionalTrackingSupport::instance();  // logs when missing
    if (!support) {
        FoundControllers = false;
    } else if (!LeftController.get() || !RightController.get()) {
        if (const TrackedController* l = support->LeftController.get())
            LeftController = Engine::Ref<Engine::Transform>(l->LeftHandOffset());
        if (const TrackedController* r = support->RightController.get())
            RightController = Engine::Ref<Engine::Transform>(r->RightHandOffset());
        // One hand is enough here, whereas the wrists below count only as a pair.
        FoundControllers = LeftController.get() || RightController.get();
    }

    ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance();
    if (!avatar) {
        if (FoundAvatarWrists) Engine::Debug::Log("ZorvikAvatar.LocalInstance is null, setting FoundAvatarWrists to false");
        FoundAvatarWrists = false;
    } else if (!LeftWrist.transform.get() || !RightWrist.transform.get()) {
        // The names are what the search compares with, so they must be set before it runs.
        LeftWrist.name = "Wrist_L";
        RightWrist.name = "Wrist_R";
        SearchTransformRecursive(avatar->transform(), {&LeftWrist, &RightWrist});
        FoundAvatarWrists = LeftWrist.transform.get() && RightWrist.transform.get();
    }

    const Engine::Quaternion fix = Engine::Quaternion::Euler(-15, 90, 0);
    // The product applies fix first and the hand's own angles after it. Working it out on each
    // call lets a change to the Euler fields take effect at once.
    LeftFingerRot = Engine::Quaternion::Euler(LeftFingerEuler) * fix;
    RightFingerRot = Engine::Quaternion::Euler(RightFingerEuler) * fix;

    const Gates& gates = Class().gates;
    // A gate that is not installed answers false, so without the onboarding gate the controllers
    // remain the anchors.
    const bool editing = gates.isEditingAvatar && gates.isEditingAvatar();
    const bool onboarded = gates.onboardingCompleted && gates.onboardingCompleted();
    const bool c = FoundControllers, w = FoundAvatarWrists;
    // Wrists need completed onboarding, a local avatar and usefingers. Given those, they win when
    // no controller was found, even while editing, or when both wrists are known and the avatar is
    // not being edited.
    if ((!c || (!editing && w)) && onboarded && avatar && usefingers) {
        // Reached without wrists only when there are no controllers either; the anchors then keep
        // their last values.
        if (w) {
            LeftFinger = LeftWrist.transform;
            RightFinger = RightWrist.transform;
        }
    } else {
        LeftFinger = LeftController;
        RightFinger = RightController;
    }
}

// Checks every wanted bone at each node, so one walk finds both wrists; a bone without a match
// keeps the reference it had.
void Fingers::SearchTransformRecursive(Engine::Transform* t, const std::vector<TransformBone*>& bones) {
    if (!t) return;
    for (TransformBone* bone : bones)
        if (bone->name == t->gameObject()->name()) bone->transform = Engine::Ref<Engine::Transform>(t);
    for (int i = 0; i < t->childCount(); ++i) SearchTransformRecursive(t->GetChild(i), bones);
}

}  // namespace Zorvik
