// Seats of a session: the automatic seat of a newcomer, the free-seat flags,
// the scene's seat list as scene data, and this client's seat heading.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "experiences/ExperienceWorld.h"
#include "experiences/SceneDefinition.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/NetSession.h"
#include "net/transport/MyClientID.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "support/RuntimeHarness.h"
#include "xr/view/MagnetometerDirectionHinting.h"

using namespace Zorvik;

namespace {

// Puts hand-made member lists and scenes before the session's seating calls and checks which seat
// or heading comes back. The session is never handed a scene: a test creates an object under
// SceneDefinition's own object name, and the seating calls find it in the running engine. What a
// scene holds therefore decides the result, and a test that needs another scene must remove the
// old one first. Scenes come from code as well as from JSON, since both must fill the same spawn
// point list. The engine runtime has to exist before the first object is created.
NetSession::MemberInfo Member(ClientGUID* id, std::int32_t index, std::int32_t seat) {
    NetSession::MemberInfo m;
    m.m_clientID = id;
    m.m_clientIndex = index;
    m.m_seatingIndex = seat;
    return m;
}

// "SceneData" with `count` seats; every seat has a centre unless told.
SceneDefinition* MakeScene(int count, bool centres = true) {
    Engine::GameObject* go = Engine::GameObject::Create(SceneDefinition::kSceneObjectName);
    auto* scene = go->AddComponent<SceneDefinition>();
    // A count of 0 leaves the list empty while the component still exists, which is a different
    // case from having no scene at all.
    for (int i = 0; i < count; ++i) {
        SpawnDefinition seat;
        // Without a centre the seat is still added, so the list keeps its length and the seat's
        // reference stays unset.
        if (centres) {
            Engine::GameObject* centre = Engine::GameObject::Create("Seat" + std::to_string(i));
            centre->transform()->SetParent(go->transform());
            seat.centerOfSpawnPoint = Engine::Ref<Engine::Transform>(centre->transform());
        }
        scene->spawnPoints.push_back(seat);
    }
    return scene;
}

}  // namespace

TEST(SessionSeats, ANewcomerTakesTheFirstFreeSeatFromTheHighestTakenOne) {
    ZorvikTest::RuntimeHarness h;
    // Declared after the harness, so it is destroyed first and the runtime is left before it is
    // torn down.
    auto scope = h.Enter();
    MakeScene(4);
    NetSession session;
    ClientGUID* me = Zorvik::MyClientID();
    ClientGUID* other = ClientGUID::MakeNew("other");
    ClientGUID* third = ClientGUID::MakeNew("third");
    // Client index 7 lies outside the four seats, so a result of 7 can only be the fallback to the
    // index. The seat 0 in this record plays no part in the expected results.
    const NetSession::MemberInfo newcomer = Member(ClientGUID::MakeNew("new"), 7, 0);
    struct Case {
        std::vector<NetSession::MemberInfo> members;
        std::int32_t expected;
    };
    // The search starts above the highest taken seat and wraps round. With 0 and 3 taken it goes
    // past the end to 0, which is taken, and stops at 1. A stored seat 4 counts as 4 mod 4 = 0, so
    // with seat 1 also taken the highest is 1 and the answer is 2.
    const std::vector<Case> cases = {
        {{Member(me, 0, 0), Member(other, 1, 1)}, 2},
        {{Member(me, 0, 0), Member(other, 1, 3)}, 1},      // the last seat taken: from the bottom
        {{Member(me, 0, 2), Member(other, 1, 0)}, 3},      // the gap below waits
        {{Member(me, 0, 4), Member(other, 1, 1)}, 2},      // seats compare modulo their number
        {{Member(me, 0, 0), Member(other, 1, 1), Member(third, 2, 2), Member(ClientGUID::MakeNew("x"), 3, 3)},
         7},                                               // no free seat: the client index
        {{Member(other, 1, 0)}, 7},                        // this client is not seated
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // EXPECT_EQ lets the loop go on after a mismatch, so the case number is added to the
        // failure message.
        SCOPED_TRACE(i);
        EXPECT_EQ(session.GetSeatingIndexForNewPlayer(newcomer, cases[i].members, 0), cases[i].expected);
    }
}

TEST(SessionSeats, WithoutAUsableSceneTheSeatIsTheClientIndex) {
    ZorvikTest::RuntimeHarness h;
    auto scope = h.Enter();
    NetSession session;
    // This client in seat 0 would give a newcomer seat 1 in a usable four-seat scene, so the 5
    // expected below can only be the client index.
    const std::vector<NetSession::MemberInfo> members = {Member(Zorvik::MyClientID(), 0, 0)};
    const NetSession::MemberInfo newcomer = Member(ClientGUID::MakeNew("new"), 5, 0);
    // No scene definition: all four flags set, whatever the members.
    session.info.m_members = members;
    EXPECT_EQ(session.GetSeatAvailableFlags(), std::vector<bool>(4, true));
    EXPECT_EQ(session.GetSeatingIndexForNewPlayer(newcomer, members, 0), 5);
    // This client's seat without a centre.
    Engine::GameObject* noCentres = MakeScene(4, false)->gameObject();
    EXPECT_EQ(session.GetSeatingIndexForNewPlayer(newcomer, members, 0), 5);
    // The next scene gets the same object name. Were this one still there, a lookup could meet its
    // four seats instead of the empty list.
    Engine::GameObject::DestroyImmediate(noCentres);
    // No spawn points at all.
    MakeScene(0);
    EXPECT_EQ(session.GetSeatingIndexForNewPlayer(newcomer, members, 0), 5);
    h.ExpectLogged("Scene has no spawn points : ");
}

