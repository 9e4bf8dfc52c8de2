/*
 * Turns and scales an object for the viewer, doing the work only when something relevant changed.
 * Turn records the target and the object's own position, and LateUpdate compares against those
 * records and against the last view mode. The far-off starting values of the records make the
 * first stereo frame count as a change.
 */
#include "ui/LookAtCamera.h"

#include <cmath>

#include "foundation/TransformExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::LookAtCamera, "Zorvik.LookAtCamera",
                          Engine::Field("inverted", &Zorvik::LookAtCamera::inverted),
                          Engine::Field("sc", &Zorvik::LookAtCamera::sc),
                          Engine::Field("vr_scale", &Zorvik::LookAtCamera::vr_scale),
                          Engine::Field("overrideScaling", &Zorvik::LookAtCamera::overrideScaling),
                          Engine::Field("lookAt", &Zorvik::LookAtCamera::lookAt),
                          Engine::Field("lookAtAlways", &Zorvik::LookAtCamera::lookAtAlways));

namespace Zorvik {

namespace {
constexpr float kMoved_m = 0.001f;
}

void LookAtCamera::Turn(const Engine::Vector3& target) {
    TransformExt::LookAtXZ(transform(), target, inverted);
    lastSetPosition = target;
    // Recorded so that moving the object also triggers a new turn, even when the viewer stands
    // still.
    lastTransformPosition = transform()->position();
}

void LookAtCamera::LateUpdate() {
    const bool phone = ZorvikDynamicReality::isMagicWindow();
    const bool modeChanged = phone != bLastMode;
    Head* head = Head::exists() ? Head::instance() : nullptr;
    if (!phone) {
        if (lookAt && head) {
            const Engine::Vector3 target = head->Body()->position();
            // Distances are measured from the last turn, not the last frame, so slow drift adds
            // up: at 0.4 mm a frame the third frame, at 1.2 mm, turns the object.
            if (modeChanged || Engine::Vector3::Distance(target, lastSetPosition) > kMoved_m ||
                Engine::Vector3::Distance(transform()->position(), lastTransformPosition) > kMoved_m)
                Turn(target);
        }
        // Compares with the scale last applied, so a vr_scale changed at run time takes effect
        // without a view change.
        if (overrideScaling && (modeChanged || std::fabs(lastSetVRScale - vr_scale) > 0.00001f)) {
            transform()->SetLocalScale(Engine::Vector3(vr_scale, vr_scale, vr_scale));
            lastSetVRScale = vr_scale;
        }
    } else if (overrideScaling && modeChanged) {
        transform()->SetLocalRotation(Engine::Quaternion::Euler(0, 0, 0));
        transform()->SetLocalScale(Engine::Vector3(sc, sc, sc));
        lastSetVRScale = sc;
    } else if (lookAtAlways && head) {
        Turn(head->transform()->position());
    }
    // Must stay last, since the tests above compare with the previous frame's mode.
    bLastMode = phone;
}

}  // namespace Zorvik
