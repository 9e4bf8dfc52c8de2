/*
 * Sends and plays an avatar's solved bone rotations as voice-stream chunks. OnNetworkInit starts
 * InitComms, which retries until TryAttach subscribes the component to a multiplexer: the local
 * owner to a transmitter, which takes its chunks from writeData, and any other to a receiver,
 * which hands chunks to readData. readData only fills the jitter buffers in m_receivedIKSolution;
 * the LateUpdate hook added in OnEnable later samples them onto the bones through ApplyReceived.
 * Ids on the wire are positions in syncableTransforms, so both ends need that list in the same
 * order. Detach has to run before the component goes, as the multiplexer holds a plain pointer to
 * it.
 */
#include "net/objects/avatar/NetBehaviourIKSync.h"

#include <cmath>
#include <numbers>
#include <string>

#include "avatar/live/AvatarFrameOrder.h"
#include "net/objects/NetVoiceLinks.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/NetMultiReceiver.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

// Only syncableTransforms is registered as a field; the id map, the buffers and the multiplexer
// pointers are filled at run time.
ZORVIK_REGISTER_COMPONENT(Zorvik::NetBehaviourIKSync, "Zorvik.NetBehaviourIKSync",
                          Engine::Field("syncableTransforms", &Zorvik::NetBehaviourIKSync::syncableTransforms));

