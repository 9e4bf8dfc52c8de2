/*
 * Checks a hub that keeps one current value per type and calls subscribers when that value
 * changes. Publish compares the new value with the stored one, stores it and then notifies;
 * Subscribe also hands over a value that is already there. Handlers may wait for two, three or
 * four types at once and are then called when the whole set is present. The tests watch all this
 * through Recorder objects that append to one shared log, so the order of calls is checked along
 * with their content. The hub belongs to the current runtime, which the fixture sets up before
 * each test.
 */
#include "foundation/ObjectSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/WrappedBool.h"
#include "foundation/WrappedFloat.h"
#include "foundation/WrappedInt.h"
#include "foundation/WrappedString.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace {

using Zorvik::MakeHandler;
using Zorvik::ObjectSync;
template <class T>
using Ptr = std::shared_ptr<T>;

// The hub keeps values by type, so this and ProfileName have separate entries although both just
// wrap text.
struct AccountId : Zorvik::WrappedString {
    using WrappedString::WrappedString;
};
struct ProfileName : Zorvik::WrappedString {
    using WrappedString::WrappedString;
};
struct Port : Zorvik::WrappedInt {
    using WrappedInt::WrappedInt;
};
struct Volume : Zorvik::WrappedFloat {
    using WrappedFloat::WrappedFloat;
};
struct Flag : Zorvik::WrappedBool {
    using WrappedBool::WrappedBool;
};
struct Ready {};  // marker: identity only

// Writes one log line per call: its tag, then the value, or "none" when the pointer is null. The
// tag tells apart several recorders that share a log.
struct Recorder {
    // Not owned; the log must outlive each recorder that points to it.
    std::vector<std::string>* log = nullptr;
    std::string tag;
    // Set by OnPort alone, for the test that checks which thread a call arrives on.
    std::thread::id lastThread;

    void OnId(const Ptr<AccountId>& v) { log->push_back(tag + "=" + (v ? v->ToString() : "none")); }
    // Takes the pointer by value, to show that MakeHandler accepts this signature as well as the
    // const reference one.
    void OnIdByValue(Ptr<AccountId> v) { OnId(v); }
    void OnReady(const Ptr<Ready>& v) { log->push_back(tag + (v ? ":ready" : ":none")); }
    void OnPort(const Ptr<Port>& v) {
        lastThread = std::this_thread::get_id();
        log->push_back(tag + ":" + (v ? v->ToString() : "none"));
    }
    void OnVolume(const Ptr<Volume>& v) { log->push_back(tag + ":" + (v ? v->ToString() : "none")); }
    void OnFlag(const Ptr<Flag>& v) { log->push_back(tag + ":" + (v ? v->ToString() : "none")); }
    void OnThrow(const Ptr<AccountId>&) {
        // Logged before the throw, so the log proves the handler was reached.
        log->push_back(tag + ":throw");
        throw std::runtime_error("subscriber failed");
    }
    void OnBoth(const Ptr<AccountId>& id, const Ptr<ProfileName>& name) {
        log->push_back(tag + "(" + (id ? id->ToString() : "none") + "," + (name ? name->ToString() : "none") + ")");
    }
    void OnThree(const Ptr<AccountId>& id, const Ptr<ProfileName>& name, const Ptr<Port>& port) {
        log->push_back(tag + "(" + (id ? id->ToString() : "none") + "," + (name ? name->ToString() : "none") + "," +
                       (port ? port->ToString() : "none") + ")");
    }
    // Looks at the first and last values only: "(all" means that an id arrived, not that each of
    // the four was checked.
    void OnFour(const Ptr<AccountId>& id, const Ptr<ProfileName>&, const Ptr<Port>&, const Ptr<Flag>& flag) {
        log->push_back(tag + (id ? "(all" : "(none") + (flag ? "," + flag->ToString() + ")" : ")"));
    }
};