TEST(SessionSeats, SceneDataReadsTheSeatList) {
    ZorvikTest::RuntimeHarness h;
    auto scope = h.Enter();
    const Engine::ComponentType* type = Engine::ComponentRegistry::Find("Zorvik.SceneDefinition");
    ASSERT_NE(type, nullptr);
    Engine::GameObject* go = Engine::GameObject::Create(SceneDefinition::kSceneObjectName);
    Engine::FieldReadContext ctx;
    // One entry has an explicit null centre and the other has no fields. Both must still count as
    // seats, hence the size of 2 below.
    const nlohmann::json data = {{"type", "Zorvik.SceneDefinition"},
                                 {"fields",
                                  {{"defaultSpawnPoint", 2},
                                   {"spawnPoints", nlohmann::json::array({{{"centerOfSpawnPoint", nullptr}}, nlohmann::json::object()})}}}};
    // The cast gives null both when nothing was created and when the component is of another type,
    // so the one assertion after it covers both.
    auto* scene = dynamic_cast<SceneDefinition*>(Engine::ComponentRegistry::AddFromData(*go, data, ctx));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->defaultSpawnPoint, 2);
    ASSERT_EQ(scene->spawnPoints.size(), 2u);
    EXPECT_FALSE(scene->spawnPoints[0].centerOfSpawnPoint);
    EXPECT_EQ(SceneDefinition::Find(), scene);
    EXPECT_NE(Engine::ComponentRegistry::Find("Zorvik.MagnetometerDirectionHinting"), nullptr);

    // Seat centres refer to objects of the same tree.
    const auto tree = Engine::Template::FromJson(nlohmann::json::parse(
        R"({"name":"SceneData","components":[{"type":"Zorvik.SceneDefinition","fields":{"defaultSpawnPoint":0,)"
        R"("spawnPoints":[{"centerOfSpawnPoint":{"ref":"/SceneData/Seat0"}},{"centerOfSpawnPoint":{"ref":"/SceneData/Seat1"}}]}}],)"
        R"("children":[{"name":"Seat0","transform":{"position":[0,0,2]}},{"name":"Seat1","transform":{"position":[2,0,0]}}]})"));
    Engine::GameObject* made = Engine::Instantiate(tree);
    ASSERT_NE(made, nullptr);
    // Read from the instantiated object and not through Find, because the definition made earlier
    // in this test is still alive.
    auto* seats = made->GetComponent<SceneDefinition>();
    ASSERT_NE(seats, nullptr);
    ASSERT_EQ(seats->spawnPoints.size(), 2u);
    ASSERT_TRUE(seats->spawnPoints[1].centerOfSpawnPoint);
    // The two seats stand at different positions, so a path resolved to the wrong child would show
    // here.
    EXPECT_EQ(seats->spawnPoints[1].centerOfSpawnPoint->position(), Engine::Vector3(2, 0, 0));
}

TEST(SessionSeats, TheSessionsSeeTheSeatsWhileAnySceneDefinitionIsAwake) {
    ZorvikTest::RuntimeHarness h;
    auto scope = h.Enter();
    EXPECT_FALSE(NetSession::SceneSeats());
    SceneDefinition* found = MakeScene(2, false);
    found->defaultSpawnPoint = 1;
    auto seats = NetSession::SceneSeats();
    ASSERT_TRUE(seats);
    EXPECT_EQ(seats->defaultSpawnPoint, 1);
    // Seats without a centre keep their place as null entries; dropping them would shift the index
    // of the seats after them.
    EXPECT_EQ(seats->centres, (std::vector<Engine::Transform*>{nullptr, nullptr}));
    // Another definition goes: the found one still answers.
    Engine::GameObject* other = Engine::GameObject::Create("Elsewhere");
    other->AddComponent<SceneDefinition>();
    Engine::Object::DestroyImmediate(other);
    // Asks again instead of using the earlier result, which was taken before the other definition
    // went.
    ASSERT_TRUE(NetSession::SceneSeats());
    Engine::Object::DestroyImmediate(found->gameObject());
    EXPECT_FALSE(NetSession::SceneSeats());
}

TEST(SessionSeats, TheSeatHeadingIsTheLocalAvatarsHint) {
    {
        // The inner block ends this harness before the ExperienceWorld below is built.
        ZorvikTest::RuntimeHarness h;
        auto scope = h.Enter();
        EXPECT_EQ(NetSession::GetCurrentSelfCompassHeading(), 0.0f);  // no avatar
    }
    ZorvikTest::ExperienceWorld w;  // the host spawns this client's avatar in its local session
    NetBehaviourAvatar* avatar = NetBehaviourAvatar::localInstance();
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(NetSession::GetCurrentSelfCompassHeading(), 0.0f);  // no hint component
    // The hint goes on the avatar's own object. 123.5 has an exact float value, so the comparison
    // below needs no tolerance.
    avatar->gameObject()->AddComponent<MagnetometerDirectionHinting>()->m_realWorldSeatHeading = 123.5f;
    EXPECT_EQ(NetSession::GetCurrentSelfCompassHeading(), 123.5f);
}
