/*
 * Passes one eye camera's render callbacks on to the rig held by the head, along with which eye it
 * is. The rig is looked up on each callback, so without a head or a rig nothing happens.
 */
#include "xr/head/CameraClearCallbacks.h"

#include "platform/engine/ComponentRegistry.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::CameraClearCallbacks, "Zorvik.CameraClearCallbacks",
                          Engine::Field("left", &Zorvik::CameraClearCallbacks::left));

namespace Zorvik {

namespace {
CameraRig* RigOfHead() {
    if (!Head::exists()) return nullptr;
    return Head::instance()->CameraRig.get();
}
}  // namespace

void CameraClearCallbacks::OnPreRender() {
    if (CameraRig* rig = RigOfHead()) rig->OnStereoPreRender(left);
}

void CameraClearCallbacks::OnPostRender() {
    if (CameraRig* rig = RigOfHead()) rig->OnStereoPostRender(left);
}

}  // namespace Zorvik