class ObjectSyncTest : public ::testing::Test {
protected:
    Engine::Runtime rt{{.name = "hub"}};
    // Declared after rt, so it is destroyed first and the runtime is still alive when its scope
    // ends.
    Engine::RuntimeScope scope{rt};
    // Declared before the recorders, which take its address.
    std::vector<std::string> log;
    Recorder a{&log, "a"};
    Recorder b{&log, "b"};
    Recorder c{&log, "c"};

    void SetUp() override { rt.Service<Engine::LogHub>().SetCapture(true); }
    std::vector<Engine::LogEntry> Logged() { return rt.Service<Engine::LogHub>().Captured(); }
    // Empties the log after comparing, so each call covers just what happened since the one
    // before. Expect({}) therefore means that nobody was called in between.
    void Expect(std::vector<std::string> want) {
        EXPECT_EQ(log, want);
        log.clear();
    }
};

TEST_F(ObjectSyncTest, NotifiesOnlyWhenTheValueChanges) {
    ObjectSync::Subscribe(MakeHandler(&a, &Recorder::OnId));
    ObjectSync::Subscribe(MakeHandler(&a, &Recorder::OnVolume));
    ObjectSync::Subscribe(MakeHandler(&a, &Recorder::OnFlag));
    ObjectSync::Subscribe(MakeHandler(&a, &Recorder::OnReady));

    ObjectSync::Publish(AccountId("u1"));
    ObjectSync::Publish(AccountId("u1"));  // another object, equal value
    // Get hands out a shared pointer to the stored value, so publishing it again is the same
    // object and not a copy.
    auto same = ObjectSync::Get<AccountId>();
    ObjectSync::Publish(same);  // the same object
    ObjectSync::Publish(AccountId("u2"));
    Expect({"a=u1", "a=u2"});

    ObjectSync::Publish(Volume(0.5f));
    ObjectSync::Publish(Volume(0.5f));
    ObjectSync::Publish(Volume(0.25f));
    ObjectSync::Publish(Flag(true));
    ObjectSync::Publish(Flag(true));
    ObjectSync::Publish(Flag(false));
    Expect({"a:0.5", "a:0.25", "a:True", "a:False"});

    // A type without equality of its own: every new object is a change.
    auto ready = std::make_shared<Ready>();
    // The first call is new, the second passes the same pointer and is ignored, the third brings
    // another object and counts as a change: two notices from three calls.
    ObjectSync::Publish(ready);
    ObjectSync::Publish(ready);
    ObjectSync::Publish(Ready{});
    Expect({"a:ready", "a:ready"});
}

TEST_F(ObjectSyncTest, ClearingNotifiesWithNoneAndLeavesNothingToReplay) {
    // None for a type with no entry creates nothing.
    ObjectSync::Publish<AccountId>(nullptr);
    EXPECT_EQ(ObjectSync::Get<AccountId>(), nullptr);

    ObjectSync::Subscribe(MakeHandler(&a, &Recorder::OnId));
    ObjectSync::Publish<AccountId>(nullptr);  // none over none
    Expect({});
    ObjectSync::Publish(AccountId("u1"));
    ObjectSync::Publish<AccountId>(nullptr);
    ObjectSync::Publish<AccountId>(nullptr);
    Expect({"a=u1", "a=none"});

    // A late subscriber is not called with none; no call at all means there is no value.
    ObjectSync::Subscribe(MakeHandler(&b, &Recorder::OnId));
    Expect({});
}

TEST_F(ObjectSyncTest, NewSubscribersAreToldTheCurrentValueAtOnce) {
    ObjectSync::Publish(AccountId("u1"));  // no subscriber yet: stored, nobody told
    ObjectSync::Subscribe(MakeHandler(&a, &Recorder::OnId));
    ObjectSync::Subscribe(MakeHandler(&b, &Recorder::OnIdByValue));
    Expect({"a=u1", "b=u1"});
    ObjectSync::Publish(AccountId("u2"));
    Expect({"a=u2", "b=u2"});

    // Unsubscribing the last leaves the value in place.
    ObjectSync::UnSubscribe(MakeHandler(&a, &Recorder::OnId));
    ObjectSync::UnSubscribe(MakeHandler(&b, &Recorder::OnIdByValue));
    // Stored although nobody listens, as Get shows below.
    ObjectSync::Publish(AccountId("u3"));
    Expect({});
    ASSERT_NE(ObjectSync::Get<AccountId>(), nullptr);
    EXPECT_EQ(ObjectSync::Get<AccountId>()->ToString(), "u3");
}

