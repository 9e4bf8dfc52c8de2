/*
 * Streams a transform as packets of timed samples and plays them back with smoothing. On the
 * owner, Update passes the transform to BufferedSend, which gathers samples and publishes a full
 * packet. On other copies OnTransformData strips any relay tail and AddToArrivalQueue checks the
 * packet and queues its frames, which UpdateBufferedPlayback consumes each frame and SetPosQuat
 * applies. OnNetworkInit has to come first: it makes the stream id, the subscription and the
 * outgoing buffer.
 */
#include "net/objects/avatar/NetTransformLegacyPre2_7.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/Handler.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/SessionRecorder.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetTransformLegacyPre2_7, "Zorvik.NetTransformLegacyPre2_7",
                          Engine::Field("m_syncMode", &Zorvik::NetTransformLegacyPre2_7::m_syncMode));

namespace Zorvik {

namespace {
constexpr double kOneDay_s = 86400.0;

bool Finite(const Engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Engine::Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
}  // namespace

void NetTransformLegacyPre2_7::Awake() {
    NetBehaviour::Awake();
    // Puts the last arrival a day ahead, so that the first packet's gap is negative and never
    // counts as a pause: woken at 10 s, a packet at 12 s gives 12 - 86410 = -86398.
    lastPacketArrival = Engine::Time::realtimeSinceStartup() + kOneDay_s;
}

// Subscribing and unsubscribing both build their handler here, so they name the same object and
// method.
RelayNode::StreamReceiverCallback NetTransformLegacyPre2_7::Receiver() {
    return MakeHandler(this, &NetTransformLegacyPre2_7::OnTransformData);
}

void NetTransformLegacyPre2_7::OnNetworkInit(NetIdentity* identity) {
    NetSession* session = NetObjects::ActiveSession();
    // Without a session no writer is made, and BufferedSend then returns at its first test.
    if (!session) return;
    // The id comes from the session, the object and the compatibility string, so sender and
    // receiver reach the same stream only if all three agree. Object 17 uses the name "Trn17".
    m_streamID = StreamGUID::Get(session->info.m_sessionID, "Trn" + std::to_string(identity->m_objectID),
                                 session->GetStreamCompatabilityString());
    SessionRecorder::MarkRecordable(m_streamID->GetValues());
    if (identity->m_owner == NetOwner::Remote && !m_subscribed) {
        RelayNode::BeginSubscribe(m_streamID, Receiver());
        m_subscribed = true;
    }
    m_msOutgoing = std::make_unique<MemoryStream>();
    // The writer is built on the stream, so the stream has to exist first and stay alive as long
    // as the writer is used.
    m_bwOutgoing = std::make_unique<BinaryWriter>(*m_msOutgoing);
    m_ElapsedSinceLastTransformRecorded = 0;
}

void NetTransformLegacyPre2_7::OnNetworkShutdown(NetIdentity*) {
    CancelInvoke();
    if (m_subscribed && m_streamID) RelayNode::EndSubscribe(m_streamID, Receiver());
    // Cleared so that a later OnNetworkInit can subscribe again.
    m_subscribed = false;
}

void NetTransformLegacyPre2_7::Update() {
    NetIdentity* identity = m_ident.get();
    if (!identity) return;
    if (identity->m_owner != NetOwner::Local) {
        UpdateBufferedPlayback();
        return;
    }
    const Engine::Transform* t = transform();
    if (m_syncMode == SyncMode::LocalTransform)
        BufferedSend(t->localPosition(), t->localRotation());
    else
        BufferedSend(t->position(), t->rotation());
}

// --- sending ---

void NetTransformLegacyPre2_7::BufferedSend(const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    if (!m_bwOutgoing || !m_streamID) return;
    m_ElapsedSinceLastTransformRecorded += static_cast<float>(Engine::Time::deltaTime());
    // Holds samples to m_RecordRate per second unless m_NoSync is set, which records every frame.
    // At a rate of 10 and frames of 0.016 s, the seventh frame (0.112 s) is the first to pass, and
    // the real 0.112 is written, not 0.1.
    if (!m_NoSync && m_ElapsedSinceLastTransformRecorded < 1.0f / m_RecordRate) return;
    BinaryWriter& w = *m_bwOutgoing;
    // The count goes out before its samples, so m_numTransformsToSend must not change while a
    // packet is being filled.
    if (m_CurrentTransform == 0) w.WriteInt32(m_numTransformsToSend);
    w.WriteFloat(m_ElapsedSinceLastTransformRecorded);
    w.WriteFloat(position.x);
    w.WriteFloat(position.y);
    w.WriteFloat(position.z);
    w.WriteFloat(rotation.x);
    w.WriteFloat(rotation.y);
    w.WriteFloat(rotation.z);
    w.WriteFloat(rotation.w);
    m_ElapsedSinceLastTransformRecorded = 0;
    // The packet is published only when full; until then its samples wait in the stream.
    if (++m_CurrentTransform < m_numTransformsToSend) return;
    w.Flush();
    RelayNode::PublishRaw(m_streamID, *m_msOutgoing, true, true);
    // Rewinds so that the next packet overwrites this one in the same memory.
    m_msOutgoing->SetPosition(0);
    m_CurrentTransform = 0;
}

// --- receiving ---

void NetTransformLegacyPre2_7::OnTransformData(MemoryStream& payload) {
    // A packet from a relay or a recording ends with the relay tail; one
    // looped back has none. A payload's size is 4 + 32n; with the 35-byte tail
    // it could not be one, so the two never mix.
    const std::size_t size = payload.Remaining();
    // Two samples make 68 bytes. With the tail that is 103, and (103 - 35) % 32 = 4 passes the
    // test; without it, (68 - 35) % 32 = 1 fails and all 68 bytes count as payload.
    std::size_t payloadBytes = size;
    if (size >= RelayPackets::kDataTailSize && (size - RelayPackets::kDataTailSize) % kSampleSize_bytes == kCountSize_bytes &&
        RelayPackets::ReadDataTail(payload.GetBuffer()))
        payloadBytes = size - RelayPackets::kDataTailSize;
    BinaryReader reader(payload);
    AddToArrivalQueue(reader, payloadBytes);
}

void NetTransformLegacyPre2_7::ReadPos(BinaryReader& reader, Engine::Vector3& out) {
    out.x = reader.ReadFloat();
    out.y = reader.ReadFloat();
    out.z = reader.ReadFloat();
}

// Component order has to match BufferedSend, with w last.
void NetTransformLegacyPre2_7::ReadRot(BinaryReader& reader, Engine::Quaternion& out) {
    out.x = reader.ReadFloat();
    out.y = reader.ReadFloat();
    out.z = reader.ReadFloat();
    out.w = reader.ReadFloat();
}

// Takes a packet whole or not at all: frames are read into a local array and join the queue only
// after the last one has passed. Returns false, with queue and arrival time unchanged, for a
// dropped packet.
bool NetTransformLegacyPre2_7::AddToArrivalQueue(BinaryReader& reader, std::size_t payload_bytes) {
    // Length first: the count is only believed when the bytes agree with it.
    if (payload_bytes < kCountSize_bytes + kSampleSize_bytes || payload_bytes > reader.Remaining() ||
        (payload_bytes - kCountSize_bytes) % kSampleSize_bytes != 0) {
        LogDropped(std::to_string(payload_bytes) + " bytes");
        return false;
    }
    const std::size_t samples = (payload_bytes - kCountSize_bytes) / kSampleSize_bytes;
    const std::int32_t n = reader.ReadInt32();
    // The upper bound also keeps the loop inside the fixed array below. For 68 bytes the count has
    // to be exactly 2.
    if (n < 1 || n > kMaxSamplesPerPacket || static_cast<std::size_t>(n) != samples) {
        LogDropped("a count of " + std::to_string(n) + " in " + std::to_string(payload_bytes) + " bytes");
        return false;
    }
    Frame frames[kMaxSamplesPerPacket];
    float sum = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        Frame& f = frames[i];
        f.Elapsed = reader.ReadFloat();
        ReadPos(reader, f.position);
        ReadRot(reader, f.rotation);
        // A NaN or negative Elapsed would upset the playback clock, which compares with it,
        // subtracts it and divides by it. Zero is accepted: playback steps straight over such a
        // frame when another follows.
        if (!std::isfinite(f.Elapsed) || f.Elapsed < 0 || !Finite(f.position) || !Finite(f.rotation)) {
            LogDropped("a sample that is not finite or runs backwards");
            return false;
        }
        sum += f.Elapsed;
    }
    const double now = Engine::Time::realtimeSinceStartup();
    const double gap = now - lastPacketArrival;
    lastPacketArrival = now;
    // The latest packet's size becomes the number of frames playback wants in reserve.
    m_framesPerPacketIn = n;
    // When the queue outgrows its limit the oldest frames go first, so playback skips ahead
    // instead of falling further behind.
    for (std::int32_t i = 0; i < n; ++i) m_incomingFrames.push_back(frames[i]);
    while (m_incomingFrames.size() > kMaxQueuedFrames) m_incomingFrames.pop_front();
    // After a long silence the turning speed starts again from 0, so a local rotation eases
    // towards the new pose. Two samples of 0.1 s give a limit of 0.2 * 2 * 4 = 1.6 s.
    if (gap > static_cast<double>(sum) * n * 4) maximumRotateSpeed = 0;
    return true;
}

void NetTransformLegacyPre2_7::LogDropped(const std::string& why) {
    const double now = Engine::Time::realtimeSinceStartup();
    // Drops within the interval leave no trace in the log.
    if (now - m_lastDropLog_s < kDropLogInterval_s) return;
    m_lastDropLog_s = now;
    Engine::Debug::LogWarning("NetTransformLegacyPre2_7 dropped a Trn packet: " + why);
}

// --- playback ---

void NetTransformLegacyPre2_7::UpdateBufferedPlayback() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    // The limit grows by 50 each second up to 1000, so it takes 20 s to recover fully from a
    // reset. SetPosQuat uses it for local rotations only.
    maximumRotateSpeed = std::min(1000.0f, maximumRotateSpeed + 50.0f * dt);
    const auto queued = static_cast<std::int32_t>(m_incomingFrames.size());
    if (!m_playing) {
        // Starting needs more than one packet's worth of frames, while stopping needs fewer than
        // that. The gap between the two keeps playback from flickering on and off around one
        // count.
        if (queued <= m_framesPerPacketIn) return;
        m_playing = true;
        m_elapsedSinceLastDequeue = 0;
    }
    if (m_incomingFrames.empty()) return;
    if (queued < m_framesPerPacketIn) {
        m_playing = false;
        return;
    }
    // Runs the clock faster when frames pile up: with 2 per packet and 7 queued, k is 3 and time
    // passes at four times the normal rate. The clamp limits this to eleven times.
    const std::int32_t k = std::clamp(queued - m_framesPerPacketIn - 2, 0, 10);
    m_elapsedSinceLastDequeue += static_cast<float>(k + 1) * dt;
    // Uses up whole frames but keeps the last one, so that there is a pose to hold. A clock of
    // 0.25 with frames of 0.1 drops two and leaves 0.05, halfway to the next.
    while (m_incomingFrames.size() >= 2) {
        if (m_elapsedSinceLastDequeue < m_incomingFrames.front().Elapsed) break;
        m_elapsedSinceLastDequeue -= m_incomingFrames.front().Elapsed;
        m_incomingFrames.pop_front();
    }
    const Frame& head = m_incomingFrames.front();
    if (m_incomingFrames.size() == 1) {
        SetPosQuat(head.position, head.rotation);
        return;
    }
    const Frame& next = m_incomingFrames[1];
    // The loop left the clock below head.Elapsed, which is therefore above 0.
    const float t = m_elapsedSinceLastDequeue / head.Elapsed;
    SetPosQuat(Engine::Vector3::Lerp(head.position, next.position, t),
               Engine::Quaternion::Slerp(head.rotation, next.rotation, t));
}

void NetTransformLegacyPre2_7::SetPosQuat(const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    Engine::Transform* t = transform();
    // World poses are applied directly; only the local mode limits how fast the rotation may turn.
    if (m_syncMode == SyncMode::GlobalTransform) {
        t->SetPositionAndRotation(position, rotation);
        return;
    }
    t->SetLocalPosition(position);
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    const Engine::Quaternion current = t->localRotation();
    const float angle = Engine::Quaternion::Angle(current, rotation);
    // The largest turn allowed this frame: a speed of 50 over 0.02 s gives 1, so an angle of 4 is
    // covered by a quarter.
    const float step = maximumRotateSpeed * dt;
    // Here a rotation within reach is set exactly. Otherwise angle is at least step, which keeps
    // step / angle at 1 or below, and the 0.0001 test avoids dividing by an angle near zero.
    if (angle < step)
        t->SetLocalRotation(rotation);
    else if (angle > 0.0001f)
        t->SetLocalRotation(Engine::Quaternion::Slerp(current, rotation, step / angle));
}

}  // namespace Zorvik
