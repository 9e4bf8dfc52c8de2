/*
 * Mirrors a transform through two synchronised fields: in Update the owner writes them from its
 * transform and every other copy writes its transform from them. Start caches the transform that
 * Update needs. During playback of a recording from an old client, Awake hands the job to
 * NetTransformLegacyPre2_7 instead.
 */
#include "net/objects/avatar/NetTransform.h"

#include "net/objects/NetIdentity.h"
#include "net/objects/NetSyncTable.h"
#include "net/objects/avatar/NetTransformLegacyPre2_7.h"
#include "net/sessions/SessionRecorder.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetTransform, "Zorvik.NetTransform",
                          Engine::Field("m_syncMode", &Zorvik::NetTransform::m_syncMode));
ZORVIK_NET_SYNC_FIELDS(Zorvik::NetTransform, "NetTransform",
                       Zorvik::NetSync("m_synced_pos", &Zorvik::NetTransform::m_synced_pos).Buffered<Engine::Vector3>(),
                       Zorvik::NetSync("m_synced_rot", &Zorvik::NetTransform::m_synced_rot)
                           .Buffered<Engine::Quaternion>());

namespace Zorvik {

// A prefix test: "2.6.1" matches, "12.6" does not, and a missing or empty version counts as
// current.
bool NetTransform::IsLegacyVersion(const std::optional<std::string>& version) {
    return version && !version->empty() && (version->rfind("2.5", 0) == 0 || version->rfind("2.6", 0) == 0);
}

void NetTransform::Awake() {
    if (!SessionRecorder::Playing() || !IsLegacyVersion(SessionRecorder::PlaybackClientVersion())) return;
    auto* legacy = gameObject()->AddComponent<NetTransformLegacyPre2_7>();
    // Set after AddComponent, which is early enough because the legacy component first reads its
    // mode in Update.
    legacy->m_syncMode = m_syncMode == SyncMode::LocalTransform ? NetTransformLegacyPre2_7::SyncMode::LocalTransform
                                                                : NetTransformLegacyPre2_7::SyncMode::GlobalTransform;
    Engine::Object::Destroy(this);
}

void NetTransform::Start() {
    m_transform = Engine::Ref<Engine::Transform>(transform());
    m_identity = Engine::Ref<NetIdentity>(gameObject()->GetComponentInParent<NetIdentity>(true));
}

void NetTransform::Update() {
    // Looked up again each frame until found, so an object that gets its networked parent after
    // Start still begins to synchronise.
    if (!m_identity) m_identity = Engine::Ref<NetIdentity>(gameObject()->GetComponentInParent<NetIdentity>(true));
    NetIdentity* identity = m_identity.get();
    Engine::Transform* t = m_transform.get();
    if (!identity || !t) return;
    const bool local = m_syncMode == SyncMode::LocalTransform;
    // Every owner value other than Local follows the fields. Both ends need the same m_syncMode,
    // since the fields do not say which space they hold.
    if (identity->m_owner != NetOwner::Local) {
        if (local) {
            t->SetLocalPosition(m_synced_pos);
            t->SetLocalRotation(m_synced_rot);
        } else {
            t->SetPositionAndRotation(m_synced_pos, m_synced_rot);
        }
        return;
    }
    m_synced_pos = local ? t->localPosition() : t->position();
    m_synced_rot = local ? t->localRotation() : t->rotation();
}

}  // namespace Zorvik
