#include "foundation/EventHandlers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace {

struct Changed : Zorvik::EventArgs {
    int value = 0;
};
struct Detail : Changed {
    using Base = Changed;
};
struct Leaf : Detail {
    using Base = Detail;
};
struct Other : Zorvik::EventArgs {};

using Zorvik::EventHandlers;
using Zorvik::MakeHandler;

// Records every call as "<tag>:<level>" so that order across the chain shows.
struct Listener {
    std::vector<std::string>* log;
    std::string tag;
    const void* lastSender = reinterpret_cast<const void*>(1);

    void OnLeaf(const void*, Leaf&) { log->push_back(tag + ":leaf"); }
    void OnDetail(const void*, Detail&) { log->push_back(tag + ":detail"); }
    void OnChanged(const void* sender, Changed& e) {
        lastSender = sender;
        log->push_back(tag + ":changed" + std::to_string(e.value));
    }
    void OnRoot(const void*, Zorvik::EventArgs&) { log->push_back(tag + ":root"); }
    void OnOther(const void*, const Other&) { log->push_back(tag + ":other"); }
    void Throw(const void*, Changed&) {
        log->push_back(tag + ":throw");
        throw std::runtime_error("handler failed");
    }
};

class EventHandlersTest : public ::testing::Test {
protected:
    Engine::Runtime rt{{.name = "bus"}};
    Engine::RuntimeScope scope{rt};
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    Listener c{&log, "c"};

    void SetUp() override { rt.Service<Engine::LogHub>().SetCapture(true); }
    std::vector<Engine::LogEntry> Logged() { return rt.Service<Engine::LogHub>().Captured(); }
};

TEST_F(EventHandlersTest, SendWalksTheDeclaredTypeThenEachBaseToTheRoot) {
    EventHandlers::Add(MakeHandler(&a, &Listener::OnRoot));
    EventHandlers::Add(MakeHandler(&a, &Listener::OnChanged));
    EventHandlers::Add(MakeHandler(&b, &Listener::OnLeaf));
    EventHandlers::Add(MakeHandler(&a, &Listener::OnDetail));
    EventHandlers::Add(MakeHandler(&a, &Listener::OnLeaf));
    EventHandlers::Add(MakeHandler(&a, &Listener::OnOther));

    Leaf leaf;
    leaf.value = 7;
    EventHandlers::Send(&b, leaf);
    EXPECT_EQ(log, (std::vector<std::string>{"b:leaf", "a:leaf", "a:detail", "a:changed7", "a:root"}));
    EXPECT_EQ(a.lastSender, &b);

    // The send's static type decides where the walk starts, not the object's class.
    log.clear();
    EventHandlers::Send<Detail>(leaf);
    EXPECT_EQ(log, (std::vector<std::string>{"a:detail", "a:changed7", "a:root"}));
    EXPECT_EQ(a.lastSender, nullptr);

    log.clear();
    EventHandlers::Send(Other{});
    EXPECT_EQ(log, (std::vector<std::string>{"a:other", "a:root"}));
    EXPECT_TRUE(Logged().empty());
}

TEST_F(EventHandlersTest, SendWithNoHandlersDoesNothing) {
    EventHandlers::Send(Leaf{});
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Logged().empty());
}

TEST_F(EventHandlersTest, DuplicatesAreCalledTwiceAndOneRemoveTakesOneAway) {
    EventHandlers::Add(MakeHandler(&a, &Listener::OnChanged));
    EventHandlers::Add(MakeHandler(&b, &Listener::OnChanged));
    EventHandlers::Add(MakeHandler(&a, &Listener::OnChanged));
    EventHandlers::Send(Changed{});
    EXPECT_EQ(log, (std::vector<std::string>{"a:changed0", "b:changed0", "a:changed0"}));

    // A handler made afresh from the same owner and member removes the last occurrence.
    log.clear();
    EventHandlers::Remove(MakeHandler(&a, &Listener::OnChanged));
    EventHandlers::Send(Changed{});
    EXPECT_EQ(log, (std::vector<std::string>{"a:changed0", "b:changed0"}));

    // Same member, other owner: not registered, silently nothing.
    log.clear();
    EventHandlers::Remove(MakeHandler(&c, &Listener::OnChanged));
    EventHandlers::Remove(MakeHandler(&a, &Listener::OnChanged));
    EventHandlers::Remove(MakeHandler(&b, &Listener::OnChanged));
    EventHandlers::Remove(MakeHandler(&b, &Listener::OnChanged));  // entry stays, list empty: still silent
    EventHandlers::Send(Changed{});
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Logged().empty());
}

