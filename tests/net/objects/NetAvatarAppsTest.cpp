// The networked avatar between signed-in apps on a relay on loopback and the
// backend stand-in: Ada hosts (in "Hall", four seats), Bea joins, Cal joins
// late or spectates. Each sees the others' avatars at their seats, dressed
// with their owners' definitions (asked for once per avatar on its own
// channel), rezzing in once those are known; the own avatar carries the
// camera at its eyes; seat moves fade (own) or rez (others); remote avatars
// carry name badges on the simulated clock.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/AvatarSpawner.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Users.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/HandlerKey.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/objects/avatar/NetBehaviourAvatarCustomisation.h"
#include "net/sessions/LeaveSession.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetReliableServer.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "recording/RelayRecord.h"
#include "support/SessionApp.h"
#include "ui/input/InputHandler.h"
#include "ui/input/InteractionController.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/Head.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;

namespace {

constexpr double kFrame = ZorvikTest::RuntimeHarness::kFrame;

// Two looks that differ in their age and skin.
std::string Definition(int age) {
    return "V4!" + std::to_string(age) + "!3!4!0!"
           "Base_Package_Tshirt_Base!TShirt!Zorvik!RD!RD!RD!"
           "NO_OVERTOP!NULL!NULL!RD!RD!RD!"
           "Base_Package_Jeans_Base!Pants!Style 1!RD!RD!RD!"
           "Base_Package_TrainersSocks!Trainers!Style 1!RD!RD!RD!"
           "NULL!RD!RD!RD!1!"
           "Base_Package_Hair_FringeSweep!%9!R/!R/!"
           "NULL!%9!R/!R/!0!"
           "Eyebrows!Heavy!%9!\":!\":!"
           "0!1!"
           "NULL!NULL!NULL!NULL!"
           "NULL!NULL!NULL!NULL!NULL!"
           "0!NULL!NULL!"
           "NO_HEADWEAR!NULL!NULL!R:!R:!R:!1!";
}

SessionAppOptions Dressed(const std::string& definition) {
    SessionAppOptions o;
    o.voice = true;
    const std::string text = definition;
    o.profile = {{"avatar2Spec", Engine::Base64::Encode(std::span<const std::uint8_t>(
                                     reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))},
                 {"completed", {{"onboarding", true}, {"onboard_avatar", true}, {"avatar_2", true}}}};
    return o;
}

// Hall with four seats a metre apart on a line, facing +z.
constexpr const char* kFourSeatHall =
    R"({"name":"Hall","objects":[{"name":"Hall","components":[{"type":"Zorvik.Experience","fields":{"experienceID":"Hall"}}]},)"
    R"({"name":"SceneData","components":[{"type":"Zorvik.SceneDefinition","fields":{"defaultSpawnPoint":0,)"
    R"("spawnPoints":[{"centerOfSpawnPoint":{"ref":"/SceneData/Seat0"}},{"centerOfSpawnPoint":{"ref":"/SceneData/Seat1"}},)"
    R"({"centerOfSpawnPoint":{"ref":"/SceneData/Seat2"}},{"centerOfSpawnPoint":{"ref":"/SceneData/Seat3"}}]}}],)"
    R"("children":[{"name":"Seat0","transform":{"position":[0,0,2]}},{"name":"Seat1","transform":{"position":[1,0,2]}},)"
    R"({"name":"Seat2","transform":{"position":[2,0,2]}},{"name":"Seat3","transform":{"position":[3,0,2]}}]}]})";

// Counts bus events of one type on the runtime it is made in.
template <class E>
struct Count {
    int n = 0;
    explicit Count(SessionApp& app) : m_app(app) {
        app.Do([&] {
            EventHandlers::Add(Handler<void(const void*, E&)>(HandlerKey(this, 1), [this](const void*, E&) { ++n; }));
            return 0;
        });
    }
    ~Count() {
        m_app.Do([&] {
            EventHandlers::Remove(Handler<void(const void*, E&)>(HandlerKey(this, 1), {}));
            return 0;
        });
    }
    SessionApp& m_app;
};

class NetAvatarAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // Signs the app in with its look, gives it the avatar catalogue, a head
    // with a camera and a screen fade, and the input handler.
    SessionApp& Add(const char* name, const std::string& definition) {
        SessionApp& m = AddApp(name, Dressed(definition));
        m.Resources().Write("scenes/Hall.json", kFourSeatHall);
        m.Do([&] {
            auto* db = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase"));
            Engine::Object::DontDestroyOnLoad(db);
            auto* body = Engine::GameObject::Create("Body");
            Engine::Object::DontDestroyOnLoad(body);
            auto* head = Engine::GameObject::Create("Head", body->transform());
            head->AddComponent<Head>();
            head->AddComponent<ScreenFade>();
            auto* input = Engine::GameObject::Create("Input");
            Engine::Object::DontDestroyOnLoad(input);
            input->AddComponent<InputHandler>();
            return 0;
        });
        return m;
    }

