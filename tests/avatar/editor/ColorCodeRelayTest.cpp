// A hostile colour code between two signed-in apps on a relay on loopback:
// Bea's app sends, on her avatar's own definition channel, a definition whose
// hair colour holds U+0100. Ada's app logs the failed read and Bea's avatar on
// Ada's side keeps the colours it had.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/AvatarRezFx.h"
#include "foundation/EventHandlers.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/objects/avatar/NetBehaviourAvatarCustomisation.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/NetReliableServer.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "support/SessionApp.h"
#include "support/StockLook.h"
#include "ui/input/InputHandler.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/Head.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;

namespace {

// Drives two apps through a chain of stages: sign in, load the hall, join, dress, send, compare.
// Engine objects are reached inside the Do call of the app that owns them, and one index, bi,
// names Bea's avatar on both sides. Run waits separate the stages, because what one app does
// reaches the other with a delay. The waits sit under ASSERT_TRUE, so a failed one ends the test
// before later steps dereference an avatar that was not found. The values to compare with are
// taken on Ada's side before the bad definition goes out.
std::string Look() { return ZorvikTest::StockLook(); }

// Hall with two seats, facing +z.
constexpr const char* kHall =
    R"({"name":"Hall","objects":[{"name":"Hall","components":[{"type":"Zorvik.Experience","fields":{"experienceID":"Hall"}}]},)"
    R"({"name":"SceneData","components":[{"type":"Zorvik.SceneDefinition","fields":{"defaultSpawnPoint":0,)"
    R"("spawnPoints":[{"centerOfSpawnPoint":{"ref":"/SceneData/Seat0"}},{"centerOfSpawnPoint":{"ref":"/SceneData/Seat1"}}]}}],)"
    R"("children":[{"name":"Seat0","transform":{"position":[0,0,2]}},{"name":"Seat1","transform":{"position":[1,0,2]}}]}]})";

class ColorCodeRelayTest : public ZorvikTest::SessionAppsTest {
protected:
    SessionApp& Add(const char* name) {
        SessionAppOptions o;
        o.voice = true;
        // Kept in a local because the span below points into its bytes; data() and size() must
        // come from one string that lives until Encode returns.
        const std::string text = Look();
        o.profile = {{"avatar2Spec", Engine::Base64::Encode(std::span<const std::uint8_t>(
                                         reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))},
                     {"completed", {{"onboarding", true}, {"onboard_avatar", true}, {"avatar_2", true}}}};
        // Captures nothing, so it stays valid when the app runs it after Add's locals are gone.
        o.build = [] {
            auto* db = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase"));
            Engine::Object::DontDestroyOnLoad(db);
            auto* body = Engine::GameObject::Create("Body");
            Engine::Object::DontDestroyOnLoad(body);
            // Head hangs under Body, so keeping Body across the load of the hall keeps Head and
            // its two components as well.
            auto* head = Engine::GameObject::Create("Head", body->transform());
            head->AddComponent<Head>();
            head->AddComponent<ScreenFade>();
            auto* input = Engine::GameObject::Create("Input");
            Engine::Object::DontDestroyOnLoad(input);
            input->AddComponent<InputHandler>();
        };
        SessionApp& m = AddApp(name, std::move(o));
        m.Resources().Write("scenes/Hall.json", kHall);
        return m;
    }

    // A null avatar gives null, so the waits can poll with it before the avatar exists. The true
    // also finds clothes on inactive children.
    static ChangeClothes* ClothesOf(NetBehaviourAvatar* avatar) {
        return avatar ? avatar->gameObject()->GetComponentInChildren<ChangeClothes>(true) : nullptr;
    }
    // Counts lines, not occurrences: a line holding the text twice adds one. Matching a part lets
    // the logged line carry other text around it.
    static int LoggedWith(SessionApp& m, const std::string& part) {
        int n = 0;
        for (const auto& line : m.h.Messages())
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(ColorCodeRelayTest, AColourAboveU00FFFromAPeerFailsTheReadAndKeepsTheAvatarsColours) {
    SessionApp& a = Add("Ada");
    SessionApp& b = Add("Bea");
    ASSERT_TRUE(AllOnline());
    a.Do([&] {
        EXPECT_TRUE(a.library->Load("Hall"));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return a.Do([&] { return !a.library->IsLoading(); }); }));
    // Bea starts watching Ada and her session first; Join follows once Knows(b, a) holds.
    b.Do([&] {
        NetClientWatcher::WatchClient(SessionApp::Id(a));
        NetSessions::WatchSession(SessionApp::Session(a));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Knows(b, a); }));
    b.Do([&] {
        SessionConnector::Join(SessionApp::Session(a));
        return 0;
    });
    Answer(a, 1);
    // Bea's index in Ada's session (until her layer is attached to it, it is her index in her own).
    ASSERT_TRUE(Run([&] {
        return MemberOf(a, a, b) && b.Do([&] {
                   NetSession* s = b.layer->Session();
                   // The session ID check rejects an index that still belongs to Bea's own
                   // session, and a negative index means none is assigned yet.
                   return s && s->info.m_sessionID->Bytes() == a.session && b.layer->MyClientIndex() >= 0;
               });
    }));
    const std::int32_t bi = b.Do([&] { return b.layer->MyClientIndex(); });

