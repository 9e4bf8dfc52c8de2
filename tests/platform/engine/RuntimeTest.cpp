/*
 * Checks that each Runtime has its own services and log, and how a runtime becomes the current
 * one. Services appear on first request and belong to the runtime asked, while code with no
 * runtime at hand goes through Current(), which follows scopes, threads started by a runtime and
 * bound callables. The tests keep two runtimes side by side, so state leaking from one to the
 * other would show.
 */
#include "platform/engine/Runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/engine/Debug.h"

namespace {

struct Counter {
    int value = 0;
};

// Takes its runtime in the constructor, while Counter takes nothing, so the two cover both ways a
// service can be built.
struct Tracked {
    explicit Tracked(Engine::Runtime& rt) : owner(&rt) {}
    Engine::Runtime* owner;
};

TEST(Runtime, ServicesAreIsolatedPerRuntime) {
    Engine::Runtime a({.name = "a"});
    Engine::Runtime b({.name = "b"});
    a.Service<Counter>().value = 3;
    EXPECT_EQ(b.Service<Counter>().value, 0);
    EXPECT_EQ(a.Service<Counter>().value, 3);
    EXPECT_EQ(a.Service<Tracked>().owner, &a);
    EXPECT_EQ(b.Service<Tracked>().owner, &b);
    EXPECT_EQ(&a.Service<Counter>(), a.FindService<Counter>());
}

TEST(Runtime, CurrentFollowsScopesAndBoundThreads) {
    Engine::Runtime a({.name = "a"});
    Engine::Runtime b({.name = "b"});
    EXPECT_EQ(Engine::Runtime::Current(), nullptr);
    // Without a current runtime Get() throws, where Current() just gives null.
    EXPECT_THROW(Engine::Runtime::Get(), std::logic_error);
    {
        Engine::RuntimeScope sa(a);
        EXPECT_EQ(Engine::Runtime::Current(), &a);
        {
            Engine::RuntimeScope sb(b);
            EXPECT_EQ(Engine::Runtime::Current(), &b);
        }
        EXPECT_EQ(Engine::Runtime::Current(), &a);
    }
    // Written by the other thread; the join below makes sure the write has happened before it is
    // read.
    std::atomic<Engine::Runtime*> seen{nullptr};
    std::thread t = b.StartThread("test.thread", [&] { seen = Engine::Runtime::Current(); });
    t.join();
    EXPECT_EQ(seen.load(), &b);
    // No scope is open here. The wrapper makes a current for the length of the call, and the line
    // after it checks that nothing stays behind.
    auto bound = a.Bind([] { return Engine::Runtime::Current(); });
    EXPECT_EQ(bound(), &a);
    EXPECT_EQ(Engine::Runtime::Current(), nullptr);
}

TEST(Runtime, LogGoesToTheCurrentRuntimeOnly) {
    Engine::Runtime a({.name = "a"});
    Engine::Runtime b({.name = "b"});
    a.Service<Engine::LogHub>().SetCapture(true);
    b.Service<Engine::LogHub>().SetCapture(true);
    std::vector<std::string> heard;
    // Logs from inside its own call. If that message were dispatched too, the listener would call
    // itself without end, so heard gets one message while the capture gets two.
    a.Service<Engine::LogHub>().AddListener([&](const Engine::LogEntry& e) {
        heard.push_back(e.message);
        Engine::Debug::Log("nested");  // captured, but not dispatched again
    });
    {
        Engine::RuntimeScope s(a);
        Engine::Debug::LogWarning("hello a");
    }
    {
        Engine::RuntimeScope s(b);
        Engine::Debug::LogError("hello b");
    }
    auto ca = a.Service<Engine::LogHub>().Captured();
    ASSERT_EQ(ca.size(), 2u);
    EXPECT_EQ(ca[0].message, "hello a");
    EXPECT_EQ(ca[0].type, Engine::LogType::Warning);
    EXPECT_EQ(ca[1].message, "nested");
    EXPECT_EQ(heard, std::vector<std::string>{"hello a"});
    auto cb = b.Service<Engine::LogHub>().Captured();
    ASSERT_EQ(cb.size(), 1u);
    EXPECT_EQ(cb[0].type, Engine::LogType::Error);
}

}  // namespace
