#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "PoseChunks.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/FaceFrame.h"
#include "foundation/DetectedDevice.h"
#include "net/objects/NetVoiceLinks.h"
#include "net/objects/avatar/NetBehaviourFaceSync.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetMultiTransmitter.h"
#include "platform/animation/Animator.h"
#include "support/RuntimeHarness.h"

using Engine::Quaternion;
using Engine::Vector3;
using Zorvik::BinaryReader;
using Zorvik::BinaryWriter;
using Zorvik::FaceFrame;
using Zorvik::MemoryStream;
using Zorvik::NetBehaviourFaceSync;
using Zorvik::NetOwner;

namespace {

using Mode = NetBehaviourFaceSync::DataMode;

NetBehaviourFaceSync* FaceOf(const PoseTest::Avatar& a) {
    return a.go->GetComponentInChildren<NetBehaviourFaceSync>(true);
}

std::vector<std::uint8_t> Written(NetBehaviourFaceSync& face) {
    MemoryStream m;
    BinaryWriter w(m);
    face.writeData(w);
    const auto b = m.GetBuffer();
    return {b.begin(), b.end()};
}

// The chunk read as the demultiplexer hands it on: a reader over just it.
void Read(NetBehaviourFaceSync& face, const std::vector<std::uint8_t>& chunk, double age) {
    MemoryStream m{std::span<const std::uint8_t>(chunk)};
    BinaryReader r(m);
    face.readData(r, static_cast<std::uint32_t>(chunk.size()), age);
}

FaceFrame Sample(float smileL, float smileR, float yaw) {
    FaceFrame f;
    for (int i = 0; i < FaceFrame::c_maxBlendCount; ++i) f.m_blends[static_cast<std::size_t>(i)] = static_cast<float>(i) / 60.0f;
    f.m_blends[0] = 1.0f;
    f.m_blends[1] = 0.5f;
    f.m_blends[2] = 0.999f;
    f.m_blends[43] = smileL;
    f.m_blends[44] = smileR;
    f.m_position = Vector3(0.1f, -0.2f, 0.3f);
    f.m_rotation = Quaternion::Euler(0, yaw, 0);
    return f;
}

std::vector<std::uint8_t> Floats(std::initializer_list<float> values) {
    std::vector<std::uint8_t> out;
    for (float v : values) {
        std::uint8_t b[4];
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    }
    return out;
}

// A NewData chunk from its parts: the second byte, six floats, the count and
// the weight characters as given.
std::vector<std::uint8_t> NewData(std::uint8_t second, std::vector<std::uint8_t> floats, std::int32_t count,
                                  std::vector<std::uint8_t> weights) {
    std::vector<std::uint8_t> out{1, second};
    out.insert(out.end(), floats.begin(), floats.end());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(count) >> (8 * i)));
    out.insert(out.end(), weights.begin(), weights.end());
    return out;
}

}  // namespace

// In this edition (dynamic reality) face synchronisation stays disabled and
// subscribes nothing on either end; a remote packet that carries a
// "FaceSync" chunk has it skipped as unknown and the pose behind it is read.
TEST(NetBehaviourFaceSyncTest, DormantUnderDynamicReality) {
    ZorvikTest::RuntimeHarness h;
    static_assert(Zorvik::DetectedDevice::isDynamicReality);
    PoseTest::Avatar local = PoseTest::MakeAvatar(NetOwner::Local);
    PoseTest::Avatar remote = PoseTest::MakeAvatar(NetOwner::Remote);
    h.StepFrames(10);
    for (const PoseTest::Avatar* a : {&local, &remote}) {
        NetBehaviourFaceSync* face = FaceOf(*a);
        ASSERT_NE(face, nullptr);
        EXPECT_FALSE(face->enabled());
        EXPECT_EQ(face->m_multiReceiver, nullptr);
        EXPECT_EQ(face->m_multiTransmitter, nullptr);
    }
    EXPECT_FALSE(Zorvik::NetVoiceLinks::TransmitterIn(local.go.get())->isSubscribed("FaceSync"));
    EXPECT_FALSE(Zorvik::NetVoiceLinks::ReceiverIn(remote.go.get())->isSubscribed("FaceSync"));
    h.ExpectNotLogged("NBFS - init as transmitter");
    h.ExpectNotLogged("NBFS - init as receiver");

    NetBehaviourFaceSync* owner = FaceOf(local);
    owner->updateGeneric(Sample(0.2f, 0.4f, 10));
    const auto faceChunk = Written(*owner);
    PoseTest::Deliver(remote.go.get(),
                      PoseTest::Block(3.0, {{"FaceSync", faceChunk}, {"BS1_49", PoseTest::Chunk(PoseTest::Turned(4, 20), 1)}}));
    EXPECT_EQ(remote.sync->m_receivedIKSolution.size(), 4u);
    EXPECT_TRUE(remote.ik->IKHandsActive());
    EXPECT_FALSE(FaceOf(remote)->m_oldFrame.has_value());
    // Network stop keeps it disabled.
    remote.ident->NetworkShutdown();
    EXPECT_FALSE(FaceOf(remote)->enabled());
}

