// Synchronised fields of an avatar inside its owner's voice packets: Ada
// hosts, Bea joins; every avatar carries the probe beside its gestures.
// Bea's values reach Ada's copy of Bea's avatar in every voice packet, the
// buffered vector through its jitter buffer, and the gestures' own fields
// with them.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "../../voice/VoiceApps.h"
#include "SyncProbe.h"
#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/ZorvikAvatar.h"
#include "net/objects/NetAutoDebufferVector3.h"
#include "net/objects/NetAutoObject.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/avatar/NetTransform.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "voice/NetVoiceReceive.h"
#include "xr/head/Head.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SyncProbe;

namespace {

class NetAutoObjectVoiceAppsTest : public ZorvikTest::VoiceAppsTest {
protected:
    void SetUp() override {
        VoiceAppsTest::SetUp();
        static const bool registered = [] {
            Engine::RegisterComponentAs<SyncProbe>("ZorvikTest.SyncProbe");
            return true;
        }();
        (void)registered;
        // Each app's avatar template carries the probe after its own components.
        describeDevice = nullptr;
    }

    // As VoiceAppsTest::Make, with the probe on the avatar template.
    void MakeWithProbe(const char* name) {
        ZorvikTest::SessionAppOptions o;
        // The own avatar rezzes in (and enables its parts) only once these are done.
        o.profile = {{"completed", {{"onboarding", true}, {"permissions", true}, {"onboard_avatar", true}, {"avatar_2", true}}}};
        o.deviceDescription = ZorvikTest::DeviceWithMicrophone("", 16000, std::string("auto-voice-") + name);
        o.talk = true;
        apps.push_back(std::make_unique<SessionApp>(name, std::move(o)));
        SessionApp& app = *apps.back();
        app.Resources().Write("scenes/Lounge.json", ZorvikTest::kLounge);
        std::ifstream in(app.Resources().path() / "System" / "NetAvatar.json");
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json avatar = nlohmann::json::parse(text.str());
        avatar["components"].push_back({{"type", "ZorvikTest.SyncProbe"}});
        // A held object whose transform follows the owner's. One transform
        // sync per avatar (a second of the type would empty the table), so it
        // takes the place of the head's.
        for (auto& c : avatar["components"])
            if (c["type"] == "Zorvik.NetAutoObject") c["fields"]["includeChildren"] = true;
        if (held) {
            for (auto& child : avatar["children"])
                if (child.contains("components")) {
                    auto& cs = child["components"];
                    for (auto it = cs.begin(); it != cs.end();)
                        it = (*it)["type"] == "Zorvik.NetTransform" ? cs.erase(it) : it + 1;
                }
            avatar["children"].push_back(
                {{"name", "Held"},
                 {"components",
                  {{{"type", "Zorvik.NetTransform"}, {"fields", {{"m_syncMode", static_cast<int>(heldMode)}}}}}}});
        }
        app.Resources().Write("System/NetAvatar.json", avatar.dump(1));
        app.Begin(backend, relay->MasterPort());
        all.push_back(&app);
    }

    void StartSession() {
        MakeWithProbe("Ada");
        MakeWithProbe("Bea");
        a = all[0];
        b = all[1];
        ASSERT_TRUE(AllOnline());
        ASSERT_TRUE(Run([&] {
            for (SessionApp* m : all)
                if (!m->Do([] { return KeyExchange::instance()->P2PKeyExchangeReady(); })) return false;
            return true;
        }));
        b->Do([&] {
            NetSessions::WatchSession(SessionApp::Session(*a));
            return 0;
        });
        ASSERT_TRUE(Run([&] { return Knows(*b, *a); }));
        b->Do([&] {
            SessionConnector::Join(SessionApp::Session(*a));
            return 0;
        });
        ASSERT_NO_FATAL_FAILURE(Answer(*a, 1));
        // Ada's copy of Bea's avatar identified itself on the voice path.
        ASSERT_TRUE(Run([&] {
            return a->Do([&] {
                NetAutoObject* copy = AutoOf(*a, *b);
                return copy && copy->m_objectType == NetAutoObject::AutoType::NetObject && copy->isActiveAndEnabled() &&
                       !copy->m_allFields.empty();
            });
        }, 6000));
    }

    NetTransform::SyncMode heldMode = NetTransform::SyncMode::GlobalTransform;
    bool held = true;