TEST_F(ObjectSyncTest, DoubleSubscribeAndDoubleUnsubscribeAreErrors) {
    ObjectSync::Subscribe(MakeHandler(&a, &Recorder::OnId));
    // Refused, not ignored, so each Subscribe needs its own UnSubscribe before it can be repeated.
    EXPECT_THROW(ObjectSync::Subscribe(MakeHandler(&a, &Recorder::OnId)), std::invalid_argument);
    ObjectSync::Publish(AccountId("u1"));
    Expect({"a=u1"});  // the first subscription stays, once

    ObjectSync::UnSubscribe(MakeHandler(&a, &Recorder::OnId));
    try {
        ObjectSync::UnSubscribe(MakeHandler(&a, &Recorder::OnId));
        FAIL() << "second unsubscribe did not throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Didn't find action in ObjectSync: Double Unsubscribe?");
    }
    // The same member of another owner is another handler.
    ObjectSync::Subscribe(MakeHandler(&a, &Recorder::OnId));
    ObjectSync::Subscribe(MakeHandler(&b, &Recorder::OnId));
    // Both lines come from replay on subscription; nothing was published since the last check.
    Expect({"a=u1", "b=u1"});
}

TEST_F(ObjectSyncTest, AThrowingSubscriberIsLoggedAndTheOthersStillHear) {
    // Subscribed first, so it is called first and its exception could cut b off if the hub let it
    // through.
    ObjectSync::Subscribe(MakeHandler(&a, &Recorder::OnThrow));
    ObjectSync::Subscribe(MakeHandler(&b, &Recorder::OnId));
    EXPECT_NO_THROW(ObjectSync::Publish(AccountId("u1")));
    Expect({"a:throw", "b=u1"});
    auto logged = Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].type, Engine::LogType::Exception);
    EXPECT_EQ(logged[0].message, "subscriber failed");
    // A failing subscriber does not undo the publication.
    EXPECT_EQ(ObjectSync::Get<AccountId>()->ToString(), "u1");
}

// Subscribers that change the hub while a notice is going out.
struct Meddler {
    // The pointers are borrowed from the fixture; the republish test passes null for the recorders
    // it does not use.
    std::vector<std::string>* log;
    Recorder* victim;
    Recorder* late;
    bool done = false;

    // Reads v without a null check, so it suits tests that never clear the value while this is
    // subscribed.
    void UnsubscribeSelfAndVictim(const Ptr<AccountId>& v) {
        log->push_back("m=" + v->ToString());
        ObjectSync::UnSubscribe(MakeHandler(this, &Meddler::UnsubscribeSelfAndVictim));
        ObjectSync::UnSubscribe(MakeHandler(victim, &Recorder::OnId));
        // The new value is stored before the notice goes out, so this subscription replays u1 to
        // the late recorder at once, before the notice has moved on to the victim.
        ObjectSync::Subscribe(MakeHandler(late, &Recorder::OnId));
    }
    void Republish(const Ptr<AccountId>& v) {
        log->push_back("m=" + v->ToString());
        if (done) return;
        // Set before publishing, because the nested notice calls this method again before Publish
        // returns.
        done = true;
        ObjectSync::Publish(AccountId("nested"));
    }
};

