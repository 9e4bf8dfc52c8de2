// The networked avatar between signed-in apps on a relay on loopback and the
// backend stand-in: Ada hosts (in "Hall", four seats), Bea joins, Cal joins
// late or spectates. Each sees the others' avatars at their seats, dressed
// with their owners' definitions (asked for once per avatar on its own
// channel), rezzing in once those are known; the own avatar carries the
// camera at its eyes; seat moves fade (own) or rez (others); remote avatars
// carry name badges on the simulated clock.

#include <memory>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/AvatarSpawner.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Features.h"
#include "backend/Users.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/HandlerKey.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/objects/avatar/NetBehaviourAvatarCustomisation.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/LeaveSession.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetReliableServer.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "net/transport/StreamGUID.h"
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
#include "support/Recording.h"
#include "support/SessionApp.h"
#include "support/StockLook.h"
#include "ui/input/InputHandler.h"
#include "ui/input/InteractionController.h"
#include "voice/NetBehaviourVoiceComms.h"
#include "voice/NetVoiceReceive.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/Head.h"
#include "support/Playback.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;

namespace {

// Length of one simulated frame in seconds, taken from the harness. RunFor divides by it to turn
// seconds into frames, and the timing checks state their tolerances as multiples of it, so both
// follow if the harness changes its rate.
constexpr double kFrame = ZorvikTest::RuntimeHarness::kFrame;

// Two looks that differ in their age and skin.
std::string Definition(int age) { return ZorvikTest::StockLook(age); }

// Puts the look into the profile the app signs in with, as Base64 text under avatar2Spec, and
// marks the onboarding steps as completed. The span handed to the encoder points into the local
// string, which stays alive until the encoding is done.
SessionAppOptions WithLook(const std::string& definition) {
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
    // Written by the handler on the app's runtime and read directly by the test between frames.
    int n = 0;
    // Registers through Do, so the handler lands on the bus of that app's runtime. The handler
    // captures this and its key is built from this, so the counter must stay at one address for
    // its whole life.
    explicit Count(SessionApp& app) : m_app(app) {
        app.Do([&] {
            EventHandlers::Add(Handler<void(const void*, E&)>(HandlerKey(this, 1), [this](const void*, E&) { ++n; }));
            return 0;
        });
    }
    // Removal passes an empty function, so the key alone has to identify the handler. It must be
    // built from the same address and number as in the constructor, or the bus would go on calling
    // into a dead counter.
    ~Count() {
        m_app.Do([&] {
            EventHandlers::Remove(Handler<void(const void*, E&)>(HandlerKey(this, 1), {}));
            return 0;
        });
    }
    // Used again in the destructor, so the app has to outlive the counter.
    SessionApp& m_app;
};

class NetAvatarAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // Signs the app in with its look, gives it the avatar catalogue, a head
    // with a camera and a screen fade, and the input handler.
    SessionApp& Add(const char* name, const std::string& definition) {
        SessionAppOptions o = WithLook(definition);
        // Runs on the app's side to lay out what the tests look up later. The roots are marked to
        // survive scene loads because Host loads Hall afterwards. Head sits under Body since the
        // camera fallback without an avatar places the parent and leaves the head at local zero.
        o.build = [] {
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
        };
        SessionApp& m = AddApp(name, std::move(o));
        // Written before Host asks the library for "Hall", which reads its seats from this scene.
        m.Resources().Write("scenes/Hall.json", kFourSeatHall);
        return m;
    }

