// Networked transforms in one runtime: which component a recording's client
// version gets, and the legacy "Trn" playback fed with the packets such a
// recording holds (payload and relay tail): the start threshold, the 11x
// catch-up of a backlog, the rotation speed restarting after a pause, and
// the refusal of packets whose size, count or samples do not hold.

#include <memory>
#include <optional>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetTransform.h"
#include "net/objects/avatar/NetTransformLegacyPre2_7.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "recording/RelayRecord.h"
#include "support/RuntimeHarness.h"
#include "support/Playback.h"

namespace {

using namespace Zorvik;
using Legacy = NetTransformLegacyPre2_7;
using Bytes = std::vector<std::uint8_t>;

struct Sample {
    float elapsed = 0.05f;
    Engine::Vector3 pos;
    Engine::Quaternion rot = Engine::Quaternion::identity;
};

Bytes Payload(const std::vector<Sample>& samples, std::int32_t count) {
    MemoryStream m;
    BinaryWriter w(m);
    w.WriteInt32(count);
    for (const Sample& s : samples) {
        w.WriteFloat(s.elapsed);
        for (float f : {s.pos.x, s.pos.y, s.pos.z, s.rot.x, s.rot.y, s.rot.z, s.rot.w}) w.WriteFloat(f);
    }
    w.Flush();
    const auto b = m.GetBuffer();
    return Bytes(b.begin(), b.begin() + static_cast<long>(m.Position()));
}

// A playback rig: the object layer on the local session, a recording by
// `version` playing, and a remote object 7 with a NetTransform.
struct Rig {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* pawn = nullptr;
    NetIdentity* identity = nullptr;
    explicit Rig(const char* version, bool playing = true,
                 NetTransform::SyncMode mode = NetTransform::SyncMode::GlobalTransform) {
        h.Log().SetCapture(true);
        h.Build([&] { Engine::GameObject::Create("NetObjects")->AddComponent<NetObjects>(); });
        NetSessions::CreateNewLocalSession("Lounge");
        if (playing) playback = std::make_unique<ZorvikTest::Playback>(version);
        pawn = Engine::GameObject::Create("Pawn");
        identity = pawn->AddComponent<NetIdentity>();
        identity->m_objectID = 7;
        identity->m_owner = NetOwner::Remote;
        holder = Engine::GameObject::Create("Held", pawn->transform());
        holder->SetActive(false);
        // The mode reaches the component before it wakes, as a template's would.
        holder->AddComponent<NetTransform>()->m_syncMode = mode;
        holder->SetActive(true);
        h.StepFrames(1);
        identity->NetworkInit();
    }
    ~Rig() { playback.reset(); }
    Legacy* legacy() const { return holder->GetComponent<Legacy>(); }
    NetTransform* current() const { return holder->GetComponent<NetTransform>(); }
    // One recorded packet as the relay delivered it: payload, then the tail.
    void Deliver(const Bytes& payload) {
        const auto bytes = RelayPackets::BuildData(payload, legacy()->GetStreamID()->Bytes(), std::array<std::uint8_t, 16>{9});
        MemoryStream m(bytes);
        legacy()->OnTransformData(m);
    }
    void DeliverSamples(const std::vector<Sample>& samples) {
        Deliver(Payload(samples, static_cast<std::int32_t>(samples.size())));
    }
    Engine::GameObject* holder = nullptr;
    std::unique_ptr<ZorvikTest::Playback> playback;
};

std::vector<Sample> Samples(int from, int n, Engine::Quaternion rot = Engine::Quaternion::identity) {
    std::vector<Sample> out;
    for (int i = from; i < from + n; ++i) out.push_back({0.05f, Engine::Vector3(static_cast<float>(i), 0, 0), rot});
    return out;
}

// The angle between two rotations without the engine's rounding of small ones to 0.
float Degrees(const Engine::Quaternion& a, const Engine::Quaternion& b) {
    const double d = std::fabs(double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w);
    return static_cast<float>(2.0 * std::acos(std::min(d, 1.0)) * 180.0 / 3.14159265358979323846);
}

TEST(NetTransformVersions, OnlyRecordingsOfVersionsTwoFiveAndTwoSixGetTheLegacyComponent) {
    struct Case {
        const char* version;
        bool playing;
        bool legacy;
    };
    const Case cases[] = {{"2.6.3", true, true}, {"2.5", true, true},   {"2.7", true, false},
                          {"", true, false},     {"2.6.3", false, false}, {"2.13", true, false}};
    for (const Case& c : cases) {
        Rig r(c.version, c.playing, NetTransform::SyncMode::LocalTransform);
        SCOPED_TRACE(std::string(c.version) + (c.playing ? " playing" : " not playing"));
        EXPECT_EQ(r.legacy() != nullptr, c.legacy);
        EXPECT_EQ(r.current() != nullptr, !c.legacy);
        if (c.legacy) {
            EXPECT_EQ(r.legacy()->m_syncMode, Legacy::SyncMode::LocalTransform);
        }
    }
}

TEST(NetTransformLegacy, TheTrnStreamIsSubscribedAndABacklogPlaysElevenTimesFaster) {
    Rig r("2.6.3");
    Legacy* l = r.legacy();
    ASSERT_NE(l, nullptr);
    StreamGUID* stream = l->GetStreamID();
    ASSERT_NE(stream, nullptr);
    NetSession* session = NetObjects::ActiveSession();
    EXPECT_EQ(stream->GetValues(),
              StreamGUID::Get(session->info.m_sessionID, "Trn7", session->GetStreamCompatabilityString())->GetValues());
    EXPECT_EQ(RelayNode::Class().m_subscribedStreams.count(stream->GetValues()), 1u);
    EXPECT_TRUE(RelayRecord::IsRecordable(stream->GetValues()));

    // One packet of four: not more than four queued, so nothing moves yet.
    r.holder->transform()->SetPosition(Engine::Vector3(-1, 0, 0));
    r.DeliverSamples(Samples(0, 4));
    r.h.StepFrames(3);
    EXPECT_FALSE(l->m_playing);
    EXPECT_EQ(r.holder->transform()->position(), Engine::Vector3(-1, 0, 0));

    // Sixteen queued: k = 16 - 4 - 2 = 10, the clock runs 11 frames' worth.
    for (int p = 1; p < 4; ++p) r.DeliverSamples(Samples(4 * p, 4));
    ASSERT_EQ(l->m_incomingFrames.size(), 16u);
    r.h.StepFrames(1);
    // 11/60 s = three samples of 0.05 s and two thirds of the fourth.
    EXPECT_NEAR(r.holder->transform()->position().x, 3.0f + 2.0f / 3.0f, 1e-3f);
    EXPECT_EQ(l->m_incomingFrames.size(), 13u);
    // The backlog shrinks and the speed with it, down to real time.
    float last = r.holder->transform()->position().x;
    std::vector<float> steps;
    for (int i = 0; i < 40 && l->m_playing; ++i) {
        r.h.StepFrames(1);
        steps.push_back(r.holder->transform()->position().x - last);
        last = r.holder->transform()->position().x;
    }
    ASSERT_GE(steps.size(), 3u);
    EXPECT_GT(steps[0], steps[steps.size() - 2]);
    // It buffers again once fewer than four are left, holding its place.
    EXPECT_FALSE(l->m_playing);
    EXPECT_LT(l->m_incomingFrames.size(), 4u);
}

TEST(NetTransformLegacy, AfterAPauseTheLocalRotationRestartsAtZeroAndGainsFiftyDegreesASecond) {
    Rig r("2.6.3", true, NetTransform::SyncMode::LocalTransform);
    Legacy* l = r.legacy();
    ASSERT_NE(l, nullptr);
    r.DeliverSamples(Samples(0, 4));
    r.DeliverSamples(Samples(4, 4));
    r.h.StepFrames(30);
    EXPECT_FLOAT_EQ(l->maximumRotateSpeed, 1000.0f);
    // 4 s without packets: more than four packet lengths (3.2 s). A step of
    // the wall clock in between is no pause.
    for (int i = 0; i < 40; ++i) {
        if (i == 20) {
            auto& time = Engine::Runtime::Get().Service<Engine::TimeState>();
            time.SetWallClock(time.UtcNow() + std::chrono::hours(1));
        }
        r.h.StepFrames(6);
    }
    const Engine::Quaternion start = r.holder->transform()->localRotation();
    const Engine::Quaternion target = Engine::Quaternion::Euler(0, 90, 0);
    int frame = 0;
    r.DeliverSamples(Samples(8, 4, target));
    r.DeliverSamples(Samples(12, 4, target));
    EXPECT_FLOAT_EQ(l->maximumRotateSpeed, 0.0f);
    const float dt = static_cast<float>(ZorvikTest::RuntimeHarness::kFrame);
    float turned = 0;
    int turning = 0;
    for (; frame < 60; ++frame) {
        // Twice the sender's rate: the queue never runs short.
        if (frame % 6 == 5) r.DeliverSamples(Samples(16 + frame, 4, target));
        r.h.StepFrames(1);
        // The speed grows by 50 degrees a second from 0, and limits each frame's turn.
        const float speed = 50.0f * static_cast<float>(frame + 1) * dt;
        EXPECT_NEAR(l->maximumRotateSpeed, speed, 1e-3f) << "frame " << frame;
        const float now = Degrees(start, r.holder->transform()->localRotation());
        // (A target closer than the engine's smallest angle is taken at once.)
        EXPECT_LE(now - turned, speed * dt + 0.17f) << "frame " << frame;
        if (now - turned > 1e-4f) ++turning;
        // Once the played target is the far one, every frame turns at the limit.
        if (frame >= 10) {
            EXPECT_NEAR(now - turned, speed * dt, 0.01f) << "frame " << frame;
        }
        turned = now;
    }
    EXPECT_GT(turning, 50);
    EXPECT_GT(turned, 15.0f);
    EXPECT_LT(turned, 50.0f * dt * dt * 60 * 61 / 2 + 0.5f);

    // Packets 0.2 s apart are no pause, wall clock or not.
    Rig steady("2.6.3", true, NetTransform::SyncMode::LocalTransform);
    steady.DeliverSamples(Samples(0, 4));
    auto& time = Engine::Runtime::Get().Service<Engine::TimeState>();
    time.SetWallClock(time.UtcNow() + std::chrono::hours(5));
    steady.h.StepFrames(12);
    steady.DeliverSamples(Samples(4, 4));
    EXPECT_GT(steady.legacy()->maximumRotateSpeed, 0.0f);
}

TEST(NetTransformLegacy, PacketsWhoseSizeCountOrSamplesDoNotHoldAreDropped) {
    Rig r("2.6.3");
    Legacy* l = r.legacy();
    ASSERT_NE(l, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Sample> nanElapsed = Samples(0, 4), negative = Samples(0, 4), badPos = Samples(0, 4), infElapsed = Samples(0, 4);
    nanElapsed[2].elapsed = nan;
    negative[1].elapsed = -0.05f;
    badPos[3].pos.y = inf;
    infElapsed[0].elapsed = inf;
    Bytes cut = Payload(Samples(0, 4), 4);
    cut.resize(cut.size() - 5);
    Bytes longer = Payload(Samples(0, 4), 4);
    longer.push_back(0);
    struct Case {
        const char* what;
        Bytes payload;
    };
    const std::vector<Case> cases = {
        {"a count above its samples", Payload(Samples(0, 2), 4)},
        {"a count below its samples", Payload(Samples(0, 4), 3)},
        {"a count of zero", Payload({}, 0)},
        {"a negative count", Payload(Samples(0, 1), -1)},
        {"seventeen samples", Payload(Samples(0, 17), 17)},
        {"a packet cut short", cut},
        {"a byte too many", longer},
        {"nothing but a count", Payload({}, 4)},
        {"a NaN elapsed time", Payload(nanElapsed, 4)},
        {"an infinite elapsed time", Payload(infElapsed, 4)},
        {"a negative elapsed time", Payload(negative, 4)},
        {"an infinite position", Payload(badPos, 4)},
    };
    const auto drops = [&] {
        int n = 0;
        for (const std::string& line : r.h.Messages())
            if (line.rfind("NetTransformLegacyPre2_7 dropped a Trn packet: ", 0) == 0) ++n;
        return n;
    };
    for (const Case& c : cases) {
        r.Deliver(c.payload);
        EXPECT_TRUE(l->m_incomingFrames.empty()) << c.what;
        EXPECT_EQ(l->m_framesPerPacketIn, 4) << c.what;
    }
    // Told once for the lot: a corrupt stream cannot flood the log.
    EXPECT_EQ(drops(), 1);
    r.h.StepFrames(6 * 60);
    r.Deliver(cases[0].payload);
    EXPECT_EQ(drops(), 2);
    // Sixteen in one packet are taken: the threshold follows them.
    r.DeliverSamples(Samples(0, 16));
    EXPECT_EQ(l->m_incomingFrames.size(), 16u);
    EXPECT_EQ(l->m_framesPerPacketIn, 16);
}

}  // namespace
