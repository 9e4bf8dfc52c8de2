#pragma once
// Face synchronisation: a face tracker's head pose and 51 blend weights from
// an avatar's owner, as the sub-channel "FaceSync" behind every packet of its
// voice stream; receivers play the frames through a face-frame jitter buffer
// onto the IK's local head target and the smile layer (5: the mean of
// weights 43 and 44), each frame after the IK step.
//
// On device profiles with the dynamic reality switch (this edition) the
// behaviour stays disabled and subscribes nothing; remote "FaceSync" chunks
// are then skipped as an unknown sub-channel. No face-tracking source exists
// in the app, so an attached sender sends NoData chunks.
//
// Chunk, little-endian:
//   NoData  : uint8 0
//   OldData : uint8 2                      (the last frame again)
//   NewData : uint8 1 | uint8 1 | float32 position x, y, z |
//             float32 Euler angles x, y, z (degrees) | int32 51 |
//             51 weights, each trunc(w x 255) as one UTF-8 character (one
//             byte below 128, two from 128 to 255): 81 to 132 bytes
// A NewData chunk is taken only when it holds exactly that: the second byte
// 1, six finite floats, the count 51 and 51 characters of one or two bytes
// with values 0..255, ending with the chunk. Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "avatar/live/FaceFrame.h"
#include "net/objects/NetAutoDebufferFaceFrame.h"
#include "net/objects/NetBehaviour.h"
#include "net/objects/NetIdentity.h"
#include "net/transport/INetReceiver.h"
#include "net/transport/INetTransmitter.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Animator;
}

namespace Zorvik {

class AvatarIK;
class NetMultiReceiver;
class NetMultiTransmitter;

class NetBehaviourFaceSync : public NetBehaviour, public INetTransmitter, public INetReceiver {
public:
    enum class DataMode : std::uint8_t { NoData = 0, NewData = 1, OldData = 2 };

    static constexpr const char* c_netMultiID = "FaceSync";
    static constexpr int c_blendCount = 51;
    static constexpr int c_smile_layer = 5;
    static constexpr int m_smileLIndex = 43;
    static constexpr int m_smileRIndex = 44;
    static constexpr double kInitCommsInterval_s = 0.2;
    // Mode, the byte 1, six floats and the count; then the weights.
    static constexpr std::uint32_t kNewDataHeader_bytes = 1 + 1 + 6 * 4 + 4;
    static constexpr std::uint32_t kNewDataMin_bytes = kNewDataHeader_bytes + c_blendCount;
    static constexpr std::uint32_t kNewDataMax_bytes = kNewDataHeader_bytes + 2 * c_blendCount;
    static_assert(kNewDataMin_bytes == 81 && kNewDataMax_bytes == 132);
    static_assert(c_blendCount < FaceFrame::c_maxBlendCount);

    // --- State ---
    DataMode m_dataMode = DataMode::NoData;
    Engine::Vector3 m_facePosition{0, 0, 0};
    Engine::Quaternion m_faceRotation = Engine::Quaternion::identity;
    std::array<float, c_blendCount> m_faceData{};
    // Held while attached; valid while its voice component is in NetVoiceLinks.
    NetMultiTransmitter* m_multiTransmitter = nullptr;
    NetMultiReceiver* m_multiReceiver = nullptr;
    Engine::CoroutineHandle initCommsTask;
    // Receivers only.
    std::unique_ptr<NetAutoDebufferFaceFrame> m_faceBuffer;
    std::optional<FaceFrame> m_oldFrame;
    Engine::Ref<AvatarIK> m_thisIK;
    Engine::Ref<Engine::Animator> m_thisAnimation;
    // NewData chunks refused, since the component was made.
    std::uint64_t m_refusedChunks = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Engine::Coroutine InitComms(NetOwner owner);
    // The receiver's own set-up once attached: its jitter buffer, the IK and
    // the animator.
    void PrepareReceiver();

    // New data to send (its position, rotation and first 51 weights).
    void updateGeneric(const FaceFrame& frame);
    // Would map named weights onto the 51; no such source exists.
    void updateAppleARKitFormat(const std::map<std::string, float>& weights, const Engine::Vector3& position,
                                const Engine::Quaternion& rotation);
    void clearData();

    void writeData(BinaryWriter& writer) override;
    void readData(BinaryReader& reader, std::uint32_t size, double timestamp) override;
    // The after-animation step: the buffer's frame onto the head target and
    // the smile layer.
    void ApplyFace();

protected:
    void OnNetworkInit(NetIdentity* identity) override;
    void OnNetworkShutdown(NetIdentity* identity) override;

private:
    bool TryAttach(NetOwner owner);
    void Detach();
    // Where the voice component is looked for: the parent object's tree.
    Engine::GameObject* VoiceSearchRoot() const;
    // The frame of a NewData chunk, or none when it is not exactly one.
    std::optional<FaceFrame> ParseNewData(BinaryReader& reader, std::uint32_t size, double timestamp);

    int m_hook = -1;
};

}  // namespace Zorvik