// The writer and the reader as functions: a new frame is sent once, then
// the one-byte OldData chunk; weights arrive to within 1/255 (1.0 as 255 in
// two UTF-8 bytes, 0.5 as 127); the smile layer takes the mean of weights
// 43 and 44; the head target takes the frame's rotation.
TEST(NetBehaviourFaceSyncTest, NewDataRoundTripAndApply) {
    ZorvikTest::RuntimeHarness h;
    PoseTest::Avatar local = PoseTest::MakeAvatar(NetOwner::Local);
    PoseTest::Avatar remote = PoseTest::MakeAvatar(NetOwner::Remote);
    NetBehaviourFaceSync* tx = FaceOf(local);
    NetBehaviourFaceSync* rx = FaceOf(remote);
    EXPECT_EQ(Written(*tx), (std::vector<std::uint8_t>{0}));  // no face source: NoData

    tx->updateGeneric(Sample(0.2f, 0.6f, 30));
    const auto chunk = Written(*tx);
    EXPECT_EQ(tx->m_dataMode, Mode::OldData);
    EXPECT_EQ(Written(*tx), (std::vector<std::uint8_t>{2}));
    ASSERT_GE(chunk.size(), NetBehaviourFaceSync::kNewDataMin_bytes);
    ASSERT_LE(chunk.size(), NetBehaviourFaceSync::kNewDataMax_bytes);
    EXPECT_EQ(chunk[0], 1);
    EXPECT_EQ(chunk[1], 1);
    EXPECT_EQ(chunk[26], 51);
    EXPECT_EQ(chunk[30], 0xC3);  // weight 0 = 1.0: 255 as two bytes
    EXPECT_EQ(chunk[31], 0xBF);
    EXPECT_EQ(chunk[32], 127);   // weight 1 = 0.5: truncated

    rx->PrepareReceiver();
    Zorvik::AvatarIK* ik = rx->m_thisIK.get();
    ASSERT_NE(ik, nullptr);
    Engine::Animator* animator = rx->m_thisAnimation.get();
    ASSERT_NE(animator, nullptr);
    while (animator->layerCount() <= NetBehaviourFaceSync::c_smile_layer) animator->layers.push_back("Smile");

    Read(*rx, chunk, 50.0);
    ASSERT_TRUE(rx->m_oldFrame.has_value());
    const FaceFrame sent = Sample(0.2f, 0.6f, 30);
    for (int i = 0; i < NetBehaviourFaceSync::c_blendCount; ++i)
        EXPECT_NEAR(rx->m_oldFrame->m_blends[static_cast<std::size_t>(i)], sent.m_blends[static_cast<std::size_t>(i)],
                    1.0f / 255.0f)
            << i;
    EXPECT_EQ(rx->m_oldFrame->m_blends[0], 1.0f);
    EXPECT_EQ(rx->m_oldFrame->m_blends[51], 0.0f);
    EXPECT_EQ(rx->m_oldFrame->m_position, sent.m_position);
    EXPECT_NEAR(Quaternion::Angle(rx->m_oldFrame->m_rotation, sent.m_rotation), 0.0f, 0.01f);
    EXPECT_EQ(rx->m_oldFrame->m_timestamp, 50.0);

    // OldData repeats the last frame at the new time; of any other size it is refused.
    for (int i = 1; i <= 4; ++i) Read(*rx, {2}, 50.0 + 0.06 * i);
    EXPECT_EQ(rx->m_faceBuffer->Count(), 5u);
    Read(*rx, {2, 0}, 51.0);
    h.ExpectLogged("NBFS - Unexpected size of data sent in old data mode");
    Read(*rx, {0}, 51.0);
    Read(*rx, {7}, 51.0);
    EXPECT_EQ(rx->m_faceBuffer->Count(), 5u);

    h.StepFrames(2);
    rx->ApplyFace();
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(NetBehaviourFaceSync::c_smile_layer),
                    (rx->m_oldFrame->m_blends[43] + rx->m_oldFrame->m_blends[44]) * 0.5f);
    EXPECT_NEAR(animator->GetLayerWeight(NetBehaviourFaceSync::c_smile_layer), 0.4f, 1.0f / 255.0f);
    EXPECT_NEAR(Quaternion::Angle(ik->m_local_head_target->localRotation(), sent.m_rotation), 0.0f, 0.01f);

    tx->clearData();
    EXPECT_EQ(tx->m_dataMode, Mode::NoData);
    EXPECT_EQ(tx->m_faceRotation, Quaternion::identity);
}

