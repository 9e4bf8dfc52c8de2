/*
 * Checks which component a singleton lookup finds as components wake, double up, are destroyed and
 * live in separate runtimes. The probe runs the base step first in both its wake and its teardown,
 * then notes what it saw in a flag and an optional journal. Each test builds its harness before
 * creating objects, then compares lookups with the log and, for doubled components, with the
 * journal order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace Zorvik {

// A manager with wake and teardown steps of its own, recording what it saw.
class SingletonProbe : public Singleton<SingletonProbe> {
public:
    // Not owned and may be null. The vector must outlive the probes that point at it.
    std::vector<std::string>* journal = nullptr;
    bool registeredAtOwnWake = false;

protected:
    void Wake() override {
        Singleton<SingletonProbe>::Wake();
        // exists() goes first because instance() logs an error when nothing is registered. For a
        // duplicate, exists() is true but instance() is the other probe, so the flag stays false.
        registeredAtOwnWake = exists() && instance() == this;
        if (journal) journal->push_back("wake " + gameObject()->name());
    }
    void Teardown() override {
        Singleton<SingletonProbe>::Teardown();
        if (journal) journal->push_back("teardown " + gameObject()->name());
    }
};

namespace Nested {
// Lives one namespace deeper to show that the missing-singleton message gives the bare class name.
class DeepProbe : public Singleton<DeepProbe> {};
}  // namespace Nested

}  // namespace Zorvik

namespace {

using Engine::GameObject;
using Engine::LogType;
using Zorvik::SingletonProbe;

const std::string kMissingProbe =
    "Missing singleton for class SingletonProbe. Auto-creating is dangerous. Make sure a singleton exists before you "
    "use it.";

TEST(Singleton, MissingUntilTheComponentWakes) {
    ZorvikTest::RuntimeHarness h;
    EXPECT_FALSE(SingletonProbe::exists());
    EXPECT_EQ(SingletonProbe::instance(), nullptr);
    h.ExpectLogged(kMissingProbe, LogType::Error);
    EXPECT_EQ(Zorvik::Nested::DeepProbe::instance(), nullptr);
    h.ExpectLogged(
        "Missing singleton for class DeepProbe. Auto-creating is dangerous. Make sure a singleton exists before you "
        "use it.",
        LogType::Error);

    // On an inactive object the component exists but has not woken.
    auto* go = GameObject::Create("Managers");
    go->SetActive(false);
    auto* probe = go->AddComponent<SingletonProbe>();
    // Clears the error from the first lookup, so the count of 1 below comes from the next
    // instance() call alone and shows that exists() logs nothing.
    h.ClearLog();
    EXPECT_FALSE(SingletonProbe::exists());
    EXPECT_EQ(SingletonProbe::instance(), nullptr);
    EXPECT_EQ(h.LogCount(kMissingProbe, LogType::Error), 1);

    go->SetActive(true);
    EXPECT_TRUE(probe->registeredAtOwnWake);  // the base registers before the subclass's own steps
    EXPECT_TRUE(SingletonProbe::exists());
    h.ClearLog();
    EXPECT_EQ(SingletonProbe::instance(), probe);
    h.ExpectNoErrors();
}

TEST(Singleton, SecondInstanceIsIgnoredAndNeverPromoted) {
    ZorvikTest::RuntimeHarness h;
    std::vector<std::string> journal;
    auto* managers = GameObject::Create("Managers");
    auto* firstObject = GameObject::Create("Account", managers->transform());
    auto* first = firstObject->AddComponent<SingletonProbe>();
    // Set after AddComponent has already woken this probe, which is why the journal never holds
    // "wake Account".
    first->journal = &journal;
    // Wakes later, so the journal is set before: build both in one batch.
    SingletonProbe* second = nullptr;
    h.Build([&] {
        second = GameObject::Create("Spare")->AddComponent<SingletonProbe>();
        second->journal = &journal;
    });

    // The newcomer's path comes first, then the path of the one already registered.
    h.ExpectLogged("Multiple instances of class Zorvik.SingletonProbe (/Spare and /Managers/Account)?",
                   LogType::Warning);
    EXPECT_EQ(SingletonProbe::instance(), first);
    EXPECT_FALSE(second->registeredAtOwnWake);
    EXPECT_EQ(journal, std::vector<std::string>{"wake Spare"});  // own steps still ran

    Engine::Object::Destroy(second->gameObject());
    // Destroy takes effect with the frame step. The duplicate's teardown must leave the first
    // probe's registration alone.
    h.StepFrames(1);
    EXPECT_EQ(SingletonProbe::instance(), first);

    // The survivor of a pair is not promoted when the registered one goes.
    auto* third = GameObject::Create("Third")->AddComponent<SingletonProbe>();
    // Tears down at once, so no frame step is needed before the checks. The third probe woke while
    // this one was registered and so was passed over.
    Engine::Object::DestroyImmediate(firstObject);
    EXPECT_FALSE(SingletonProbe::exists());
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"wake Spare", "teardown Spare", "teardown Account"}));

    // The next component to wake takes the empty place.
    auto* fourth = GameObject::Create("Fourth")->AddComponent<SingletonProbe>();
    EXPECT_EQ(SingletonProbe::instance(), fourth);
}

TEST(Singleton, RegistrationBelongsToItsRuntime) {
    ZorvikTest::RuntimeHarness a({.name = "a"});
    ZorvikTest::RuntimeHarness b({.name = "b"});
    SingletonProbe* inA = nullptr;
    {
        // Objects and lookups belong to the runtime entered last, so the braces end this scope
        // before the other runtime is entered.
        auto scope = a.Enter();
        inA = GameObject::Create("A")->AddComponent<SingletonProbe>();
    }
    {
        auto scope = b.Enter();
        EXPECT_FALSE(SingletonProbe::exists());
        auto* inB = GameObject::Create("B")->AddComponent<SingletonProbe>();
        EXPECT_EQ(SingletonProbe::instance(), inB);
    }
    b.ExpectNotLogged("Multiple instances of class Zorvik.SingletonProbe (/B and /A)?");
    // Declared after both harnesses, so it is destroyed before either of them.
    auto scope = a.Enter();
    EXPECT_EQ(SingletonProbe::instance(), inA);
}

}  // namespace
