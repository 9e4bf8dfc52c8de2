/*
 * Registers the layer camera component, whose Start fills the camera reference and then switches
 * the object off.
 */
#include "xr/view/VRPostReprojection.h"

#include "foundation/DetectedDevice.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::VRPostReprojection, "Zorvik.VRPostReprojection",
                          Engine::Field("ReprojectionCamera", &Zorvik::VRPostReprojection::ReprojectionCamera));

namespace Zorvik {

void VRPostReprojection::Start() {
    // With both flags set, the ReprojectionCamera already assigned is kept.
    if (!(DetectedDevice::isEditor && DetectedDevice::isGearVR))
        ReprojectionCamera = Engine::Ref<Engine::Camera>(GetComponent<Engine::Camera>());
    gameObject()->SetActive(false);
}

}  // namespace Zorvik