    // Bea's held object's pose reaches Ada's copy of it, by the held mode.
    void HeldFollows(const std::function<void()>& bFrame) {
        const bool local = heldMode == NetTransform::SyncMode::LocalTransform;
        const Engine::Vector3 where(0.5f, 1.25f, -2.0f);
        const Engine::Quaternion turned = Engine::Quaternion::Euler(0, 30, 0);
        b->Do([&] {
            Engine::Transform* held = AvatarOf(*b, *b)->transform()->Find("Held");
            if (local) {
                held->SetLocalPosition(where);
                held->SetLocalRotation(turned);
            } else {
                held->SetPositionAndRotation(where, turned);
            }
            return 0;
        });
        const auto follows = [&] {
            return a->Do([&] {
                const Engine::Transform* held = AvatarOf(*a, *b)->transform()->Find("Held");
                const Engine::Vector3 p = local ? held->localPosition() : held->position();
                const Engine::Quaternion q = local ? held->localRotation() : held->rotation();
                return Engine::Vector3::Distance(p, where) < 1e-4f && Engine::Quaternion::Angle(q, turned) < 0.01f;
            });
        };
        ASSERT_TRUE(Run([&] {
            bFrame();
            return follows();
        }, 600)) << "Ada's copy never took Bea's held transform";
        a->Do([&] {
            AvatarOf(*a, *b)->transform()->Find("Held")->SetPosition(Engine::Vector3(9, 9, 9));
            return 0;
        });
        ASSERT_TRUE(Run([&] {
            bFrame();
            return follows();
        }, 60));
        // The owner's values are its transform's.
        b->Do([&] {
            const auto* t = AvatarOf(*b, *b)->transform()->Find("Held")->gameObject()->GetComponent<NetTransform>();
            EXPECT_LT(Engine::Vector3::Distance(t->m_synced_pos, where), 1e-5f);
            return 0;
        });
    }

    // The avatar owned by `owner` as app m has it (its own or its copy).
    static Engine::GameObject* AvatarOf(SessionApp& m, const SessionApp& owner) {
        NetSession* s = m.layer->Session();
        if (!s) return nullptr;
        for (const auto& r : m.layer->AllNetObjects()) {
            if (!r.exists || !r.sceneObject || r.prefabIndex != m.layer->m_avatarPrefabIndex) continue;
            const NetSession::MemberInfo* member = s->GetMemberByIndex(r.ownerClientIndex);
            if (member && member->m_clientID && member->m_clientID->Bytes() == owner.id) return r.sceneObject.get();
        }
        return nullptr;
    }
    SyncProbe* ProbeOf(SessionApp& m, const SessionApp& owner) {
        Engine::GameObject* avatar = AvatarOf(m, owner);
        return avatar ? avatar->GetComponent<SyncProbe>() : nullptr;
    }
    NetAutoObject* AutoOf(SessionApp& m, const SessionApp& owner) {
        Engine::GameObject* avatar = AvatarOf(m, owner);
        return avatar ? avatar->GetComponent<NetAutoObject>() : nullptr;
    }
};

}  // namespace

