#include "platform/engine/RealWork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Engine::RealWork;

// A source with `pending` pieces of work; each wait finishes one.
struct Pieces {
    int pending = 0;
    std::vector<std::string>* journal = nullptr;
    std::string name;
    std::function<void()> onFinish;

    RealWork::Source AsSource() {
        return {[this] { return pending > 0; },
                [this](RealWork::Clock::time_point) {
                    --pending;
                    journal->push_back(name);
                    if (onFinish) onFinish();
                    return true;
                }};
    }
};

TEST(RealWork, SettlesRoundAfterRoundUntilNoSourceIsBusyProcessSourcesIncluded) {
    RealWork work;
    std::vector<std::string> journal;
    Pieces http{2, &journal, "http"}, relay{0, &journal, "relay"};
    // Finishing an HTTP piece hands the relay one (an answer that sends a datagram).
    http.onFinish = [&] { relay.pending = 1; };
    auto a = work.Add("http", http.AsSource());
    auto b = RealWork::Process().Add("relay", relay.AsSource());
    EXPECT_TRUE(work.Busy());
    EXPECT_EQ(work.WaitSettled(RealWork::Clock::now()), std::nullopt);
    EXPECT_EQ(journal, (std::vector<std::string>{"http", "relay", "http", "relay"}));
    EXPECT_FALSE(work.Busy());

    // A source that cannot finish is named; a removed one is asked no more.
    auto c = work.Add("stuck", {[] { return true; }, [](RealWork::Clock::time_point) { return false; }});
    EXPECT_EQ(work.WaitSettled(RealWork::Clock::now()), std::optional<std::string>("stuck"));
    c.Reset();
    EXPECT_EQ(work.WaitSettled(RealWork::Clock::now()), std::nullopt);
}

// Slow work gets one wait after another, however long (a wait here gives up
// at once, as one whose deadline passed would), for as long as a progress
// count grows; a source that stops moving is named after one wait without
// progress, even beside work that still moves.
TEST(RealWork, OnlyWorkThatStopsProgressingIsGivenUpOnAndItIsNamed) {
    // A job that needs `rounds` deadlines and finishes a piece in each.
    struct Slow {
        int rounds;
        std::uint64_t done = 0;
        int waits = 0;
        RealWork::Source AsSource() {
            return {[this] { return done < static_cast<std::uint64_t>(rounds); },
                    [this](RealWork::Clock::time_point) {
                        ++waits;
                        ++done;
                        return done >= static_cast<std::uint64_t>(rounds);
                    },
                    [this] { return done; }};
        }
    };
    const auto limit = std::chrono::hours(1);  // never reached: no wait here takes real time

    RealWork work;
    Slow slow{6};
    auto a = work.Add("slow", slow.AsSource());
    EXPECT_EQ(work.WaitSettledOrStalled(limit), std::nullopt) << "progressing work is not given up on";
    EXPECT_EQ(slow.waits, 6);
    EXPECT_EQ(work.WaitSettled(RealWork::Clock::now()), std::nullopt) << "and is over";

    // A hung job beside work that moves on its own thread (a Process() one:
    // a relay forwarding), which gets a datagram through while each of the
    // hung job's deadlines passes: waited for while the other moves, then named.
    std::uint64_t forwarded = 0;
    auto b = RealWork::Process().Add("relay", {[&] { return forwarded < 3; },
                                               [&](RealWork::Clock::time_point) { return forwarded >= 3; },
                                               [&] { return forwarded; }});
    int hungWaits = 0;
    auto c = work.Add("hung", {[] { return true; }, [&](RealWork::Clock::time_point) {
                                   ++hungWaits;
                                   if (forwarded < 3) ++forwarded;
                                   return false;
                               }});
    EXPECT_EQ(work.WaitSettledOrStalled(limit), std::optional<std::string>("hung"));
    EXPECT_EQ(forwarded, 3u) << "the moving work finished first";
    EXPECT_EQ(hungWaits, 4) << "one wait after the last progress, then given up";

    // Without a progress count, a source that timed out has stopped moving.
    c.Reset();
    auto d = work.Add("silent", {[] { return true; }, [](RealWork::Clock::time_point) { return false; }});
    EXPECT_EQ(work.WaitSettledOrStalled(limit), std::optional<std::string>("silent"));
}

TEST(RealWork, ARegistrationMayOutliveItsService) {
    RealWork::Registration kept;
    {
        auto work = std::make_unique<RealWork>();
        kept = work->Add("late", {[] { return true; }, [](RealWork::Clock::time_point) { return true; }});
        RealWork::Registration moved = std::move(kept);
        kept = std::move(moved);
    }
    kept.Reset();  // the service is gone: nothing to remove, nothing touched
    SUCCEED();
}

}  // namespace