namespace Zorvik {

namespace {

// Turns one component into its wire integer: 0.5 gives 16250 and 1 gives 32500. The room above
// 32500 takes components slightly over 1.
std::int16_t Pack(float c) {
    const float scaled = c * NetBehaviourIKSync::quatRange;
    // A NaN would pass both range tests below, and casting it to an integer is undefined, so it
    // goes out as 0.
    if (!std::isfinite(scaled)) return 0;
    // nearbyint rounds in the default mode: to nearest, ties to even.
    const float r = std::nearbyint(scaled);
    // Saturates before the cast, since converting a float outside the int16 range is undefined
    // behaviour.
    if (r > 32767.0f) return 32767;
    if (r < -32768.0f) return -32768;
    return static_cast<std::int16_t>(r);
}

// Goes through the unsigned type so that the shift and mask work on the plain bit pattern: -32500
// is 0x810C and is sent as 0C, then 81.
void WriteInt16(BinaryWriter& w, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    w.WriteByte(static_cast<std::uint8_t>(u & 0xFF));
    w.WriteByte(static_cast<std::uint8_t>(u >> 8));
}

std::int16_t ReadInt16(BinaryReader& r) {
    const auto b = r.ReadBytes(2);
    // Joins the bytes low first and reinterprets the sign last: F4, 7E becomes 0x7EF4, which is
    // 32500.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
}

}  // namespace

// ------------------------------------------------------------------ life

void NetBehaviourIKSync::Awake() {
    NetBehaviour::Awake();
    m_avatarIK = Engine::Ref<AvatarIK>(gameObject()->GetComponent<AvatarIK>());
    // Needs syncableTransforms filled by now: the id map is built here and later changes to the
    // list do not reach it.
    FindSyncBones();
}

void NetBehaviourIKSync::OnEnable() {
    // A positive m_hook means the step is already registered; a second hook would apply the pose
    // twice a frame.
    if (m_hook > 0) return;
    Engine::Ref<NetBehaviourIKSync> self(this);
    m_hook = Engine::Runtime::Get().Service<Engine::FrameLoop>().AddHook(
        Engine::FramePhase::LateUpdate, AvatarFrameOrder::kPoseAndFaceApply, [self] {
            // The hook holds a Ref instead of a bare this, and looks it up each frame, so a call
            // after the component has gone does nothing.
            if (NetBehaviourIKSync* s = self.get(); s && s->isActiveAndEnabled()) s->ApplyReceived();
        });
}

void NetBehaviourIKSync::OnDisable() {
    // The runtime or its frame loop may be gone already at shutdown, so both are looked up without
    // being required.
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (Engine::FrameLoop* loop = rt ? rt->FindService<Engine::FrameLoop>() : nullptr; loop && m_hook > 0)
        loop->RemoveHook(m_hook);
    // Cleared even when no loop was found, so that the next OnEnable registers again.
    m_hook = -1;
}

// The multiplexers keep a pointer to this component: it must not outlive them there.
void NetBehaviourIKSync::OnDestroy() { Detach(); }

// Builds the bone-to-id map that writeData uses. Index 0 gets id 1 and index 126 gets id 127, the
// largest that fits beside the sign bit. An empty entry gets no mapping but still uses up its
// number, so the ids after it do not shift. A bone listed twice keeps its first id, because
// emplace does not overwrite.
void NetBehaviourIKSync::FindSyncBones() {
    m_transformToId.clear();
    if (syncableTransforms.size() > kMaxSyncableTransforms) {
        Engine::Debug::LogError("Max 127 syncable transforms!");
        return;
    }
    for (std::size_t k = 0; k < syncableTransforms.size(); ++k)
        if (const Engine::Transform* t = syncableTransforms[k].get())
            m_transformToId.emplace(t, static_cast<std::uint8_t>(k + 1));
}

// A null identity counts as Uninitialised, which TryAttach treats as a receiving copy.
void NetBehaviourIKSync::OnNetworkInit(NetIdentity* identity) {
    // Every copy solves for itself until pose data arrives for it.
    if (AvatarIK* ik = m_avatarIK.get()) ik->networkMode = AvatarIK::NetworkMode::Master;
    initCommsTask = StartCoroutine(InitComms(identity ? identity->m_owner : NetOwner::Uninitialised));
}

void NetBehaviourIKSync::OnNetworkShutdown(NetIdentity*) {
    // The coroutine is stopped before Detach; left running, it would find both pointers null and
    // attach again.
    if (initCommsTask) StopCoroutine(initCommsTask);
    initCommsTask = {};
    Detach();
    // A pooled avatar may next be another member's: none of this one's pose stays.
    m_receivedIKSolution.clear();
}

// The voice components are searched for from the parent object, or from this object when it has no
// parent. TryAttach and Detach both use it, so they look in the same place.
Engine::GameObject* NetBehaviourIKSync::VoiceSearchRoot() const {
    Engine::Transform* parent = transform()->parent();
    return parent ? parent->gameObject() : gameObject();
}

Engine::Coroutine NetBehaviourIKSync::InitComms(NetOwner owner) {
    // Tries at once and then after each wait, because the voice component may appear later than
    // this one. It ends as soon as either pointer is set.
    while (!m_multiTransmitter && !m_multiReceiver) {
        if (TryAttach(owner)) break;
        co_await Engine::WaitForSecondsRealtime(kInitCommsInterval_s);
    }
}

// Returns false with nothing changed when the voice link is not there yet, which makes InitComms
// try again. Every owner value except Local takes the receiver branch.
bool NetBehaviourIKSync::TryAttach(NetOwner owner) {
    Engine::GameObject* root = VoiceSearchRoot();
    if (owner == NetOwner::Local) {
        NetMultiTransmitter* tx = NetVoiceLinks::TransmitterIn(root);
        if (!tx) return false;
        m_multiTransmitter = tx;
        tx->subscribe(netMultiID, this);
        return true;
    }
    NetMultiReceiver* rx = NetVoiceLinks::ReceiverIn(root);
    if (!rx) return false;
    m_multiReceiver = rx;
    rx->subscribe(netMultiID, this);
    return true;
}

void NetBehaviourIKSync::Detach() {
    // A multiplexer goes with its voice component, which takes it out of the
    // links then: one no longer there is not touched.
    Engine::GameObject* root = VoiceSearchRoot();
    // The stored pointer is only compared until the lookup returns the same one, and is used after
    // that. Calling Detach twice is harmless: the pointers are null the second time.
    if (m_multiReceiver && NetVoiceLinks::ReceiverIn(root) == m_multiReceiver) m_multiReceiver->unsubscribe(netMultiID);
    if (m_multiTransmitter && NetVoiceLinks::TransmitterIn(root) == m_multiTransmitter)
        m_multiTransmitter->unsubscribe(netMultiID);
    m_multiReceiver = nullptr;
    m_multiTransmitter = nullptr;
}

// ------------------------------------------------------------------ sending

void NetBehaviourIKSync::writeData(BinaryWriter& writer) {
    AvatarIK* ik = m_avatarIK.get();
    if (ik)
        ik->GetNetworkSyncList(m_currentSendTransforms);
    else
        m_currentSendTransforms.clear();
    // With a 255-byte chunk the limit is (255 - 2) / 7 = 36 bones, 254 bytes. A longer list is cut
    // to the leading c_sync_arms entries, not to 36, so the list has to start with spine, neck and
    // arms.
    std::size_t n = m_currentSendTransforms.size();
    if (n > kMaxBonesPerChunk) n = AvatarIK::c_sync_arms;
    writer.WriteByte(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const Engine::Transform* bone = m_currentSendTransforms[i].get();
        // A bone without an id still takes its 7 bytes, with id 0, because the reader derives the
        // chunk's length from n.
        std::uint8_t id = 0;
        if (auto it = bone ? m_transformToId.find(bone) : m_transformToId.end(); it != m_transformToId.end())
            id = it->second;
        else
            Engine::Debug::LogError(std::string("Missing syncableTransforms array entry for transform : ") +
                                    (bone ? bone->name() : std::string("null")));
        const Engine::Quaternion q = bone ? bone->localRotation() : Engine::Quaternion::identity;
        // Ids stop at 127, so the top bit is free for the sign of w: id 5 with w = 0.7 goes out as
        // 0x85.
        writer.WriteByte(static_cast<std::uint8_t>(q.w >= 0.0f ? (id | 0x80) : id));
        WriteQuaternion48bits(q, writer);
    }
    writer.WriteByte(ik && ik->IKHandsActive() ? 1 : 0);
}

// ------------------------------------------------------------------ receiving

void NetBehaviourIKSync::SkipChunk(std::uint32_t size) {
    // Every skipped chunk is counted, even when its log line is held back, so the next line shows
    // the full total. The first one is logged at once, as m_lastSkipLog_s starts far in the past.
    ++m_skippedChunks;
    const double now = Engine::Time::realtimeSinceStartup();
    if (now - m_lastSkipLog_s < kSkipLogInterval_s) return;
    m_lastSkipLog_s = now;
    Engine::Debug::LogWarning("NetBehaviourIKSync: pose chunk of " + std::to_string(size) + " bytes skipped (" +
                              std::to_string(m_skippedChunks) + " so far)");
}

void NetBehaviourIKSync::readData(BinaryReader& reader, std::uint32_t size, double timestamp) {
    // Length first: n bones take exactly 2 + 7n bytes.
    if (size < 2 || reader.Remaining() < size) return SkipChunk(size);
    const std::uint8_t n = reader.ReadByte();
    // For n = 4 the size has to be 30. Once this holds, the reads below cannot run past the chunk.
    if (size != 2 + kBytesPerBone * n) return SkipChunk(size);

    AvatarIK* ik = m_avatarIK.get();
    const NetIdentity* identity = GetNetIdentity();
    // Repeated for each accepted chunk, and limited to remote avatars so that the owner's own
    // solver keeps running.
    if (ik && identity && identity->m_owner == NetOwner::Remote) ik->networkMode = AvatarIK::NetworkMode::Slave;

    if (n != m_receivedIKSolution.size()) {
        // Keeps the list's room: a count that changes back and forth allocates once.
        m_receivedIKSolution.clear();
        // A new count means another bone set, so every slot starts again without a bone or buffer.
        m_receivedIKSolution.resize(n);
    }
    const float time = static_cast<float>(timestamp);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = reader.ReadByte();
        // Read before the id is checked, so that a skipped bone still moves the reader on to the
        // next entry.
        const Engine::Quaternion rotation = ReadQuaternion48Bits(reader, (b & 0x80) != 0);
        const std::uint8_t id = b & 0x7F;
        ReceivedTransform& e = m_receivedIKSolution[i];
        if (id != 0 && id != e.m_transformID) {
            // A bone this template does not have: the slot stays as it was.
            if (id > syncableTransforms.size()) continue;
            // The buffer is replaced along with the bone; otherwise the old bone's samples would
            // be smoothed into the new one's.
            e.m_transformID = id;
            e.m_transform = syncableTransforms[id - 1u];
            e.m_smoothedQuat.emplace();
        }
        if (e.m_smoothedQuat) e.m_smoothedQuat->AddSampleQuat(time, rotation);
    }
    const std::uint8_t hands = reader.ReadByte();
    if (ik) ik->SetIKHandsActive(hands == 1);
}