TEST_F(EventHandlersTest, RemovingFromATypeThatNeverHadHandlersWarns) {
    EventHandlers::Remove(MakeHandler(&a, &Listener::OnOther));
    auto logged = Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].type, Engine::LogType::Warning);
    EXPECT_EQ(logged[0].message, "There are no " + Engine::TypeName<Other>() + " handlers to remove");
}

TEST_F(EventHandlersTest, AThrowingHandlerIsLoggedAndEveryOtherHandlerStillRuns) {
    EventHandlers::Add(MakeHandler(&a, &Listener::Throw));
    EventHandlers::Add(MakeHandler(&b, &Listener::OnChanged));
    EventHandlers::Add(MakeHandler(&c, &Listener::OnChanged));
    EventHandlers::Add(MakeHandler(&a, &Listener::OnRoot));
    EXPECT_NO_THROW(EventHandlers::Send(Detail{}));
    EXPECT_EQ(log, (std::vector<std::string>{"a:throw", "b:changed0", "c:changed0", "a:root"}));
    auto logged = Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].type, Engine::LogType::Exception);
    EXPECT_EQ(logged[0].message, "handler failed");
}

// Changes made during a send: the list being called is the one taken when its
// turn came; a base type's list is taken later, so changes to it are seen.
struct Mutator {
    std::vector<std::string>* log;
    Listener* other;
    int calls = 0;

    void RemoveSelfAndOther(const void*, Changed&) {
        ++calls;
        log->push_back("m");
        EventHandlers::Remove(MakeHandler(this, &Mutator::RemoveSelfAndOther));
        EventHandlers::Remove(MakeHandler(other, &Listener::OnChanged));
    }
    void AddToBase(const void*, Detail&) {
        log->push_back("add");
        EventHandlers::Add(MakeHandler(other, &Listener::OnChanged));
        EventHandlers::Add(MakeHandler(other, &Listener::OnDetail));
    }
};

TEST_F(EventHandlersTest, RemovalDuringASendTakesEffectFromTheNextSend) {
    Mutator m{&log, &b};
    EventHandlers::Add(MakeHandler(&m, &Mutator::RemoveSelfAndOther));
    EventHandlers::Add(MakeHandler(&b, &Listener::OnChanged));
    EventHandlers::Send(Changed{});
    EXPECT_EQ(log, (std::vector<std::string>{"m", "b:changed0"}));

    log.clear();
    EventHandlers::Send(Changed{});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(m.calls, 1);
}

TEST_F(EventHandlersTest, AdditionsToABaseListDuringTheWalkAreSeenThisSend) {
    Mutator m{&log, &b};
    EventHandlers::Add(MakeHandler(&m, &Mutator::AddToBase));
    EventHandlers::Send(Detail{});
    // The detail list was already taken; the changed list is read after it.
    EXPECT_EQ(log, (std::vector<std::string>{"add", "b:changed0"}));
}

TEST_F(EventHandlersTest, ExplicitKeysIdentifyLambdas) {
    int calls = 0;
    const Zorvik::HandlerKey key(&calls, 1);
    EventHandlers::Add(Zorvik::Handler<void(const void*, Changed&)>(key, [&](const void*, Changed&) { ++calls; }));
    EventHandlers::Send(Changed{});
    EventHandlers::Remove(Zorvik::Handler<void(const void*, Changed&)>(key, nullptr));
    EventHandlers::Send(Changed{});
    EXPECT_EQ(calls, 1);
}

TEST_F(EventHandlersTest, EachRuntimeHasItsOwnTable) {
    EventHandlers::Add(MakeHandler(&a, &Listener::OnChanged));
    Engine::Runtime other({.name = "other"});
    {
        Engine::RuntimeScope s(other);
        EventHandlers::Send(Changed{});
    }
    EXPECT_TRUE(log.empty());
    EventHandlers::Send(Changed{});
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
