#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PoseChunks.h"
#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarIK.h"
#include "net/objects/NetVoiceLinks.h"
#include "net/objects/avatar/NetBehaviourIKSync.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetMultiTransmitter.h"
#include "support/RuntimeHarness.h"

using Engine::Quaternion;
using PoseTest::Bone;
using PoseTest::Chunk;
using Zorvik::AvatarIK;
using Zorvik::BinaryReader;
using Zorvik::BinaryWriter;
using Zorvik::MemoryStream;
using Zorvik::NetBehaviourIKSync;
using Zorvik::NetOwner;

namespace {

constexpr float kStep = 1.0f / 32500.0f;

std::vector<std::uint8_t> Packed(const Quaternion& q) {
    MemoryStream m;
    BinaryWriter w(m);
    NetBehaviourIKSync::WriteQuaternion48bits(q, w);
    const auto b = m.GetBuffer();
    return {b.begin(), b.end()};
}

std::int16_t At16(const std::vector<std::uint8_t>& b, std::size_t i) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[i] | (b[i + 1] << 8)));
}

Quaternion Unpacked(std::vector<std::uint8_t> bytes, bool wIsPositive) {
    MemoryStream m{std::span<const std::uint8_t>(bytes)};
    BinaryReader r(m);
    return NetBehaviourIKSync::ReadQuaternion48Bits(r, wIsPositive);
}

// A component value whose product with 32500 is exactly `scaled` in floats.
float Scaling(float scaled) {
    float c = scaled / 32500.0f;
    for (int i = 0; i < 8 && c * 32500.0f != scaled; ++i)
        c = std::nextafter(c, c * 32500.0f < scaled ? 1.0f : -1.0f);
    EXPECT_EQ(c * 32500.0f, scaled);
    return c;
}

float Norm(const Quaternion& q) { return std::sqrt(Quaternion::Dot(q, q)); }

}  // namespace

// Each component travels as c x 32500 rounded to nearest, ties to even; w as
// its sign only, rebuilt on reading.
TEST(NetBehaviourIKSyncTest, QuaternionPacking) {
    ZorvikTest::RuntimeHarness h;
    struct Case {
        float x;
        std::int16_t packed;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 16250}, Case{-0.5f, -16250}, Case{Scaling(0.5f), 0},
                          Case{Scaling(1.5f), 2}, Case{Scaling(2.5f), 2}, Case{Scaling(-1.5f), -2},
                          Case{Scaling(-2.5f), -2}, Case{1.0f, 32500}, Case{2.0f, 32767}, Case{-2.0f, -32768},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        const auto b = Packed(Quaternion(c.x, 0, 0, 1));
        ASSERT_EQ(b.size(), 6u);
        EXPECT_EQ(At16(b, 0), c.packed) << c.x;
        EXPECT_EQ(At16(b, 2), 0);
        EXPECT_EQ(At16(b, 4), 0);
    }
    // The identity decodes exactly.
    EXPECT_EQ(Packed(Quaternion::identity), std::vector<std::uint8_t>(6, 0));
    const Quaternion id = Unpacked(std::vector<std::uint8_t>(6, 0), true);
    EXPECT_EQ(id.x, 0.0f);
    EXPECT_EQ(id.w, 1.0f);
    // w < 0 keeps its sign.
    const Quaternion q = Quaternion(0.2f, -0.4f, 0.1f, -0.8888194f);
    const Quaternion back = Unpacked(Packed(q), false);
    EXPECT_NEAR(back.x, 0.2f, kStep);
    EXPECT_NEAR(back.y, -0.4f, kStep);
    EXPECT_NEAR(back.w, -std::sqrt(1.0f - (back.x * back.x + back.y * back.y + back.z * back.z)), 1e-6f);
    EXPECT_LT(back.w, 0.0f);
    // Rounding past unit length: w is 0 and the rotation unit again.
    for (bool positive : {true, false}) {
        std::vector<std::uint8_t> over;
        for (std::int16_t v : {std::int16_t{32767}, std::int16_t{32767}, std::int16_t{-32768}}) PoseTest::Put16(over, v);
        const Quaternion u = Unpacked(over, positive);
        EXPECT_EQ(u.w, 0.0f);
        EXPECT_NEAR(Norm(u), 1.0f, 1e-6f);
    }
    // Just past unit length (the float sum is exactly 1 for the first), and
    // between 1 and 2: a peer's components never make w NaN.
    for (const std::int16_t y : {std::int16_t{1}, std::int16_t{3000}, std::int16_t{32500}}) {
        std::vector<std::uint8_t> edge;
        for (std::int16_t v : {std::int16_t{32500}, y, std::int16_t{0}}) PoseTest::Put16(edge, v);
        const Quaternion u = Unpacked(edge, true);
        EXPECT_EQ(u.w, 0.0f) << y;
        EXPECT_NEAR(Norm(u), 1.0f, 1e-6f) << y;
    }
}

