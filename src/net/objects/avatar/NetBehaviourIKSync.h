#pragma once
// Pose synchronisation. The owner's solved spine, neck and arm rotations
// ride every voice or keep-alive packet of its avatar as the sub-channel
// "BS1_49"; every other member reads them into one jitter buffer per bone and,
// each frame after the IK step (AvatarFrameOrder::kPoseAndFaceApply), writes
// the buffered rotations over the bones. A remote avatar's IK turns Slave at
// its first chunk and stops solving.
//
// Chunk, little-endian (2 + 7n bytes: 30 for 4 bones, 86 for 12):
//   uint8 n
//   n x ( uint8 id | 0x80 when w >= 0 ; int16 x, y, z, each c x 32500 rounded
//         to nearest, ties to even )
//   uint8 hands flag: 1 when tracked hands drive the arms
// A bone's id is its index in syncableTransforms plus 1 (0: unknown bone);
// w travels as its sign only and is rebuilt as sqrt(1 - (x² + y² + z²)).
//
// What a peer can send is bounded: a chunk is taken only when its size is
// 2 + 7n (anything else, the empty chunk of an overlong pose included, is
// skipped with a rate-limited log line); an id beyond syncableTransforms
// skips its bone; when rounding makes x² + y² + z² exceed 1, w is 0 and the
// rotation is renormalised, so every played rotation is a unit quaternion.
// A 42-bone pose (tracked fingers: 296 bytes) does not fit a 255-byte chunk;
// its first 12 bones (spine, neck, arms) go instead. Main thread only.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "avatar/live/AvatarIK.h"
#include "net/objects/NetAutoDebufferQuaternion.h"
#include "net/objects/NetBehaviour.h"
#include "net/objects/NetIdentity.h"
#include "net/transport/INetReceiver.h"
#include "net/transport/INetTransmitter.h"
#include "net/transport/NetMultiTransmitter.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"

namespace Zorvik {

class NetMultiReceiver;

class NetBehaviourIKSync : public NetBehaviour, public INetTransmitter, public INetReceiver {
public:
    static constexpr const char* netMultiID = "BS1_49";
    static constexpr float quatRange = 32500.0f;
    // Ids are 7 bits, 0 meaning none.
    static constexpr std::size_t kMaxSyncableTransforms = 127;
    static constexpr std::size_t kBytesPerBone = 7;
    static constexpr std::size_t kMaxBonesPerChunk = (NetMultiTransmitter::c_max_chunk_size - 2) / kBytesPerBone;
    static_assert(2 + kBytesPerBone * AvatarIK::c_sync_arms <= NetMultiTransmitter::c_max_chunk_size,
                  "a 12-bone pose fits one chunk");
    static_assert(2 + kBytesPerBone * AvatarIK::c_sync_fingers > NetMultiTransmitter::c_max_chunk_size,
                  "a 42-bone pose does not: it goes as its first 12 bones");
    static constexpr double kInitCommsInterval_s = 0.2;
    // A sender with a bad chunk sends one in every packet: one line a second.
    static constexpr double kSkipLogInterval_s = 1.0;

    // One received bone: a slot of the last chunk.
    struct ReceivedTransform {
        std::uint8_t m_transformID = 0;
        Engine::Ref<Engine::Transform> m_transform;
        // None until the slot's first non-zero id; made anew when the id changes.
        std::optional<NetAutoDebufferQuaternion> m_smoothedQuat;
    };

    // --- Template data ---
    std::vector<Engine::Ref<Engine::Transform>> syncableTransforms;

    // --- State ---
    std::unordered_map<const Engine::Transform*, std::uint8_t> m_transformToId;
    Engine::Ref<AvatarIK> m_avatarIK;
    // Held while attached; valid while its voice component is in NetVoiceLinks.
    NetMultiTransmitter* m_multiTransmitter = nullptr;
    NetMultiReceiver* m_multiReceiver = nullptr;
    Engine::CoroutineHandle initCommsTask;
    std::vector<ReceivedTransform> m_receivedIKSolution;
    std::vector<Engine::Ref<Engine::Transform>> m_currentSendTransforms;
    // Chunks refused for their size, since the component was made.
    std::uint64_t m_skippedChunks = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void FindSyncBones();
    // Attaches to the avatar's voice stream, trying every 0.2 s of real time.
    Engine::Coroutine InitComms(NetOwner owner);

    void writeData(BinaryWriter& writer) override;
    void readData(BinaryReader& reader, std::uint32_t size, double timestamp) override;
    // The after-animation step: the buffered rotations onto the bones.
    void ApplyReceived();

    static void WriteQuaternion48bits(const Engine::Quaternion& rotation, BinaryWriter& writer);
    static Engine::Quaternion ReadQuaternion48Bits(BinaryReader& reader, bool wIsPositive);
    // A 32-bit packing (10 bits per vector component and the sign of w).
    static std::uint32_t QuaternionToUint(const Engine::Quaternion& q);
    static Engine::Quaternion UintToQuaternion(std::uint32_t packed);
    // Scale the vector part by asin(len) / pi / len, and back by sin(len pi) / len.
    static void SinDenormaliseQuatXYZ(float& x, float& y, float& z);
    static void SinRenormaliseQuatXYZ(float& x, float& y, float& z);

protected:
    void OnNetworkInit(NetIdentity* identity) override;
    void OnNetworkShutdown(NetIdentity* identity) override;

private:
    bool TryAttach(NetOwner owner);
    void Detach();
    void SkipChunk(std::uint32_t size);
    Engine::GameObject* VoiceSearchRoot() const;

    int m_hook = -1;
    double m_lastSkipLog_s = -1e300;
};

}  // namespace Zorvik