    // Bea's avatar on Ada's side, dressed in her look as Ada's assembly writes it back.
    const std::string dressed = a.Do([&] {
        // A throwaway object reads the look and writes it out again, since the written form need
        // not match the input text character for character. The string is taken before the object
        // is destroyed.
        auto* go = Engine::GameObject::Create("Reader");
        auto* clothes = go->AddComponent<ChangeClothes>();
        clothes->setDefinition(Look(), SetDefinitionType::NoRejig, false);
        std::string out = clothes->getDefinition();
        Engine::Object::DestroyImmediate(go);
        return out;
    });
    ASSERT_TRUE(Run(
        [&] {
            return a.Do([&] {
                ChangeClothes* c = ClothesOf(AvatarOn(a, bi));
                AvatarRezFx* rez = AvatarOn(a, bi) ? AvatarOn(a, bi)->gameObject()->GetComponentInChildren<AvatarRezFx>(true)
                                                   : nullptr;
                // The null checks come first because the avatar and its parts appear at different
                // times. Matching the written definition shows that the look has arrived and been
                // applied, not just that an avatar exists.
                return c && rez && rez->isRezzedIn() && c->getDefinition() == dressed;
            });
        },
        3000))
        << a.Do([&] {
               // Evaluated only when the wait fails, so the avatar is looked up again and a
               // missing copy is reported as "none".
               ChangeClothes* c = ClothesOf(AvatarOn(a, bi));
               AvatarRezFx* rez = AvatarOn(a, bi) ? AvatarOn(a, bi)->gameObject()->GetComponentInChildren<AvatarRezFx>(true)
                                                  : nullptr;
               return std::string("copy: ") + (c ? c->getDefinition() : "none") + "\nwant: " + dressed +
                      "\nrezzed: " + (rez && rez->isRezzedIn() ? "yes" : "no");
           });
    // The code's text and its resolved colour are recorded separately, as either could change
    // without the other.
    const std::string hairBefore = a.Do([&] { return ClothesOf(AvatarOn(a, bi))->m_hair.m_colors[0].m_main.ToString(); });
    const Engine::Color colourBefore = a.Do([&] { return ClothesOf(AvatarOn(a, bi))->m_hair.m_colors[0].m_main.color(); });

    // Bea sends the hostile look on her avatar's definition channel, as her app sends every change.
    std::string hostile = Look();
    // The 15 characters are the 12 of "FringeSweep!" plus "%9!". U+0100 takes two bytes in UTF-8,
    // so the text grows by one byte while the colour field still holds two characters.
    hostile.replace(hostile.find("FringeSweep!%9!"), 15, "FringeSweep!%\u0100!");
    // Once Ada's copy is connected to the channel of Bea's avatar.
    auto connected = [&] {
        return b.Do([&] {
            NetBehaviourAvatar* own = AvatarOn(b, bi);
            if (!own) return false;
            // One server with a connection is enough. The server pointer can be null, so it is
            // tested before its connections are read.
            for (auto* custom : own->gameObject()->GetComponentsInChildren<NetBehaviourAvatarCustomisation>(true))
                if (custom->m_commsServer && !custom->m_commsServer->connections().empty()) return true;
            return false;
        });
    };
    ASSERT_TRUE(Run(connected, 3000));
    b.Do([&] {
        for (auto* custom : AvatarOn(b, bi)->gameObject()->GetComponentsInChildren<NetBehaviourAvatarCustomisation>(true))
            if (custom->m_commsServer) custom->m_commsServer->SendAll(NetValue(hostile));
        return 0;
    });
    // Waiting for the log line proves that Ada's app has handled the message; comparing earlier
    // would pass simply because nothing had arrived. More than one line is accepted.
    ASSERT_TRUE(Run([&] { return LoggedWith(a, "Color string character out of range: U+0100") > 0; }, 600));
    a.Do([&] {
        ChangeClothes* c = ClothesOf(AvatarOn(a, bi));
        EXPECT_EQ(c->m_hair.m_colors[0].m_main.ToString(), hairBefore);
        EXPECT_TRUE(c->m_hair.m_colors[0].m_main.color() == colourBefore);
        // Comparing the whole definition also catches a read that changed other fields before it
        // failed on the hair colour.
        EXPECT_EQ(c->getDefinition(), dressed) << "every colour as before";
        return 0;
    });
}

}  // namespace