TEST(NetBehaviourIKSyncTest, ThirtyTwoBitPackingAndSineScaling) {
    const Quaternion q = Quaternion::Euler(20, -35, 10);
    const std::uint32_t packed = NetBehaviourIKSync::QuaternionToUint(q);
    EXPECT_EQ(packed & 1u, q.w >= 0 ? 1u : 0u);
    EXPECT_EQ(((packed >> 21) & 0x3FF), static_cast<std::uint32_t>(std::nearbyint(q.x * 511.0f) + 511.0f));
    const Quaternion back = NetBehaviourIKSync::UintToQuaternion(packed);
    EXPECT_NEAR(Quaternion::Angle(back, q), 0.0f, 0.5f);
    // 512 in all three: past unit length, no NaN.
    const Quaternion edge = NetBehaviourIKSync::UintToQuaternion(0xFFFFFFFFu);
    EXPECT_EQ(edge.w, 0.0f);

    for (float len : {0.1f, 0.5f, 0.9f, 1.0f}) {
        float x = len * 0.6f, y = len * 0.8f, z = 0.0f;
        NetBehaviourIKSync::SinDenormaliseQuatXYZ(x, y, z);
        EXPECT_NEAR(std::sqrt(x * x + y * y), std::asin(len) / 3.14159265f, 1e-5f) << len;
        NetBehaviourIKSync::SinRenormaliseQuatXYZ(x, y, z);
        EXPECT_NEAR(x, len * 0.6f, 1e-4f) << len;
        EXPECT_NEAR(y, len * 0.8f, 1e-4f) << len;
    }
    float a = 1e-8f, b = 0, c = 0;
    NetBehaviourIKSync::SinDenormaliseQuatXYZ(a, b, c);
    EXPECT_EQ(a, 1e-8f);
}

// The owner's chunk: 4 bones idle, 12 with tracked arms, and 12 instead of
// a 42-bone pose that would not fit; each bone its id with the sign of w,
// then the hands flag.
TEST(NetBehaviourIKSyncTest, TheOwnersChunkCarriesTheBonesTheIKNames) {
    ZorvikTest::RuntimeHarness h;
    PoseTest::Avatar a = PoseTest::MakeAvatar(NetOwner::Local);
    ASSERT_NE(a.sync, nullptr);
    ASSERT_NE(a.ik, nullptr);
    h.StepFrames(2);
    EXPECT_EQ(a.ik->networkMode, AvatarIK::NetworkMode::Master);
    // Attached to the transmitter found on the avatar.
    EXPECT_NE(a.sync->m_multiTransmitter, nullptr);
    EXPECT_TRUE(Zorvik::NetVoiceLinks::TransmitterIn(a.go.get())->isSubscribed("BS1_49"));
    EXPECT_EQ(a.sync->syncableTransforms.size(), 12u);

    auto chunk = [&a] {
        MemoryStream m;
        BinaryWriter w(m);
        a.sync->writeData(w);
        const auto b = m.GetBuffer();
        return std::vector<std::uint8_t>(b.begin(), b.end());
    };
    for (auto& bone : a.sync->syncableTransforms) bone->SetLocalRotation(Quaternion::identity);
    const auto idle = chunk();
    ASSERT_EQ(idle.size(), 30u);
    EXPECT_EQ(idle[0], 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(idle[1 + 7 * i], (i + 1) | 0x80) << i;
        for (int k = 2; k < 8; ++k) EXPECT_EQ(idle[static_cast<std::size_t>(k + 7 * i)], 0) << i;
    }
    EXPECT_EQ(idle.back(), 0);

    a.sync->syncableTransforms[4]->SetLocalRotation(Quaternion(0, 0, 0.6f, -0.8f));
    a.ik->SetIKHandsActive(true);
    const auto arms = chunk();
    ASSERT_EQ(arms.size(), 86u);
    EXPECT_EQ(arms[0], 12);
    EXPECT_EQ(arms[1 + 7 * 4], 5);  // w < 0: no sign bit
    EXPECT_EQ(At16(arms, 2 + 7 * 4 + 4), 19500);
    EXPECT_EQ(arms.back(), 1);

    if (Zorvik::AvatarGestures* g = a.go->GetComponentInChildren<Zorvik::AvatarGestures>(true)) {
        g->SetGesturesMode(Zorvik::AvatarGestures::Mode::TrackedFingers);
        h.ClearLog();
        EXPECT_EQ(chunk().size(), 86u);
        EXPECT_EQ(h.LogCount("Couldn't get subscriber chunk data, it was too long (296 bytes, max allowed: 255)!"), 0);
    }

    // An IK that is not Master names no bones: the chunk is n = 0 and the hands flag.
    a.ik->networkMode = AvatarIK::NetworkMode::Slave;
    EXPECT_EQ(chunk(), (std::vector<std::uint8_t>{0, 1}));
    a.ik->networkMode = AvatarIK::NetworkMode::Master;

    // A bone the array does not hold goes out as id 0, with its log line.
    auto stray = a.sync->syncableTransforms[0];
    a.sync->syncableTransforms[0] = {};
    a.sync->FindSyncBones();
    a.ik->SetIKHandsActive(false);
    if (Zorvik::AvatarGestures* g = a.go->GetComponentInChildren<Zorvik::AvatarGestures>(true))
        g->SetGesturesMode(Zorvik::AvatarGestures::Mode::Animated);
    const auto missing = chunk();
    EXPECT_EQ(missing[1], 0x80);
    h.ExpectLogged("Missing syncableTransforms array entry for transform : " + stray->name(), Engine::LogType::Error);

    // More than 127 bones: no ids at all.
    a.sync->syncableTransforms.assign(128, stray);
    h.ClearLog();
    a.sync->FindSyncBones();
    h.ExpectLogged("Max 127 syncable transforms!", Engine::LogType::Error);
    EXPECT_TRUE(a.sync->m_transformToId.empty());
}

