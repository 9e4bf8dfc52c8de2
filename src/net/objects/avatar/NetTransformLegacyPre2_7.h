#pragma once
// The transform replication of client versions 2.5 and 2.6, kept to play
// back their recordings. The owner batches samples taken at m_RecordRate
// into raw packets on the stream (session id, "Trn" + object id, the
// session's compatibility string); every other client queues the samples
// and plays them out with a small adaptive buffer.
//
// Packet, little-endian (before the relay tail):
//   int32 n | n x ( float32 Elapsed | float32 x, y, z | float32 qx, qy, qz, qw )
// = 4 + 32n bytes. A packet is taken only when its size is 4 + 32n with
// 1 <= n <= kMaxSamplesPerPacket, n matches, and every Elapsed is finite and
// not negative (positions and rotations finite); anything else is dropped
// with a rate-limited log line, so a corrupt recording can neither freeze
// playback nor turn poses into NaN. The gap between packets is measured on
// Time::realtimeSinceStartup, which a wall-clock step does not move.
// Main thread only.

#include <cstdint>
#include <deque>
#include <memory>

#include "net/objects/NetBehaviour.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/RelayNode.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class StreamGUID;

class NetTransformLegacyPre2_7 : public NetBehaviour {
public:
    enum class SyncMode : int { GlobalTransform = 0, LocalTransform = 1 };

    struct Frame {
        float Elapsed = 0;
        Engine::Vector3 position;
        Engine::Quaternion rotation = Engine::Quaternion::identity;
    };

    static constexpr std::size_t kSampleSize_bytes = 32;
    static constexpr std::size_t kCountSize_bytes = 4;
    // The senders wrote 4; more than this in one packet is not one of theirs.
    static constexpr std::int32_t kMaxSamplesPerPacket = 16;
    // Caps the queue a stream can make a receiver hold (16 packets).
    static constexpr std::size_t kMaxQueuedFrames = 256;
    static constexpr double kDropLogInterval_s = 5.0;

    SyncMode m_syncMode = SyncMode::GlobalTransform;
    StreamGUID* m_streamID = nullptr;
    std::int32_t m_numTransformsToSend = 4;
    float m_RecordRate = 20;
    float m_ElapsedSinceLastTransformRecorded = 0;
    std::int32_t m_CurrentTransform = 0;
    bool m_NoSync = false;
    std::unique_ptr<MemoryStream> m_msOutgoing;
    std::unique_ptr<BinaryWriter> m_bwOutgoing;
    std::deque<Frame> m_incomingFrames;
    std::int32_t m_framesPerPacketIn = 4;
    // Monotonic seconds; a day ahead at first, so the first packet is never late.
    double lastPacketArrival = 0;
    float maximumRotateSpeed = 1000;
    float m_elapsedSinceLastDequeue = 0;
    bool m_playing = false;


    StreamGUID* GetStreamID() const { return m_streamID; }
    static double GetEstimatedTrackingLatency() { return 0.8; }

    void BufferedSend(const Engine::Vector3& position, const Engine::Quaternion& rotation);
    // A packet as the relay delivers it (payload, then the tail when it came
    // through a relay or a recording).
    void OnTransformData(MemoryStream& payload);
    // Queues a packet's samples; false (nothing queued) when it is malformed.
    // payload_bytes: the payload's size before any tail.
    bool AddToArrivalQueue(BinaryReader& reader, std::size_t payload_bytes);
    static void ReadPos(BinaryReader& reader, Engine::Vector3& out);
    static void ReadRot(BinaryReader& reader, Engine::Quaternion& out);
    void UpdateBufferedPlayback();
    void SetPosQuat(const Engine::Vector3& position, const Engine::Quaternion& rotation);

    void Awake() override;
    void Update() override;

protected:
    void OnNetworkInit(NetIdentity* identity) override;
    void OnNetworkShutdown(NetIdentity* identity) override;

private:
    RelayNode::StreamReceiverCallback Receiver();
    void LogDropped(const std::string& why);

    bool m_subscribed = false;
    double m_lastDropLog_s = -1e300;
};

}  // namespace Zorvik
