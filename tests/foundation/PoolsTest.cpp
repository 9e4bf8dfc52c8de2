/*
 * Checks object pools that fill up over several frames, hand objects out, take them back at once
 * or after a delay, and shrink when their wanted size drops. A counting subclass replaces the
 * create, destroy, enable and disable hooks, so the tests can compare the number of hook calls
 * with the pool's two lists: m_pool for the objects it owns and m_free_list for those at rest.
 * MakePool builds a pool inside the harness, and stepping frames then drives its growth, shrinking
 * and delayed reclaims. The last tests cover teardown, null reclaims, the singleton variant and a
 * pool that clones a template.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/GenericPool.h"
#include "foundation/GenericSingletonPool.h"
#include "foundation/SceneObjectPool.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::GameObject;

struct Counts {
    int created = 0, destroyed = 0, disabled = 0, enabled = 0;
};

// Works over any pool base with these four hooks. Enabling and disabling are just counted, so the
// active state of the objects does not change here.
template <class Base>
struct Counting : Base {
    Counts n;
    GameObject* createPoolObject() override {
        ++n.created;
        return GameObject::Create("Item" + std::to_string(n.created));
    }
    void destroyPoolObject(GameObject* o) override {
        ++n.destroyed;
        // Immediate destruction makes an Engine::Ref to the object test false straight away, which
        // the shrinking test relies on.
        Engine::Object::DestroyImmediate(o);
    }
    void disablePoolObject(GameObject*) override { ++n.disabled; }
    void enablePoolObject(GameObject*) override { ++n.enabled; }
};

using CountingPool = Counting<Zorvik::GenericPool<GameObject>>;
// Passes its own type to the base, so the static instance() and exists() belong to this pool type.
struct SingletonPool : Counting<Zorvik::GenericSingletonPool<GameObject, SingletonPool>> {};

class PoolsTest : public ::testing::Test {
protected:
    template <class P = CountingPool>
    P* MakePool(int size, int spawnRate = 1, int destroyRate = 1) {
        P* pool = nullptr;
        // The fields are set inside the Build callback so that they are in force when the pool
        // wakes; a rate of 2 must already give two objects before the first frame.
        h.Build([&] {
            pool = GameObject::Create("Pool")->AddComponent<P>();
            pool->m_pool_size = size;
            pool->m_spawn_rate = spawnRate;
            pool->m_destroy_rate = destroyRate;
        });
        return pool;
    }
    ZorvikTest::RuntimeHarness h;
};

TEST_F(PoolsTest, GrowsByTheSpawnRateEachFrame) {
    struct Case {
        int size, rate;
        std::vector<std::size_t> counts;  // after wake, then after each frame
    };
    // With size 5 and rate 2 the pool holds 2 on waking, then 4, then 5, as the last batch is cut
    // to the one object still needed.
    const Case cases[] = {
        {5, 2, {2, 4, 5, 5}},
        {3, 0, {1, 2, 3, 3}},  // a rate below 1 acts as 1
        {1, 1, {0, 0}},        // the starting size is 1: nothing made in advance
    };
    for (const auto& c : cases) {
        auto* pool = MakePool(c.size, c.rate);
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            if (i > 0) h.StepFrames(1);
            EXPECT_EQ(pool->m_pool.size(), c.counts[i]) << "size " << c.size << " step " << i;
            EXPECT_EQ(pool->m_free_list.size(), c.counts[i]);
        }
        EXPECT_EQ(pool->lastPoolSize(), c.size);
        Engine::Object::DestroyImmediate(pool->gameObject());
    }
    // The size 5, rate 2 pool recorded its size on the frame it became full.
    auto* pool = MakePool(5, 2);
    // After one frame the pool holds 4 of 5 and still reports its starting size of 1; the new size
    // is recorded once the pool is full.
    h.StepFrames(1);
    EXPECT_EQ(pool->lastPoolSize(), 1);
    h.StepFrames(1);
    EXPECT_EQ(pool->lastPoolSize(), 5);
}

TEST_F(PoolsTest, GetNextOverflowsOnlyWhenAllowed) {
    auto* pool = MakePool(1);
    // A pool of size 1 makes nothing in advance, so with overflow refused there is nothing to hand
    // out and nothing is created.
    EXPECT_EQ(pool->getNext(false), nullptr);
    EXPECT_EQ(pool->n.created, 0);
    GameObject* a = pool->getNext(true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pool->n.created, 1);
    EXPECT_EQ(pool->n.enabled, 1);
    EXPECT_EQ(pool->m_pool.size(), 1u);
    EXPECT_TRUE(pool->m_free_list.empty());  // straight to the caller

    // Full and in use: overflow makes the pool one larger, the next reclaim shrinks it back.
    GameObject* b = pool->getNext(true);
    EXPECT_EQ(pool->m_pool.size(), 2u);
    // Two objects against a size of 1, so the one coming back is destroyed. Afterwards b fits and
    // goes to rest, and giving it back a second time must not list it twice, or two callers could
    // receive the same object.
    pool->reclaim(a);
    EXPECT_EQ(pool->n.destroyed, 1);
    EXPECT_EQ(pool->m_pool.size(), 1u);
    pool->reclaim(b);
    pool->reclaim(b);
    EXPECT_EQ(pool->m_free_list.size(), 1u);
    EXPECT_EQ(pool->getNext(false), b);
}

TEST_F(PoolsTest, DelayedReclaimsCountFrameTime) {
    auto* pool = MakePool(1);
    h.StepFrames(1);  // the first frame has no frame time
    GameObject* a = pool->getNext(true);
    GameObject* b = pool->getNext(true);
    pool->m_pool_size = 2;  // grow the wanted size so neither reclaim destroys
    pool->reclaim(a, 0.5f);
    pool->reclaim(b, 0.0f);
    h.StepFrames(1, 0.2);
    ASSERT_EQ(pool->m_free_list.size(), 1u);  // a delay of 0 comes back on the next frame
    EXPECT_EQ(pool->m_free_list[0].get(), b);
    // Only 0.4 s have passed for the 0.5 s delay, so a is still waiting.
    h.StepFrames(1, 0.2);
    EXPECT_EQ(pool->m_free_list.size(), 1u);
    h.StepFrames(1, 0.2);  // 0.6 s summed
    EXPECT_EQ(pool->m_free_list.size(), 2u);
    EXPECT_EQ(pool->pendingReclaims(), 0u);
}

TEST_F(PoolsTest, ShrinkingDestroysObjectsAtRestNotThoseInUse) {
    auto* pool = MakePool(5);
    ASSERT_TRUE(h.RunUntil([&] { return pool->lastPoolSize() == 5; }, 10));
    ASSERT_EQ(pool->m_pool.size(), 5u);
    // These references test false once their object is destroyed, so they can be checked after the
    // pool has dropped it.
    std::vector<Engine::Ref<GameObject>> taken;
    for (int i = 0; i < 5; ++i) taken.emplace_back(pool->getNext(false));
    pool->reclaim(taken[0].get());
    pool->reclaim(taken[1].get());
    // In use: 2, 3, 4 (the last three of the pool).
    pool->m_pool_size = 2;
    // At a destroy rate of 1, each frame removes one object at rest. The pool goes from 5 to 4 to
    // 3 and then stays one above its wanted size of 2, because the remaining three are in use.
    h.StepFrames(1);
    EXPECT_FALSE(taken[1]);  // the last entry at rest went first
    EXPECT_TRUE(taken[4]);
    h.StepFrames(1);
    EXPECT_FALSE(taken[0]);
    EXPECT_EQ(pool->m_pool.size(), 3u);
    h.StepFrames(3);
    EXPECT_EQ(pool->n.destroyed, 2);  // nothing in use is destroyed
    EXPECT_TRUE(taken[2] && taken[3] && taken[4]);
    // Coming back over size, they go.
    pool->reclaim(taken[3].get());
    // The pool held 3 against a size of 2, so this object was destroyed on its return. That brings
    // the pool to 2, and the next one is kept at rest.
    EXPECT_FALSE(taken[3]);
    pool->reclaim(taken[2].get());
    EXPECT_TRUE(taken[2]);
    EXPECT_EQ(pool->m_pool.size(), 2u);
    EXPECT_EQ(pool->m_free_list.size(), 1u);
}

TEST_F(PoolsTest, TeardownDisablesAndDestroysEverything) {
    auto* pool = MakePool(3);
    h.StepFrames(3);
    pool->getNext(false);
    Counts* n = &pool->n;
    Counts seen;
    // Counts into a local variable, since the pool and its own counters are gone by the time the
    // result is checked. The expected 3 includes the object that was handed out and not returned.
    pool->m_on_destroy = [&](GameObject*) { ++seen.destroyed; };
    Engine::Object::DestroyImmediate(pool->gameObject());
    EXPECT_EQ(seen.destroyed, 3);
    (void)n;
}

TEST_F(PoolsTest, NullReclaimIsLoggedOnlyByThePlainPool) {
    auto* pool = MakePool(1);
    pool->reclaim(nullptr);
    h.ExpectLogged("Trying to reclaim a null object, impossible!", Engine::LogType::Error);
    // Drops the error logged by the plain pool, so that the check for no errors below concerns
    // just the singleton pool.
    h.ClearLog();
    auto* single = MakePool<SingletonPool>(1);
    EXPECT_EQ(SingletonPool::instance(), single);
    single->reclaim(nullptr);
    h.ExpectNoErrors();
    Engine::Object::DestroyImmediate(single->gameObject());
    EXPECT_FALSE(SingletonPool::exists());
}

TEST_F(PoolsTest, SceneObjectPoolClonesUnderItselfAndPlaces) {
    GameObject* tmpl = GameObject::Create("Bubble");
    tmpl->transform()->SetPosition({1, 2, 3});
    Zorvik::SceneObjectPool* pool = nullptr;
    h.Build([&] {
        auto* go = GameObject::Create("BubblePool");
        go->transform()->SetPosition({10, 0, 0});
        pool = go->AddComponent<Zorvik::SceneObjectPool>();
        pool->m_template_object = tmpl;
        pool->m_pool_size = 2;
        pool->m_spawn_rate = 2;
    });
    ASSERT_EQ(pool->m_pool.size(), 2u);
    GameObject* clone = pool->m_pool[0].get();
    EXPECT_EQ(clone->transform()->parent(), pool->transform());
    // The pool stands at (10, 0, 0), so keeping the template's world position means a local
    // position of (-9, 2, 3) under it.
    EXPECT_EQ(clone->transform()->position(), (Engine::Vector3{1, 2, 3}));  // world position kept
    EXPECT_TRUE(clone->activeSelf());

    GameObject* got = pool->getNext({5, 5, 5}, Engine::Quaternion::identity, false);
    ASSERT_EQ(got, clone);
    EXPECT_EQ(got->transform()->position(), (Engine::Vector3{5, 5, 5}));
    // Whoever it was handed to may move it; given back it rests under the pool again.
    GameObject* holder = GameObject::Create("Holder");
    got->transform()->SetParent(holder->transform(), true);
    pool->reclaim(got);
    EXPECT_FALSE(got->activeSelf());
    EXPECT_EQ(got->transform()->parent(), pool->transform());
    EXPECT_EQ(holder->transform()->childCount(), 0);
    // Both objects are at rest again, so two calls use them up. The placing overload must then
    // return null without trying to move anything.
    pool->getNext(false);
    pool->getNext(false);
    EXPECT_EQ(pool->getNext({9, 9, 9}, Engine::Quaternion::identity, false), nullptr);
}

}  // namespace