    // Loads the scene and waits for the load to finish, so seats exist before anyone joins. The
    // check inside the lambda is an EXPECT because a fatal assertion can't return from a function
    // that yields a value. The fatal one below leaves only this method, so callers wrap the call
    // in ASSERT_NO_FATAL_FAILURE.
    void Host(SessionApp& host) {
        host.Do([&] {
            EXPECT_TRUE(host.library->Load("Hall"));
            return 0;
        });
        ASSERT_TRUE(Run([&] { return host.Do([&] { return !host.library->IsLoading(); }); }));
    }
    // Subscribes m to both the host's client and its session, then waits until m knows the host.
    // Join, Spectate and the lookup of session info by id come after this, since they work from
    // what m has heard about the session.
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
        // Waits for both ends. The host must list m as a member, and m's layer must hold the
        // host's session by id with an index of its own. A non-null session alone proves nothing,
        // as a layer can be attached to the app's local session.
        return Run([&] {
            return MemberOf(host, host, m) && m.Do([&] {
                       NetSession* s = m.layer->Session();
                       return s && s->info.m_sessionID->Bytes() == host.session && m.layer->MyClientIndex() >= 0;
                   });
        });
    }

    // A null avatar gives null, so waits can poll this before the avatar has spawned.
    static ChangeClothes* ClothesOf(NetBehaviourAvatar* avatar) {
        return avatar ? avatar->gameObject()->GetComponentInChildren<ChangeClothes>(true) : nullptr;
    }
    // Passes null through in the same way, which lets the rez checks run from the first frame of a
    // wait.
    static AvatarRezFx* RezOf(NetBehaviourAvatar* avatar) {
        return avatar ? avatar->gameObject()->GetComponentInChildren<AvatarRezFx>(true) : nullptr;
    }
    // The definition as m's avatar assembly writes it back once read.
    static std::string Normalized(SessionApp& m, const std::string& definition) {
        // Dressed asks for this on repeated polls, so the round trip through a temporary
        // ChangeClothes is made once per app and definition and later calls read the stored text.
        static std::map<std::pair<SessionApp*, std::string>, std::string> cache;
        auto [it, fresh] = cache.try_emplace({&m, definition});
        if (fresh)
            it->second = m.Do([&] {
                auto* go = Engine::GameObject::Create("Reader");
                auto* clothes = go->AddComponent<ChangeClothes>();
                clothes->setDefinition(definition, SetDefinitionType::NoRejig, false);
                std::string out = clothes->getDefinition();
                // The text has been copied into out by now, so the temporary object can go at once
                // and leaves no second ChangeClothes in the app's scene.
                Engine::Object::DestroyImmediate(go);
                return out;
            });
        return it->second;
    }
    // m's copy of owner's avatar holds the definition and is fully rezzed in.
    static bool Dressed(SessionApp& m, std::int32_t owner, const std::string& definition) {
        // Worked out before entering Do below, because Normalized may run a Do of its own on the
        // same app. The comparison uses the rewritten form since reading a definition and writing
        // it back need not give the same text.
        const std::string expected = Normalized(m, definition);
        return m.Do([&] {
            NetBehaviourAvatar* avatar = AvatarOn(m, owner);
            ChangeClothes* clothes = ClothesOf(avatar);
            AvatarRezFx* rez = RezOf(avatar);
            // A missing avatar or part yields false rather than a failure, so this can serve as a
            // wait condition. Matching clothes are not enough: the rez effect must have finished
            // as well.
            return clothes && rez && clothes->getDefinition() == expected && rez->isRezzedIn();
        });
    }
    static int Logged(SessionApp& m, const std::string& head) {
        int n = 0;
        // rfind with position 0 can match only at the start of the line, so the text appearing
        // further along a message is not counted.
        for (const auto& line : m.h.Messages())
            if (line.rfind(head, 0) == 0) ++n;
        return n;
    }
    // Counts polls of the wait condition rather than reading a clock. For 3 * kFrame, frames is 3,
    // the condition turns true on the fourth poll, and the limit of 5 leaves room for it. Rounding
    // keeps a quotient such as 2.9999 from dropping a frame.
    bool RunFor(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        int n = 0;
        Run([&] { return ++n > frames; }, frames + 2);
        return true;
    }

    // Three different ages, so an avatar dressed with another member's look fails the comparison
    // in Dressed instead of passing by chance.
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

    // Bea's copy on Ada's side rezzes in at the effect's rate once dressed.
    double riseStart = -1, riseEnd = -1;
    // The rise has to be sampled inside the wait, because by the time both sides are dressed the
    // effect has already ended and its start can no longer be seen.
    const bool ok = Run(
        [&] {
            a.Do([&] {
                AvatarRezFx* rez = RezOf(AvatarOn(a, bi));
                if (!rez) return 0;
                // The -1 marks "not seen yet", so only the first frame above zero is kept. The
                // comparison with 1 on the next line is exact and relies on the effect ending on
                // precisely that value.
                if (rez->RezVal() > 0 && riseStart < 0) riseStart = Engine::Time::time();
                if (rez->RezVal() == 1 && riseEnd < 0) riseEnd = Engine::Time::time();
                return 0;
            });
            return Dressed(a, bi, beaLook) && Dressed(b, ai, adaLook);
        },
        3000);
    ASSERT_TRUE(ok);
    for (SessionApp* m : {&a, &b}) {
        // Each app holds two avatars here, its own and its copy of the other, hence at least two
        // of each message.
        EXPECT_GE(Logged(*m, "Network init avatar for : "), 2) << m->name;
        EXPECT_GE(Logged(*m, "Init NetBehaviourAvatarCustomisation"), 2) << m->name;
        EXPECT_GE(Logged(*m, "Avatar Requests: "), 2) << m->name;
        EXPECT_GE(Logged(*m, "Prefetched in "), 2) << m->name;
    }
    // Each side's copy of the other wears the shipped meshes, and is stitched into one merged body.
    for (const auto& side : {std::pair{&a, bi}, std::pair{&b, ai}}) {
        SessionApp* m = side.first;
        const auto owner = side.second;
        // Waited for separately because Dressed looks at the definition and the rez effect but not
        // at whether the body has been merged.
        ASSERT_TRUE(Run([&] { return m->Do([&] { ChangeClothes* c = ClothesOf(AvatarOn(*m, owner)); return c && c->IsStitched(); }); }, 3000))
            << m->name;
        m->Do([&] {
            ChangeClothes* clothes = ClothesOf(AvatarOn(*m, owner));
            const auto top = clothes->underTopRend->sharedMesh();
            EXPECT_TRUE(top) << m->name;
            // EXPECT does not stop the test, so a null mesh is counted as 0 vertices here instead
            // of being dereferenced.
            EXPECT_GT(top ? top->vertexCount() : 0, 3) << "a shipped mesh, not a placeholder";
            EXPECT_EQ(clothes->headRend->sharedMesh()->blendShapeCount(), 50);
            // The other's voice plays from the head of the copy.
            auto* voice = AvatarOn(*m, owner)->gameObject()->GetComponent<NetBehaviourVoiceComms>();
            Engine::Transform* from = voice && voice->m_receiver ? voice->m_receiver->transform() : nullptr;
            EXPECT_TRUE(from);
            // Compares the transforms themselves, so the sound source has to be the head bone and
            // not merely something at the same place.
            EXPECT_EQ(from, clothes->m_head_bone.get());
            return 0;
        });
    }
    EXPECT_TRUE(b.LoggedStarting("Prefetched in 0frames"));
    // The effect climbs from 0 to 1 at 0.45 per second, which takes 1 / 0.45, about 2.22 s. The
    // tolerance of 0.1 s covers both ends being seen only on whole frames.
    EXPECT_NEAR(riseEnd - riseStart, 1.0 / 0.45, 0.1);
    // Quads and sound on the remote copy only.
    a.Do([&] {
        EXPECT_TRUE(RezOf(AvatarOn(a, bi))->ShouldShowFX());
        EXPECT_FALSE(RezOf(AvatarOn(a, ai))->ShouldShowFX());
        return 0;
    });

    // Each own avatar is the local one and carries the camera at its eyes.
    for (SessionApp* m : {&a, &b}) {
        const std::int32_t mine = Index(*m);
        m->Do([&] {
            NetBehaviourAvatar* own = AvatarOn(*m, mine);
            EXPECT_EQ(NetBehaviourAvatar::localInstance(), own) << m->name;
            EXPECT_EQ(ZorvikAvatar::LocalInstance(), own ? own->zorvikAvatar.get() : nullptr) << m->name;
            // The two checks above don't end the lambda when they fail, so a missing avatar must
            // be kept away from the eye position.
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
                // The seat is read from m's own member list, not from the other app, so this
                // compares the avatar with what the same app knows about its owner.
                const auto* member = m->layer->Session()->GetMemberByIndex(owner);
                EXPECT_EQ(avatar->m_mySeatingIndex, member->m_seatingIndex);
                EXPECT_EQ(avatar->transform()->position(),
                          AvatarSpawner::FindSpawnPoint(member->m_seatingIndex)->position());
                return 0;
            });
}

