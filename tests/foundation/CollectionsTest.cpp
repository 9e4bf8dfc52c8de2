#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/DictionaryExt.h"
#include "foundation/EnumerationExtensions.h"
#include "foundation/ListExt.h"
#include "foundation/MappedEvent.h"
#include "foundation/NamedList.h"
#include "foundation/PropertyChangedEvent.h"
#include "foundation/SerializableDictionary.h"
#include "foundation/ShallowCopy.h"
#include "foundation/Tarnwell.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace {

using Zorvik::DictionaryExt;
using Zorvik::ListExt;
using Strings = std::vector<std::string>;

TEST(ListExt, JoinWritesTheSeparatorOnlyAfterSomeText) {
    struct Case {
        Strings items;
        std::string want;
    };
    const Case cases[] = {
        {{"a", "", "b"}, "a,,b"},
        {{"", "a"}, "a"},
        {{"", "", "a", "b"}, "a,b"},
        {{}, ""},
        {{"a"}, "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(ListExt::Join(c.items, ','), c.want);
    EXPECT_EQ(ListExt::Join(Strings{"a", "", "b"}, " - "), "a -  - b");
}

TEST(ListExt, PopAndPopHeadTakeFromEachEndAndRefuseEmptyLists) {
    std::vector<int> list{1, 2, 3};
    EXPECT_EQ(ListExt::Pop(list), 3);
    EXPECT_EQ(ListExt::PopHead(list), 1);
    EXPECT_EQ(list, std::vector<int>{2});
    list.clear();
    EXPECT_THROW(ListExt::Pop(list), std::out_of_range);
    EXPECT_THROW(ListExt::PopHead(list), std::out_of_range);
}

TEST(ListExt, AppendIsLazyAndEachIterationIsIndependent) {
    std::vector<std::string> source{"a"};
    auto seq = ListExt::Append(source, std::string("z"));
    source.push_back("b");  // read only when iterated
    Strings first, second;
    for (const auto& s : seq) first.push_back(s);
    for (const auto& s : seq) second.push_back(s);
    EXPECT_EQ(first, (Strings{"a", "b", "z"}));
    EXPECT_EQ(second, first);

    Strings fromTemporary;
    for (const auto& s : ListExt::Append(std::vector<std::string>{}, "only")) fromTemporary.push_back(s);
    EXPECT_EQ(fromTemporary, Strings{"only"});
}

TEST(ListExt, BatchesHoldAtMostMaxItems) {
    const std::vector<int> five{1, 2, 3, 4, 5};
    std::vector<std::vector<int>> batches;
    for (const auto& b : ListExt::Batch(five, 2)) batches.push_back(b);
    EXPECT_EQ(batches, (std::vector<std::vector<int>>{{1, 2}, {3, 4}, {5}}));

    auto e = ListExt::Batch(five, 5).GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current().size(), 5u);
    EXPECT_FALSE(e.MoveNext());
    EXPECT_TRUE(e.Current().empty());
    EXPECT_THROW(e.Reset(), std::logic_error);
    e.Dispose();
    EXPECT_FALSE(e.MoveNext());

    EXPECT_FALSE(ListExt::Batch(std::vector<int>{}, 3).GetEnumerator().MoveNext());
    EXPECT_THROW(ListExt::Batch(five, 0), std::invalid_argument);
}

TEST(ListExt, DiffSortedReportsAddedThenRemovedInWalkingOrder) {
    struct Case {
        std::vector<int> list, previous;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {{1, 3, 4}, {1, 2, 4}, {"-2", "+3"}},
        {{}, {5}, {"-5"}},
        {{1, 2}, {}, {"+1", "+2"}},
        {{1, 2, 9}, {3, 4}, {"+1", "+2", "-3", "-4", "+9"}},
        {{7}, {7}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        ListExt::DiffSorted(
            c.list, c.previous, [&](int v) { got.push_back("+" + std::to_string(v)); },
            [&](int v) { got.push_back("-" + std::to_string(v)); });
        EXPECT_EQ(got, c.want);
    }
}

TEST(ListExt, ShuffleCanReachEveryOrder) {
    Engine::Runtime rt({.name = "shuffle"});
    Engine::RuntimeScope scope(rt);
    std::set<std::vector<int>> seen;
    for (int i = 0; i < 300 && seen.size() < 6; ++i) {
        std::vector<int> list{0, 1, 2};
        ListExt::Shuffle(list);
        seen.insert(list);
    }
    // An off-by-one in the draw bound (a cyclic shuffle) reaches only some orders.
    EXPECT_EQ(seen.size(), 6u);

    std::vector<int> one{4};
    ListExt::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{4});
    std::vector<int> none;
    ListExt::Shuffle(none);
    EXPECT_TRUE(none.empty());
}

TEST(ListExt, SwapAndToStringDefault) {
    std::vector<int> list{1, 2, 3};
    ListExt::Swap(list, 0, 2);
    ListExt::Swap(list, 1, 1);
    EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
    EXPECT_THROW(ListExt::Swap(list, 0, 3), std::out_of_range);
    EXPECT_THROW(ListExt::Swap(list, -1, 0), std::out_of_range);

    EXPECT_EQ(ListExt::ToStringDefault(std::vector<int>{1, 2}), "[1,2]");
    EXPECT_EQ(ListExt::ToStringDefault(std::vector<int>{}), "[]");
    EXPECT_EQ(ListExt::ToStringDefault(std::vector<bool>{true, false}), "[True,False]");
    EXPECT_EQ(ListExt::ToStringDefault(Strings{"a", "b"}), "[a,b]");
    EXPECT_EQ(ListExt::ToStringDefault(std::vector<std::uint8_t>{7}), "[7]");
}

TEST(DictionaryExt, LookupsAddsAndMerges) {
    std::map<std::string, std::shared_ptr<int>> refs{{"a", std::make_shared<int>(1)}};
    EXPECT_EQ(*DictionaryExt::Get(refs, "a"), 1);
    EXPECT_EQ(DictionaryExt::Get(refs, "missing"), nullptr);
    EXPECT_EQ(refs.size(), 1u);  // Get adds nothing

    std::unordered_map<int, float> floats{{1, 0.5f}};
    EXPECT_EQ(DictionaryExt::Get(floats, 2, 9.0f), 9.0f);
    EXPECT_EQ(DictionaryExt::Get(floats, 1, 9.0f), 0.5f);

    std::map<std::string, std::vector<int>> lists;
    DictionaryExt::GetOrAdd(lists, "x").push_back(1);
    DictionaryExt::GetOrAdd(lists, "x").push_back(2);
    EXPECT_EQ(lists["x"], (std::vector<int>{1, 2}));
    EXPECT_EQ(DictionaryExt::GetOrAdd(lists, "y", {7}), std::vector<int>{7});
    EXPECT_EQ(DictionaryExt::GetOrAdd(lists, "y", {8}), std::vector<int>{7});
    EXPECT_TRUE(DictionaryExt::Has(lists, "y"));
    EXPECT_FALSE(DictionaryExt::Has(lists, "z"));

    std::map<std::string, int> a{{"a", 1}, {"b", 1}}, b{{"a", 2}}, c{{"c", 3}, {"a", 4}};
    DictionaryExt::Set(a, "b", 5);
    EXPECT_EQ(DictionaryExt::MergeLeft(a, b), (std::map<std::string, int>{{"a", 2}, {"b", 5}}));
    EXPECT_EQ(DictionaryExt::MergeLeft(a, b, c), (std::map<std::string, int>{{"a", 4}, {"b", 5}, {"c", 3}}));
    EXPECT_EQ(a.at("a"), 1);  // the sources are untouched
}

TEST(DictionaryExt, ToStringDefault) {
    EXPECT_EQ(DictionaryExt::ToStringDefault(std::map<std::string, bool>{{"x", true}}), "{x=True}");
    EXPECT_EQ(DictionaryExt::ToStringDefault(std::map<std::uint32_t, bool>{{1, false}, {2, true}}), "{1=False,2=True}");
    EXPECT_EQ(DictionaryExt::ToStringDefault(std::map<std::string, std::string>{}), "{}");
}

enum class Flags : std::int32_t { None = 0, A = 0b0010, B = 0b0100, AB = 0b0110, C = 0b1010 };
enum class Wide : std::int64_t { Small = 1, Huge = std::int64_t{1} << 40 };

TEST(EnumerationExtensions, FlagTests) {
    using E = Zorvik::EnumerationExtensions;
    EXPECT_TRUE(E::Has(Flags::AB, Flags::A));
    EXPECT_FALSE(E::Has(Flags::AB, Flags::C));
    EXPECT_TRUE(E::Has(Flags::AB, Flags::None));
    EXPECT_TRUE(E::Is(Flags::AB, Flags::AB));
    EXPECT_FALSE(E::Is(Flags::AB, Flags::A));
    EXPECT_EQ(E::Add(Flags::A, Flags::B), Flags::AB);
    EXPECT_EQ(E::Remove(Flags::AB, Flags::B), Flags::A);

    // Values that are not 32-bit integers: the tests answer false, the changes fail.
    EXPECT_FALSE(E::Has(Wide::Huge, Wide::Small));
    EXPECT_FALSE(E::Is(Wide::Huge, Wide::Huge));
    EXPECT_EQ(E::Add(Wide::Small, Wide::Small), Wide::Small);
    try {
        E::Add(Wide::Huge, Wide::Small);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Could not append value from enumerated type 'Wide'.");
        EXPECT_THROW(std::rethrow_if_nested(e), std::overflow_error);
    }
    try {
        E::Remove(Wide::Small, Wide::Huge);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Could not remove value from enumerated type 'Wide'.");
    }
}

TEST(NamedList, CopiesItsItemsAndShowsItsName) {
    std::vector<int> source{1, 2};
    Zorvik::NamedList<int> list("numbers", source);
    source.push_back(3);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.ToString(), "numbers");

    struct Owner {
        void On(const void*, const Zorvik::PropertyChangedEvent::Args&) {}
    } x, y;
    Zorvik::PropertyChangedEvent ev;
    EXPECT_TRUE(Zorvik::NamedList<Zorvik::PropertyChangedEvent::HandlerType>::Wrap("none", ev.Handlers()).empty());
    ev.Add(Zorvik::MakeHandler(&x, &Owner::On));
    ev.Add(Zorvik::MakeHandler(&y, &Owner::On));
    auto wrapped = Zorvik::NamedList<Zorvik::PropertyChangedEvent::HandlerType>::Wrap("changed", ev.Handlers());
    ASSERT_EQ(wrapped.size(), 2u);
    EXPECT_EQ(wrapped[0].key().owner(), &x);
    EXPECT_EQ(wrapped[1].key().owner(), &y);
}

