// The profiling menu's benchmark menus, their bubbles selected: the main
// menu, the option bubbles and the runs they start, the hold on the menu
// ball, input and gaze while a run goes, and the multi run's menus.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ProfilingMenuWorld.h"
#include "support/DialogAnswers.h"
#include "experiences/ExperienceLibrary.h"
#include "menus/SystemBubbleMenu.h"
#include "platform/engine/MainThreadSleep.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/UIStack.h"

namespace {

using MenuTest::Bench;
using MenuTest::kStep;
using MenuTest::Look;
using MenuTest::Names;
using Zorvik::ProfilingMenu;
using PL = Zorvik::ProfilerLite;

// The registry offers exactly these experiences.
void Offer(BenchTest::World& w, const std::vector<std::string>& ids) {
    // The new table replaces the library's whole list, so experiences offered before are gone.
    // Call it before the experience menu is opened, since that menu's bubbles are made from this
    // list.
    auto table = std::make_shared<Zorvik::ExperienceTable>();
    for (const auto& id : ids) table->Add(id, Zorvik::ExperienceFeatures{});
    w.library->availableExperiences = table;
}

// Main-thread sleeps of the cool-downs move the simulated clock on, as the app's sleep moves real time.
void SleepsMoveTheClock(BenchTest::World& w) {
    // The sleeper keeps a reference to this runtime, which belongs to the world's harness, so the
    // world must outlive any sleep.
    Engine::Runtime& rt = w.h.runtime();
    rt.Service<Engine::MainThreadSleep>().SetSleeper(
        [&rt](double s) { rt.Service<Engine::TimeState>().AdvanceRealtime(s); });
}

// Titles are compared with their order and line breaks, and the other tests choose bubbles by
// these exact strings. Renaming an entry means changing it there too.
TEST(ProfilingMenuBench, TheMainMenuShowsItsEntriesInOrder) {
    Bench b;
    EXPECT_EQ(Bench::TitleOf(b.Centre()), "Profiling");
    EXPECT_EQ(b.Titles(), (Names{"Simple Benchmark", "Event Benchmark", "Multi Benchmark", "Weekly Benchmark",
                                 "Weekly Profiler Only", "New\nDestination\n Benchmark", "360 5 Times",
                                 "360 5 Times\n+ Profiler", "Toggle FPS", "Toggle Temp", "Toggle Average FPS",
                                 "Mono Cam Deets", "Set 60 FOV", "Set 60 FOV\n+Reset Aspect", "Benchmark timer: 1",
                                 "Optimization\nToggles", "Stitching\nTest", "Texture\nPerformance"}));
    EXPECT_TRUE(PL::Find()) << "the harness is there for the entries";
}

// The timeout is static and so outlives a single menu. The cycle runs 1, 2, 3, 5, 10, 20 and back
// to 1, and the test ends on 1 again.
TEST(ProfilingMenuBench, TheTimerStepsThroughItsValuesAndAnythingElseBecomesOne) {
    Bench b;
    for (const int want : {2, 3, 5, 10, 20, 1}) {
        // The title is built from the current value before the choice, so each pass also proves
        // that the previous rebuild showed the new number.
        const std::string before = "Benchmark timer: " + std::to_string(PL::s_cooldown_timeout());
        ASSERT_TRUE(b.Choose(before)) << before << " " << b.miss;
        EXPECT_EQ(PL::s_cooldown_timeout(), want);
        EXPECT_NE(b.Child("Benchmark timer: " + std::to_string(want)), nullptr) << "the menu is rebuilt";
    }
    PL::s_cooldown_timeout() = 4;  // set elsewhere
    // A title is fixed when its menu is built, so the value set from outside needs a rebuild
    // before a bubble reads 4. As 4 is not in the cycle, the choice falls back to 1.
    b.menu->mainProfilingMenu();
    b.Settle();
    ASSERT_TRUE(b.Choose("Benchmark timer: 4"));
    EXPECT_EQ(PL::s_cooldown_timeout(), 1);
    EXPECT_NE(b.Child("Benchmark timer: 1"), nullptr);
}

TEST(ProfilingMenuBench, ToggleAverageFpsWithoutALiveDisplayDoesNothing) {
    Bench b;
    ASSERT_TRUE(b.Choose("Toggle Average FPS"));
    EXPECT_EQ(b.LookOf("Toggle Average FPS"), Look::Plain) << "no display: no colour either";
    EXPECT_EQ(b.Titles().size(), 18u) << "still the main menu";
}

// Both menus read and write the flags in m_benchmark_settings. The simple menu leaves Do360 and
// WriteToDB set; the event menu then adds SpawnAllAvatars and clears Do360, so the run starts with
// WriteToDB and SpawnAllAvatars.
TEST(ProfilingMenuBench, AnOptionSetInOneMenuShowsInTheOtherAndTheRunCarriesIt) {
    Bench b;
    ASSERT_TRUE(b.Choose("Simple Benchmark"));
    EXPECT_EQ(Bench::TitleOf(b.Centre()), "Simple Benchmark") << "the chosen bubble stays as the centre";
    EXPECT_EQ(b.Titles(), (Names{"Run Benchmark", "Run Deterministic Benchmark", "Do360", "CycleAllSeats",
                                 "RunEngineProfiler", "SpawnAllAvatars", "WriteToDB", "Run Whole\nLibrary Benchmark"}));
    // In these two menus a cleared option is white from the start, unlike in the multi menu, where
    // an untouched one is plain.
    for (const char* option : {"Do360", "CycleAllSeats", "RunEngineProfiler", "SpawnAllAvatars", "WriteToDB"})
        EXPECT_EQ(b.LookOf(option), Look::White) << option;

    for (const char* option : {"Do360", "WriteToDB", "CycleAllSeats"}) ASSERT_TRUE(b.Choose(option)) << option;
    EXPECT_EQ(b.LookOf("Do360"), Look::Green);
    EXPECT_EQ(b.LookOf("WriteToDB"), Look::Green);
    // The second choice toggles the same bit back, which leaves the other two flags alone.
    ASSERT_TRUE(b.Choose("CycleAllSeats"));
    EXPECT_EQ(b.LookOf("CycleAllSeats"), Look::White) << "cleared again";
    EXPECT_EQ(b.menu->m_benchmark_settings, PL::Do360 | PL::WriteToDB);

    // The event menu shows the same flags.
    b.menu->mainProfilingMenu();
    b.Settle();
    ASSERT_TRUE(b.Choose("Event Benchmark"));
    EXPECT_EQ(b.Titles(), (Names{"Toggle\nDeterministic", "Do360", "CycleAllSeats", "RunEngineProfiler",
                                 "SpawnAllAvatars", "WriteToDB", "Open menu", "Rejig Local Avatar"}));
    EXPECT_EQ(b.LookOf("Toggle\nDeterministic"), Look::White);
    EXPECT_EQ(b.LookOf("Do360"), Look::Green);
    EXPECT_EQ(b.LookOf("WriteToDB"), Look::Green);
    EXPECT_EQ(b.LookOf("CycleAllSeats"), Look::White);
    EXPECT_EQ(b.LookOf("SpawnAllAvatars"), Look::White);
    ASSERT_TRUE(b.Choose("SpawnAllAvatars"));
    ASSERT_TRUE(b.Choose("Do360"));

    // ... and back in the simple menu, which starts the run with them.
    b.menu->mainProfilingMenu();
    b.Settle();
    ASSERT_TRUE(b.Choose("Simple Benchmark"));
    EXPECT_EQ(b.LookOf("SpawnAllAvatars"), Look::Green);
    EXPECT_EQ(b.LookOf("Do360"), Look::White);
    ASSERT_TRUE(b.Choose("Run Benchmark"));
    ASSERT_TRUE(b.Prompted());
    ASSERT_TRUE(b.w.Answer("tags"));
    ASSERT_TRUE(b.w.RunToIdle());
    // The upload may come after the run has gone idle, so the test waits for a request before it
    // reads the last one.
    ASSERT_TRUE(b.w.h.RunUntil([&] { return !b.w.metrics.Requests().empty(); }, 120));
    const auto records = ZorvikTest::MetricsStandIn::ParseLines(b.w.metrics.Requests().back().body);
    // An unparsable body gives an empty result, so this check must come before the records are
    // dereferenced.
    ASSERT_TRUE(records && !records->empty());
    const auto& tags = records->front().tags;
    EXPECT_EQ(tags.at("bench_avatars"), "y");
    for (const char* flag : {"bench_360", "bench_seats", "bench_profiler", "bench_official"})
        EXPECT_EQ(tags.at(flag), "n") << flag;
    EXPECT_EQ(tags.at("mode"), "Single");
}

// The hold has three parts: the menu ball, a count of input disables and the gaze. They are taken
// as soon as the run bubble is chosen, before the name is asked for, and given back by a poll that
// notices the end of the run.
TEST(ProfilingMenuBench, ARunHoldsBallInputAndGazeUntilItEndsAndGivesThemBackWithinAPoll) {
    Bench b;
    ASSERT_TRUE(Bench::Free());
    // Input is disabled by a counter, not a switch, so the test compares with the starting count:
    // one more during the run, the same again afterwards.
    const int disabledBefore = Zorvik::InteractionController::inputDisabledCount();
    ASSERT_TRUE(b.Choose("Simple Benchmark"));
    ASSERT_TRUE(b.Choose("Run Benchmark"));
    EXPECT_TRUE(Bench::Held());
    EXPECT_EQ(Zorvik::InteractionController::inputDisabledCount(), disabledBefore + 1) << "one count for the run";
    EXPECT_EQ(Zorvik::BubbleGaze::LookingAt(), nullptr);
    ASSERT_TRUE(b.Prompted());
    ASSERT_TRUE(b.w.Answer("held"));
    // Every frame of the run still holds them.
    for (int i = 0; i < 4000 && PL::IsRunningBenchmark(); ++i) {
        ASSERT_TRUE(Bench::Held()) << "frame " << i;
        b.w.h.StepFrames(1, kStep);
    }
    ASSERT_FALSE(PL::IsRunningBenchmark());
    EXPECT_TRUE(b.w.h.RunUntil([] { return Bench::Free(); }, 66, kStep)) << "back within one poll of a second";
    EXPECT_EQ(Zorvik::InteractionController::inputDisabledCount(), disabledBefore);
    EXPECT_FALSE(Zorvik::SystemBubbleMenu::IsActive()) << "the system menu is not reopened";
}

// The hold is already in place while the prompt is open, so leaving the prompt without a name must
// end the run as well, or the ball and input would stay blocked.
TEST(ProfilingMenuBench, BackingOutOfTheNamePromptGivesThemBackWithinAPoll) {
    Bench b;
    ASSERT_TRUE(b.Choose("Simple Benchmark"));
    ASSERT_TRUE(b.Choose("Run Deterministic Benchmark"));
    ASSERT_TRUE(Bench::Held());
    ASSERT_TRUE(b.Prompted());
    ASSERT_TRUE(Bench::Held());
    ASSERT_TRUE(b.w.BackOut());
    ASSERT_TRUE(b.w.h.RunUntil([] { return !PL::IsRunningBenchmark(); }, 10, kStep))
        << "backing out ends the run before any capture";
    EXPECT_TRUE(b.w.h.RunUntil([] { return Bench::Free(); }, 66, kStep));
    EXPECT_EQ(Zorvik::InteractionController::inputDisabledCount(), 0);
}

// The second request is refused, yet it takes the hold all the same. What releases it is the end
// of the first run, since the poll looks at whether any benchmark is running and not at whose it
// is.
TEST(ProfilingMenuBench, ARunStartedWhileAnotherRunsHoldsThemUntilThatOneEnds) {
    Bench b;
    ASSERT_TRUE(b.Choose("Simple Benchmark"));
    b.w.p->startBenchmark(PL::Standard);  // started elsewhere
    ASSERT_TRUE(b.w.Answer("first"));
    ASSERT_TRUE(PL::IsRunningBenchmark());
    ASSERT_TRUE(Bench::Free()) << "a run started outside the menu holds nothing";

    ASSERT_TRUE(b.Choose("Run Benchmark"));
    // The refusal is logged some frames after the choice, so it is waited for. The streamed values
    // show the state of the panes if it never comes.
    ASSERT_TRUE(b.w.h.RunUntil([&] { return b.w.h.LogContains("Cannot run multiple benchmarks at the same time!"); }, 120, kStep))
        << "closing " << Zorvik::UIStack::instance()->closing() << " panes " << Zorvik::UIStack::instance()->IsActive()
        << " running " << PL::IsRunningBenchmark();
    b.w.h.ExpectLogged("Cannot run multiple benchmarks at the same time!", Engine::LogType::Error);
    EXPECT_EQ(Zorvik::FlatKeyboard::Current(), nullptr) << "refused: no second prompt";
    for (int i = 0; i < 4000 && PL::IsRunningBenchmark(); ++i) {
        ASSERT_TRUE(Bench::Held()) << "frame " << i;
        b.w.h.StepFrames(1, kStep);
    }
    ASSERT_FALSE(PL::IsRunningBenchmark());
    EXPECT_TRUE(b.w.h.RunUntil([] { return Bench::Free(); }, 66, kStep));
    EXPECT_EQ(Zorvik::InteractionController::inputDisabledCount(), 0);
}

// The multi menu composes one group of flags at a time and appends it to
// m_multi_bench_settings_set when it is added. The number in the centre title is the size of that
// list.
TEST(ProfilingMenuBench, AddingNoFlagsAddsAStandardGroupAndUnaddedFlagsAreLost) {
    Bench b;
    ASSERT_TRUE(b.Choose("Multi Benchmark"));
    EXPECT_EQ(Bench::TitleOf(b.Centre()), "Settings\n(0)");
    EXPECT_EQ(b.Titles(), (Names{"RunEngineProfiler", "CycleAllSeats", "Do360", "SpawnAllAvatars", "WriteToDB",
                                 "Add These Settings", "Clear All Settings", "Select\nExperiences"}));
    EXPECT_EQ(b.LookOf("Do360"), Look::Plain);
    ASSERT_TRUE(b.Choose("Add These Settings"));
    EXPECT_EQ(Bench::TitleOf(b.Centre()), "Settings\n(1)");
    // With no flag chosen the group is not skipped: it goes in as Standard, a plain run.
    EXPECT_EQ(b.menu->m_multi_bench_settings_set, (std::vector<std::int32_t>{ProfilingMenu::Standard}));

    // A composed group: toggled twice is clear again; the rebuilt menu starts plain.
    ASSERT_TRUE(b.Choose("Do360"));
    // The three looks differ here: plain is untouched since the menu was built, green is set, and
    // white is set and then cleared. Do360 goes plain, green, white, and only WriteToDB is left in
    // the group.
    EXPECT_EQ(b.LookOf("Do360"), Look::Green);
    ASSERT_TRUE(b.Choose("WriteToDB"));
    ASSERT_TRUE(b.Choose("Do360"));
    EXPECT_EQ(b.LookOf("Do360"), Look::White);
    ASSERT_TRUE(b.Choose("Add These Settings"));
    EXPECT_EQ(Bench::TitleOf(b.Centre()), "Settings\n(2)");
    // Adding the group rebuilds the menu and starts an empty one, so the flag just added is plain
    // again, not green.
    EXPECT_EQ(b.LookOf("WriteToDB"), Look::Plain);
    EXPECT_EQ(b.menu->m_multi_bench_settings_set,
              (std::vector<std::int32_t>{ProfilingMenu::Standard, ProfilingMenu::WriteToDB}));

    // Toggled but not added: gone when the experiences come.
    ASSERT_TRUE(b.Choose("CycleAllSeats"));
    ASSERT_TRUE(b.Choose("Select\nExperiences"));
    // CycleAllSeats was never added, so the list still holds the two groups from before.
    EXPECT_EQ(b.menu->m_multi_bench_settings_set.size(), 2u);

    // "Multi Benchmark" starts afresh.
    b.menu->m_multi_bench_experience_list = {"X"};
    // The made-up entry above gives the list something to lose; without it the emptiness check
    // below would pass even if nothing were cleared.
    b.menu->mainProfilingMenu();
    b.Settle();
    ASSERT_TRUE(b.Choose("Multi Benchmark"));
    EXPECT_EQ(Bench::TitleOf(b.Centre()), "Settings\n(0)");
    EXPECT_TRUE(b.menu->m_multi_bench_experience_list.empty());
}

// Experience bubbles carry a trailing dot in their titles, but the list holds the bare ids:
// choosing "Beach." removes or adds "Beach".
TEST(ProfilingMenuBench, AllThenOneExperienceRemovesThatIdAndWhitensItsBubble) {
    Bench b;
    Offer(b.w, {"Arena", "Beach", "Cave"});
    ASSERT_TRUE(b.Choose("Multi Benchmark"));
    ASSERT_TRUE(b.Choose("Select\nExperiences"));
    EXPECT_EQ(Bench::TitleOf(b.Centre()), "Experiences");
    EXPECT_EQ(b.Titles(), (Names{"Clear Experience List", "Arena.", "Beach.", "Cave.", "All", "Confirm"}));
    ASSERT_TRUE(b.Choose("All"));
    for (const char* id : {"Arena.", "Beach.", "Cave."}) EXPECT_EQ(b.LookOf(id), Look::Green) << id;
    // All is an action and not an option, so it colours the others and stays plain itself.
    EXPECT_EQ(b.LookOf("All"), Look::Plain);
    ASSERT_TRUE(b.Choose("Beach."));
    EXPECT_EQ(b.LookOf("Beach."), Look::White);
    // Removal keeps the order of the remaining ids. Choosing the bubble again does not restore the
    // old place, which gives Arena, Cave, Beach.
    EXPECT_EQ(b.menu->m_multi_bench_experience_list, (Names{"Arena", "Cave"}));
    ASSERT_TRUE(b.Choose("Beach."));
    EXPECT_EQ(b.LookOf("Beach."), Look::Green);
    EXPECT_EQ(b.menu->m_multi_bench_experience_list, (Names{"Arena", "Cave", "Beach"})) << "appended at the end";

    // Cleared: every bubble plain again.
    ASSERT_TRUE(b.Choose("Clear Experience List"));
    EXPECT_TRUE(b.menu->m_multi_bench_experience_list.empty());
    for (const char* id : {"Arena.", "Beach.", "Cave."}) EXPECT_EQ(b.LookOf(id), Look::Plain) << id;
}

TEST(ProfilingMenuBench, TheRunCountStopsAtZeroAndGrowsWithoutLimit) {
    Bench b;
    ASSERT_TRUE(b.Choose("Simple Benchmark"));
    ASSERT_TRUE(b.Choose("Run Whole\nLibrary Benchmark"));
    EXPECT_EQ(b.Titles(), (Names{"-", "Run Library\nBenchmark", "+"}));
    EXPECT_EQ(Bench::TitleOf(b.Centre()), "Runs:\n1");
    // The count starts at 1, so the first press gives 0 and the second must stay there instead of
    // going to -1.
    for (const char* want : {"Runs:\n0", "Runs:\n0"}) {
        ASSERT_TRUE(b.Choose("-"));
        EXPECT_EQ(Bench::TitleOf(b.Centre()), want);
    }
    EXPECT_EQ(b.menu->m_multi_repeat_count, 0);
    // Set directly to stand in for a thousand presses. The title still reads 0 until the next
    // press, which takes the field's value and makes it 1001.
    b.menu->m_multi_repeat_count = 1000;
    ASSERT_TRUE(b.Choose("+"));
    EXPECT_EQ(Bench::TitleOf(b.Centre()), "Runs:\n1001");
    // Each build starts at one again.
    b.menu->spawnRepetitionMenu(nullptr, static_cast<int>(PL::BenchmarkMode::MultiBench));
    b.Settle();
    EXPECT_EQ(Bench::TitleOf(b.Centre()), "Runs:\n1");
    EXPECT_EQ(b.Titles(), (Names{"-", "Run Multi\nBenchmark", "+"}));
    // The mode passed in decides which run bubble stands between the minus and the plus. Library
    // and multi runs have one; Single has none, so just the two count bubbles are left.
    b.menu->spawnRepetitionMenu(nullptr, static_cast<int>(PL::BenchmarkMode::Single));
    b.Settle();
    EXPECT_EQ(b.Titles(), (Names{"-", "+"})) << "no run for another source";
}

// The menu and the harness each have their own set of flags, so groups are translated one by one
// before a run. A group with nothing but IsFrameBased comes out as Standard, and next to
// OfficialBench it just disappears. The last case sends the five flags the menu offers through at
// once.
TEST(ProfilingMenuBench, TheGroupsReachTheHarnessWithOfficialKeptAndFrameBasedDropped) {
    using S = ProfilingMenu;
    struct Case {
        std::int32_t group;
        int harness;
    };
    for (const Case c : {Case{S::Standard, PL::Standard}, Case{S::IsFrameBased, PL::Standard},
                         Case{S::OfficialBench | S::IsFrameBased, PL::OfficialBench},
                         Case{S::RunEngineProfiler | S::CycleAllSeats | S::Do360 | S::SpawnAllAvatars | S::WriteToDB,
                              PL::RunEngineProfiler | PL::CycleAllSeats | PL::Do360 | PL::SpawnAllAvatars |
                                  PL::WriteToDB}})
        EXPECT_EQ(ProfilingMenu::ToHarnessSettings({c.group}), std::vector<int>{c.harness}) << c.group;
}

TEST(ProfilingMenuBench, TheMultiRunCoversTheChosenExperiencesAndCountAndReleasesWithinItsPoll) {
    Bench b;
    // Needed before the run starts: the cool-downs between runs sleep on the main thread, and
    // without this the simulated clock would not count them.
    SleepsMoveTheClock(b.w);
    Offer(b.w, {"Arena", "Beach", "Cave"});
    ASSERT_TRUE(b.Choose("Multi Benchmark"));
    ASSERT_TRUE(b.Choose("WriteToDB"));
    // Both groups write to the database and the frame-based flag is dropped on the way to the
    // harness, so the runs differ in the official flag alone, and the records can be told apart by
    // it.
    ASSERT_TRUE(b.Choose("Add These Settings"));
    // A group the menu does not offer: official and frame-based.
    b.menu->m_multi_bench_settings_set.push_back(ProfilingMenu::OfficialBench | ProfilingMenu::IsFrameBased |
                                                 ProfilingMenu::WriteToDB);
    ASSERT_TRUE(b.Choose("Select\nExperiences"));
    ASSERT_TRUE(b.Choose("All"));
    // All followed by Beach leaves Arena and Cave, which also shows that the run follows the
    // edited list and not the whole offer.
    ASSERT_TRUE(b.Choose("Beach."));
    ASSERT_TRUE(b.Choose("Confirm"));
    // The count goes from 1 to 2, so each pair of experience and group runs twice.
    ASSERT_TRUE(b.Choose("+"));
    ASSERT_TRUE(b.Choose("Run Multi\nBenchmark"));
    EXPECT_TRUE(Bench::Held());
    ASSERT_TRUE(b.Prompted());
    ASSERT_TRUE(b.w.Answer("multi"));

    // The bound is much larger than for a single run because eight runs with their cool-downs have
    // to fit in.
    for (int i = 0; i < 60000 && PL::IsRunningBenchmark(); ++i) {
        ASSERT_TRUE(Bench::Held()) << "frame " << i;
        b.w.h.StepFrames(1, kStep);
    }
    ASSERT_FALSE(PL::IsRunningBenchmark());
    // The series' own "Benchmark finished" dialog holds input and the ball
    // while it waits for its OK; the run task's own counts go within a poll.
    const double endedAt = Engine::Time::time();
    // This count includes the dialog's own disable as well as the run's. The wait below therefore
    // looks for exactly one less, since a fully free state would not come while the dialog is
    // open.
    const int inputAtEnd = Zorvik::InteractionController::inputDisabledCount();
    ASSERT_TRUE(b.w.h.RunUntil(
        [&] {
            return Zorvik::InteractionController::inputDisabledCount() == inputAtEnd - 1 &&
                   !Zorvik::SystemMenu::IsHidden() &&
                   Zorvik::GazeInputModule::instance()->enabled();
        },
        400, kStep))
        << "input " << inputAtEnd << " -> " << Zorvik::InteractionController::inputDisabledCount() << ", ball hidden "
        << Zorvik::SystemMenu::IsHidden() << ", gaze "
        << Zorvik::GazeInputModule::instance()->enabled();
    // The 400 steps above are only a limit on the wait. The real rule is checked here on simulated
    // time, with one step allowed because the release is noticed at the end of a frame.
    EXPECT_LE(Engine::Time::time() - endedAt, 5.0 + kStep) << "within one poll of five seconds";
    ASSERT_NE(ZorvikTest::LastDialog(), nullptr);
    // Finding the text at position 0 means that the dialog starts with it; whatever follows is
    // left open.
    EXPECT_EQ(ZorvikTest::LastDialog()->text().rfind("Benchmark finished", 0), 0u);
    // Writes that are still on their way when the series ends get time to arrive before they are
    // counted.
    b.w.h.StepSeconds(2, kStep);

    // Each run's first record names its experience and official flag.
    std::vector<std::string> runs;
    for (const auto& r : b.w.metrics.Requests()) {
        // Requests to other paths are not run records and would upset the count.
        if (r.path != "/write") continue;
        const auto records = ZorvikTest::MetricsStandIn::ParseLines(r.body);
        ASSERT_TRUE(records && !records->empty());
        const auto& tags = records->front().tags;
        runs.push_back(tags.at("experience_id") + "/" + tags.at("bench_official"));
    }
    // Sorting takes the order of the runs out of the comparison but keeps duplicates, so a missing
    // or extra repetition still fails: 2 experiences x 2 groups x 2 repetitions make 8 entries.
    std::sort(runs.begin(), runs.end());
    EXPECT_EQ(runs, (Names{"Arena/n", "Arena/n", "Arena/y", "Arena/y", "Cave/n", "Cave/n", "Cave/y", "Cave/y"}))
        << "two experiences, two groups, two repetitions";
}

}  // namespace