TEST_F(NetAvatarAppsTest, ALateJoinerAsksOncePerAvatarAndEachOwnerAnswersOnItsOwnChannel) {
    SessionApp& a = Add("Ada", adaLook);
    SessionApp& b = Add("Bea", beaLook);
    SessionApp& c = Add("Cal", calLook);
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Host(a));
    ASSERT_TRUE(Join(b, a));
    const std::int32_t ai = Index(a), bi = Index(b);
    // Ada and Bea must be finished with each other before Cal joins. Otherwise the three exchanges
    // would overlap and Cal would not be late: the owners have to answer again after having served
    // once.
    ASSERT_TRUE(Run([&] { return Dressed(a, bi, beaLook) && Dressed(b, ai, adaLook); }));
    ASSERT_TRUE(Join(c, a));
    const std::int32_t ci = Index(c);
    ASSERT_TRUE(Run([&] {
        return Dressed(c, ai, adaLook) && Dressed(c, bi, beaLook) && Dressed(a, ci, calLook) && Dressed(b, ci, calLook);
    }));
    // Every copy of another's avatar opened its own client channel, named by the avatar's id.
    c.Do([&] {
        std::set<std::string> names;
        for (const std::int32_t owner : {ai, bi}) {
            NetBehaviourAvatar* avatar = AvatarOn(c, owner);
            auto* custom = avatar->gameObject()->GetComponentInChildren<NetBehaviourAvatarCustomisation>(true);
            // A copy is the asking end, so it has a client and no server. The owner's avatar
            // further down is the opposite.
            EXPECT_TRUE(custom->m_commsClient);
            EXPECT_FALSE(custom->m_commsServer);
            // Tests the pointer again because the EXPECT above lets the code go on when the client
            // is missing.
            EXPECT_TRUE(custom->m_commsClient && custom->m_commsClient->ExpectedSender());
        }
        return 0;
    });
    // Each owner serves its one avatar to exactly the two others.
    for (SessionApp* m : {&a, &b, &c}) {
        const std::int32_t mine = Index(*m);
        m->Do([&] {
            NetBehaviourAvatar* own = AvatarOn(*m, mine);
            auto* custom = own->gameObject()->GetComponentInChildren<NetBehaviourAvatarCustomisation>(true);
            EXPECT_TRUE(custom->m_commsServer) << m->name;
            EXPECT_FALSE(custom->m_commsClient) << m->name;
            if (custom->m_commsServer) {
                // Three members less the owner leaves two connections. More would mean a copy that
                // connected twice or an owner connected to itself.
                EXPECT_EQ(custom->m_commsServer->connections().size(), 2u) << m->name;
            }
            return 0;
        });
    }
}