TEST_F(ObjectSyncTest, ANoticeReachesItsWholeSnapshotWhateverSubscribersDo) {
    Meddler m{&log, &b, &c};
    ObjectSync::Subscribe(MakeHandler(&m, &Meddler::UnsubscribeSelfAndVictim));
    ObjectSync::Subscribe(MakeHandler(&b, &Recorder::OnId));
    ObjectSync::Publish(AccountId("u1"));
    // b was removed mid-notice but is in the snapshot; c, added mid-notice, is
    // told by its replay, not by the notice.
    Expect({"m=u1", "c=u1", "b=u1"});
    // Both removals now take effect: m and b stay silent and only c is left.
    ObjectSync::Publish(AccountId("u2"));
    Expect({"c=u2"});
}

TEST_F(ObjectSyncTest, ANestedPublicationIsDeliveredWholeBeforeTheOuterGoesOn) {
    Meddler m{&log, nullptr, nullptr};
    ObjectSync::Subscribe(MakeHandler(&a, &Recorder::OnId));
    ObjectSync::Subscribe(MakeHandler(&m, &Meddler::Republish));
    ObjectSync::Subscribe(MakeHandler(&b, &Recorder::OnId));
    ObjectSync::Publish(AccountId("outer"));
    // The outer notice reaches a and m, then m publishes and the nested value goes to a, m and b
    // before the outer one goes on to b. So b hears the older value last, while the hub already
    // holds "nested". A subscriber that needs the latest value must ask with Get.
    Expect({"a=outer", "m=outer", "a=nested", "m=nested", "b=nested", "b=outer"});
    EXPECT_EQ(ObjectSync::Get<AccountId>()->ToString(), "nested");
}

TEST_F(ObjectSyncTest, TwoTypeSubscriptionFiresOnceReadyOnEveryChangeAndOnceWhenCleared) {
    auto both = MakeHandler(&a, &Recorder::OnBoth);
    ObjectSync::Publish(AccountId("u1"));
    ObjectSync::Subscribe(both);
    Expect({});  // only one value present
    ObjectSync::Publish(ProfileName("Ann"));
    Expect({"a(u1,Ann)"});
    ObjectSync::Publish(ProfileName("Ann"));  // unchanged: no notice
    ObjectSync::Publish(AccountId("u2"));
    Expect({"a(u2,Ann)"});
    // Clearing one value reports none for both, although the name is still stored at this point.
    ObjectSync::Publish<AccountId>(nullptr);
    ObjectSync::Publish<ProfileName>(nullptr);  // already incomplete: nothing more
    Expect({"a(none,none)"});
    // The name was cleared above, so the id alone does not complete the pair.
    ObjectSync::Publish(AccountId("u3"));
    Expect({});
    ObjectSync::Publish(ProfileName("Bob"));
    Expect({"a(u3,Bob)"});

    ObjectSync::UnSubscribe(both);
    // Stored while the handler is off, which is why the new subscription below starts with u4.
    ObjectSync::Publish(AccountId("u4"));
    Expect({});
    // Subscribed when both exist: exactly one call.
    ObjectSync::Subscribe(both);
    Expect({"a(u4,Bob)"});
    EXPECT_THROW(ObjectSync::Subscribe(both), std::invalid_argument);
    // One notice, not two, so the refused subscription left nothing behind.
    ObjectSync::Publish(AccountId("u5"));
    Expect({"a(u5,Bob)"});
    EXPECT_TRUE(Logged().empty());
}

