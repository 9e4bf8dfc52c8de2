// The avatar root: live or not, the local avatar reference and its one event
// per change, remote avatars leaving it alone, the highlight, and the pool
// that hands avatars out again invisible until their rez target rises.

#include <gtest/gtest.h>

#include <vector>

#include "LiveAvatarFixture.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/ZorvikAvatarPool.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/HandlerKey.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/objects/avatar/NetBehaviourAvatarCustomisation.h"
#include "platform/engine/Object.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {

using namespace Zorvik;
using LiveAvatarTest::Avatar;

// Every LocalAvatarChanged, with the avatar it carried.
struct Changes {
    // Holds a null entry when the event carried no avatar, which is how the loss of the local
    // avatar shows up.
    std::vector<ZorvikAvatar*> seen;
    Changes() {
        // The key is made from this object's address, and the handler writes through the same
        // pointer, so a Changes must stay where it was built while events can still arrive.
        EventHandlers::Add(Handler<void(const void*, ZorvikAvatar::LocalAvatarChanged&)>(
            HandlerKey(this, 1),
            [this](const void*, ZorvikAvatar::LocalAvatarChanged& e) { seen.push_back(e.m_avatar.get()); }));
    }
};

// Walks one pair of avatars through start, claim and destruction. The remote one goes first at
// each stage, so an event it sent by mistake would be seen before the local one sends its own.
TEST(ZorvikAvatar, OnlyTheOwnAvatarBecomesTheLocalOneWithOneEventEachWay) {
    ZorvikTest::RuntimeHarness h;
    Changes changes;
    Avatar mine, theirs;
    h.Build([&] {
        mine = LiveAvatarTest::MakeAvatar(NetOwner::Local);
        theirs = LiveAvatarTest::MakeAvatar(NetOwner::Remote);
    });
    // The avatars turn live in this frame; right after Build they have not started yet.
    h.StepFrames(1);
    EXPECT_EQ(mine.root->AvatarType(), ZorvikAvatar::Type::Live) << "live once it starts";
    ZorvikAvatar* bare = nullptr;
    h.Build([&] { bare = Engine::GameObject::Create("Bare")->AddComponent<ZorvikAvatar>(); });
    // Has to come before SetLocalInstance: once a local behaviour is set, a missing one no longer
    // equals it.
    EXPECT_FALSE(bare->IsRemote()) << "no network behaviour on it or anywhere: two missing ones match";
    EXPECT_TRUE(mine.root->IsRemote()) << "not yet the local one";

    // Naming the local behaviour sends nothing by itself. The avatar takes the local slot and
    // sends its event only when its init runs again below.
    NetBehaviourAvatar::SetLocalInstance(mine.root->GetNetBehaviourAvatar());
    EXPECT_TRUE(theirs.root->IsRemote());
    theirs.root->_internal_init();
    EXPECT_EQ(ZorvikAvatar::LocalInstance(), nullptr);
    EXPECT_TRUE(changes.seen.empty()) << "a remote avatar's start sends nothing";

    mine.root->_internal_init();
    EXPECT_EQ(ZorvikAvatar::LocalInstance(), mine.root);
    ASSERT_EQ(changes.seen.size(), 1u);
    EXPECT_EQ(changes.seen[0], mine.root);

    // Destroy is followed by a frame so that the teardown has run before the count is read.
    Engine::Object::Destroy(theirs.go.get());
    h.StepFrames(1);
    EXPECT_EQ(changes.seen.size(), 1u) << "destroying a remote avatar sends nothing";
    Engine::Object::Destroy(mine.go.get());
    h.StepFrames(1);
    EXPECT_EQ(ZorvikAvatar::LocalInstance(), nullptr);
    ASSERT_EQ(changes.seen.size(), 2u) << "destroying the local avatar sends exactly one";
    EXPECT_EQ(changes.seen[1], nullptr);
}

// SpawnNonLive has to come before the first frame: an avatar that has already started is live and
// refuses it.
TEST(ZorvikAvatar, ANonLiveAvatarStaysSoAndASecondSpawnIsRefused) {
    ZorvikTest::RuntimeHarness h;
    Avatar tool, live;
    h.Build([&] {
        tool = LiveAvatarTest::MakeAvatar(NetOwner::Uninitialised);
        tool.root->SpawnNonLive();
        live = LiveAvatarTest::MakeAvatar(NetOwner::Remote);
    });
    h.StepFrames(1);
    EXPECT_EQ(tool.root->AvatarType(), ZorvikAvatar::Type::NonLive);
    EXPECT_TRUE(tool.root->GetAvatarIK()->NonLive());
    // Checked before the refused spawn, which logs an error on purpose.
    h.ExpectNoErrors();
    live.root->SpawnNonLive();
    h.ExpectLogged("Cannot spawn an avatar twice!", Engine::LogType::Error);
    // The refusal leaves both the type and the IK's role as they were.
    EXPECT_EQ(live.root->AvatarType(), ZorvikAvatar::Type::Live);
    EXPECT_TRUE(live.root->GetAvatarIK()->Remote());
}