TEST_F(NetAvatarAppsTest, ASpectatorOpensNoChannelAndDressesAvatarsFromCachedProfiles) {
    SessionApp& a = Add("Ada", adaLook);
    SessionApp& b = Add("Bea", beaLook);
    SessionApp& c = Add("Cal", calLook);
    ASSERT_TRUE(AllOnline());
    // Spectating is enabled in two places, the account's feature document on the backend and a
    // Features component in the app, along with the flags on NetSessions. This is done before Hall
    // is loaded, so the settings are in place when Bea and Cal come in.
    for (SessionApp* app : all) {
        backend.SetDocument("/user/" + app->account + "/features", R"({"features":["Spectate","Orbiq2"]})");
        app->Do([] {
            NetSessions::spectateFlags(NetSessions::AllowSpectate | NetSessions::PermissionSpectate);
            auto* features = Engine::GameObject::Create("Features");
            Engine::Object::DontDestroyOnLoad(features);
            features->AddComponent<Features>()->enabledFeatures = std::set<Feature>{Feature::Spectate, Feature::Orbiq2};
            return 0;
        });
    }
    ASSERT_NO_FATAL_FAILURE(Host(a));
    ASSERT_TRUE(Join(b, a));
    const std::int32_t ai = Index(a), bi = Index(b);
    // Cal's client holds both profiles (the connections screen would have fetched them).
    int fetched = 0;
    c.Do([&] {
        for (SessionApp* owner : {&a, &b})
            Users::instance()->Fetch(owner->account, [&](const std::optional<User>& u) { fetched += u ? 1 : 0; }, 60);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return fetched == 2; }));
    ASSERT_NO_FATAL_FAILURE(Watch(c, a));
    c.Do([&] {
        SessionConnector::Spectate(SessionApp::Session(a));
        return 0;
    });
    Answer(a, 1);
    // The role is confirmed before the clothes are checked, so that Cal being dressed can't be the
    // result of an ordinary join.
    ASSERT_TRUE(Run([&] { return c.Do([&] { return c.layer->IsSpectator(); }); }));
    ASSERT_TRUE(Run([&] { return Dressed(c, ai, adaLook) && Dressed(c, bi, beaLook); }));
    c.Do([&] {
        for (const std::int32_t owner : {ai, bi}) {
            auto* custom = AvatarOn(c, owner)->gameObject()->GetComponentInChildren<NetBehaviourAvatarCustomisation>(true);
            EXPECT_FALSE(custom->m_commsClient);
            EXPECT_FALSE(custom->m_commsServer);
        }
        return 0;
    });
    // The owners serve only each other.
    for (SessionApp* m : {&a, &b}) {
        const std::int32_t mine = Index(*m);
        m->Do([&] {
            auto* custom = AvatarOn(*m, mine)->gameObject()->GetComponentInChildren<NetBehaviourAvatarCustomisation>(true);
            // The late joiner test expects two connections with three members. Here the third is a
            // spectator, so an owner is left with one.
            EXPECT_EQ(custom->m_commsServer->connections().size(), 1u) << m->name;
            return 0;
        });
    }
    // A spectator sees no badge.
    RunFor(ZorvikTest::RuntimeHarness::kFrame * 300);
    c.Do([&] {
        for (const std::int32_t owner : {ai, bi}) {
            NetBehaviourAvatar* avatar = AvatarOn(c, owner);
            EXPECT_TRUE(avatar->m_nameBadge);
            if (avatar->m_nameBadge) {
                // The badge object exists even for a spectator. It is hidden by switching off its
                // parent, so the badge's own active flag would not show it.
                EXPECT_FALSE(avatar->m_nameBadge->transform()->parent()->gameObject()->activeSelf());
            }
        }
        return 0;
    });
}

TEST_F(NetAvatarAppsTest, WhileRecordingTheOwnersDefinitionGoesOutFiveFramesAfterNetworkStart) {
    SessionApp& a = Add("Ada", adaLook);
    SessionApp& b = Add("Bea", beaLook);
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Host(a));
    ASSERT_NO_FATAL_FAILURE(Watch(b, a));
    // Bea records Ada's session from before she joins it (a join of another
    // session would end a recording of her own); her own avatar's record is
    // published on her side.
    struct Heard {
        std::int64_t frame = -1;
        std::int32_t owner = -1;
        std::string definition;
    };
    // Filled on Bea's runtime by the subscription below. Its address is also the subscription's
    // key, so the vector has to stay in place until EndSubscribe.
    std::vector<Heard> heard;
    std::int64_t spawnedAt = -1;
    RelayNode::StreamReceiverCallback listen(HandlerKey(&heard, 1), [&](MemoryStream& payload) {
        const NetValue value = NetSerialize::Deserialize(payload);
        // Payloads holding another type give null and are skipped. A record without a definition
        // is kept with an empty text, so it still counts and would fail the comparison later.
        if (const auto* r = value.As<NetBehaviourAvatarCustomisation::RecordedAvatar>())
            heard.push_back({Engine::Time::frameCount(), r->ownerClientIndex, r->avatarSpecString.value_or("")});
    });
    StreamGUID* stream = b.Do([&] {
        const NetSession* s = NetSessions::GetSessionInfo(SessionApp::Session(a));
        // The id is put together from the session, the stream's name and the session's
        // compatibility string. All three must match what the avatar publishes under, or nothing
        // would be heard. Ada's session info is available because Watch waited for it.
        StreamGUID* id = StreamGUID::Get(s->info.m_sessionID, "RecordedAvatar", s->GetStreamCompatabilityString());
        RelayNode::BeginSubscribe(id, listen);
        ZorvikTest::PlaceRecorder();
        // By this point the listener is subscribed and the recorder placed. The order matters
        // because the checks below take heard[0] to be the first record published after Bea joins.
        RelayRecord::StartSessionRecord(s->info.m_sessionID);
        // Notes the frame on the same runtime whose frame count the listener stores, so the two
        // can be subtracted. A further spawn would overwrite the value.
        EventHandlers::Add(Handler<void(const void*, NetBehaviourAvatar::LocalAvatarSpawned&)>(
            HandlerKey(&spawnedAt, 1),
            [&](const void*, NetBehaviourAvatar::LocalAvatarSpawned&) { spawnedAt = Engine::Time::frameCount(); }));
        return id;
    });
    ASSERT_TRUE(Join(b, a));
    const std::int32_t ai = Index(a), bi = Index(b);
    // Two records are needed, Bea's own and the one for Ada's avatar.
    ASSERT_TRUE(Run([&] { return Dressed(b, ai, adaLook) && heard.size() >= 2; }));
    ASSERT_GE(spawnedAt, 0);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].owner, bi);
    EXPECT_EQ(heard[0].definition, Normalized(b, beaLook));
    // An exact comparison with no tolerance: the delay is counted in frames, so a record sent one
    // frame early or late fails.
    EXPECT_EQ(heard[0].frame - spawnedAt, NetBehaviourAvatarCustomisation::kRecordDelay_frames);
    // Ada's look as she serves it, once it arrived, went into the recording too.
    const std::string served = a.Do([&] { return ClothesOf(AvatarOn(a, ai))->getDefinition(); });
    bool adaRecorded = false;
    // Only the place of Bea's record is fixed, as the first. Ada's depends on when her answer
    // arrives, so the whole list is searched.
    for (const Heard& h : heard) adaRecorded = adaRecorded || (h.owner == ai && h.definition == served);
    EXPECT_TRUE(adaRecorded);

    EXPECT_TRUE(b.Do([&] { return RelayRecord::IsRecordable(stream->GetValues()); }));
    // Ends the subscription and the handler while heard and spawnedAt still exist, since both
    // callbacks hold references to them.
    b.Do([&] {
        RelayNode::EndSubscribe(stream, listen);
        EventHandlers::Remove(Handler<void(const void*, NetBehaviourAvatar::LocalAvatarSpawned&)>(HandlerKey(&spawnedAt, 1), {}));
        RelayRecord::EndRecording();
        return 0;
    });
}