void NetBehaviourIKSync::ApplyReceived() {
    // Without a receiver nothing is written, so the owner's bones, and those of a detached copy,
    // stay with whatever else poses them.
    if (!m_multiReceiver || m_receivedIKSolution.empty()) return;
    for (ReceivedTransform& e : m_receivedIKSolution) {
        Engine::Transform* bone = e.m_transform.get();
        if (bone && e.m_smoothedQuat) bone->SetLocalRotation(e.m_smoothedQuat->GetSampleQuat());
    }
}

// ------------------------------------------------------------------ packing

void NetBehaviourIKSync::WriteQuaternion48bits(const Engine::Quaternion& rotation, BinaryWriter& writer) {
    // Writes 6 bytes; the sign of w has to travel separately, as writeData does in the id byte. A
    // quarter turn about y has y = 0.70711 and is sent as 0, 22981, 0.
    WriteInt16(writer, Pack(rotation.x));
    WriteInt16(writer, Pack(rotation.y));
    WriteInt16(writer, Pack(rotation.z));
}

Engine::Quaternion NetBehaviourIKSync::ReadQuaternion48Bits(BinaryReader& reader, bool wIsPositive) {
    constexpr float scale = 1.0f / quatRange;
    // Three separate statements fix the read order; as arguments of one call, the reads could be
    // evaluated in any order.
    const float x = static_cast<float>(ReadInt16(reader)) * scale;
    const float y = static_cast<float>(ReadInt16(reader)) * scale;
    const float z = static_cast<float>(ReadInt16(reader)) * scale;
    const float s = x * x + y * y + z * z;
    if (s > 1.0f) {
        // Rounding took the vector part past unit length (the sender's was
        // not): w is 0 and the rotation is made unit again.
        const float len = std::sqrt(s);
        return Engine::Quaternion(x / len, y / len, z / len, 0.0f);
    }
    // s is at most 1 here, so the root is real. For y = 22981 it gives w of about 0.7071 again.
    const float w = std::sqrt(1.0f - s);
    return Engine::Quaternion(x, y, z, wIsPositive ? w : -w);
}