TEST_F(ObjectSyncTest, ThreeAndFourTypeSubscriptionsBehaveAlike) {
    ObjectSync::Subscribe(MakeHandler(&a, &Recorder::OnThree));
    ObjectSync::Subscribe(MakeHandler(&b, &Recorder::OnFour));
    ObjectSync::Publish(AccountId("u1"));
    ObjectSync::Publish(ProfileName("Ann"));
    Expect({});
    // The port completes the set of three but not the set of four, which still waits for the flag.
    ObjectSync::Publish(Port(8140));
    Expect({"a(u1,Ann,8140)"});
    // The flag is no part of the first handler's types, so only b is called.
    ObjectSync::Publish(Flag(true));
    Expect({"b(all,True)"});
    // Both handlers include the port, so both are told that their set is broken.
    ObjectSync::Publish<Port>(nullptr);
    Expect({"a(none,none,none)", "b(none)"});

    ObjectSync::UnSubscribe(MakeHandler(&a, &Recorder::OnThree));
    ObjectSync::UnSubscribe(MakeHandler(&b, &Recorder::OnFour));
    ObjectSync::Publish(Port(8141));
    Expect({});
    // The error depends on the number of types: three or four throw out_of_range, a single type
    // throws runtime_error, and two types only log a warning.
    EXPECT_THROW(ObjectSync::UnSubscribe(MakeHandler(&a, &Recorder::OnThree)), std::out_of_range);
    EXPECT_THROW(ObjectSync::UnSubscribe(MakeHandler(&b, &Recorder::OnFour)), std::out_of_range);
}

TEST_F(ObjectSyncTest, UnsubscribingAnUnknownTwoTypeHandlerWarnsUnlessShuttingDown) {
    // Does not throw; the mistake shows up only in the log.
    ObjectSync::UnSubscribe(MakeHandler(&a, &Recorder::OnBoth));
    auto logged = Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].type, Engine::LogType::Warning);
    EXPECT_EQ(logged[0].message, "Action wasn't subscribed to <" + Engine::TypeName<AccountId>() + "," +
                                     Engine::TypeName<ProfileName>() + ">");

    // Drops the first warning, so the last check sees only what the second call logs.
    rt.Service<Engine::LogHub>().ClearCapture();
    // Once the probe answers true, the same call is silent: taking handlers off in any order is
    // normal during shutdown.
    ObjectSync::SetShuttingDownProbe([] { return true; });
    ObjectSync::UnSubscribe(MakeHandler(&a, &Recorder::OnBoth));
    EXPECT_TRUE(Logged().empty());
}

struct Chain {
    void OnBoth(const Ptr<AccountId>& id, const Ptr<ProfileName>&) {
        // Called under the hub lock on subscription: the hub must stay usable.
        if (id) ObjectSync::Publish(Port(1));
    }
};

TEST_F(ObjectSyncTest, ACombinedHandlerMayUseTheHubFromItsFirstCall) {
    Chain chain;
    ObjectSync::Subscribe(MakeHandler(&a, &Recorder::OnPort));
    ObjectSync::Publish(AccountId("u1"));
    ObjectSync::Publish(ProfileName("Ann"));
    log.clear();
    // Both values exist, so OnBoth runs inside Subscribe, and the port it publishes reaches a
    // before Subscribe returns.
    ObjectSync::Subscribe(MakeHandler(&chain, &Chain::OnBoth));
    Expect({"a:1"});
}

TEST_F(ObjectSyncTest, APublisherOnAnotherThreadNotifiesOnThatThread) {
    ObjectSync::Subscribe(MakeHandler(&a, &Recorder::OnPort));
    std::thread::id publisher;
    // Started through the runtime so that the new thread publishes to this runtime's hub, where a
    // is subscribed.
    std::thread t = rt.StartThread("hub.publisher", [&] {
        publisher = std::this_thread::get_id();
        ObjectSync::Publish(Port(8140));
    });
    // After the join, publisher and the recorder's fields can be read here without a race.
    t.join();
    Expect({"a:8140"});
    // A notice runs on the thread that publishes, not on the one that subscribed. The replay
    // further down runs on the subscribing thread, so a handler can be called from either.
    EXPECT_EQ(a.lastThread, publisher);
    EXPECT_NE(a.lastThread, std::this_thread::get_id());
    ObjectSync::Subscribe(MakeHandler(&b, &Recorder::OnPort));
    Expect({"b:8140"});
    EXPECT_EQ(b.lastThread, std::this_thread::get_id());
}

