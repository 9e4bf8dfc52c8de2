// Bea's pose on Ada's copy of Bea's avatar: two apps on a relay on loopback,
// Bea in Ada's session, the pose inside the sub-channel block of Bea's voice
// packets. Bea's bones are set by hand (her IK switched off), so that what
// arrives can be compared with what was sent.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "avatar/live/AvatarIK.h"
#include "net/objects/NetAutoDebufferQuaternion.h"
#include "net/objects/avatar/NetBehaviourIKSync.h"
#include "voice/VoiceApps.h"

using Engine::Quaternion;
using Zorvik::AvatarIK;
using Zorvik::NetBehaviourIKSync;
using Zorvik::NetOwner;

namespace {

constexpr float kStep = 1.0f / 32500.0f;

class PoseSyncApps : public ZorvikTest::VoiceAppsTest {
protected:
    // The pose behaviour of the avatar owned by `owner` as app m holds it.
    static NetBehaviourIKSync* Sync(ZorvikTest::SessionApp& m, NetOwner owner) {
        return m.Do([owner]() -> NetBehaviourIKSync* {
            for (auto* s : Engine::Object::FindObjectsOfType<NetBehaviourIKSync>())
                if (s->GetNetIdentity() && s->GetNetIdentity()->m_owner == owner) return s;
            return nullptr;
        });
    }
    // Bea's own avatar, with her IK off and bone i turned by the pose's
    // angle i; tracked hands on or off.
    void Pose(float base_deg, bool hands) {
        b->Do([&] {
            NetBehaviourIKSync* s = Sync(*b, NetOwner::Local);
            AvatarIK* ik = s->m_avatarIK.get();
            ik->SetEnabled(false);
            ik->SetIKHandsActive(hands);
            for (std::size_t i = 0; i < s->syncableTransforms.size(); ++i)
                s->syncableTransforms[i]->SetLocalRotation(
                    Quaternion::Euler(base_deg + 3.0f * static_cast<float>(i), -base_deg, 0.5f * base_deg));
            return 0;
        });
    }
    // Ada's copy shows Bea's bones (the first n) to within one packing step.
    bool CopyShows(std::size_t n) {
        std::vector<Quaternion> sent = b->Do([&] {
            std::vector<Quaternion> q;
            for (auto& t : Sync(*b, NetOwner::Local)->syncableTransforms) q.push_back(t->localRotation());
            return q;
        });
        return a->Do([&] {
            NetBehaviourIKSync* s = Sync(*a, NetOwner::Remote);
            if (!s || s->m_receivedIKSolution.size() != n) return false;
            for (std::size_t i = 0; i < n; ++i) {
                Quaternion got = s->syncableTransforms[i]->localRotation();
                Quaternion want = sent[i];
                if (Quaternion::Dot(got, want) < 0) want = Quaternion(-want.x, -want.y, -want.z, -want.w);
                if (std::fabs(got.x - want.x) > kStep || std::fabs(got.y - want.y) > kStep ||
                    std::fabs(got.z - want.z) > kStep || std::fabs(got.w - want.w) > kStep)
                    return false;
            }
            return true;
        });
    }
};

}  // namespace