// A remote copy solves until its first chunk, then turns Slave and plays the
// received rotations through one buffer per bone; a change of bone count
// rebuilds the list; a chunk without bones carries the hands flag alone.
TEST(NetBehaviourIKSyncTest, ARemoteCopyPlaysTheChunksThroughItsBuffers) {
    ZorvikTest::RuntimeHarness h;
    PoseTest::Avatar b = PoseTest::MakeAvatar(NetOwner::Remote);
    h.StepFrames(2);
    ASSERT_NE(b.sync->m_multiReceiver, nullptr);
    EXPECT_EQ(b.ik->networkMode, AvatarIK::NetworkMode::Master);

    double age = 100.0;
    auto send = [&](const std::vector<std::uint8_t>& chunk) {
        PoseTest::Deliver(b.go.get(), PoseTest::Block(age, {{"BS1_49", chunk}}));
        age += 0.06;
    };
    send(Chunk(PoseTest::Turned(4, 30), 0));
    EXPECT_EQ(b.ik->networkMode, AvatarIK::NetworkMode::Slave);
    ASSERT_EQ(b.sync->m_receivedIKSolution.size(), 4u);
    for (int i = 0; i < 4; ++i) send(Chunk(PoseTest::Turned(4, 30), 0));
    h.StepFrames(3);
    const Quaternion expected = Unpacked(
        [] {
            std::vector<std::uint8_t> v;
            for (std::int16_t c : {std::int16_t{0}, PoseTest::Turned(1, 30)[0].y, std::int16_t{0}}) PoseTest::Put16(v, c);
            return v;
        }(),
        true);
    for (int i = 0; i < 4; ++i) {
        const Quaternion got = b.sync->syncableTransforms[static_cast<std::size_t>(i)]->localRotation();
        EXPECT_NEAR(got.y, expected.y, kStep) << i;
        EXPECT_NEAR(got.w, expected.w, kStep) << i;
    }
    EXPECT_NEAR(expected.y, std::sin(15.0f * 3.14159265f / 180.0f), kStep);

    // 4 -> 12 -> 4: the list is rebuilt and every bone's buffer starts again.
    for (int n : {12, 4}) {
        send(Chunk(PoseTest::Turned(n, 10), 0));
        ASSERT_EQ(b.sync->m_receivedIKSolution.size(), static_cast<std::size_t>(n));
        for (const auto& e : b.sync->m_receivedIKSolution) {
            ASSERT_TRUE(e.m_smoothedQuat.has_value());
            EXPECT_EQ(e.m_smoothedQuat->Count(), 1u);
        }
    }
    // The hands flag switches the copy's hand mode; n = 0 carries only it.
    send(Chunk({}, 1));
    EXPECT_TRUE(b.ik->IKHandsActive());
    EXPECT_EQ(b.ik->Mode(), AvatarIK::HandMode::Tracked);
    EXPECT_TRUE(b.sync->m_receivedIKSolution.empty());
    send(Chunk(PoseTest::Turned(4, 10), 0));
    EXPECT_FALSE(b.ik->IKHandsActive());
    EXPECT_EQ(b.ik->Mode(), AvatarIK::HandMode::Animated);

    // Network stop detaches the receiver and forgets the pose (a pooled
    // avatar may next be another member's).
    b.ident->NetworkShutdown();
    EXPECT_EQ(b.sync->m_multiReceiver, nullptr);
    EXPECT_TRUE(b.sync->m_receivedIKSolution.empty());
    EXPECT_FALSE(Zorvik::NetVoiceLinks::ReceiverIn(b.go.get())->isSubscribed("BS1_49"));
}