// A NewData chunk is taken only when it is exactly one: anything else leaves
// the receiver as it was.
TEST(NetBehaviourFaceSyncTest, MalformedNewDataIsRefused) {
    ZorvikTest::RuntimeHarness h;
    PoseTest::Avatar remote = PoseTest::MakeAvatar(NetOwner::Remote);
    NetBehaviourFaceSync* rx = FaceOf(remote);
    rx->PrepareReceiver();
    const auto six = Floats({0, 0, 0, 0, 90, 0});
    const std::vector<std::uint8_t> ones(51, 10);
    std::vector<std::uint8_t> twoByte;
    for (int i = 0; i < 51; ++i) twoByte.insert(twoByte.end(), {0xC3, 0xBF});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto replaced = [&ones](std::size_t at, std::vector<std::uint8_t> bytes) {
        std::vector<std::uint8_t> w(ones.begin(), ones.end() - 1);
        w.erase(w.begin() + static_cast<std::ptrdiff_t>(at));
        w.insert(w.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
        if (bytes.size() == 1) w.push_back(10);
        return w;
    };
    std::vector<std::uint8_t> longByOne = NewData(1, six, 51, ones);
    longByOne.push_back(0);
    std::vector<std::uint8_t> shortByOne = NewData(1, six, 51, ones);
    shortByOne.pop_back();
    const std::vector<std::vector<std::uint8_t>> bad{
        NewData(2, six, 51, ones),                                      // second byte not 1
        NewData(1, six, 50, std::vector<std::uint8_t>(50, 10)),         // count 50
        NewData(1, six, 52, std::vector<std::uint8_t>(52, 10)),         // count 52
        NewData(1, Floats({nan, 0, 0, 0, 0, 0}), 51, ones),             // NaN position
        NewData(1, Floats({0, 0, 0, 0, std::numeric_limits<float>::infinity(), 0}), 51, ones),
        longByOne,
        shortByOne,
        NewData(1, six, 51, replaced(7, {0xC1, 0x80})),                 // overlong form of 64
        NewData(1, six, 51, replaced(7, {0xC4, 0x80})),                 // 256
        NewData(1, six, 51, replaced(7, {0xE0, 0xA0, 0x80})),           // three bytes
        NewData(1, six, 51, replaced(7, {0xC3, 0x41})),                 // no continuation byte
        NewData(1, six, 51, replaced(7, {0xBF})),                       // a lone continuation byte
        {1},
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        Read(*rx, bad[i], 1.0);
        EXPECT_FALSE(rx->m_oldFrame.has_value()) << i;
        EXPECT_TRUE(rx->m_faceBuffer->Empty()) << i;
    }
    EXPECT_EQ(rx->m_refusedChunks, bad.size());
    EXPECT_EQ(h.LogCount("NBFS - Malformed new data chunk ignored", Engine::LogType::Warning), 1);
    // The bounds themselves are accepted: all one-byte and all two-byte weights.
    Read(*rx, NewData(1, six, 51, ones), 2.0);
    ASSERT_TRUE(rx->m_oldFrame.has_value());
    EXPECT_FLOAT_EQ(rx->m_oldFrame->m_blends[50], 10.0f / 255.0f);
    Read(*rx, NewData(1, six, 51, twoByte), 3.0);
    EXPECT_EQ(rx->m_oldFrame->m_blends[50], 1.0f);
    EXPECT_EQ(NewData(1, six, 51, twoByte).size(), NetBehaviourFaceSync::kNewDataMax_bytes);
    EXPECT_NEAR(Quaternion::Angle(rx->m_oldFrame->m_rotation, Quaternion::Euler(0, 90, 0)), 0.0f, 0.01f);
}
