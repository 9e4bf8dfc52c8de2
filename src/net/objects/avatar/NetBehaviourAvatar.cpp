#include "net/objects/avatar/NetBehaviourAvatar.h"

#include "backend/Profile.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/HandlerKey.h"
#include "net/sessions/SessionRecorder.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetBehaviourAvatar, "Zorvik.NetBehaviourAvatar");

namespace Zorvik {

namespace {
NetBehaviourAvatar::State& StateOf() { return Engine::Runtime::Get().Service<NetBehaviourAvatar::State>(); }
}  // namespace

NetBehaviourAvatar* NetBehaviourAvatar::localInstance() { return StateOf().localInstance.get(); }

void NetBehaviourAvatar::SetLocalInstance(NetBehaviourAvatar* avatar) {
    StateOf().localInstance = Engine::Ref<NetBehaviourAvatar>(avatar);
}

namespace {
Handler<void(const void*, Profile::DocumentArrived&)> ProfileDocumentHandler(NetBehaviourAvatar* avatar) {
    return {HandlerKey(avatar, 1), [avatar](const void*, Profile::DocumentArrived& arrived) {
                if (NetBehaviourAvatar::localInstance() == avatar) arrived.localAvatar = true;
            }};
}
}  // namespace

void NetBehaviourAvatar::Awake() {
    EventHandlers::Add(ProfileDocumentHandler(this));
    m_listening = true;
}

void NetBehaviourAvatar::OnDestroy() {
    if (!m_listening) return;
    m_listening = false;
    EventHandlers::Remove(ProfileDocumentHandler(this));
}

void NetBehaviourAvatar::ForceSyncCameraForMissingAvatar() {
    try {
        if (SessionRecorder::Playing()) return;
        Engine::Debug::Log("ForceSyncCameraForMissingAvatar");
        // No session is tracked by the object layer yet, so this client has
        // no member record and no seat whose spawn point could take the camera.
        Engine::Debug::Log(
            "ForceSyncCameraForMissingAvatar - User has no member info, probably dropped or kicked or connection "
            "failed. ");
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

}  // namespace Zorvik