TEST_F(NetAvatarAppsTest, APlaybackCopyTakesOnlyTheFirstRecordWithItsOwnersIndex) {
    SessionApp& a = Add("Ada", adaLook);
    ASSERT_TRUE(AllOnline());
    // Prepared outside the Do below because Normalized enters the app itself.
    const std::string fourth = Normalized(a, Definition(4));
    a.Do([&] {
        ZorvikTest::Playback playing;
        auto* go = Engine::GameObject::Create("Played");
        auto* ident = go->AddComponent<NetIdentity>();
        auto* custom = go->AddComponent<NetBehaviourAvatarCustomisation>();
        auto* clothes = Engine::GameObject::Create("Body", go->transform())->AddComponent<ChangeClothes>();
        // No member joins here, so the identity is filled in by hand: a remote object owned by
        // client index 7. This has to come before NetworkInit, which sets the component up from
        // it.
        ident->m_netObjects = Engine::Ref<NetObjects>(a.layer);
        ident->m_owner = NetOwner::Remote;
        ident->m_ownerClientIndex = 7;
        ident->m_objectID = 99;
        ident->NetworkInit();
        StreamGUID* stream = custom->RecordedAvatarStreamID();
        EXPECT_EQ(custom->m_avatarRecordingStream, stream);
        EXPECT_FALSE(custom->m_commsClient);
        // Publishes on the stream the component listens to. The checks follow each call with no
        // frame in between, so the record must have been handled by the time Publish returns.
        auto publish = [&](std::int32_t owner, const std::string& look) {
            NetBehaviourAvatarCustomisation::RecordedAvatar r;
            r.ownerClientIndex = owner;
            r.avatarSpecString = look;
            RelayNode::Publish(stream, NetValue(r), false);
        };
        const std::string before = clothes->getDefinition();
        // With owner index 7, the record for 3 is ignored and the clothes stay as they were. The
        // first record for 7 brings look 4 and marks the data as valid. The second one for 7, with
        // look 5, comes too late and changes nothing.
        publish(3, Definition(3));
        EXPECT_FALSE(custom->HasValidAvatarData());
        EXPECT_EQ(clothes->getDefinition(), before);
        publish(7, Definition(4));
        EXPECT_TRUE(custom->HasValidAvatarData());
        EXPECT_EQ(clothes->getDefinition(), fourth);
        publish(7, Definition(5));
        EXPECT_EQ(clothes->getDefinition(), fourth);
        ident->NetworkShutdown();
        EXPECT_FALSE(custom->m_avatarRecordingStream);
        return 0;
    });
}

TEST_F(NetAvatarAppsTest, SeatMovesFadeTheOwnAvatarRezTheOthersAndRefuseTakenOrNegativeSeats) {
    SessionApp& a = Add("Ada", adaLook);
    SessionApp& b = Add("Bea", beaLook);
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Host(a));
    ASSERT_TRUE(Join(b, a));
    const std::int32_t ai = Index(a), bi = Index(b);
    ASSERT_TRUE(Run([&] { return Dressed(a, bi, beaLook) && Dressed(b, ai, adaLook); }));
    // Gives -1 while the avatar is missing, which can't be mistaken for one of the hall's seats 0
    // to 3.
    auto seatOf = [&](SessionApp& m, std::int32_t owner) {
        return m.Do([&] {
            NetBehaviourAvatar* avatar = AvatarOn(m, owner);
            return avatar ? avatar->m_mySeatingIndex : -1;
        });
    };
    auto standsAt = [&](SessionApp& m, std::int32_t owner, std::int32_t seat) {
        return m.Do([&] {
            NetBehaviourAvatar* avatar = AvatarOn(m, owner);
            // The seat index and the position are both tested, as the index alone doesn't show
            // that the avatar was moved there. The spawn point is looked up only once the indices
            // agree.
            return avatar && avatar->m_mySeatingIndex == seat &&
                   avatar->transform()->position() == AvatarSpawner::FindSpawnPoint(seat)->position();
        });
    };
    const std::int32_t aSeat = seatOf(a, ai), bSeat = seatOf(a, bi);
    ASSERT_NE(aSeat, bSeat);

    // The host moves to the next free seat: a fade on her side, the rez effect on Bea's.
    Count<NetBehaviourAvatar::LocalAvatarMoved> aMoved(a);
    Count<NetBehaviourAvatar::RemoteAvatarMoved> bSawMove(b);
    a.Do([&] {
        a.spawner->RotateHostSeat();
        return 0;
    });
    // The fade, the held input and the rez-out are passing states that are over when the wait
    // ends, so each is remembered from the first frame it is seen.
    bool faded = false, inputHeld = false, rezzedOut = false;
    ASSERT_TRUE(Run([&] {
        faded = faded || a.Do([] { return !ScreenFade::instance()->stack().empty(); });
        inputHeld = inputHeld || a.Do([] { return InteractionController::inputDisabled(); });
        rezzedOut = rezzedOut || b.Do([&] { return RezOf(AvatarOn(b, ai))->TargetRezVal() == 0; });
        // An empty fade stack is also true before the move starts. The conditions on the seat and
        // on Bea's event keep the wait from ending there, so this means that the fade has come and
        // gone.
        return bSawMove.n > 0 && seatOf(a, ai) != aSeat && seatOf(b, ai) == seatOf(a, ai) &&
               a.Do([] { return ScreenFade::instance()->stack().empty(); });
    }));
    EXPECT_TRUE(faded);
    EXPECT_TRUE(inputHeld);
    EXPECT_TRUE(rezzedOut);
    EXPECT_GT(aMoved.n, 0);
    const std::int32_t aNew = seatOf(a, ai);
    EXPECT_TRUE(standsAt(a, ai, aNew));
    // Bea's copy has the new seat before its effect has finished. Dressed asks for a full rez-in,
    // so this waits for the avatar to return at the new place.
    ASSERT_TRUE(Run([&] { return Dressed(b, ai, adaLook) && standsAt(b, ai, aNew); }));
    EXPECT_FALSE(a.Do([] { return InteractionController::inputDisabled(); }));

    // Bea asks for a free seat, then for Ada's, then for -1: only the first moves her.
    std::int32_t free = 0;
    while (free == aNew || free == bSeat) ++free;
    b.Do([&] {
        b.layer->NetworkMoveSeat(AvatarOn(b, bi)->gameObject(), free);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return standsAt(a, bi, free) && standsAt(b, bi, free); }));
    for (const std::int32_t refused : {aNew, -1}) {
        b.Do([&] {
            b.layer->NetworkMoveSeat(AvatarOn(b, bi)->gameObject(), refused);
            return 0;
        });
        // A refusal raises nothing to wait for, so 1.5 s are given for a wrong move to show up.
        // Then both apps are checked, and Ada too, since a request for her seat must not push her
        // out.
        RunFor(1.5);
        EXPECT_TRUE(standsAt(a, bi, free)) << refused;
        EXPECT_TRUE(standsAt(b, bi, free)) << refused;
        EXPECT_TRUE(standsAt(a, ai, aNew)) << refused;
    }
}

