// The profiling menu's long runs on the shipped global asset holder, which
// start-up places and which outlives the menu: an event run started from the
// menu ends normally and gives input, gaze and the menu ball back after the
// menu has gone. Its "Rejig Local Avatar" event without a local avatar logs
// one line and the capture goes on.

#include <gtest/gtest.h>

#include "devtools/ProfilingMenuWorld.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "startup/SystemGlobals.h"

namespace {

using MenuTest::Bench;
using MenuTest::kStep;
using PL = Zorvik::ProfilerLite;

TEST(ProfilingRunHost, AnEventRunOutlivesTheMenuOnTheGlobalsAndRejigsNoAvatarWithOneLine) {
    Bench b([] { Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemGlobals")); });
    ASSERT_TRUE(Zorvik::SystemGlobals::exists());
    ASSERT_EQ(Zorvik::ProfilingMenu::RunHost(), Zorvik::SystemGlobals::instance());
    ASSERT_EQ(Zorvik::ZorvikAvatar::LocalInstance(), nullptr);

    ASSERT_TRUE(b.Choose("Event Benchmark"));
    ASSERT_TRUE(b.Choose("Rejig Local Avatar"));
    ASSERT_TRUE(b.Prompted());
    ASSERT_TRUE(Bench::Held());
    // The menu goes while its run is under way.
    Engine::Object::Destroy(b.menu->gameObject());
    b.w.h.StepFrames(1, kStep);
    ASSERT_TRUE(b.w.Answer("rejig"));

    for (int i = 0; i < 4000 && PL::IsRunningBenchmark(); ++i) {
        ASSERT_TRUE(Bench::Held()) << "frame " << i;
        b.w.h.StepFrames(1, kStep);
    }
    ASSERT_FALSE(PL::IsRunningBenchmark());
    EXPECT_TRUE(b.w.h.RunUntil([] { return Bench::Free(); }, 66, kStep)) << "back within one poll of a second";
    EXPECT_EQ(b.w.h.LogCount("ProfilingMenu - no local avatar"), 1);
    EXPECT_FALSE(b.w.p->lastCapture().empty()) << "the capture around the event went on";
}

}  // namespace
