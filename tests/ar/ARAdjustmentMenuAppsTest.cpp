// The adjustment menu's test avatars between signed-in apps on a relay on
// loopback: with Ada's own avatar on seat 1 of a four-seat hall, two added
// avatars take seats 2 and 3 under her avatar spawner, and Bea, joining her
// session afterwards, sees only Ada's own avatar.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ar/ARAdjustmentMenu.h"
#include "avatar/live/AvatarSpawner.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/SessionConnector.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "support/SessionApp.h"
#include "xr/head/Head.h"

using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;

namespace {

// Four seats a metre apart on a line, facing +z.
constexpr const char* kFourSeatHall =
    R"({"name":"Hall","objects":[{"name":"Hall","components":[{"type":"Zorvik.Experience","fields":{"experienceID":"Hall"}}]},)"
    R"({"name":"SceneData","components":[{"type":"Zorvik.SceneDefinition","fields":{"defaultSpawnPoint":0,)"
    R"("spawnPoints":[{"centerOfSpawnPoint":{"ref":"/SceneData/Seat0"}},{"centerOfSpawnPoint":{"ref":"/SceneData/Seat1"}},)"
    R"({"centerOfSpawnPoint":{"ref":"/SceneData/Seat2"}},{"centerOfSpawnPoint":{"ref":"/SceneData/Seat3"}}]}}],)"
    R"("children":[{"name":"Seat0","transform":{"position":[0,0,2]}},{"name":"Seat1","transform":{"position":[1,0,2]}},)"
    R"({"name":"Seat2","transform":{"position":[2,0,2]}},{"name":"Seat3","transform":{"position":[3,0,2]}}]}]})";

// Both apps get the same profile flags, body and hall, so what differs between them later comes
// from who loads, joins and spawns avatars.
class ARAdjustmentMenuAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    SessionApp& Add(const char* name) {
        SessionAppOptions o;
        o.profile = {{"completed", {{"onboarding", true}, {"onboard_avatar", true}, {"avatar_2", true}}}};
        o.build = [] {
            auto* body = Engine::GameObject::Create("Body");
            // The body has to survive the loading of the hall; the head hangs below it and is kept
            // along with it.
            Engine::Object::DontDestroyOnLoad(body);
            Engine::GameObject::Create("Head", body->transform())->AddComponent<Zorvik::Head>();
        };
        SessionApp& m = AddApp(name, std::move(o));
        // The hall is written into the resources of both apps, because Bea has to load the same
        // scene when she joins Ada's session.
        m.Resources().Write("scenes/Hall.json", kFourSeatHall);
        return m;
    }
    static std::vector<Zorvik::NetBehaviourAvatar*> Avatars(SessionApp& m) {
        return m.Do([] { return Engine::Object::FindObjectsOfType<Zorvik::NetBehaviourAvatar>(); });
    }
};

}  // namespace

TEST_F(ARAdjustmentMenuAppsTest, TestAvatarsTakeTheNextFreeSeatsAndStayLocal) {
    SessionApp& a = Add("Ada");
    SessionApp& b = Add("Bea");
    ASSERT_TRUE(AllOnline());
    a.Do([&] { return a.library->Load("Hall"); });
    ASSERT_TRUE(Run([&] { return a.Do([&] { return !a.library->IsLoading(); }); }));
    // Ada's client index identifies her avatar in both apps, so it is kept for the checks on Bea's
    // side.
    const std::int32_t ai = Index(a);
    // The avatar may appear some frames after the load has finished, and the seat change below
    // dereferences it.
    ASSERT_TRUE(Run([&] { return a.Do([&] { return AvatarOn(a, ai) != nullptr; }); }));

    // Ada's own avatar to seat 1.
    a.Do([&] {
        a.spawner->ChangeSeat(1, AvatarOn(a, ai)->gameObject());
        return 0;
    });
    // The new seat is waited for because the menu has to find Ada on seat 1: the copies then go to
    // 2 and 3 and the counter ends at 4.
    ASSERT_TRUE(Run([&] { return a.Do([&] { return AvatarOn(a, ai)->m_mySeatingIndex == 1; }); }));

    std::vector<Engine::Ref<Engine::GameObject>> clones;
    a.Do([&] {
        auto* menu = Engine::GameObject::Create("Adjust")->AddComponent<Zorvik::ARAdjustmentMenu>();
        // The avatars present beforehand are noted, so whatever is new after the two spawns must
        // be a copy.
        std::vector<Zorvik::NetBehaviourAvatar*> before = Engine::Object::FindObjectsOfType<Zorvik::NetBehaviourAvatar>();
        menu->spawnTestAvatar();
        menu->spawnTestAvatar();
        for (auto* avatar : Engine::Object::FindObjectsOfType<Zorvik::NetBehaviourAvatar>())
            if (std::find(before.begin(), before.end(), avatar) == before.end())
                clones.emplace_back(avatar->gameObject());
        EXPECT_EQ(menu->m_seat_counter, 4);
        return 0;
    });
    // The checks below index two entries, so a wrong count has to end the test here.
    ASSERT_EQ(clones.size(), 2u);
    a.Do([&] {
        std::vector<Engine::Vector3> seats;
        for (auto& clone : clones) {
            EXPECT_EQ(clone->transform()->parent(), a.spawner->transform()) << "under the avatar spawner";
            EXPECT_EQ(clone->GetComponent<Zorvik::NetIdentity>()->m_owner, Zorvik::NetOwner::Remote);
            seats.push_back(clone->transform()->position());
        }
        // The search promises no order, so the copies are sorted along the row of seats. Seat 2 is
        // at x = 2 and seat 3 at x = 3, which puts seat 2 first.
        std::sort(seats.begin(), seats.end(), [](auto& l, auto& r) { return l.x < r.x; });
        EXPECT_EQ(seats[0], Zorvik::AvatarSpawner::FindSpawnPoint(2)->position());
        EXPECT_EQ(seats[1], Zorvik::AvatarSpawner::FindSpawnPoint(3)->position());
        return 0;
    });

    // Bea joins and sees Ada's own avatar, never the copies.
    JoinAccepted(b, a);
    // Bea's index is negative until the session gives her one, so it is tested before Ada's avatar
    // is looked up.
    ASSERT_TRUE(Run([&] { return b.Do([&] { return Index(b) >= 0 && AvatarOn(b, ai) != nullptr; }); }));
    // A copy sent by mistake could arrive late, so Bea's app runs three more seconds before the
    // avatars are counted; a leak would make the count 3 or 4.
    RunFor(3);
    EXPECT_EQ(Avatars(b).size(), 2u) << "her own and Ada's";
    const std::int32_t bi = Index(b);
    b.Do([&] {
        for (auto* avatar : Engine::Object::FindObjectsOfType<Zorvik::NetBehaviourAvatar>()) {
            Zorvik::NetIdentity* ident = avatar->GetNetIdentity();
            // A failed EXPECT does not leave the loop, so an avatar without an identity is
            // reported and then skipped before it is dereferenced.
            EXPECT_NE(ident, nullptr);
            if (!ident) continue;
            EXPECT_TRUE(ident->m_ownerClientIndex == ai || ident->m_ownerClientIndex == bi);
            if (ident->m_ownerClientIndex == ai) {
                // Ada changed seats before Bea joined, so Bea must have received the current seat
                // and not just later changes.
                EXPECT_EQ(avatar->m_mySeatingIndex, 1);
            }
        }
        return 0;
    });
    // The references test false once their objects are destroyed, so this shows that Bea's joining
    // did not remove the copies.
    EXPECT_TRUE(clones[0] && clones[1]) << "Ada's copies stay on her side";
}