TEST_F(NetAvatarAppsTest, ALoadReseatsAtOnceAndThreeTimesMore) {
    SessionApp& a = Add("Ada", adaLook);
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Host(a));
    const std::int32_t ai = Index(a);
    // The reseating acts on the own avatar, so it has to exist before the event is sent.
    ASSERT_TRUE(Run([&] { return a.Do([&] { return AvatarOn(a, ai) != nullptr; }); }));
    std::vector<double> at;
    a.Do([&] {
        EventHandlers::Add(Handler<void(const void*, NetBehaviourAvatar::LocalAvatarMoved&)>(
            HandlerKey(&at, 1), [&](const void*, NetBehaviourAvatar::LocalAvatarMoved&) { at.push_back(Engine::Time::time()); }));
        // The event is sent by hand, without loading a scene. The handler is added just before in
        // the same Do, so at[0] is the reseat made straight away.
        ExperienceCatalogue::Loaded loaded;
        EventHandlers::Send(nullptr, loaded);
        return 0;
    });
    // Long enough for the last reseat at 0.5 s, with as much time again for a surplus one to
    // appear and break the count of four.
    RunFor(1.0);
    a.Do([&] {
        EventHandlers::Remove(Handler<void(const void*, NetBehaviourAvatar::LocalAvatarMoved&)>(HandlerKey(&at, 1), {}));
        return 0;
    });
    ASSERT_EQ(at.size(), 4u);
    const double delays[] = {0.1, 0.2, 0.5};
    // The delays count from the first reseat and not from one another, so at[3] is expected 0.5 s
    // after at[0]. A delayed call can only run on a frame, hence a tolerance of one and a half
    // frames.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[static_cast<std::size_t>(i) + 1] - at[0], delays[i], 1.5 * kFrame);
}

TEST_F(NetAvatarAppsTest, LeavingInTheMiddleOfAMoveGivesInputBackAndClearsTheFade) {
    SessionApp& a = Add("Ada", adaLook);
    SessionApp& b = Add("Bea", beaLook);
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Host(a));
    ASSERT_TRUE(Join(b, a));
    const std::int32_t ai = Index(a), bi = Index(b);
    ASSERT_TRUE(Run([&] { return Dressed(a, bi, beaLook) && Dressed(b, ai, adaLook); }));
    // A load still running from the join must be over first, so that the wait after leaving is
    // about the load that leaving causes.
    ASSERT_TRUE(Run([&] { return b.Do([&] { return !b.library->IsLoading(); }); }));
    const std::int32_t taken = a.Do([&] { return AvatarOn(a, ai)->m_mySeatingIndex; });
    const std::int32_t mine = b.Do([&] { return AvatarOn(b, bi)->m_mySeatingIndex; });
    std::int32_t free = 0;
    while (free == taken || free == mine) ++free;
    b.Do([&] {
        b.layer->NetworkMoveSeat(AvatarOn(b, bi)->gameObject(), free);
        return 0;
    });
    // Leave while the view is being covered.
    ASSERT_TRUE(Run([&] { return b.Do([&] { return AvatarOn(b, bi) && AvatarOn(b, bi)->RunningLocalMoves() > 0; }); }));
    b.Do([] { return LeaveSession::QuitRemoteSession({}); });
    // Leaving is complete when the load has ended and the layer is back on the app's local
    // session. The fade and the input are part of the same condition because the interrupted move
    // would normally have released them itself.
    ASSERT_TRUE(Run([&] {
        return b.Do([&] {
            return !b.library->IsLoading() && b.layer->Session() == NetSessions::LocalSession() &&
                   ScreenFade::instance()->stack().empty() && !InteractionController::inputDisabled();
        });
    }));
    // Looks again after two more seconds, in case something left over from the broken-off move
    // covers the view or takes the input later on.
    RunFor(2.0);
    EXPECT_TRUE(b.Do([] { return ScreenFade::instance()->stack().empty(); }));
    EXPECT_FALSE(b.Do([] { return InteractionController::inputDisabled(); }));
}