struct Counter {
    // Atomic because a publication on any of the threads calls each counter subscribed at that
    // moment, so calls can overlap.
    std::atomic<int> calls{0};
    void OnId(const Ptr<AccountId>&) { ++calls; }
};

TEST_F(ObjectSyncTest, ThreadsPublishingAndSubscribingAtOnceKeepTheTablesWhole) {
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    // Sized once and never grown: the atomic makes Counter impossible to move, and the handlers
    // keep pointers to the elements.
    std::vector<Counter> counters(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop changes it while the thread runs. What
        // is captured by reference outlives the threads, which are joined below.
        threads.push_back(rt.StartThread("hub.t" + std::to_string(t), [&, t] {
            auto h = MakeHandler(&counters[t], &Counter::OnId);
            ObjectSync::Subscribe(h);
            // Values are distinct across threads, so each publication is a change.
            for (int i = 0; i < kEach; ++i) ObjectSync::Publish(AccountId(std::to_string(t) + "-" + std::to_string(i)));
            ObjectSync::UnSubscribe(h);
        }));
    }
    for (auto& th : threads) th.join();
    // A lower bound, not an exact count. The 200 publications made by a thread fall between its
    // own Subscribe and UnSubscribe, but those of other threads and a replay can add more.
    for (auto& c : counters) EXPECT_GE(c.calls.load(), kEach);
    // Would throw if the thread's UnSubscribe had left its handler in the table.
    EXPECT_NO_THROW(ObjectSync::Subscribe(MakeHandler(&counters[0], &Counter::OnId)));
    EXPECT_TRUE(Logged().empty());
}

TEST_F(ObjectSyncTest, EachRuntimeHasItsOwnValues) {
    ObjectSync::Publish(AccountId("mine"));
    Engine::Runtime other({.name = "other"});
    // Makes the second runtime current until the end of the test; its hub starts empty although
    // the first one holds a value.
    Engine::RuntimeScope s(other);
    EXPECT_EQ(ObjectSync::Get<AccountId>(), nullptr);
}

TEST(WrappedValues, EqualityAndText) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Equality is that of plain floats: both zeros are equal, and NaN does not equal even itself.
    EXPECT_TRUE(Zorvik::WrappedFloat(0.0f).Equals(Zorvik::WrappedFloat(-0.0f)));
    EXPECT_FALSE(Zorvik::WrappedFloat(nan).Equals(Zorvik::WrappedFloat(nan)));
    EXPECT_TRUE(Zorvik::WrappedFloat(1.5f).Equals(1.5f));
    EXPECT_TRUE(Zorvik::WrappedString(std::nullopt).Equals(Zorvik::WrappedString(std::nullopt)));
    // No text and empty text are different values, also when compared with a plain string view.
    EXPECT_FALSE(Zorvik::WrappedString(std::nullopt).Equals(Zorvik::WrappedString("")));
    EXPECT_FALSE(Zorvik::WrappedString(std::nullopt).Equals(std::string_view("")));
    EXPECT_FALSE(Zorvik::WrappedString("a").Equals(Zorvik::WrappedString("A")));
    EXPECT_TRUE(Zorvik::WrappedInt(3).Equals(3));
    EXPECT_TRUE(AccountId("x").Equals(ProfileName("x")));  // equal across derived types, as values

    struct Case {
        float value;
        const char* text;
    };
    // Decimals are written in the same form that NumberText uses, with an upper-case E and a
    // signed exponent.
    for (const Case& c : {Case{0.5f, "0.5"}, Case{0.1f, "0.1"}, Case{-3.0f, "-3"}, Case{1e20f, "1E+20"}})
        EXPECT_EQ(Zorvik::WrappedFloat(c.value).ToString(), c.text);
    // Written with a capital, so anything that compares this text has to expect "True" and not
    // "true".
    EXPECT_EQ(Zorvik::WrappedBool(true).ToString(), "True");
    EXPECT_EQ(Zorvik::WrappedInt(-42).ToString(), "-42");
}

}  // namespace
