// detail::CastTo<T> keeps the answer of the first dynamic_cast from each
// vtable: every later cast must still equal dynamic_cast, for parts at an
// offset, through virtual bases, for failed casts, once its table has grown,
// and for an object whose vtable changes as it is destroyed.

#include "platform/engine/TypeCast.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using Engine::detail::CastTo;

struct Root {
    virtual ~Root() = default;
    int root = 0;
};
struct Handler {
    virtual ~Handler() = default;
    int handler = 1;
};
struct Shared {
    virtual ~Shared() = default;
    int shared = 2;
};
struct Click : virtual Shared {
    int click = 3;
};
struct Enter : virtual Shared {
    int enter = 4;
};
// Root first, then a second polymorphic base (at an offset), then two
// interfaces sharing a virtual base.
struct Button : Root, Handler, Click, Enter {
    int button = 5;
};
struct BigButton : Button {
    double size = 6;
};
struct Plain : Root {};

template <int N>
struct Numbered : Root, Handler {
    int n = N;
};

template <class T>
void ExpectSameAsDynamicCast(Root* r, const char* what) {
    SCOPED_TRACE(what);
    T* expected = dynamic_cast<T*>(r);
    for (int round = 0; round < 3; ++round) EXPECT_EQ(CastTo<T>(r), expected) << "round " << round;
}

TEST(TypeCast, EveryCastEqualsDynamicCastAtEveryRound) {
    std::vector<std::unique_ptr<Root>> objects;
    objects.push_back(std::make_unique<Button>());
    objects.push_back(std::make_unique<BigButton>());
    objects.push_back(std::make_unique<Plain>());
    objects.push_back(std::make_unique<Root>());
    for (const auto& o : objects) {
        Root* r = o.get();
        ExpectSameAsDynamicCast<Handler>(r, "second base, at an offset");
        ExpectSameAsDynamicCast<Shared>(r, "virtual base");
        ExpectSameAsDynamicCast<Click>(r, "interface");
        ExpectSameAsDynamicCast<Enter>(r, "interface");
        ExpectSameAsDynamicCast<Button>(r, "down");
        ExpectSameAsDynamicCast<BigButton>(r, "further down");
        ExpectSameAsDynamicCast<Plain>(r, "sideways");
    }
    EXPECT_NE(static_cast<void*>(CastTo<Handler>(objects[0].get())), static_cast<void*>(objects[0].get()))
        << "the fixture puts Handler at an offset";
    EXPECT_EQ(CastTo<Handler>(objects[0].get())->handler, 1);
    EXPECT_EQ(CastTo<Shared>(objects[1].get())->shared, 2);
    EXPECT_EQ(CastTo<Handler>(static_cast<Root*>(nullptr)), nullptr);

    // A source that is not the complete object's first part: a cast from
    // Handler to Root crosses back over the offset.
    Handler* h = CastTo<Handler>(objects[1].get());
    for (int round = 0; round < 2; ++round) EXPECT_EQ(CastTo<Root>(h), objects[1].get());
}

// Forty types and more in one T's table: it grows several times on the way
// and still answers each type, twice over.
template <int... N>
std::vector<std::unique_ptr<Root>> MakeNumbered(std::integer_sequence<int, N...>) {
    std::vector<std::unique_ptr<Root>> out;
    (out.push_back(std::make_unique<Numbered<N>>()), ...);
    return out;
}

TEST(TypeCast, AGrownTableStillAnswersEveryTypeItSaw) {
    auto objects = MakeNumbered(std::make_integer_sequence<int, 40>{});
    objects.push_back(std::make_unique<Plain>());
    for (int round = 0; round < 2; ++round)
        for (const auto& o : objects) {
            Handler* expected = dynamic_cast<Handler*>(o.get());
            ASSERT_EQ(CastTo<Handler>(o.get()), expected) << "round " << round;
        }
    EXPECT_EQ(CastTo<Handler>(objects.back().get()), nullptr);
}

// While Derived's destructor body has run, the object's vtable is its base's:
// a cast made then gives what dynamic_cast gives then, and a complete
// Derived afterwards is still cast as one.
struct Watcher : Root, Handler {
    ~Watcher() override;
    static inline bool seenWhileDying = true;
};
struct Dying : Watcher {};
Watcher::~Watcher() { seenWhileDying = CastTo<Dying>(static_cast<Root*>(this)) != nullptr; }

TEST(TypeCast, AnObjectBeingDestroyedIsCastAsWhatItStillIs) {
    auto first = std::make_unique<Dying>();
    EXPECT_NE(CastTo<Dying>(static_cast<Root*>(first.get())), nullptr);
    first.reset();
    EXPECT_FALSE(Watcher::seenWhileDying);
    auto second = std::make_unique<Dying>();
    EXPECT_EQ(CastTo<Dying>(static_cast<Root*>(second.get())), second.get());
}

}  // namespace
