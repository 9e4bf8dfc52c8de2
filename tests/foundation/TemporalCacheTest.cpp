/*
 * Drives the cache through a hand-moved clock and hand-held completions, so expiry, eviction and
 * sharing of fetches can be checked without waiting. Each test makes its own cache from the
 * fixture, then calls Get with a getter and an action. Immediate answers inside the Get call,
 * while Deferred parks the completion in pending until the test calls or drops it. Actions append
 * "tag=value" to a vector, so one comparison checks which actions ran, with what value and in what
 * order.
 */
#include "foundation/TemporalCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace {

using Zorvik::TemporalCache;
using namespace std::chrono_literals;

class TemporalCacheTest : public ::testing::Test {
protected:
    // Captured log lines are what the failing-action test reads back; the runtime is a member, so
    // it exists before this body runs.
    TemporalCacheTest() { rt.Service<Engine::LogHub>().SetCapture(true); }

    // The cache reads the time through the fixture, so a test ages entries by adding to now. The
    // timeout is in seconds, and the cache must not outlive the fixture it points to.
    TemporalCache Make(int timeout, int maxItems) {
        return TemporalCache(timeout, maxItems, [this] { return now; });
    }
    // A getter that records its completion for the test to call later.
    TemporalCache::Getter Deferred(int* calls) {
        return [this, calls](TemporalCache::Completion done) {
            ++*calls;
            pending.push_back(std::move(done));
        };
    }
    TemporalCache::Getter Immediate(std::string value, int* calls) {
        return [value, calls](TemporalCache::Completion done) {
            ++*calls;
            done(value);
        };
    }
    TemporalCache::Action Record(std::vector<std::string>* out, std::string tag) {
        return [out, tag](const std::string& v) { out->push_back(tag + "=" + v); };
    }

    Engine::Runtime rt;
    // Declared after rt because it refers to it, and before pending, so completions still held at
    // teardown are destroyed while the runtime is still there.
    Engine::RuntimeScope scope{rt};
    TemporalCache::TimePoint now = TemporalCache::TimePoint{} + 1000h;
    std::vector<TemporalCache::Completion> pending;
};

TEST_F(TemporalCacheTest, ConcurrentRequestsShareOneFetch) {
    auto cache = Make(50, 300);
    int fetches = 0;
    std::vector<std::string> got;
    cache.Get("k", Deferred(&fetches), Record(&got, "a"));
    cache.Get("k", Deferred(&fetches), Record(&got, "b"));
    EXPECT_EQ(fetches, 1);
    EXPECT_TRUE(got.empty());
    // The second Get never called its getter, so pending holds one completion, and calling it
    // answers both actions in the order they were added.
    pending[0]("v1");
    EXPECT_EQ(got, (std::vector<std::string>{"a=v1", "b=v1"}));
}

TEST_F(TemporalCacheTest, FreshValueServedUntilItsLifetimeEnds) {
    auto cache = Make(50, 300);
    int fetches = 0;
    std::vector<std::string> got;
    cache.Get("k", Immediate("v1", &fetches), Record(&got, "a"));  // completes during the call
    EXPECT_EQ(got, std::vector<std::string>{"a=v1"});
    now += 49s;
    cache.Get("k", Immediate("v2", &fetches), Record(&got, "b"));
    EXPECT_EQ(fetches, 1);
    // The age is now 49 + 1 = 50 seconds. An entry whose age equals the timeout already counts as
    // expired, so this Get fetches again.
    now += 1s;
    cache.Get("k", Immediate("v2", &fetches), Record(&got, "c"));
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(got, (std::vector<std::string>{"a=v1", "b=v1", "c=v2"}));
}

TEST_F(TemporalCacheTest, EvictsOldestFetchedAndExpiredButNeverInFlight) {
    auto cache = Make(50, 3);
    int fetches = 0;
    std::vector<std::string> got;
    for (const char* k : {"a", "b", "c"}) {
        cache.Get(k, Immediate(k, &fetches), Record(&got, k));
        now += 1s;
    }
    // The limit is 3 and "a", "b" and "c" were fetched one second apart, so the fourth key pushes
    // out the one fetched first.
    cache.Get("d", Deferred(&fetches), Record(&got, "d"));
    EXPECT_EQ(cache.Count(), 3u);  // "a", the oldest, went
    cache.Get("a", Immediate("a2", &fetches), Record(&got, "a"));
    // Three fetches in the loop, one for "d" and one more for "a" make five.
    EXPECT_EQ(fetches, 5);  // "a" had to be fetched again

    // Every expired entry goes at the next eviction, whatever the excess.
    now += 60s;
    // The completed entries are all more than 50 seconds old by now. "d" was asked for even longer
    // ago than the timeout, but it has no answer yet and stays.
    cache.Get("e", Deferred(&fetches), Record(&got, "e"));
    EXPECT_EQ(cache.Count(), 2u);  // the in-flight "d" and "e"

    // Entries in flight are never evicted.
    auto flight = Make(50, 2);
    // Three unanswered fetches against a limit of 2: the cache goes over its limit rather than
    // drop a key that someone waits for.
    for (const char* k : {"x", "y", "z"}) flight.Get(k, Deferred(&fetches), Record(&got, k));
    EXPECT_EQ(flight.Count(), 3u);
}

