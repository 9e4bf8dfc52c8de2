// The avatar pool between talking apps on a relay on loopback: Bea leaves
// Ada's session and Cal joins it. Ada's copy of Bea's avatar goes back to
// the object layer's avatar pool and comes out again as her copy of Cal's:
// invisible until its rez target rises, listening to Cal's voice stream
// from its head, its marked fields on Cal's object id (Cal's shield choice
// reaches it), and no error line on the way. Bea, back on her own, is
// handed a pooled avatar as her own one.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/PersonalShield.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/SceneObjectPool.h"
#include "net/objects/NetAutoObject.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/LeaveSession.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Microphone.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "voice/VoiceApps.h"

namespace {

using Zorvik::NetBehaviourAvatar;
using Zorvik::ZorvikAvatar;
using ZorvikTest::SessionApp;
using Pref = Zorvik::PersonalShield::Preference;

class AvatarPoolApps : public ZorvikTest::VoiceAppsTest {
protected:
    // m's member index in host's session; -1 while m's layer is elsewhere.
    static std::int32_t IndexIn(SessionApp& m, const SessionApp& host) {
        return m.Do([&] {
            const Zorvik::NetSession* s = m.layer->Session();
            return s && s->info.m_sessionID->Bytes() == host.session ? m.layer->MyClientIndex() : -1;
        });
    }
    // m's avatar owned by member index `owner` in its session, or null.
    static NetBehaviourAvatar* AvatarOn(SessionApp& m, std::int32_t owner) {
        Engine::GameObject* root = m.layer->NetObjectsRoot();
        if (!root) return nullptr;
        for (Engine::Transform* t : root->transform()->children())
            if (auto* avatar = t->gameObject()->GetComponent<NetBehaviourAvatar>())
                if (Zorvik::NetIdentity* ident = avatar->GetNetIdentity(); ident && ident->m_ownerClientIndex == owner)
                    return avatar;
        return nullptr;
    }
    static Zorvik::AvatarRezFx* RezOf(NetBehaviourAvatar* avatar) {
        return avatar ? avatar->gameObject()->GetComponent<Zorvik::AvatarRezFx>() : nullptr;
    }
    static Zorvik::PersonalShield* ShieldOf(NetBehaviourAvatar* avatar) {
        return avatar ? dynamic_cast<Zorvik::PersonalShield*>(avatar->zorvikAvatar->GetPersonalShield()) : nullptr;
    }
    static Zorvik::NetBehaviourVoiceComms* VoiceOf(NetBehaviourAvatar* avatar) {
        return avatar ? avatar->gameObject()->GetComponent<Zorvik::NetBehaviourVoiceComms>() : nullptr;
    }
    static std::vector<std::string> Errors(SessionApp& m) { return m.h.Messages(Engine::LogType::Error); }
};

TEST_F(AvatarPoolApps, ADepartedMembersCopyComesBackFromThePoolAsTheNextJoinersDressedInHisVoiceAndFields) {
    moreCompleted = {"onboard_avatar", "avatar_2"};
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    ASSERT_TRUE(Run([&] { return IndexIn(*b, *a) >= 0; }));
    const std::int32_t bi = IndexIn(*b, *a);
    ASSERT_TRUE(Run([&] { return a->Do([&] { return RezOf(AvatarOn(*a, bi)) && RezOf(AvatarOn(*a, bi))->isRezzedIn(); }); }, 1200));
    Engine::Ref<Engine::GameObject> beasCopy = a->Do([&] { return Engine::Ref<Engine::GameObject>(AvatarOn(*a, bi)->gameObject()); });
    const std::int32_t beasObject = a->Do([&] { return AvatarOn(*a, bi)->GetNetIdentity()->m_objectID; });
    // Ada's pool keeps the two avatars in use and no more, so that the next
    // avatar she is handed is the one given back.
    Zorvik::SceneObjectPool* pool = a->Do([&] { return a->layer->m_networkPools.at(0).get(); });
    a->Do([&] { return pool->m_pool_size = 2; });
    ASSERT_TRUE(Run([&] { return a->Do([&] { return pool->m_pool.size() == 2 && pool->m_free_list.empty(); }); }));

    // Bea leaves: her copy rests inactive under the pool, and nothing is destroyed as untracked.
    const std::vector<std::string> errorsBefore = Errors(*a);
    b->Do([] { return Zorvik::LeaveSession::QuitRemoteSession({}); });
    ASSERT_TRUE(Run([&] {
        return a->Do([&] {
            return !AvatarOn(*a, bi) && beasCopy && beasCopy->transform()->parent() == pool->transform() &&
                   !beasCopy->activeSelf() && pool->m_free_list.size() == 1;
        });
    }));
    Seconds(2.0);
    EXPECT_TRUE(beasCopy) << "the pooled copy was destroyed";

    // Cal joins; Ada watches her copy of him from the frame it is handed out.
    SessionApp& c = Make("Cal", 16000);
    ASSERT_TRUE(AllOnline());
    ASSERT_TRUE(Run([&] { return c.Do([] { return Zorvik::KeyExchange::instance()->P2PKeyExchangeReady(); }); }));
    ASSERT_NO_FATAL_FAILURE(JoinAccepted(c, *a));
    ASSERT_TRUE(Run([&] { return MemberOf(*a, *a, c) && IndexIn(c, *a) >= 0; }));
    const std::int32_t ci = IndexIn(c, *a);
    ASSERT_NE(ci, IndexIn(*a, *a));
    bool seen = false, reused = false, handedOutInvisible = false, showedBeforeItsRise = false;
    ASSERT_TRUE(Run([&] {
        return a->Do([&] {
            NetBehaviourAvatar* copy = AvatarOn(*a, ci);
            Zorvik::AvatarRezFx* rez = RezOf(copy);
            if (!rez) return false;
            if (!seen) {
                seen = true;
                reused = copy->gameObject() == beasCopy.get();
                handedOutInvisible = rez->RezVal() == 0.0f;
            }
            if (rez->TargetRezVal() == 0.0f && rez->RezVal() > 0.0f) showedBeforeItsRise = true;
            return rez->isRezzedIn();
        });
    }, 1800));
    EXPECT_TRUE(reused) << "Cal's copy is not Bea's old one from the pool";
    EXPECT_TRUE(handedOutInvisible);
    EXPECT_FALSE(showedBeforeItsRise);

    a->Do([&] {
        NetBehaviourAvatar* copy = AvatarOn(*a, ci);
        const Zorvik::NetIdentity* ident = copy->GetNetIdentity();
        EXPECT_EQ(ident->m_owner, Zorvik::NetOwner::Remote);
        EXPECT_NE(ident->m_objectID, beasObject);
        // Its marked fields name Cal's object, not the one the copy had as Bea's.
        auto* fields = copy->gameObject()->GetComponent<Zorvik::NetAutoObject>();
        EXPECT_EQ(fields->m_uniqueObjID, Zorvik::NetAutoObject::kNetObjectPrefix + std::to_string(ident->m_objectID));
        EXPECT_TRUE(copy->zorvikAvatar->GetAvatarIK()->Remote());
        // One receiver, Cal's, on the head bone, with one voice object there.
        Zorvik::NetBehaviourVoiceComms* voice = VoiceOf(copy);
        EXPECT_FALSE(voice->m_transmitter);
        if (!voice->m_receiver) {
            ADD_FAILURE() << "the reused copy has no receiver";
            return 0;
        }
        EXPECT_EQ(voice->m_receiver->m_receiveClientIndex, ci);
        EXPECT_EQ(copy->gameObject()->GetComponentsInChildren<Zorvik::NetVoiceReceive>(true).size(), 1u);
        auto* clothes = copy->gameObject()->GetComponentInChildren<Zorvik::ChangeClothes>(true);
        EXPECT_EQ(voice->m_receiver->transform(), clothes->m_head_bone.get());
        EXPECT_EQ(clothes->m_head_bone->gameObject()->GetComponentsInChildren<Engine::AudioSource>(true).size(), 1u);
        return 0;
    });

    // Cal speaks and chooses a shield against everyone: both reach Ada's copy.
    c.Do([&] { return Engine::Microphone::SetInput(ZorvikTest::kMic, ZorvikTest::GatedTone(40.0, 0.0, 1)); });
    ASSERT_TRUE(Run([&] {
        return a->Do([&] {
            Zorvik::NetVoiceReceive* r = VoiceOf(AvatarOn(*a, ci))->m_receiver.get();
            return r && r->m_prepared && r->m_framesDecoded > 0 && r->Loudness() > 0;
        });
    }, 1200)) << "Ada never heard Cal through the reused copy";
    // The voice plays where the copy's head is.
    a->Do([&] {
        NetBehaviourAvatar* copy = AvatarOn(*a, ci);
        const Zorvik::NetVoiceReceive* r = VoiceOf(copy)->m_receiver.get();
        const auto* clothes = copy->gameObject()->GetComponentInChildren<Zorvik::ChangeClothes>(true);
        EXPECT_LT(Engine::Vector3::Distance(r->m_audioSource->transform()->position(), clothes->m_head_bone->position()), 1e-4f);
        return 0;
    });
    c.Do([&] {
        ShieldOf(AvatarOn(c, ci))->SetPreference(Pref::Everyone);
        return 0;
    });
    EXPECT_TRUE(Run([&] { return a->Do([&] { return ShieldOf(AvatarOn(*a, ci))->netPreference == Pref::Everyone; }); }, 300))
        << "Cal's shield choice never reached the reused copy";

    // No new error on Ada's side since Bea left: each one then is one already
    // logged while the first two avatars were dressed (this place has no
    // avatar catalogue).
    for (const std::string& line : Errors(*a))
        EXPECT_NE(std::find(errorsBefore.begin(), errorsBefore.end(), line), errorsBefore.end()) << line;

    // Bea, on her own again, is handed a pooled avatar as her own: it speaks and is not remote.
    ASSERT_TRUE(Run([&] {
        return b->Do([&] {
            NetBehaviourAvatar* own = NetBehaviourAvatar::localInstance();
            return own && RezOf(own) && RezOf(own)->isRezzedIn();
        });
    }, 1200));
    b->Do([&] {
        NetBehaviourAvatar* own = NetBehaviourAvatar::localInstance();
        EXPECT_EQ(own->GetNetIdentity()->m_owner, Zorvik::NetOwner::Local);
        EXPECT_TRUE(VoiceOf(own)->m_transmitter);
        EXPECT_FALSE(VoiceOf(own)->m_receiver);
        EXPECT_FALSE(own->zorvikAvatar->GetAvatarIK()->Remote());
        return 0;
    });
}

}  // namespace
