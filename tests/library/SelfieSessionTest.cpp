// The selfie camera and its networked prop between two signed-in apps on a
// relay on loopback: Ada hosts, Bea joins. Ada's selfie shows her own head
// only while the selfie camera renders and lists both members' faces; Ada's
// prop grows, flies in, flashes and is destroyed on both devices on the
// simulated clock; Bea cannot end it early; Ada's experience load and her
// leaving end it; scenes without the capture points still work.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/ZorvikAvatar.h"
#include "library/capture/SelfieCam.h"
#include "library/capture/SelfieHandleRemoteCameras.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "foundation/TransformExt.h"
#include "net/sessions/LeaveSession.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/SessionApp.h"
#include "ui/panes/Notifications.h"
#include "xr/head/Head.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

// The rig as the boot places it: head, cameras and the selfie camera.
void AddRig() {
    Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR")));
}

class SelfieSessionTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada", {.build = AddRig});
        b = &AddApp("Bea", {.build = AddRig});
        ASSERT_TRUE(AllOnline());
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
        ASSERT_TRUE(Run([&] { return Avatars(*a) == 2 && Avatars(*b) == 2 && HasLocalAvatar(*a) && HasLocalAvatar(*b); }));
        ASSERT_TRUE(Run([&] { return b->Do([&] { return !b->library->IsLoading(); }); }));
    }
    static int Avatars(SessionApp& m) {
        return m.Do([] { return static_cast<int>(Engine::Object::FindObjectsOfType<NetBehaviourAvatar>().size()); });
    }
    static bool HasLocalAvatar(SessionApp& m) {
        return m.Do([] { return NetBehaviourAvatar::localInstance() != nullptr && ZorvikAvatar::LocalInstance() != nullptr; });
    }
    static SelfieCam* Selfie() { return dynamic_cast<SelfieCam*>(Head::instance()->SelfieCam()); }
    static SelfieHandleRemoteCameras* Prop() { return Engine::Object::FindObjectOfType<SelfieHandleRemoteCameras>(); }
    // The scene points the capture uses, in the current scene of m.
    static void AddCapturePoints(SessionApp& m) {
        m.Do([] {
            Engine::GameObject::Create("SelfieCameraStartPos")->transform()->SetPosition(Engine::Vector3(0, 3, -2));
            auto* point = Engine::GameObject::Create("SelfieCameraPoint");
            point->transform()->SetPositionAndRotation(Engine::Vector3(1, 1.5f, 2),
                                                       Engine::Quaternion::Euler(0, 180, 0));
            return 0;
        });
    }
    static void Spawn(SessionApp& m, Engine::Vector3 at) {
        m.Do([&] {
            NetObjects* layer = NetObjects::instance();
            std::shared_ptr<Engine::Template> prop;
            for (const auto& t : layer->m_networkPrefabs)
                if (t && t->name() == "SelfieCamera") prop = t;
            EXPECT_TRUE(prop) << "the shipped prop is one of the layer's templates";
            layer->NetworkSpawnOwn(prop, at, Engine::Quaternion::identity, 0);
            return 0;
        });
    }
    static bool InProgress(SessionApp& m) {
        return m.Do([] { return SelfieHandleRemoteCameras::SelfieCameraInProgress(); });
    }
    static bool Paused(SessionApp& m) {
        return m.Do([] { return Notifications::instance()->NotificationsPaused(); });
    }

    // What one device saw of its copy of the prop, frame by frame.
    struct Seen {
        std::optional<double> created, fullSize, arrived, destroyed, paused;
        Engine::Vector3 firstPosition;
        int flashesAtDestroy = -1;
        int flashes = 0;
    };
    static void Watch(SessionApp& m, Seen& seen, Engine::Vector3 spawn) {
        m.Do([&] {
            const double now = Engine::Time::time();
            SelfieHandleRemoteCameras* prop = Prop();
            if (!prop) {
                if (seen.created && !seen.destroyed) {
                    seen.destroyed = now;
                    seen.flashesAtDestroy = seen.flashes;
                }
                return 0;
            }
            if (!prop->GetNetIdentity()) return 0;
            if (!seen.created) {
                seen.created = now;
                seen.firstPosition = prop->transform()->position();
            }
            auto* model = prop->modelTransform.get();
            if (!seen.fullSize && model && model->localScale() == prop->startScale) seen.fullSize = now;
            if (!seen.arrived && prop->transform()->position() == spawn) seen.arrived = now;
            if (!seen.paused && Notifications::instance()->NotificationsPaused()) seen.paused = now;
            if (auto* flash = prop->GetComponentInChildren<Engine::ParticleSystem>(true)) seen.flashes = flash->emitCount();
            return 0;
        });
    }

    bool RunFor(double seconds) {
        int n = 0;
        const int frames = static_cast<int>(seconds * 60);
        return Run([&] { return ++n > frames; }, frames + 2);
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
};