TEST_F(NetAvatarAppsTest, RemoteAvatarsCarryNameBadgesOnTheSimulatedClock) {
    SessionApp& a = Add("Ada", adaLook);
    SessionApp& b = Add("Bea", beaLook);
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Host(a));
    double startedAt = -1;
    // Registered before Bea joins, so her avatar's arrival can't be missed. The IsRemote test
    // keeps Ada's own avatar from setting the time.
    a.Do([&] {
        EventHandlers::Add(Handler<void(const void*, NetBehaviourAvatar::AvatarSpawned&)>(
            HandlerKey(&startedAt, 1), [&](const void*, NetBehaviourAvatar::AvatarSpawned& e) {
                if (e.avatar && e.avatar->IsRemote()) startedAt = Engine::Time::time();
            }));
        return 0;
    });
    ASSERT_TRUE(Join(b, a));
    const std::int32_t ai = Index(a), bi = Index(b);
    ASSERT_TRUE(Run([&] { return startedAt >= 0; }));
    // Copies the badge's state out of the app in one visit, so the checks don't touch its objects
    // from outside. Without an avatar or a badge the defaults come back: inactive, no text, alpha
    // 0.
    auto badge = [&](SessionApp& m, std::int32_t owner) {
        struct View {
            bool active = false;
            std::string text;
            float target = 0, alpha = 0;
            bool host = false;
            std::string objectName;
        } v;
        m.Do([&] {
            NetBehaviourAvatar* avatar = AvatarOn(m, owner);
            if (!avatar || !avatar->m_nameBadge) return 0;
            // Takes the parents into account, unlike the host badge's own flag below. A badge is
            // also hidden when its parent is switched off.
            v.active = avatar->m_nameBadge->gameObject()->activeInHierarchy();
            v.text = avatar->m_nameBadge->text;
            v.target = avatar->m_nameBadgeTargetAlpha;
            v.alpha = avatar->m_nameBadgeAlpha;
            v.host = avatar->m_hostBadge && avatar->m_hostBadge->gameObject()->activeSelf();
            v.objectName = avatar->gameObject()->name();
            return 0;
        });
        return v;
    };
    // Reads Ada's clock, the one startedAt was taken from.
    auto now = [&] { return a.Do([] { return Engine::Time::time(); }); };
    // The delay is closed in from both sides. Two frames before its end the target alpha is still
    // 0, and one frame after it the target is 1.
    ASSERT_TRUE(Run([&] { return now() >= startedAt + NetBehaviourAvatar::ShowNameBadgeDelayTime - 2 * kFrame; }));
    EXPECT_EQ(badge(a, bi).target, 0.0f);
    ASSERT_TRUE(Run([&] { return now() >= startedAt + NetBehaviourAvatar::ShowNameBadgeDelayTime + kFrame; }));
    EXPECT_TRUE(badge(a, bi).active);
    EXPECT_EQ(badge(a, bi).text, "Bea");
    EXPECT_EQ(badge(a, bi).target, 1.0f);
    EXPECT_FALSE(badge(a, bi).host);
    // The alpha moves towards its target instead of jumping. It needs a third of a second to go
    // from 0 to 1, and one frame is added for rounding.
    RunFor(1.0 / 3.0 + kFrame);
    EXPECT_EQ(badge(a, bi).alpha, 1.0f);
    // On Bea's side Ada's badge carries the host badge; neither shows one on its own avatar.
    ASSERT_TRUE(Run([&] { return badge(b, ai).alpha == 1.0f; }));
    EXPECT_TRUE(badge(b, ai).host);
    // The host badge sits left of the name by half its width in the badge font.
    b.Do([&] {
        NetBehaviourAvatar* avatar = AvatarOn(b, ai);
        const float width = NetBehaviourAvatar::GetWidth(avatar->m_nameBadge.get());
        EXPECT_GT(width, 0.0f);
        // The offset is minus half the measured name width times the multiplier, plus a fixed
        // shift. With a width of 2, a multiplier of 1 and no shift, x would be -1, so a longer
        // name pushes the host badge further left.
        EXPECT_NEAR(avatar->m_hostBadge->transform()->localPosition().x,
                    width * -0.5f * avatar->hostBadgeMul + avatar->hostBadgeOffet, 1e-5f);
        return 0;
    });
    EXPECT_FALSE(badge(a, ai).active);
    EXPECT_FALSE(badge(b, bi).active);

    // Once the refreshes are over, a show lasts 30 s and fades out over 4 s.
    RunFor(12);
    // Taken just before the call and on Ada's clock, so the limits below count from the moment the
    // badge is shown.
    const double shownAt = now();
    a.Do([&] {
        AvatarOn(a, bi)->ShowNameBadge();
        return 0;
    });
    // Follows the fade at three points: full alpha two frames before 30 s, strictly between 0 and
    // 1 at 32 s, which is halfway through, and 0 two frames after 34 s. The larger frame limit is
    // needed for the long first stretch.
    ASSERT_TRUE(Run([&] { return now() >= shownAt + 30.0 - 2 * kFrame; }, 3000));
    EXPECT_EQ(badge(a, bi).alpha, 1.0f);
    ASSERT_TRUE(Run([&] { return now() >= shownAt + 30.0 + 2.0; }, 300));
    EXPECT_GT(badge(a, bi).alpha, 0.0f);
    EXPECT_LT(badge(a, bi).alpha, 1.0f);
    ASSERT_TRUE(Run([&] { return now() >= shownAt + 34.0 + 2 * kFrame; }, 300));
    EXPECT_EQ(badge(a, bi).alpha, 0.0f);

    // The name falls back to the account id, then to "TBD"; a rename replaces the bracketed name.
    struct Case {
        std::optional<std::string> name, account;
        std::string shown;
    };
    // The second case has an empty name rather than none, so an empty text must count as missing
    // too. The last case puts Bea's real name back for the checks that follow.
    const std::vector<Case> cases = {{std::nullopt, b.account, b.account},
                                     {std::string(), std::nullopt, "TBD"},
                                     {std::string("Bee"), b.account, "Bee"},
                                     {std::string("Bea"), b.account, "Bea"}};
    for (const Case& c : cases) {
        a.Do([&] {
            NetSession* s = a.layer->Session();
            // Changes the member record in Ada's copy of the session directly. Nothing would
            // announce that by itself, so the event below is raised by hand, and the text is
            // checked with no frame in between.
            for (auto& m : s->info.m_members)
                if (m.m_clientIndex == bi) {
                    m.m_displayName = c.name;
                    m.m_accountID = c.account;
                }
            s->OnMemberInfoChanged.Raise(SessionApp::Id(b));
            return 0;
        });
        EXPECT_EQ(badge(a, bi).text, c.shown);
        const std::string name = badge(a, bi).objectName;
        EXPECT_EQ(name.substr(name.find('(')), "(" + c.shown + ")") << name;
        // The first and the last opening bracket must be the same one. A rename that added to the
        // object's name instead of replacing the part in brackets would leave something like
        // "(Bea)(Bee)".
        EXPECT_EQ(name.find('('), name.rfind('(')) << name;
    }

    // The host role moves to Bea: the host badge follows at the refresh.
    a.Do([&] {
        a.layer->Session()->MakeHost(SessionApp::Id(b));
        return 0;
    });
    // The change is made on Ada's side and has to reach Bea's as well, so the wait covers both:
    // Bea's badge gains the mark and Ada's loses it.
    ASSERT_TRUE(Run([&] { return badge(a, bi).host && !badge(b, ai).host; }));
    // The handler writes to startedAt, so it is removed before that local goes out of scope.
    a.Do([&] {
        EventHandlers::Remove(Handler<void(const void*, NetBehaviourAvatar::AvatarSpawned&)>(HandlerKey(&startedAt, 1), {}));
        return 0;
    });
}

