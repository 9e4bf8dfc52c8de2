/*
 * Ties the session component's enabled state to the lifecycle manager and, in Update, copies the
 * scripted device pose to the object's local transform.
 */
#include "platform/ar/ARCoreSession.h"

#include "platform/ar/ARLifecycleManager.h"
#include "platform/ar/ARScript.h"
#include "platform/ar/ARSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Engine::ARCoreSession, "Engine.ARCoreSession",
                          Engine::Field("SessionConfig", &Engine::ARCoreSession::SessionConfig),
                          Engine::Field("CameraConfigFilter", &Engine::ARCoreSession::CameraConfigFilter));

namespace Engine {

void ARCoreSession::OnEnable() { ARLifecycleManager::Register(this); }

void ARCoreSession::OnDisable() { ARLifecycleManager::Unregister(this); }

// After OnDisable this finds another session or none registered and changes nothing.
void ARCoreSession::OnDestroy() { ARLifecycleManager::Unregister(this); }

void ARCoreSession::Update() {
    // Any other status returns early, so the object keeps its last tracked pose.
    if (ARSession::Status() != SessionStatus::Tracking) return;
    const Pose& pose = ARScript::Current().devicePose;
    transform()->SetLocalPosition(pose.position);
    transform()->SetLocalRotation(pose.rotation);
}

}  // namespace Engine