TEST_F(SelfieSessionTest, ASelfieShowsTheOwnHeadOnlyWhileTheCameraRendersAndNamesBothMembersFaces) {
    struct Journal {
        std::vector<bool> headWhileRendering;
    } journal;
    const auto setUp = a->Do([&] {
        auto* clothes = dynamic_cast<ChangeClothes*>(ZorvikAvatar::LocalInstance()->GetChangeClothes());
        clothes->setHeadVisible(false);  // the first-person view hides it
        SelfieCam* selfie = Selfie();
        const int id = Engine::Camera::AddOnPreRender([&, clothes, selfie](Engine::Camera& c) {
            if (&c == selfie->selfieCam.get()) journal.headWhileRendering.push_back(clothes->isHeadVisible());
        });
        selfie->DoSelfie();
        return std::pair{id, clothes};
    });
    ASSERT_TRUE(a->Do([&] { return Selfie()->capturing; }));
    ASSERT_TRUE(Run([&] { return a->Do([&] { return !Selfie()->capturing; }); }, 10));
    a->Do([&] {
        Engine::Camera::RemoveCallback(setUp.first);
        return 0;
    });
    EXPECT_EQ(journal.headWhileRendering, std::vector<bool>{true});
    EXPECT_FALSE(a->Do([&] { return setUp.second->isHeadVisible(); })) << "hidden again after";
    ASSERT_TRUE(a->Do([&] { return Selfie()->tilemap != nullptr; }));

    // The faces from a camera 4 m in front of the pair, then turned round
    // close up so that both heads lie behind it.
    struct Face {
        std::string account, name;
        float x, y;
    };
    const auto faces = [&](bool turned) {
        return a->Do([&] {
            // The lounge seats both on one spot: Ada's copy of Bea's avatar
            // steps 1.5 m aside for the picture (within this step, before
            // her next pose arrives).
            const auto avatars = Engine::Object::FindObjectsOfType<NetBehaviourAvatar>();
            for (NetBehaviourAvatar* avatar : avatars)
                if (avatar != NetBehaviourAvatar::localInstance())
                    avatar->transform()->SetPosition(avatar->transform()->position() + Engine::Vector3(1.5f, 0, 0));
            std::vector<Engine::Vector3> heads;
            for (NetBehaviourAvatar* avatar : avatars)
                heads.push_back(TransformExt::FindRecursive(avatar->transform(), "Head")->position());
            const Engine::Vector3 across = heads[1] - heads[0];
            const Engine::Vector3 mid = (heads[0] + heads[1]) * 0.5f;
            const Engine::Vector3 facing = Engine::Vector3::Cross(Engine::Vector3::up, across).normalized();
            SelfieCam* selfie = Selfie();
            Engine::Transform* t = selfie->transform();
            if (turned)
                t->SetPositionAndRotation(mid - facing * 0.3f, Engine::Quaternion::LookRotation(-facing));
            else
                t->SetPositionAndRotation(mid - facing * 4.0f, Engine::Quaternion::LookRotation(facing));
            // Where each head lies, worked out in the camera's own frame.
            const float tanHalf = std::tan(selfie->selfieCam->fieldOfView * 0.5f * 3.14159265f / 180.0f);
            std::vector<std::pair<AvatarFace, Face>> out;
            const auto got = selfie->GetAvatarFaces();
            for (std::size_t i = 0; i < got.size() && i < heads.size(); ++i) {
                const Engine::Vector3 local = Engine::Quaternion::Inverse(t->rotation()) * (heads[i] - t->position());
                out.push_back({got[i], Face{"", "", 0.5f + 0.5f * local.x / (local.z * tanHalf),
                                            0.5f + 0.5f * local.y / (local.z * tanHalf)}});
            }
            EXPECT_EQ(got.size(), 2u);
            EXPECT_GT(across.magnitude(), 0.5f) << "the seats stand apart";
            return out;
        });
    };
    std::vector<std::string> names, accounts;
    for (const auto& [face, expected] : faces(false)) {
        names.push_back(face.name);
        accounts.push_back(face.accountID);
        EXPECT_NEAR(face.x, expected.x, 1e-3f);
        EXPECT_NEAR(face.y, expected.y, 1e-3f);
        EXPECT_GT(face.x, 0);
        EXPECT_LT(face.x, 1);
    }
    std::sort(names.begin(), names.end());
    std::sort(accounts.begin(), accounts.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ada", "Bea"}));
    auto wanted = std::vector<std::string>{a->account, b->account};
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(accounts, wanted);
    for (const auto& [face, expected] : faces(true)) {
        EXPECT_NEAR(face.x, expected.x, 1e-3f);
        EXPECT_TRUE(face.x < 0 || face.x > 1) << face.name << " behind the camera at " << face.x;
    }
}

TEST_F(SelfieSessionTest, TheOwnersPropFollowsItsTimelineOnEveryDeviceAndOnlyTheOwnerEndsIt) {
    for (SessionApp* m : {a, b}) AddCapturePoints(*m);
    const Engine::Vector3 spawn(0, 1.5f, 1);
    Spawn(*a, spawn);
    Seen onA, onB;
    bool forged = false;
    ASSERT_TRUE(Run(
        [&] {
            Watch(*a, onA, spawn);
            Watch(*b, onB, spawn);
            // Mid-flight Bea, who does not own it, asks the host to destroy it.
            if (!forged && onB.created && b->Do([] { return Engine::Time::time(); }) > *onB.created + 1) {
                forged = true;
                b->Do([] {
                    NetObjects::instance()->NetworkDestroy(Prop()->gameObject());
                    return 0;
                });
            }
            return onA.destroyed && onB.destroyed;
        },
        1200));
    for (Seen* seen : {&onA, &onB}) {
        SCOPED_TRACE(seen == &onA ? "Ada" : "Bea");
        EXPECT_EQ(seen->firstPosition, Engine::Vector3(0, 3, -2)) << "from the start point";
        const double t0 = *seen->created;
        ASSERT_TRUE(seen->fullSize && seen->arrived && seen->paused);
        EXPECT_NEAR(*seen->fullSize - t0, 0.5, 0.05);
        EXPECT_NEAR(*seen->arrived - t0, 2.5, 0.05);
        EXPECT_NEAR(*seen->paused - t0, 2.5, 0.05);
        EXPECT_EQ(seen->flashesAtDestroy, 10) << "eight flashes and the double flash";
    }
    EXPECT_TRUE(forged);
    // Ada's copy asked at the end of its 4.5 s (each wait ends on a frame,
    // and the request goes round the relay); Bea's request was refused.
    EXPECT_GE(*onA.destroyed - *onA.arrived, 4.5);
    EXPECT_LE(*onA.destroyed - *onA.arrived, 4.8);
    EXPECT_GE(*onB.destroyed - *onB.arrived, 4.4);
    EXPECT_TRUE(a->LoggedStarting("Dropped remote call "));
    for (SessionApp* m : {a, b}) {
        EXPECT_FALSE(InProgress(*m)) << m->name;
        EXPECT_FALSE(Paused(*m)) << m->name << "'s notifications resumed";
        // Each device's selfie camera went to the scene's point.
        EXPECT_LT((m->Do([] { return Selfie()->transform()->position(); }) - Engine::Vector3(1, 1.5f, 2)).magnitude(),
                  1e-4f);
    }
}

TEST_F(SelfieSessionTest, ScenesWithoutTheStartPointStartAtTheSpawnPoseAndTheOwnersLoadEndsTheProp) {
    const Engine::Vector3 spawn(0, 1.5f, 1);
    Spawn(*a, spawn);
    ASSERT_TRUE(Run([&] { return InProgress(*a) && InProgress(*b); }));
    ASSERT_TRUE(Run([&] {
        return b->Do([] { return Prop() && Prop()->GetNetIdentity() != nullptr; });
    }));
    EXPECT_EQ(b->Do([] { return Prop()->transform()->position(); }), spawn);
    // Ada loads another experience mid-flight: the prop goes everywhere.
    a->Do([&] {
        EXPECT_TRUE(a->library->Load("Hall"));
        return 0;
    });
    int frames = 0;
    ASSERT_TRUE(Run([&] {
        ++frames;
        return !InProgress(*a) && !InProgress(*b);
    }));
    EXPECT_LT(frames, 4 * 60) << "before its countdown would have ended";
    EXPECT_FALSE(Paused(*b));
}

TEST_F(SelfieSessionTest, APropWhoseOwnerLeftMidFlightIsGoneAfterTheGuard) {
    // Bea's prop; Bea quits Ada's session in the middle of its flight.
    Spawn(*b, Engine::Vector3(0, 1.5f, 1));
    ASSERT_TRUE(Run([&] { return InProgress(*a) && InProgress(*b); }));
    ASSERT_TRUE(RunFor(1));
    b->Do([] {
        EXPECT_TRUE(LeaveSession::QuitRemoteSession({})) << "no experience session";
        return 0;
    });
    int frames = 0;
    ASSERT_TRUE(Run([&] {
        ++frames;
        return frames > 15 * 60;
    }, 15 * 60 + 2));
    EXPECT_FALSE(InProgress(*a));
    EXPECT_FALSE(InProgress(*b));
    EXPECT_FALSE(Paused(*a));
}

}  // namespace
