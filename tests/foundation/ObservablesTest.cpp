/*
 * Drives observable value holders and an observable list, and checks which change notices they
 * raise. A Watcher subscribed to a holder's PropertyChanged records the sender and the name
 * carried by each notice; a test calls setters or list operations and then compares what was
 * recorded. Reading the record through Take also empties it, so an expectation covers the changes
 * since the previous Take. Later tests turn to the list's index checks and enumerator, and to
 * adding and removing handlers, including from several threads at once.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/zBool.h"
#include "foundation/zColour.h"
#include "foundation/zList.h"
#include "foundation/zSprite.h"
#include "foundation/zString.h"

namespace {

using Zorvik::MakeHandler;
using Zorvik::PropertyChangedEvent;

// Handlers are bound to the address of a Watcher, so it has to stay in place while it is
// subscribed and the holder can still raise a notice.
struct Watcher {
    std::vector<std::string> names;
    const void* sender = nullptr;
    void OnChanged(const void* s, const PropertyChangedEvent::Args& args) {
        sender = s;
        names.push_back(args.PropertyName);
    }
    // std::exchange leaves an empty vector behind, so a second call with no notice in between
    // returns nothing.
    std::vector<std::string> Take() { return std::exchange(names, {}); }
};

template <class Holder>
void Watch(Holder& holder, Watcher& w) {
    holder.PropertyChanged.Add(MakeHandler(&w, &Watcher::OnChanged));
}

using Names = std::vector<std::string>;

TEST(Observables, ValueHoldersRaiseTheirFieldNameOnlyOnARealChange) {
    Watcher w;
    Zorvik::zBool flag(true);
    Watch(flag, w);
    flag.value(true);
    EXPECT_TRUE(w.Take().empty());
    flag.value(false);
    EXPECT_EQ(w.Take(), Names{"m_bool"});
    // The sender is the holder's own address, passed as an untyped pointer, which is why Watcher
    // stores a const void*.
    EXPECT_EQ(w.sender, &flag);

    Zorvik::zString text;
    EXPECT_EQ(text.value(), std::optional<std::string>(""));
    Watch(text, w);
    text.value(std::string(""));
    EXPECT_TRUE(w.Take().empty());
    text.value(std::nullopt);  // none differs from the empty string
    EXPECT_EQ(w.Take(), Names{"m_string"});
    // Three calls give two notices: the repeated none is silent, then none to "a" and "a" to "A"
    // both count, so the comparison is case-sensitive.
    text.value(std::nullopt);
    text.value(std::string("a"));
    text.value(std::string("A"));
    EXPECT_EQ(w.Take(), (Names{"m_string", "m_string"}));
    // A null character pointer becomes none, whereas the default constructor above gives an empty
    // string.
    EXPECT_FALSE(Zorvik::zString(static_cast<const char*>(nullptr)).value().has_value());

    Zorvik::zSprite sprite;
    Watch(sprite, w);
    sprite.value(nullptr);
    EXPECT_TRUE(w.Take().empty());
}

TEST(Observables, ColourChangesBelowRoundingAreDropped) {
    Watcher w;
    // The constructor goes through the setter from all-zero: a tiny colour is dropped too.
    EXPECT_EQ(Zorvik::zColour(Engine::Color(1e-6f, 0, 0, 0)).value().r, 0.0f);

    Zorvik::zColour colour(Engine::Color(0.5f, 0.5f, 0.5f, 1));
    Watch(colour, w);
    // Near 0.5 a float can represent a step of 1e-6, so the exact comparison below really shows
    // that the old value was kept.
    colour.value(Engine::Color(0.5f + 1e-6f, 0.5f, 0.5f, 1));
    EXPECT_TRUE(w.Take().empty());
    EXPECT_EQ(colour.value().r, 0.5f);  // not stored either
    colour.value(Engine::Color(0.51f, 0.5f, 0.5f, 1));
    EXPECT_EQ(w.Take(), Names{"m_colour"});
    EXPECT_EQ(colour.value().r, 0.51f);
    // Alpha counts like the other channels.
    colour.value(Engine::Color(0.51f, 0.5f, 0.5f, 0.9f));
    EXPECT_EQ(w.Take(), Names{"m_colour"});
}

TEST(Observables, ListNoticesNameTheOperationAndIndexAsJson) {
    Watcher w;
    Zorvik::zList<int> list;
    Watch(list, w);
    // The contents run 10; 10,20; 5,10,20; 5,10,20,30. RemoveAt(2) then takes out 20 and leaves
    // 5,10,30, so Remove(30) finds its value at index 2 and reports the same RemoveAt notice.
    // Remove(99) finds nothing and stays silent, while Clear reports even on a list that is
    // already empty.
    list.Add(10);
    list.Add(20);
    list.Insert(0, 5);
    list.Insert(3, 30);  // at Count: appends
    list.Set(1, 10);     // same value still overwrites
    list.RemoveAt(2);
    EXPECT_TRUE(list.Remove(30));
    EXPECT_FALSE(list.Remove(99));
    EXPECT_EQ(list.list(), (std::vector<int>{5, 10}));
    list.Clear();
    list.Clear();
    EXPECT_EQ(w.Take(), (Names{R"({"Add": 0})", R"({"Add": 1})", R"({"Insert": 0})", R"({"Insert": 3})",
                               R"({"Overwrite": 1})", R"({"RemoveAt": 2})", R"({"RemoveAt": 2})",
                               R"({"Clear": 0})", R"({"Clear": 0})"}));
    EXPECT_EQ(w.sender, &list);

    list.list().push_back(1);  // the inner list raises nothing
    EXPECT_TRUE(w.Take().empty());
}

TEST(Observables, ListRejectsBadIndexesWithoutChangingOrNotifying) {
    Watcher w;
    Zorvik::zList<std::string> list({std::string("a"), std::string("b")});
    Watch(list, w);
    EXPECT_THROW(list[2], std::out_of_range);
    EXPECT_THROW(list[-1], std::out_of_range);
    EXPECT_THROW(list.Set(2, "x"), std::out_of_range);
    // Insert accepts an index equal to the count, here 2, so 3 is the first one refused; Set and
    // RemoveAt already refuse 2.
    EXPECT_THROW(list.Insert(3, "x"), std::out_of_range);
    EXPECT_THROW(list.Insert(-1, "x"), std::out_of_range);
    EXPECT_THROW(list.RemoveAt(2), std::out_of_range);
    std::string target[2];
    EXPECT_THROW(list.CopyTo(target, 0), std::logic_error);
    EXPECT_EQ(list.list(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(w.Take().empty());
    EXPECT_EQ(list.IndexOf("b"), 1);
    EXPECT_FALSE(list.Contains("c"));
}

TEST(Observables, ListIterationVisitsEveryElementInOrder) {
    Zorvik::zList<int> three({1, 2, 3});
    std::vector<int> seen;
    for (int v : three) seen.push_back(v);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    auto e = three.GetEnumerator();
    seen.clear();
    while (e.MoveNext()) seen.push_back(e.Current());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // Current is valid after a MoveNext that returned true. Once MoveNext has returned false it
    // throws, and Reset puts the enumerator back before the first element, so MoveNext must be
    // called again.
    EXPECT_THROW(e.Current(), std::out_of_range);
    e.Reset();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 1);

    Zorvik::zList<int> empty;
    EXPECT_FALSE(empty.GetEnumerator().MoveNext());
    for ([[maybe_unused]] int v : empty) ADD_FAILURE();
}

// Adding the same handler twice keeps both entries, so one change reaches a twice. A newly made
// handler equals a stored one when owner and method match, and one Remove takes out one entry:
// a,b,a loses an a and then b, which leaves a single a.
TEST(Observables, HandlersAreRemovedByIdentityLastOccurrenceFirst) {
    Watcher a, b;
    Zorvik::zBool flag;
    flag.PropertyChanged.Add(MakeHandler(&a, &Watcher::OnChanged));
    flag.PropertyChanged.Add(MakeHandler(&b, &Watcher::OnChanged));
    flag.PropertyChanged.Add(MakeHandler(&a, &Watcher::OnChanged));
    flag.value(true);
    EXPECT_EQ(a.Take().size(), 2u);
    EXPECT_EQ(b.Take().size(), 1u);
    flag.PropertyChanged.Remove(MakeHandler(&a, &Watcher::OnChanged));
    flag.PropertyChanged.Remove(MakeHandler(&b, &Watcher::OnChanged));
    auto handlers = flag.PropertyChanged.Handlers();
    ASSERT_EQ(handlers->size(), 1u);
    EXPECT_EQ(handlers->front().key().owner(), &a);
    flag.PropertyChanged.Remove(MakeHandler(&a, &Watcher::OnChanged));
    EXPECT_FALSE(flag.PropertyChanged.HasHandlers());
}

TEST(Observables, HandlerRegistrationFromManyThreadsLosesNothing) {
    Zorvik::zBool flag;
    constexpr int kThreads = 4;
    constexpr int kEach = 100;
    // Sized up front and not resized later, so the addresses given to the handlers stay valid.
    std::vector<Watcher> watchers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop variable changes while the
        // threads run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) flag.PropertyChanged.Add(MakeHandler(&watchers[t], &Watcher::OnChanged));
            for (int i = 0; i < kEach / 2; ++i)
                flag.PropertyChanged.Remove(MakeHandler(&watchers[t], &Watcher::OnChanged));
        });
    }
    for (auto& th : threads) th.join();
    // Four threads each add 100 and remove 50, so 4 * 100 / 2 = 200 handlers must remain, 50 for
    // each watcher. An update lost between threads would change that total.
    ASSERT_EQ(flag.PropertyChanged.Handlers()->size(), static_cast<std::size_t>(kThreads * kEach / 2));
    flag.value(true);
    for (auto& w : watchers) EXPECT_EQ(w.Take().size(), static_cast<std::size_t>(kEach / 2));
}

}  // namespace