    void Host(SessionApp& host) {
        host.Do([&] {
            EXPECT_TRUE(host.library->Load("Hall"));
            return 0;
        });
        ASSERT_TRUE(Run([&] { return host.Do([&] { return !host.library->IsLoading(); }); }));
    }
    void Watch(SessionApp& m, SessionApp& host) {
        m.Do([&] {
            NetClientWatcher::WatchClient(SessionApp::Id(host));
            NetSessions::WatchSession(SessionApp::Session(host));
            return 0;
        });
        ASSERT_TRUE(Run([&] { return Knows(m, host); }));
    }
    // m joins host's session, host allows it; true once m's layer is attached.
    bool Join(SessionApp& m, SessionApp& host) {
        Watch(m, host);
        m.Do([&] {
            SessionConnector::Join(SessionApp::Session(host));
            return 0;
        });
        Answer(host, 1);
        return Run([&] {
            return MemberOf(host, host, m) && m.Do([&] {
                       NetSession* s = m.layer->Session();
                       return s && s->info.m_sessionID->Bytes() == host.session && m.layer->MyClientIndex() >= 0;
                   });
        });
    }

    static std::int32_t Index(SessionApp& m) {
        return m.Do([&] { return m.layer->MyClientIndex(); });
    }
    // m's copy of the avatar owned by member index `owner`, or null.
    static NetBehaviourAvatar* AvatarOn(SessionApp& m, std::int32_t owner) {
        Engine::GameObject* root = m.layer->NetObjectsRoot();
        if (!root) return nullptr;
        for (Engine::Transform* t : root->transform()->children())
            if (auto* avatar = t->gameObject()->GetComponent<NetBehaviourAvatar>())
                if (NetIdentity* ident = avatar->GetNetIdentity(); ident && ident->m_ownerClientIndex == owner)
                    return avatar;
        return nullptr;
    }
    static ChangeClothes* ClothesOf(NetBehaviourAvatar* avatar) {
        return avatar ? avatar->gameObject()->GetComponentInChildren<ChangeClothes>(true) : nullptr;
    }
    static AvatarRezFx* RezOf(NetBehaviourAvatar* avatar) {
        return avatar ? avatar->gameObject()->GetComponentInChildren<AvatarRezFx>(true) : nullptr;
    }
    // m's copy of owner's avatar holds the definition and is fully rezzed in.
    static bool Dressed(SessionApp& m, std::int32_t owner, const std::string& definition) {
        return m.Do([&] {
            NetBehaviourAvatar* avatar = AvatarOn(m, owner);
            ChangeClothes* clothes = ClothesOf(avatar);
            AvatarRezFx* rez = RezOf(avatar);
            return clothes && rez && clothes->getDefinition() == definition && rez->isRezzedIn();
        });
    }
    static int Logged(SessionApp& m, const std::string& head) {
        int n = 0;
        for (const auto& line : m.h.Messages())
            if (line.rfind(head, 0) == 0) ++n;
        return n;
    }
    bool RunFor(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        int n = 0;
        Run([&] { return ++n > frames; }, frames + 2);
        return true;
    }

    const std::string adaLook = Definition(0);
    const std::string beaLook = Definition(1);
    const std::string calLook = Definition(2);
};

}  // namespace

TEST_F(NetAvatarAppsTest, EachSeesTheOthersAvatarAtItsSeatDressedByItsOwnerThenRezzingIn) {
    SessionApp& a = Add("Ada", adaLook);
    SessionApp& b = Add("Bea", beaLook);
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Host(a));
    ASSERT_TRUE(Join(b, a));
    const std::int32_t ai = Index(a), bi = Index(b);

    ASSERT_TRUE(Run([&] { return Dressed(a, bi, beaLook) && Dressed(b, ai, adaLook); }, 3000));
    for (SessionApp* m : {&a, &b}) {
        EXPECT_GE(Logged(*m, "Network init avatar for : "), 2) << m->name;
        EXPECT_GE(Logged(*m, "Init NetBehaviourAvatarCustomisation"), 2) << m->name;
        EXPECT_GE(Logged(*m, "Avatar Requests: "), 2) << m->name;
        EXPECT_GE(Logged(*m, "Prefetched in "), 2) << m->name;
    }
    EXPECT_TRUE(b.LoggedStarting("Prefetched in 0frames"));

    // Each own avatar is the local one and carries the camera at its eyes.
    for (SessionApp* m : {&a, &b}) {
        const std::int32_t mine = Index(*m);
        m->Do([&] {
            NetBehaviourAvatar* own = AvatarOn(*m, mine);
            EXPECT_EQ(NetBehaviourAvatar::localInstance(), own) << m->name;
            EXPECT_EQ(ZorvikAvatar::LocalInstance(), own ? own->zorvikAvatar.get() : nullptr) << m->name;
            if (own) {
                const Engine::Vector3 eye = own->GetCurrentEyePos();
                const Engine::Vector3 cam = Head::instance()->transform()->position();
                EXPECT_LT(Engine::Vector3::Distance(eye, cam), 1e-3f) << m->name;
            }
            return 0;
        });
    }
    // Each copy stands at its owner's seat.
    for (SessionApp* m : {&a, &b})
        for (const std::int32_t owner : {ai, bi})
            m->Do([&] {
                NetBehaviourAvatar* avatar = AvatarOn(*m, owner);
                EXPECT_TRUE(avatar);
                if (!avatar) return 0;
                const auto* member = m->layer->Session()->GetMemberByIndex(owner);
                EXPECT_EQ(avatar->m_mySeatingIndex, member->m_seatingIndex);
                EXPECT_EQ(avatar->transform()->position(),
                          AvatarSpawner::FindSpawnPoint(member->m_seatingIndex)->position());
                return 0;
            });
}