// What a peer can make of a chunk: wrong sizes are skipped whole (with a
// rate-limited line), ids beyond the array skip their bone, an id of 0 in a
// new slot adds nothing, and every played rotation is a unit quaternion.
TEST(NetBehaviourIKSyncTest, ChunksThatDoNotFitAreRefused) {
    ZorvikTest::RuntimeHarness h;
    PoseTest::Avatar b = PoseTest::MakeAvatar(NetOwner::Remote);
    h.StepFrames(2);
    auto block = [](std::vector<std::uint8_t> chunk) { return PoseTest::Block(5.0, {{"BS1_49", std::move(chunk)}}); };
    std::vector<std::uint8_t> three = Chunk(PoseTest::Turned(3, 20), 0);
    std::vector<std::uint8_t> shortByOne(three.begin(), three.end() - 1);
    std::vector<std::uint8_t> longByOne = three;
    longByOne.push_back(0);
    std::vector<std::uint8_t> claimsMore = three;
    claimsMore[0] = 255;
    for (const auto& bad : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0}, shortByOne, longByOne, claimsMore}) {
        PoseTest::Deliver(b.go.get(), block(bad));
        EXPECT_EQ(b.ik->networkMode, AvatarIK::NetworkMode::Master) << bad.size();
        EXPECT_TRUE(b.sync->m_receivedIKSolution.empty()) << bad.size();
    }
    EXPECT_EQ(b.sync->m_skippedChunks, 5u);
    // All five within the same second: one line.
    EXPECT_EQ(h.LogCount("NetBehaviourIKSync: pose chunk of 0 bytes skipped (1 so far)", Engine::LogType::Warning), 1);
    int poseLines = 0;
    for (const std::string& m : h.Messages(Engine::LogType::Warning))
        poseLines += m.rfind("NetBehaviourIKSync: pose chunk", 0) == 0;
    EXPECT_EQ(poseLines, 1);

    // Slot 0: an id beyond the 12 bones; slot 1: id 0 first; slot 2: a
    // rotation rounded past unit length; slot 3: a good one.
    const std::vector<Bone> odd{{0x80 | 100, 0, 0, 0}, {0x80, 1000, 0, 0}, {3, 32767, 32767, 32767}, {0x80 | 4, 0, 8000, 0}};
    for (int i = 0; i < 6; ++i) {
        PoseTest::Deliver(b.go.get(), PoseTest::Block(5.0 + 0.06 * i, {{"BS1_49", Chunk(odd, 0)}}));
        h.StepFrames(1);
    }
    const auto& slots = b.sync->m_receivedIKSolution;
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[0].m_transformID, 0);
    EXPECT_FALSE(slots[0].m_smoothedQuat.has_value());
    EXPECT_FALSE(slots[1].m_smoothedQuat.has_value());
    EXPECT_EQ(slots[2].m_transformID, 3);
    EXPECT_EQ(slots[3].m_transformID, 4);
    for (const auto& bone : b.sync->syncableTransforms) {
        const Quaternion q = bone->localRotation();
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
        EXPECT_NEAR(Norm(q), 1.0f, 1e-5f);
    }
    EXPECT_EQ(b.sync->syncableTransforms[2]->localRotation().w, 0.0f);
}
