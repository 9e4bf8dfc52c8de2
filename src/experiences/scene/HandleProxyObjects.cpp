/*
 * Finds the proxy objects once and then places them relative to the head every frame. The position
 * stored in Start is the fixed reference: Update takes only its height, while x and z come from
 * the head.
 */
#include "experiences/scene/HandleProxyObjects.h"

#include "experiences/ExperienceLibrary.h"
#include "foundation/DelayStartExt.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::HandleProxyObjects, "Zorvik.HandleProxyObjects");

namespace Zorvik {

void HandleProxyObjects::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void HandleProxyObjects::Start() {
    obj = Engine::Ref<Engine::GameObject>(Engine::GameObject::Find(kProxyObjectsName));
    if (obj) {
        initialPosition = obj->transform()->position();
        return;
    }
    // A stub experience may lack these objects, so the error is logged only for other experiences.
    const bool stub = ExperienceLibrary::exists() && ExperienceLibrary::instance()->ExperienceIsStub();
    if (!stub) Engine::Debug::LogError(" Cannot find 'PROXY OBJECTS' Remove 'HandleProxyObjects' or put them in! ");
}

void HandleProxyObjects::Update() {
    NetBehaviourAvatar* avatar = NetBehaviourAvatar::localInstance();
    if (!obj || !avatar || !Head::exists()) return;
    // Without a skeleton camera the height counts as 0, so the full initial height is added to the
    // head's.
    const float cameraHeight =
        avatar->m_avatarSekeletonCameraTransform ? avatar->m_avatarSekeletonCameraTransform->position().y : 0.0f;
    Engine::Vector3 p = Head::instance()->transform()->position();
    // With the head at 1.6, an initial height of 1.0 and a camera height of 1.5, the objects go to
    // 1.1.
    p.y += initialPosition.y - cameraHeight;
    obj->transform()->SetPosition(p);
}

}  // namespace Zorvik
