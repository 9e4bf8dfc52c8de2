/*
 * Checks the named pools of pips that the system globals fill when they start. Each test places
 * the globals from their template and then works on the pool directly: FromPool hands out a clone
 * under a given parent, and Return puts it back under the object pool. The tests pin down the
 * bookkeeping around that exchange: no clone is given to two users, a pool without a free clone
 * grows if it has a template, and strangers and destroyed clones are kept out.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "startup/SystemGlobals.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::SystemGlobals;

// The system globals as the boot places them, started.
SystemGlobals* PlaceGlobals(ZorvikTest::RuntimeHarness& h) {
    auto tmpl = Engine::Resources::Load<Engine::Template>("System/SystemGlobals");
    EXPECT_TRUE(tmpl);
    Engine::GameObject* go = Engine::Instantiate(tmpl);
    // The pools are made in the start step, which needs a frame; without it the callers would find
    // no pips. A null result is passed on, and the callers stop at their own ASSERT.
    h.StepFrames(1);
    return go ? go->GetComponent<SystemGlobals>() : nullptr;
}

TEST(SystemGlobals, StartMakesTwentySevenPipsOfEachColourUnderTheObjectPool) {
    ZorvikTest::RuntimeHarness h;
    SystemGlobals* globals = PlaceGlobals(h);
    ASSERT_TRUE(globals && globals->PipPool && globals->ObjectPool);
    // 27 white and 27 black pips make 54. The white ones come first, and a clone stays inactive
    // while it waits in the pool.
    EXPECT_EQ(globals->ObjectPool->transform()->childCount(), 54);
    EXPECT_EQ(globals->PipPool->Find(SystemGlobals::WHITE_PIPS)->size(), 27);
    EXPECT_EQ(globals->PipPool->Find(SystemGlobals::BLACK_PIPS)->size(), 27);
    EXPECT_EQ(globals->ObjectPool->transform()->GetChild(0)->gameObject()->name(), "WhitePips (Clone)");
    EXPECT_FALSE(globals->ObjectPool->transform()->GetChild(0)->gameObject()->activeSelf());
}

TEST(SystemGlobals, ClonesInUseAreNeverHandedOutTwice) {
    ZorvikTest::RuntimeHarness h;
    SystemGlobals* globals = PlaceGlobals(h);
    ASSERT_TRUE(globals && globals->PipPool);
    auto& pool = *globals->PipPool;
    Engine::GameObject* slider = Engine::GameObject::Create("Slider");

    std::set<Engine::GameObject*> out;
    // Nothing is returned inside the loop, so all 28 clones are in use at once. A set refuses a
    // pointer it already holds, which exposes a clone handed out twice.
    for (int i = 0; i < 28; ++i) {
        Engine::GameObject* pip = pool.FromPool(SystemGlobals::WHITE_PIPS, slider->transform());
        ASSERT_TRUE(pip);
        EXPECT_TRUE(out.insert(pip).second) << "request " << i + 1 << " got a clone that is still in use";
        EXPECT_EQ(pip->transform()->parent(), slider->transform());
    }
    EXPECT_EQ(pool.Find(SystemGlobals::WHITE_PIPS)->size(), 28) << "the 28th request grew the pool";

    // Whichever clone the set lists first will do. It is then the only free one of 28, so the next
    // request must get this very object, and the size, which counts clones in use as well, must
    // not move.
    Engine::GameObject* returned = *out.begin();
    pool.Return(SystemGlobals::WHITE_PIPS, returned);
    EXPECT_EQ(returned->transform()->parent(), globals->ObjectPool->transform());
    EXPECT_EQ(pool.FromPool(SystemGlobals::WHITE_PIPS, slider->transform()), returned) << "a returned clone is reused";
    EXPECT_EQ(pool.Find(SystemGlobals::WHITE_PIPS)->size(), 28);
}

TEST(SystemGlobals, PoolNamesAndStrangers) {
    ZorvikTest::RuntimeHarness h;
    SystemGlobals* globals = PlaceGlobals(h);
    ASSERT_TRUE(globals && globals->PipPool);
    auto& pool = *globals->PipPool;
    EXPECT_EQ(pool.FromPool("pip.green", nullptr), nullptr) << "unknown name";

    Engine::GameObject* stranger = Engine::GameObject::Create("Stranger");
    pool.Return("pip.green", stranger);
    pool.Return(SystemGlobals::BLACK_PIPS, stranger);
    EXPECT_EQ(stranger->transform()->parent(), nullptr) << "an object that is not a clone of the pool stays put";
    // Counts the warnings from the whole test so far: the request and the return under an unknown
    // name and the return of a stranger lead to one between them.
    EXPECT_EQ(h.Messages(Engine::LogType::Warning).size(), 1u);

    // Neither the smaller count nor the missing template may touch a pool that already exists.
    pool.CreatePool(SystemGlobals::WHITE_PIPS, 5, nullptr);
    EXPECT_EQ(pool.Find(SystemGlobals::WHITE_PIPS)->size(), 27) << "an existing name is left alone";
    pool.CreatePool("empty", 0, globals->WhitePipsInstance);
    EXPECT_EQ(pool.Find("empty")->size(), 0);
    EXPECT_TRUE(pool.FromPool("empty", nullptr)) << "an empty pool with a template grows";
    pool.CreatePool("none", 3, nullptr);
    EXPECT_EQ(pool.FromPool("none", nullptr), nullptr) << "nothing to grow from";
}

TEST(SystemGlobals, ADestroyedCloneIsNotHandedOut) {
    ZorvikTest::RuntimeHarness h;
    SystemGlobals* globals = PlaceGlobals(h);
    ASSERT_TRUE(globals && globals->PipPool);
    auto& pool = *globals->PipPool;
    Engine::GameObject* first = pool.FromPool(SystemGlobals::BLACK_PIPS, nullptr);
    pool.Return(SystemGlobals::BLACK_PIPS, first);
    // The clone is returned first, so it counts as free when it dies and the next request could
    // pick it. DestroyImmediate makes sure it is gone before that request.
    Engine::Object::DestroyImmediate(first);
    Engine::GameObject* next = pool.FromPool(SystemGlobals::BLACK_PIPS, nullptr);
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->IsDestroyed());
}

}  // namespace