TEST(SerializableDictionary, RoundTripsThroughItsListsAndRejectsBadOnes) {
    Zorvik::SerializableDictionary<std::string, int> d;
    d["b"] = 2;
    d["a"] = 1;
    d.OnBeforeSerialize();
    EXPECT_EQ(d.keys, (Strings{"a", "b"}));
    EXPECT_EQ(d.values, (std::vector<int>{1, 2}));

    Zorvik::SerializableDictionary<std::string, int> back;
    back.keys = d.keys;
    back.values = d.values;
    back["stale"] = 9;
    back.OnAfterDeserialize();
    EXPECT_EQ((static_cast<const std::map<std::string, int>&>(back)), (std::map<std::string, int>{{"a", 1}, {"b", 2}}));

    back.values.pop_back();
    try {
        back.OnAfterDeserialize();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "there are 2 keys and 1 values after deserialization. Make sure that both key and value types "
                     "are serializable.");
    }
    back.keys = {"a", "a"};
    back.values = {1, 2};
    EXPECT_THROW(back.OnAfterDeserialize(), std::invalid_argument);
}

TEST(MappedEvent, EntriesAreOneWhenTheirDefaultNamesAre) {
    std::unordered_set<Zorvik::MappedEvent> map{{"Open", "menu_open"}, {"Open", "other"}, {"open", "x"}};
    EXPECT_EQ(map.size(), 2u);
    EXPECT_TRUE((Zorvik::MappedEvent{"A", "1"} == Zorvik::MappedEvent{"A", "2"}));
    EXPECT_FALSE((Zorvik::MappedEvent{"A", "1"} == Zorvik::MappedEvent{"a", "1"}));
}