TEST(ZorvikAvatar, TheHighlightIsAppendedOnceAndTakenAwayAgain) {
    ZorvikTest::RuntimeHarness h;
    auto highlight = std::make_shared<Engine::Material>("Highlight");
    // The source returns the same shared material at each call, so the lists below can be compared
    // element by element.
    ZorvikAvatar::SetHighlightMaterialSource([highlight] { return highlight; });
    Avatar a;
    h.Build([&] { a = LiveAvatarTest::MakeAvatar(NetOwner::Local); });
    auto* rend = a.go->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
    ASSERT_TRUE(rend);
    // A copy, so later changes to the renderer do not reach it.
    const auto original = rend->sharedMaterials();

    // Nothing has been saved at this point; putting back an empty list here would strip the
    // renderer of its materials.
    a.root->Highlight(false, rend);
    EXPECT_EQ(rend->sharedMaterials(), original) << "removing before adding changes nothing";
    a.root->Highlight(true, rend);
    // The second call must not save the highlighted list as the original, or the removal below
    // would leave the highlight in place.
    a.root->Highlight(true, rend);
    auto expected = original;
    expected.push_back(highlight);
    EXPECT_EQ(rend->sharedMaterials(), expected) << "highlighting twice does not stack";
    a.root->Highlight(false, rend);
    EXPECT_EQ(rend->sharedMaterials(), original);
    a.root->Highlight(false, rend);
    EXPECT_EQ(rend->sharedMaterials(), original) << "the saved list is put back again";
}

// Takes the single avatar of a one-place pool through a full rez, a reclaim and a second hand-out.
TEST(ZorvikAvatarPool, AnAvatarHandedOutAgainStaysInvisibleUntilItsRezTargetRises) {
    ZorvikTest::RuntimeHarness h;
    ZorvikAvatarPool* pool = nullptr;
    h.Build([&] {
        LiveAvatarTest::PlaceUISounds();
        auto* go = Engine::GameObject::Create("AvatarPool");
        // Kept inactive while it is set up, so the pool finds its template and size in place once
        // it is activated.
        go->SetActive(false);
        pool = go->AddComponent<ZorvikAvatarPool>();
        pool->m_template = LiveAvatarTest::Tmpl("System/NetAvatar");
        pool->m_pool_size = 1;
        go->SetActive(true);
    });
    Engine::GameObject* made = pool->createPoolObject();
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->activeSelf()) << "made inactive";
    // Made outside the pool's own list, so it is destroyed at once and cannot be confused with the
    // avatar handed out next.
    Engine::Object::DestroyImmediate(made);

    Engine::GameObject* obj = pool->getNext(Engine::Vector3(1, 0, 0), Engine::Quaternion::identity, true);
    ASSERT_TRUE(obj);
    auto* fx = obj->GetComponent<AvatarRezFx>();
    EXPECT_TRUE(obj->activeSelf());
    fx->TriggerRezIn();
    h.StepFrames(12 + 134);
    // Without a full rez first, the zeros checked after reclaim would prove nothing.
    ASSERT_TRUE(fx->isRezzedIn());

    NetBehaviourAvatarCustomisation* sharing = obj->GetComponent<ZorvikAvatar>()->GetNetBehaviourAvatarCustomisation();
    ASSERT_TRUE(sharing);
    // Set by hand, as no definition arrives in this test; reclaim then has something to clear.
    sharing->m_hasReceivedAvatar = true;
    pool->reclaim(obj);
    EXPECT_FALSE(sharing->m_hasReceivedAvatar) << "a reused avatar asks for its definition again";
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_TRUE(fx->IsForcedInvisible());
    EXPECT_EQ(fx->RezVal(), 0.0f);
    EXPECT_EQ(fx->TargetRezVal(), 0.0f);
    // The materials use another scale than RezVal: a rez value of 0 is written to them as -0.5.
    for (const auto& m : fx->GetAllMaterials()) EXPECT_FLOAT_EQ(*m->GetFloat(AvatarRezFx::kRezVal), -0.5f);

    Engine::GameObject* again = pool->getNext(Engine::Vector3(), Engine::Quaternion::identity, true);
    ASSERT_EQ(again, obj) << "the same avatar, reused";
    // The forced invisibility is lifted on hand-out, and from here only the target of 0 keeps the
    // avatar unseen, however many frames pass.
    EXPECT_FALSE(fx->IsForcedInvisible());
    h.StepFrames(60);
    EXPECT_EQ(fx->RezVal(), 0.0f) << "invisible until someone raises the target";
    fx->TriggerRezIn();
    h.StepFrames(1);
    EXPECT_GT(fx->RezVal(), 0.0f);
}

}  // namespace
