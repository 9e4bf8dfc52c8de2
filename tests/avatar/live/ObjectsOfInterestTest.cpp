// The registry of objects of interest: rebuilt after loads, at once on a
// spawn and one frame after a leave; points added by hand, and their ends.

#include <gtest/gtest.h>

#include <algorithm>

#include "avatar/live/ExpObjectsOfInterest.h"
#include "avatar/live/ObjectOfInterest.h"
#include "experiences/ExperienceEvents.h"
#include "foundation/EventHandlers.h"
#include "LiveAvatarFixture.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/SceneManager.h"
#include "platform/math/Quaternion.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Vector3;
using Zorvik::EventHandlers;
using Zorvik::ExpObjectsOfInterest;
using Zorvik::NetBehaviourAvatar;
using Zorvik::ObjectOfInterest;

// The harness is declared first, so the runtime exists before the constructor body instantiates
// the registry and goes away last. The stepped frame lets the new registry start before a case
// uses it.
struct Registry {
    ZorvikTest::RuntimeHarness h;
    ExpObjectsOfInterest* registry = nullptr;
    Registry() {
        registry = Engine::Instantiate(LiveAvatarTest::Tmpl("System/ExpObjectsOfInterest"))->GetComponent<ExpObjectsOfInterest>();
        h.StepFrames(1);
    }
    bool Listed(const ObjectOfInterest* o) const {
        return std::any_of(registry->Objects.begin(), registry->Objects.end(), [o](const auto& r) { return r.get() == o; });
    }
    std::size_t Count() const { return registry->Objects.size(); }
};

// Creating a point does not list it. It enters the registry through selfAddToList or when a
// rebuild finds it in the scene.
ObjectOfInterest* Point(const char* name, Engine::Transform* parent = nullptr) {
    return Engine::GameObject::Create(name, parent)->AddComponent<ObjectOfInterest>();
}

// The offset (0, 0, 1) is scaled by 2 to (0, 0, 2), turned by 90 degrees about y to (2, 0, 0), and
// added to (1, 2, 3), which gives (3, 2, 3).
TEST(ObjectOfInterest, ItsPositionIsTheOffsetThroughItsTransform) {
    ZorvikTest::RuntimeHarness h;
    ObjectOfInterest* o = Point("Point");
    o->transform()->SetPositionAndRotation(Vector3(1, 2, 3), Engine::Quaternion::Euler(0, 90, 0));
    o->transform()->SetLocalScale(Vector3(2, 2, 2));
    o->Offset = Vector3(0, 0, 1);
    const Vector3 p = o->GetPosition();
    EXPECT_NEAR(p.x, 3, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
    EXPECT_NEAR(p.z, 3, 1e-5f);
}

TEST(ExpObjectsOfInterest, ARootRegistryIsKeptAcrossLoadsAndStartsEmpty) {
    Registry r;
    // The registry has no parent, and only root objects can be kept across scene loads. Its scene
    // is therefore the one that survives them.
    EXPECT_EQ(r.registry->gameObject()->scene(), Engine::SceneManager::GetDontDestroyOnLoadScene());
    EXPECT_EQ(r.Count(), 0u);
    EXPECT_EQ(ExpObjectsOfInterest::instance(), r.registry);
}

TEST(ExpObjectsOfInterest, AnAvatarSpawningAddsItsPointsAtOnceAndOneLeavingDropsThemAFrameLater) {
    Registry r;
    LiveAvatarTest::Avatar a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Remote);
    const auto own = a.go->GetComponentsInChildren<ObjectOfInterest>();
    ASSERT_EQ(own.size(), 3u) << "the template's points on the head";
    EXPECT_EQ(r.Count(), 0u) << "nothing rebuilt yet";

    NetBehaviourAvatar::AvatarSpawned spawned;
    spawned.avatar = Engine::Ref<Zorvik::ZorvikAvatar>(a.root);
    // The handler rebuilds the list during the send, so the count is checked without stepping a
    // frame.
    EventHandlers::Send(spawned);
    EXPECT_EQ(r.Count(), 3u);
    for (ObjectOfInterest* o : own) EXPECT_TRUE(r.Listed(o));

    // The leaving avatar's objects still exist while its event is sent; once
    // it is out of the scene the rebuild a frame later no longer finds them.
    NetBehaviourAvatar::AvatarLeft left;
    left.avatar = Engine::Ref<Zorvik::ZorvikAvatar>(a.root);
    EventHandlers::Send(left);
    // Deactivating the object stands in for its removal from the scene, since a rebuild collects
    // only active points. The old entries stay listed until the delayed rebuild runs in the next
    // frame.
    a.go->SetActive(false);
    EXPECT_EQ(r.Count(), 3u);
    r.h.StepFrames(1);
    EXPECT_EQ(r.Count(), 0u);
}

TEST(ExpObjectsOfInterest, SelfAddingTwiceKeepsOneEntryAndAnInactiveOneGoesAtTheNextRebuild) {
    Registry r;
    ObjectOfInterest* o = Point("Selfie");
    o->selfAddToList();
    o->selfAddToList();
    EXPECT_EQ(r.Count(), 1u);
    ObjectOfInterest* hidden = Point("Hidden");
    hidden->gameObject()->SetActive(false);
    // Adding by hand does not look at whether the object is active, so the hidden point is listed
    // at first. The rebuild starts over from the scene's active points: it finds the visible one
    // again and drops this one.
    hidden->selfAddToList();
    EXPECT_TRUE(r.Listed(hidden));
    EventHandlers::Send(Zorvik::PostLoadExperience{});
    EXPECT_TRUE(r.Listed(o));
    EXPECT_FALSE(r.Listed(hidden));
    EXPECT_EQ(r.Count(), 1u);
}

TEST(ExpObjectsOfInterest, AnExperienceLoadFindsEveryActivePointAndADestroyedOneLeavesTheList) {
    Registry r;
    ObjectOfInterest* stage = Point("Stage");
    ObjectOfInterest* seat = Point("Seat", stage->transform());
    EXPECT_EQ(r.Count(), 0u);
    EventHandlers::Send(Zorvik::PostLoadExperience{});
    EXPECT_TRUE(r.Listed(stage));
    EXPECT_TRUE(r.Listed(seat));
    // Only the component is destroyed, and its game object stays. Destruction takes effect at the
    // end of the frame, hence the step before the list is read.
    Engine::Object::Destroy(seat);
    r.h.StepFrames(1);
    EXPECT_EQ(r.Count(), 1u);
    EXPECT_TRUE(r.Listed(stage));
}

TEST(ExpObjectsOfInterest, WithoutARegistryPointsComeAndGoQuietlyAndTheHandlersLeaveWithIt) {
    Registry r;
    ObjectOfInterest* o = Point("Point");
    o->selfAddToList();
    // The registry goes while a point is still listed in it, so the steps below cover both a point
    // that outlives its registry and one that never had any.
    Engine::Object::Destroy(r.registry->gameObject());
    r.h.StepFrames(1);
    EXPECT_FALSE(ExpObjectsOfInterest::exists());
    ObjectOfInterest* late = Point("Late");
    // With no registry around, adding a point has to do nothing and log no error.
    late->selfAddToList();
    Engine::Object::Destroy(o);
    Engine::Object::Destroy(late);
    EventHandlers::Send(Zorvik::PostLoadExperience{});
    // A leave normally schedules a rebuild for the following frame. Two frames are stepped so that
    // a handler that had stayed behind would get to run and show itself as an error.
    EventHandlers::Send(NetBehaviourAvatar::AvatarLeft{});
    r.h.StepFrames(2);
    r.h.ExpectNoErrors();
}

}  // namespace