// Each component becomes 0 to 1022: -1 gives 0, 0 gives 511 and 1 gives 1022. x sits in bits 21 to
// 30, y in 11 to 20, z in 1 to 10 and the sign of w in bit 0; bit 31 stays 0.
std::uint32_t NetBehaviourIKSync::QuaternionToUint(const Engine::Quaternion& q) {
    auto part = [](float c) -> std::uint32_t {
        float r = std::isfinite(c) ? std::nearbyint(c * 511.0f) : 0.0f;
        if (r > 511.0f) r = 511.0f;
        if (r < -511.0f) r = -511.0f;
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(r) + 511);
    };
    return (part(q.x) << 21) | (part(q.y) << 11) | (part(q.z) << 1) | (q.w >= 0.0f ? 1u : 0u);
}

Engine::Quaternion NetBehaviourIKSync::UintToQuaternion(std::uint32_t packed) {
    constexpr float scale = 0.0019569471f;  // 1 / 511
    const auto part = [packed](int shift) {
        // Undoes the offset of 511. A component of 0.5 was packed as 767 (255.5 rounds to the even
        // 256) and returns as 256 / 511, about 0.501.
        return static_cast<float>(static_cast<std::int32_t>((packed >> shift) & 0x3FF) - 511) * scale;
    };
    const float x = part(21), y = part(11), z = part(1);
    // Ten bits reach 512, past unit length: clamped as the 48-bit form is.
    const float w = std::sqrt(std::fmax(0.0f, 1.0f - (z * z + (x * x + y * y))));
    return Engine::Quaternion(x, y, z, (packed & 1u) ? w : -w);
}

void NetBehaviourIKSync::SinDenormaliseQuatXYZ(float& x, float& y, float& z) {
    const float len = std::sqrt(x * x + y * y + z * z);
    if (len < 1e-7f) return;
    // For a unit quaternion len is the sine of the half angle, so the new length is the half angle
    // over pi, from 0 to 0.5: a length of 0.5 becomes 1/6. fmin keeps asin in its domain when
    // rounding puts len just above 1.
    const float k = std::asin(std::fmin(len, 1.0f)) / std::numbers::pi_v<float> / len;
    x *= k;
    y *= k;
    z *= k;
}

void NetBehaviourIKSync::SinRenormaliseQuatXYZ(float& x, float& y, float& z) {
    const float len = std::sqrt(x * x + y * y + z * z);
    if (len < 1e-7f) return;
    // Inverse of the function above for lengths up to 0.5: 1/6 becomes sin(pi / 6) = 0.5. The
    // early return avoids dividing by a length near zero.
    const float k = std::sin(len * std::numbers::pi_v<float>) / len;
    x *= k;
    y *= k;
    z *= k;
}

}  // namespace Zorvik