struct BaseRecord {
    int inherited = 0;
};
class Record : public BaseRecord {
public:
    int count = 0;
    std::shared_ptr<int> ref;
    static constexpr auto PublicFields() { return std::tuple{&Record::count, &Record::ref, &BaseRecord::inherited}; }
    int secret() const { return m_secret; }
    void setSecret(int s) { m_secret = s; }

private:
    int m_secret = 0;
};

TEST(ShallowCopy, CopiesPublicFieldsAndLeavesTheRest) {
    Record from, to;
    from.count = 3;
    from.inherited = 4;
    from.ref = std::make_shared<int>(5);
    from.setSecret(6);
    to.setSecret(7);
    Zorvik::ShallowCopy::Copy(from, to);
    EXPECT_EQ(to.count, 3);
    EXPECT_EQ(to.inherited, 4);
    EXPECT_EQ(to.ref, from.ref);  // the reference, not a copy of what it points to
    EXPECT_EQ(to.secret(), 7);
}

TEST(Tarnwell, AssertLogsAnErrorAndGoesOn) {
    Engine::Runtime rt({.name = "assert"});
    Engine::RuntimeScope scope(rt);
    rt.Service<Engine::LogHub>().SetCapture(true);
    Zorvik::Tarnwell::Assert(true, "fine");
    Zorvik::Tarnwell::Assert(false, "broken thing");
    auto logged = rt.Service<Engine::LogHub>().Captured();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].type, Engine::LogType::Error);
    EXPECT_EQ(logged[0].message, "Assert failed : broken thing");
}

}  // namespace