TEST_F(NetAvatarAppsTest, TheCameraKeepsToTheOwnAvatarsEyesWithItsOffsetAndToTheSeatWithoutOne) {
    SessionApp& a = Add("Ada", adaLook);
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Host(a));
    const std::int32_t ai = Index(a);
    ASSERT_TRUE(Run([&] { return a.Do([&] { return AvatarOn(a, ai) && RezOf(AvatarOn(a, ai))->isRezzedIn(); }); }));
    // The vector from the eye point to the camera, both read in the same visit to the app so that
    // no frame passes between them.
    auto cameraToEye = [&] {
        return a.Do([&] {
            NetBehaviourAvatar* own = AvatarOn(a, ai);
            return Head::instance()->transform()->position() - own->GetCurrentEyePos();
        });
    };
    EXPECT_LT(cameraToEye().magnitude(), 1e-3f);
    // A raised eye point takes the camera with it within the two frames of head placement.
    a.Do([&] {
        AvatarOn(a, ai)->SetVerticalCameraOffset(0.25f);
        return 0;
    });
    RunFor(3 * kFrame);
    EXPECT_LT(cameraToEye().magnitude(), 1e-3f);
    // The distance check above would also pass if the offset were ignored, since the camera
    // follows the eye point either way. This shows that the eye point itself rose 0.25 above the
    // skeleton's camera transform.
    EXPECT_NEAR(a.Do([&] { return AvatarOn(a, ai)->GetCurrentEyePos().y - AvatarOn(a, ai)->m_avatarSekeletonCameraTransform->position().y; }),
                0.25f, 1e-4f);
    // Moving the avatar re-aligns the camera by itself.
    a.Do([&] {
        AvatarOn(a, ai)->transform()->SetPosition(Engine::Vector3(5, 0, 5));
        return 0;
    });
    RunFor(3 * kFrame);
    EXPECT_LT(cameraToEye().magnitude(), 1e-3f);

    // Without an avatar the camera goes 1.23 m up and 0.183 m forward of the own seat.
    a.Do([&] {
        // The avatar still stands at (5, 0, 5), away from the seats, so a camera that stayed with
        // its eyes would fail the check below.
        NetBehaviourAvatar::ForceSyncCameraForMissingAvatar();
        const auto* me = a.layer->Session()->GetMember(MyClientID());
        Engine::Transform* seat = AvatarSpawner::FindSpawnPoint(me->m_seatingIndex);
        Engine::Transform* body = Head::instance()->transform()->parent();
        // The offset goes through the seat's transform, so it turns with the seat. For Seat0 at
        // (0, 0, 2), facing +z, the body belongs at (0, 1.23, 2.183).
        EXPECT_LT((body->position() - seat->TransformPoint(Engine::Vector3(0, 1.23f, 0.183f))).magnitude(), 1e-4f);
        // The placement is carried by the body alone. A leftover local position on the head would
        // be added to it and shift the camera off the spot.
        EXPECT_EQ(Head::instance()->transform()->localPosition(), Engine::Vector3::zero);
        return 0;
    });
    // The two messages tell the paths apart: the seat was found through the member's record, and
    // the branch for a user without member info was not taken.
    EXPECT_TRUE(a.LoggedStarting("Pos= "));
    EXPECT_FALSE(a.LoggedStarting("ForceSyncCameraForMissingAvatar - User has no member info"));
}