TEST_F(PoseSyncApps, BeasPoseAppearsOnAdasCopyOfHerAvatar) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    ASSERT_TRUE(Run([&] { return Sync(*a, NetOwner::Remote) && Sync(*b, NetOwner::Local); }));
    // The copy solves for itself until its first chunk: Slave exactly from then on.
    bool slaveBeforeChunk = false;
    ASSERT_TRUE(Run([&] {
        return a->Do([&] {
            NetBehaviourIKSync* s = Sync(*a, NetOwner::Remote);
            const bool slave = s->m_avatarIK->networkMode == AvatarIK::NetworkMode::Slave;
            if (slave && s->m_receivedIKSolution.empty() && s->m_skippedChunks == 0) slaveBeforeChunk = true;
            return slave;
        });
    }));
    EXPECT_FALSE(slaveBeforeChunk);
    EXPECT_TRUE(b->Do([&] { return Sync(*b, NetOwner::Local)->m_multiTransmitter != nullptr; }));

    // Spine and neck: four bones, within the buffer delay (five packets of
    // 60 ms, and the way there).
    Pose(12.0f, false);
    EXPECT_TRUE(Run([&] { return CopyShows(4); }, 60)) << "spine and neck never arrived";
    EXPECT_FALSE(a->Do([&] { return Sync(*a, NetOwner::Remote)->m_avatarIK->IKHandsActive(); }));

    // Tracked arms: 12 bones, and the copy's hands follow the flag.
    Pose(-20.0f, true);
    EXPECT_TRUE(Run([&] { return CopyShows(12); }, 60)) << "the arms never arrived";
    EXPECT_TRUE(a->Do([&] {
        AvatarIK* ik = Sync(*a, NetOwner::Remote)->m_avatarIK.get();
        return ik->IKHandsActive() && ik->Mode() == AvatarIK::HandMode::Tracked;
    }));

    // And back to four: the receiver's list is rebuilt again.
    Pose(33.0f, false);
    EXPECT_TRUE(Run([&] { return CopyShows(4); }, 60)) << "the list was not rebuilt";
    EXPECT_TRUE(a->Do([&] {
        AvatarIK* ik = Sync(*a, NetOwner::Remote)->m_avatarIK.get();
        return !ik->IKHandsActive() && ik->Mode() == AvatarIK::HandMode::Animated;
    }));
}

// Through a relay that loses, duplicates and reorders (seeded): every
// rotation Ada's copy plays is a unit quaternion and no queue outgrows its
// cap, also while the copy plays nothing out (rezzed out) for seconds.
TEST_F(PoseSyncApps, LossDuplicationAndReorderingKeepRotationsUnitAndQueuesCapped) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    ASSERT_TRUE(Run([&] { return Sync(*a, NetOwner::Remote) && Sync(*b, NetOwner::Local); }));
    relay->SetForwardFault({.seed = 49, .drop = 0.1, .duplicate = 0.15, .reorder = 0.2, .holdBack = 2, .jitter_s = 0.05});
    std::size_t longest = 0;
    int frames = 0, checked = 0;
    bool bad = false;
    auto check = [&] {
        a->Do([&] {
            NetBehaviourIKSync* s = Sync(*a, NetOwner::Remote);
            for (const auto& e : s->m_receivedIKSolution) {
                if (e.m_smoothedQuat) longest = std::max(longest, e.m_smoothedQuat->Count());
                if (const Engine::Transform* t = e.m_transform.get()) {
                    const Quaternion q = t->localRotation();
                    const float n = std::sqrt(Quaternion::Dot(q, q));
                    if (!(std::fabs(n - 1.0f) < 1e-4f)) bad = true;
                    ++checked;
                }
            }
            return 0;
        });
    };
    // Bea's pose moves every frame, arms on and off.
    Run([&] {
        ++frames;
        Pose(static_cast<float>(frames) * 1.7f, (frames / 90) % 2 == 1);
        check();
        return false;
    }, 600);
    EXPECT_FALSE(bad) << "a played rotation was not unit";
    EXPECT_GT(checked, 1000);
    EXPECT_LE(longest, Zorvik::NetAutoDebufferQuaternion::kMaxQueued);
    EXPECT_GT(relay->GetStats().faultDuplicated.load(), 0u);
    EXPECT_GT(relay->GetStats().faultDropped.load(), 0u);

    // Rezzed out, the copy's pose component is disabled and plays nothing out
    // while packets keep coming: its queues fill to the cap (counted afresh)
    // and stay there for two seconds more of packets.
    a->Do([&] {
        Sync(*a, NetOwner::Remote)->SetEnabled(false);
        return 0;
    });
    Pose(5.0f, false);
    longest = 0;
    EXPECT_TRUE(Run([&] {
        check();
        return longest >= Zorvik::NetAutoDebufferQuaternion::kMaxQueued;
    }, 900)) << "the queues never filled";
    Run([&] {
        check();
        return false;
    }, 120);
    EXPECT_FALSE(bad);
    EXPECT_EQ(longest, Zorvik::NetAutoDebufferQuaternion::kMaxQueued);
}