TEST_F(NetAutoObjectVoiceAppsTest, TheOwnersFieldsRideEveryVoicePacketAndTheVectorPlaysThroughItsBuffer) {
    ASSERT_NO_FATAL_FAILURE(StartSession());
    // The avatar root holds it as the part its rez-in enables.
    a->Do([&] {
        Engine::GameObject* copy = AvatarOf(*a, *b);
        EXPECT_EQ(copy->GetComponent<ZorvikAvatar>()->m_net_auto_object.get(), AutoOf(*a, *b));
        return 0;
    });
    const std::string channel = a->Do([&] { return AutoOf(*a, *b)->m_uniqueObjID; });
    EXPECT_EQ(channel.rfind(" NetObj@", 0), 0u) << channel;
    // The owner sends, with no relay stream of its own.
    ASSERT_TRUE(Run([&] { return b->Do([&] { return AutoOf(*b, *b) && AutoOf(*b, *b)->isActiveAndEnabled(); }); }, 600))
        << b->Do([&] {
               Engine::GameObject* own = AvatarOf(*b, *b);
               NetAutoObject* o = own ? own->GetComponent<NetAutoObject>() : nullptr;
               return std::string(own ? "avatar " : "no avatar ") + (o ? "auto " : "no auto ") +
                      (o && o->enabled() ? "enabled " : "disabled ") + (own && own->activeInHierarchy() ? "active" : "inactive");
           });
    EXPECT_EQ(b->Do([&] { return AutoOf(*b, *b)->m_uniqueObjID; }), channel);
    EXPECT_EQ(b->Do([&] { return AutoOf(*b, *b)->m_activeSession; }), nullptr);

    // Bea changes her count every frame and moves her pointing position.
    int frame = 0;
    const auto bFrame = [&] {
        b->Do([&] {
            Engine::GameObject* own = AvatarOf(*b, *b);
            SyncProbe* p = own->GetComponent<SyncProbe>();
            p->m_count = ++frame;
            p->m_title = "wave";
            p->m_note.reset();
            p->m_point = Engine::Vector3(static_cast<float>(frame), 0, 0);
            auto* gestures = own->GetComponent<AvatarGestures>();
            gestures->m_current_gesture_index = 2;
            gestures->m_dynamic_position = Engine::Vector3(0, 1, static_cast<float>(frame));
            return 0;
        });
    };
    NetVoiceReceive* receiver = a->Do([&]() -> NetVoiceReceive* {
        for (auto* v : Engine::Object::FindObjectsOfType<NetBehaviourVoiceComms>())
            if (v->m_receiver && v->gameObject() == AvatarOf(*a, *b)) return v->m_receiver.get();
        return nullptr;
    });
    ASSERT_NE(receiver, nullptr);
    const auto packets = [&] { return a->Do([&] { return receiver->m_framesDecoded; }); };
    const auto changes = [&] { return a->Do([&] { return ProbeOf(*a, *b)->countChanges; }); };
    ASSERT_TRUE(Run([&] {
        bFrame();
        return changes() > 3;
    }, 600)) << "Bea's fields never reached Ada";
    const auto packets0 = packets();
    const int changes0 = changes();
    Run([&] {
        bFrame();
        return packets() >= packets0 + 40;
    }, 1200);
    ASSERT_GE(packets(), packets0 + 40);
    // One new count per packet: every packet carried the fields.
    EXPECT_NEAR(changes() - changes0, packets() - packets0, 2);
    a->Do([&] {
        SyncProbe* copy = ProbeOf(*a, *b);
        EXPECT_EQ(copy->m_title, "wave");
        EXPECT_FALSE(copy->m_note.has_value());
        // Behind Bea's newest value, but moving: the buffer plays it out.
        EXPECT_GT(copy->m_point.x, 1.0f);
        EXPECT_LT(copy->m_point.x, static_cast<float>(frame));
        auto* gestures = AvatarOf(*a, *b)->GetComponent<AvatarGestures>();
        EXPECT_EQ(gestures->m_current_gesture_index, 2);
        EXPECT_GT(gestures->m_dynamic_position.z, 1.0f);
        EXPECT_LT(gestures->m_dynamic_position.z, static_cast<float>(frame));
        EXPECT_EQ(gestures->m_dynamic_position.y, 1.0f);
        const auto& sf = AutoOf(*a, *b)->m_allFields.at(NetAutoObject::Key("/SyncProbe.m_point"));
        EXPECT_NE(dynamic_cast<NetAutoDebufferVector3*>(sf.debufferer.get()), nullptr);
        return 0;
    });
    // The held object follows Bea's world pose; its own moves are undone.
    ASSERT_NO_FATAL_FAILURE(HeldFollows(bFrame));

    // Bea's own values are hers: no buffer of hers overwrote them.
    b->Do([&] {
        EXPECT_EQ(ProbeOf(*b, *b)->m_point, Engine::Vector3(static_cast<float>(frame), 0, 0));
        return 0;
    });
}

TEST_F(NetAutoObjectVoiceAppsTest, AHeldObjectInLocalModeFollowsItsOwnersLocalPose) {
    heldMode = NetTransform::SyncMode::LocalTransform;
    ASSERT_NO_FATAL_FAILURE(StartSession());
    ASSERT_TRUE(Run([&] {
        return a->Do([&] {
            NetAutoObject* copy = AutoOf(*a, *b);
            return copy && copy->isActiveAndEnabled() && !copy->m_allFields.empty();
        });
    }, 6000));
    ASSERT_NO_FATAL_FAILURE(HeldFollows([] {}));
}

// The shipped avatar carries its owner's head pose: Bea turns her head, and
// the head source that the IK of Ada's copy of Bea follows takes the turn
// while Ada's own head source stays with Ada's head.
TEST_F(NetAutoObjectVoiceAppsTest, TheOwnersHeadTurnDrivesTheCopysIKHeadSource) {
    held = false;
    ASSERT_NO_FATAL_FAILURE(StartSession());
    const auto headSource = [](Engine::GameObject* avatar) -> Engine::Transform* {
        AvatarIK* ik = avatar ? avatar->GetComponentInChildren<AvatarIK>(true) : nullptr;
        return ik ? ik->m_remote_head_source.get() : nullptr;
    };
    const Engine::Quaternion turned = Engine::Quaternion::Euler(10, 40, 0);
    b->Do([&] {
        Head::instance()->transform()->SetRotation(turned);
        return 0;
    });
    ASSERT_TRUE(Run([&] {
        return a->Do([&] {
            Engine::Transform* source = headSource(AvatarOf(*a, *b));
            return source && Engine::Quaternion::Angle(source->rotation(), turned) < 0.5f;
        });
    }, 600)) << "Ada's copy of Bea never turned its head source";
    a->Do([&] {
        Engine::Transform* source = headSource(AvatarOf(*a, *b));
        EXPECT_TRUE(source->gameObject()->GetComponent<NetTransform>());
        EXPECT_GT(Engine::Quaternion::Angle(headSource(AvatarOf(*a, *a))->rotation(), turned), 30.0f);
        return 0;
    });
}
