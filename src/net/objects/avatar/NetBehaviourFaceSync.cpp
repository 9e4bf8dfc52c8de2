/*
 * Carries face poses and blend weights over an avatar's voice link, sending on the owner's side
 * and playing back on the others. A coroutine retries until the voice component appears, then
 * subscribes this object as either transmitter or receiver. On the sending side, new frames are
 * stored and serialised when the transmitter asks for a chunk. On the receiving side, chunks are
 * checked, put into a jitter buffer and sampled by a late-update hook that drives the head target
 * and the smile layer. Network shutdown stops the retries before detaching, then drops the
 * buffered face.
 */
#include "net/objects/avatar/NetBehaviourFaceSync.h"

#include <cmath>

#include "avatar/live/AvatarFrameOrder.h"
#include "avatar/live/AvatarIK.h"
#include "foundation/DetectedDevice.h"
#include "net/objects/NetVoiceLinks.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/NetMultiReceiver.h"
#include "net/transport/NetMultiTransmitter.h"
#include "platform/animation/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetBehaviourFaceSync, "Zorvik.NetBehaviourFaceSync");

namespace Zorvik {

namespace {

// trunc(w x 255), kept to 0..255 (a source's value outside 0..1 or NaN).
std::uint32_t WeightByte(float w) {
    // For example, 0.5 gives 127.5 and is sent as 127, while 1.0 gives 255.
    const float v = w * 255.0f;
    // Written as a negated comparison so that NaN, which fails every ordering test, lands here
    // too. Together with the upper check it keeps the cast within range, as converting an
    // out-of-range float is undefined behaviour.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<std::uint32_t>(v);
}

// One character of a weight: one UTF-8 byte below 128, two up to 255; none
// (false) for anything else.
bool ReadWeightChar(BinaryReader& r, std::uint32_t& value) {
    if (r.Remaining() < 1) return false;
    const std::uint8_t b0 = r.ReadByte();
    if (b0 < 0x80) {
        value = b0;
        return true;
    }
    // Lead bytes 0xC2 and 0xC3 carry 128..255; 0xC0 and 0xC1 would be overlong.
    if (b0 != 0xC2 && b0 != 0xC3) return false;
    if (r.Remaining() < 1) return false;
    const std::uint8_t b1 = r.ReadByte();
    if ((b1 & 0xC0) != 0x80) return false;
    // Joins the low five bits of the lead byte to the low six of the second: C2 80 gives 2 x 64 +
    // 0 = 128, and C3 BF gives 3 x 64 + 63 = 255.
    value = ((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu);
    return true;
}

}  // namespace

// ------------------------------------------------------------------ life

void NetBehaviourFaceSync::Awake() {
    NetBehaviour::Awake();
    if (!DetectedDevice::isDynamicReality) m_faceData.fill(0.0f);
}

void NetBehaviourFaceSync::OnEnable() {
    // A positive handle means the hook is already in place; adding another would apply the face
    // twice a frame.
    if (m_hook > 0) return;
    Engine::Ref<NetBehaviourFaceSync> self(this);
    m_hook = Engine::Runtime::Get().Service<Engine::FrameLoop>().AddHook(
        Engine::FramePhase::LateUpdate, AvatarFrameOrder::kPoseAndFaceApply, [self] {
            if (NetBehaviourFaceSync* s = self.get(); s && s->isActiveAndEnabled()) s->ApplyFace();
        });
}

void NetBehaviourFaceSync::OnDisable() {
    // Looks the loop up without assuming it exists, since the runtime may already be gone when
    // components are disabled at shutdown.
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (Engine::FrameLoop* loop = rt ? rt->FindService<Engine::FrameLoop>() : nullptr; loop && m_hook > 0)
        loop->RemoveHook(m_hook);
    // Marks the hook as absent so that the next OnEnable adds it again.
    m_hook = -1;
}

void NetBehaviourFaceSync::OnDestroy() { Detach(); }

void NetBehaviourFaceSync::OnNetworkInit(NetIdentity* identity) {
    if (DetectedDevice::isDynamicReality) {
        SetEnabled(false);
        return;
    }
    // The owner is read once here and passed by value, so every retry attaches in the same role. A
    // null identity counts as Uninitialised, which takes the receiver path.
    initCommsTask = StartCoroutine(InitComms(identity ? identity->m_owner : NetOwner::Uninitialised));
}

void NetBehaviourFaceSync::OnNetworkShutdown(NetIdentity*) {
    if (DetectedDevice::isDynamicReality) {
        SetEnabled(false);
        return;
    }
    // Stopped before Detach, because a retry still running could subscribe again after the
    // pointers are cleared.
    if (initCommsTask) StopCoroutine(initCommsTask);
    initCommsTask = {};
    Detach();
    // A pooled avatar may next be another member's: none of this one's face stays.
    m_faceBuffer.reset();
    // Left in place, this frame would be replayed by an OldData chunk arriving before the next
    // member's first NewData.
    m_oldFrame.reset();
}

// The voice component may appear later than the avatar, so attaching is tried at once and then
// every interval, in real time, until one side is subscribed.
Engine::Coroutine NetBehaviourFaceSync::InitComms(NetOwner owner) {
    while (!m_multiTransmitter && !m_multiReceiver) {
        if (TryAttach(owner)) break;
        co_await Engine::WaitForSecondsRealtime(kInitCommsInterval_s);
    }
}

Engine::GameObject* NetBehaviourFaceSync::VoiceSearchRoot() const {
    Engine::Transform* parent = transform()->parent();
    return parent ? parent->gameObject() : gameObject();
}

bool NetBehaviourFaceSync::TryAttach(NetOwner owner) {
    Engine::GameObject* root = VoiceSearchRoot();
    // Only a Local owner transmits; every other value subscribes as a receiver. False means that
    // the voice component isn't there yet, and nothing has been stored or subscribed.
    if (owner == NetOwner::Local) {
        Engine::Debug::Log("NBFS - init as transmitter");
        NetMultiTransmitter* tx = NetVoiceLinks::TransmitterIn(root);
        if (!tx) return false;
        m_multiTransmitter = tx;
        tx->subscribe(c_netMultiID, this);
        return true;
    }
    Engine::Debug::Log("NBFS - init as receiver");
    NetMultiReceiver* rx = NetVoiceLinks::ReceiverIn(root);
    if (!rx) return false;
    m_multiReceiver = rx;
    rx->subscribe(c_netMultiID, this);
    PrepareReceiver();
    return true;
}

void NetBehaviourFaceSync::PrepareReceiver() {
    m_faceBuffer = std::make_unique<NetAutoDebufferFaceFrame>();
    m_thisIK = Engine::Ref<AvatarIK>(gameObject()->GetComponent<AvatarIK>());
    Engine::Animator* animator = gameObject()->GetComponent<Engine::Animator>();
    // The avatar's animator sits on its root where the template puts it there.
    if (!animator) animator = gameObject()->GetComponentInParent<Engine::Animator>();
    m_thisAnimation = Engine::Ref<Engine::Animator>(animator);
}

void NetBehaviourFaceSync::Detach() {
    // A multiplexer goes with its voice component, which takes it out of the
    // links then: one no longer there is not touched.
    Engine::GameObject* root = VoiceSearchRoot();
    // The pointer is only compared until the lookup returns the same object, so a multiplexer that
    // has been destroyed is never dereferenced.
    if (m_multiReceiver && NetVoiceLinks::ReceiverIn(root) == m_multiReceiver) m_multiReceiver->unsubscribe(c_netMultiID);
    if (m_multiTransmitter && NetVoiceLinks::TransmitterIn(root) == m_multiTransmitter)
        m_multiTransmitter->unsubscribe(c_netMultiID);
    m_multiReceiver = nullptr;
    m_multiTransmitter = nullptr;
}

// ------------------------------------------------------------------ producing

void NetBehaviourFaceSync::updateGeneric(const FaceFrame& frame) {
    m_facePosition = frame.m_position;
    m_faceRotation = frame.m_rotation;
    for (int i = 0; i < c_blendCount; ++i) m_faceData[static_cast<std::size_t>(i)] = frame.m_blends[static_cast<std::size_t>(i)];
    // Arms the next writeData to send the full frame. Two updates before that chunk leave only the
    // later one to be sent.
    m_dataMode = DataMode::NewData;
}

void NetBehaviourFaceSync::updateAppleARKitFormat(const std::map<std::string, float>&, const Engine::Vector3&,
                                                  const Engine::Quaternion&) {}

void NetBehaviourFaceSync::clearData() {
    m_dataMode = DataMode::NoData;
    m_facePosition = Engine::Vector3(0, 0, 0);
    m_faceRotation = Engine::Quaternion::identity;
    m_faceData.fill(0.0f);
}

// The mode decides the length: NoData and OldData are a single byte, and only NewData carries the
// pose and weights.
void NetBehaviourFaceSync::writeData(BinaryWriter& writer) {
    writer.WriteByte(static_cast<std::uint8_t>(m_dataMode));
    if (m_dataMode != DataMode::NewData) return;
    writer.WriteByte(1);
    writer.WriteFloat(m_facePosition.x);
    writer.WriteFloat(m_facePosition.y);
    writer.WriteFloat(m_facePosition.z);
    const Engine::Vector3 euler = m_faceRotation.eulerAngles();
    writer.WriteFloat(euler.x);
    writer.WriteFloat(euler.y);
    writer.WriteFloat(euler.z);
    writer.WriteInt32(c_blendCount);
    for (float w : m_faceData) {
        const std::uint32_t v = WeightByte(w);
        // A weight of 0.75 becomes 191, which needs two bytes: 0xC0 | 2 = C2, then 0x80 | 63 = BF.
        // ReadWeightChar reverses this.
        if (v < 0x80) {
            writer.WriteByte(static_cast<std::uint8_t>(v));
        } else {
            writer.WriteByte(static_cast<std::uint8_t>(0xC0 | (v >> 6)));
            writer.WriteByte(static_cast<std::uint8_t>(0x80 | (v & 0x3F)));
        }
    }
    // Until updateGeneric or clearData runs again, later chunks just tell the receiver to repeat
    // this frame.
    m_dataMode = DataMode::OldData;
}

// ------------------------------------------------------------------ receiving

std::optional<FaceFrame> NetBehaviourFaceSync::ParseNewData(BinaryReader& reader, std::uint32_t size,
                                                            double timestamp) {
    // The size counts the mode byte that readData has already consumed, hence the 1 added to what
    // remains.
    if (size < kNewDataMin_bytes || size > kNewDataMax_bytes || reader.Remaining() + 1 != size) return std::nullopt;
    if (reader.ReadByte() != 1) return std::nullopt;
    float f[6];
    for (float& v : f) {
        v = reader.ReadFloat();
        // A NaN or infinity let through here would reach the head target's rotation through the
        // buffer.
        if (!std::isfinite(v)) return std::nullopt;
    }
    if (reader.ReadInt32() != c_blendCount) return std::nullopt;
    FaceFrame frame;
    for (int i = 0; i < c_blendCount; ++i) {
        std::uint32_t v = 0;
        if (!ReadWeightChar(reader, v)) return std::nullopt;
        frame.m_blends[static_cast<std::size_t>(i)] = static_cast<float>(v) / 255.0f;
    }
    // Rejects leftovers: an 82-byte chunk whose 51 weights all take one byte passes the size check
    // but leaves one byte over.
    if (reader.Remaining() != 0) return std::nullopt;
    frame.m_position = Engine::Vector3(f[0], f[1], f[2]);
    frame.m_rotation = Engine::Quaternion::Euler(f[3], f[4], f[5]);
    frame.m_timestamp = timestamp;
    return frame;
}

void NetBehaviourFaceSync::readData(BinaryReader& reader, std::uint32_t size, double timestamp) {
    if (size < 1) return;
    const auto mode = static_cast<DataMode>(reader.ReadByte());
    if (mode == DataMode::OldData) {
        if (size != 1) {
            Engine::Debug::Log("NBFS - Unexpected size of data sent in old data mode");
            return;
        }
        // A receiver that joins midway may get OldData before any NewData; there is nothing to
        // repeat then.
        if (!m_oldFrame || !m_faceBuffer) return;
        FaceFrame again(*m_oldFrame);
        // The repeated frame takes the new chunk's time, so the buffer keeps receiving fresh
        // samples while the face is still.
        again.m_timestamp = timestamp;
        m_faceBuffer->AddSample(static_cast<float>(timestamp), again);
        return;
    }
    // NoData adds no sample and leaves m_oldFrame as it was.
    if (mode != DataMode::NewData) return;
    std::optional<FaceFrame> frame = ParseNewData(reader, size, timestamp);
    if (!frame) {
        // Only the first refusal is logged, so a bad stream can't flood the log; the counter goes
        // on counting. The last good frame stays available for OldData.
        if (m_refusedChunks++ == 0) Engine::Debug::LogWarning("NBFS - Malformed new data chunk ignored");
        return;
    }
    if (m_faceBuffer) m_faceBuffer->AddSample(static_cast<float>(timestamp), *frame);
    // Moved only after AddSample has used the frame.
    m_oldFrame = std::move(frame);
}

void NetBehaviourFaceSync::ApplyFace() {
    if (!m_faceBuffer) return;
    const FaceFrame& sample = m_faceBuffer->GetSample();
    // The buffer's first output is an empty frame, whose rotation is no rotation.
    if (Engine::Quaternion::Dot(sample.m_rotation, sample.m_rotation) > 0.5f)
        if (AvatarIK* ik = m_thisIK.get())
            if (Engine::Transform* target = ik->m_local_head_target.get()) target->SetLocalRotation(sample.m_rotation);
    // The layer gets the mean of both smile weights: 0.25 on one side and 0.75 on the other give
    // 0.5.
    if (Engine::Animator* animator = m_thisAnimation.get())
        animator->SetLayerWeight(c_smile_layer,
                                 (sample.m_blends[m_smileLIndex] + sample.m_blends[m_smileRIndex]) * 0.5f);
}

}  // namespace Zorvik
