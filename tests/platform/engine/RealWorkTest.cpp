#include "platform/engine/RealWork.h"

#include <gtest/gtest.h>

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
