/*
 * Passes the time since the experience was loaded to a material on each frame. Start caches the
 * renderer that Update writes to.
 */
#include "experiences/sync/earthNetworkTime.h"

#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/render/MeshRenderer.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::earthNetworkTime, "Zorvik.earthNetworkTime");

namespace Zorvik {

void earthNetworkTime::Start() { mr = Engine::Ref<Engine::MeshRenderer>(gameObject()->GetComponent<Engine::MeshRenderer>()); }

void earthNetworkTime::Update() {
    if (!NetObjects::exists()) return;
    NetSession* session = NetObjects::instance()->Session();
    NetSession* active = NetObjects::ActiveSession();
    if (!session || !active) return;
    // A session aged 500 s whose experience loaded at 380 s gives 120. While either session
    // pointer is missing, time keeps its last value.
    time = static_cast<float>(session->SessionAgeSeconds() - active->SessionAgeAtExperienceLoad);
    if (mr) mr->material().SetFloat(kProperty, time);
    gotTime = true;
}

}  // namespace Zorvik