TEST_F(TemporalCacheTest, LateCompletionForAnEvictedKeyStoresWithoutActions) {
    auto cache = Make(50, 1);
    int fetches = 0;
    std::vector<std::string> got;
    TemporalCache::Completion again;
    // The getter keeps a copy of its completion and also answers at once, so the same completion
    // can be called again after the key is gone.
    cache.Get("k", [&](TemporalCache::Completion done) {
        ++fetches;
        again = done;
        done("v1");
    }, Record(&got, "a"));
    now += 1s;
    cache.Get("other", Immediate("o", &fetches), Record(&got, "o"));  // evicts "k"
    EXPECT_EQ(cache.Count(), 1u);
    // The action of the first request has already run and must not run twice. The value is stored
    // again, and this store evicts nothing, so the count reaches 2 with a limit of 1.
    again("v2");
    EXPECT_EQ(cache.Count(), 2u);
    // Served from the late value: "b" receives v2, not the "never" its getter would give.
    cache.Get("k", Immediate("never", &fetches), Record(&got, "b"));
    EXPECT_EQ(got, (std::vector<std::string>{"a=v1", "o=o", "b=v2"}));
}

TEST_F(TemporalCacheTest, FailingActionIsLoggedAndOthersStillRun) {
    auto cache = Make(50, 300);
    int fetches = 0;
    std::vector<std::string> got;
    cache.Get("k", Deferred(&fetches), [](const std::string&) { throw std::runtime_error("boom"); });
    cache.Get("k", Deferred(&fetches), Record(&got, "b"));
    pending[0]("v");
    EXPECT_EQ(got, std::vector<std::string>{"b=v"});
    const auto lines = rt.Service<Engine::LogHub>().Captured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, Engine::LogType::Exception);
}

TEST_F(TemporalCacheTest, AbandonedFetchCompletesWithFailureAndExpires) {
    auto cache = Make(50, 300);
    int fetches = 0;
    std::vector<std::string> got;
    cache.Get("k", Deferred(&fetches), Record(&got, "a"));
    cache.Get("k", Deferred(&fetches), Record(&got, "b"));
    // Destroying the last copy of an uncalled completion answers the waiting actions with an empty
    // string.
    pending.clear();  // the fetch is dropped without an answer
    EXPECT_EQ(got, (std::vector<std::string>{"a=", "b="}));
    cache.Get("k", Deferred(&fetches), Record(&got, "c"));  // still fresh: the failure is cached
    EXPECT_EQ(fetches, 1);
    now += 50s;
    cache.Get("k", Immediate("v", &fetches), Record(&got, "d"));
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(got.back(), "d=v");
}

TEST_F(TemporalCacheTest, ThrowingGetterReachesTheCallerAndFreesTheKey) {
    // With a timeout of 0 the failure stored below expires at once, so the second Get can fetch
    // although the clock has not moved.
    auto cache = Make(0, 300);
    std::vector<std::string> got;
    EXPECT_THROW(cache.Get("k", [](TemporalCache::Completion) { throw std::runtime_error("offline"); },
                           Record(&got, "a")),
                 std::runtime_error);
    // The waiting action is answered with an empty string even though the exception also leaves
    // Get.
    EXPECT_EQ(got, std::vector<std::string>{"a="});
    int fetches = 0;
    cache.Get("k", Immediate("v", &fetches), Record(&got, "b"));
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(got.back(), "b=v");
}

TEST_F(TemporalCacheTest, CompletionFromAnotherThread) {
    auto cache = Make(50, 300);
    int fetches = 0;
    std::vector<std::string> got;
    cache.Get("k", Deferred(&fetches), Record(&got, "a"));
    std::thread t([done = pending[0]] { done("far"); });
    // The join comes before got is read, so the vector is not touched by two threads at the same
    // time.
    t.join();
    EXPECT_EQ(got, std::vector<std::string>{"a=far"});
}

}  // namespace
