#pragma once
// Replicates a networked object's position and rotation from its owner:
// each frame the owner copies its transform (world or local, by m_syncMode)
// into m_synced_pos and m_synced_rot, which the object's synchronised
// fields (NetAutoObject, through their jitter buffers) carry to the other
// clients, and every other client copies them back into its transform.
//
// While a recording made by client version 2.5 or 2.6 plays, the component
// replaces itself as it wakes with NetTransformLegacyPre2_7, which reads the
// "Trn" stream those versions recorded. Main thread only.

#include <optional>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class NetIdentity;

class NetTransform : public BaseComponent {
public:
    enum class SyncMode : int { GlobalTransform = 0, LocalTransform = 1 };

    SyncMode m_syncMode = SyncMode::GlobalTransform;
    Engine::Vector3 m_synced_pos{0, 0, 0};
    Engine::Quaternion m_synced_rot = Engine::Quaternion::identity;
    Engine::Ref<Engine::Transform> m_transform;
    Engine::Ref<NetIdentity> m_identity;

    // Seconds; the recording playback offsets the played session's age by minus this.
    static double GetEstimatedTrackingLatency() { return 0.8; }
    // The recording being played was made by a version that streamed "Trn".
    static bool IsLegacyVersion(const std::optional<std::string>& version);

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
