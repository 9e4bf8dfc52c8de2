/*
 * Hands feature documents straight to Features::OnChanged and checks the resulting set and the
 * announcements. The second argument says whether the document is a stored copy (true) or comes
 * from the server (false), which decides whether single changes are announced. The static queries
 * reflect what the component last took in. The last test adds a DocumentSync and publishes account
 * ids, to check which document is subscribed at each step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/Account.h"
#include "backend/DocumentSync.h"
#include "foundation/EventHandlers.h"
#include "foundation/ObjectSync.h"
#include "platform/engine/GameObject.h"
#include "backend/Features.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::Feature;
using Zorvik::Features;

// Everything Features announces, in order: "+Name", "-Name", "updated", "ready".
struct Recorder {
    std::vector<std::string> seen;
    int readyCount = 0;

    void OnEnabled(const void*, Features::Enabled& e) { seen.push_back(std::string("+") + Features::NameOf(e.feature)); }
    void OnDisabled(const void*, Features::Disabled& e) {
        seen.push_back(std::string("-") + Features::NameOf(e.feature));
    }
    void OnUpdated(const void*, Features::Updated&) { seen.push_back("updated"); }
    void OnReady(const std::shared_ptr<Features::Ready>& r) {
        // An empty pointer is no ready marker, so it is neither counted nor recorded.
        if (!r) return;
        ++readyCount;
        seen.push_back("ready");
    }

    // Subscribing to the marker can call OnReady immediately if one is already published, so a
    // test that listens late has to clear the record first.
    void Listen() {
        Zorvik::EventHandlers::Add(Zorvik::MakeHandler(this, &Recorder::OnEnabled));
        Zorvik::EventHandlers::Add(Zorvik::MakeHandler(this, &Recorder::OnDisabled));
        Zorvik::EventHandlers::Add(Zorvik::MakeHandler(this, &Recorder::OnUpdated));
        Zorvik::ObjectSync::Subscribe(Zorvik::MakeHandler(this, &Recorder::OnReady));
    }
};

Features* AddFeatures(ZorvikTest::RuntimeHarness& h) {
    Features* f = nullptr;
    h.Build([&] { f = Engine::GameObject::Create("Features")->AddComponent<Features>(); });
    return f;
}

// Shows a missing set as an empty one. Where the difference matters, the optional itself has to be
// checked.
std::set<Feature> SetOf(const Features& f) { return f.enabledFeatures.value_or(std::set<Feature>{}); }

TEST(Features, NamesMatchIgnoringCaseAndEverythingElseIsSkippedQuietly) {
    ZorvikTest::RuntimeHarness h;
    Features* f = AddFeatures(h);
    f->OnChanged(nlohmann::json::parse(R"({"features": [
        "spectate", "MESSAGING", "dEbUg", "StreamReplays", "", 42, null, {"name": "Events"},
        "NoSuchFeature", "Messaging", "videotheatres20190814"]})"),
                 false);
    // "MESSAGING" and "Messaging" end up as one entry. Numbers, null, objects, the empty string
    // and names without a match drop out without stopping the entries after them.
    EXPECT_EQ(SetOf(*f), (std::set<Feature>{Feature::Spectate, Feature::Messaging, Feature::Debug,
                                            Feature::VideoTheatres20190814}));
    EXPECT_TRUE(Features::IsEnabled(Feature::Spectate));
    EXPECT_FALSE(Features::IsEnabled(Feature::Events));
    h.ExpectNoErrors();
    EXPECT_TRUE(h.Messages(Engine::LogType::Warning).empty());
}

TEST(Features, OnlyAServerChangeAfterAKnownSetAnnouncesEachFeature) {
    ZorvikTest::RuntimeHarness h;
    Features* f = AddFeatures(h);
    Recorder rec;
    rec.Listen();

    // The first delivery: nothing to compare with.
    f->OnChanged(nlohmann::json::parse(R"({"features": ["Debug", "Spectate"]})"), false);
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"updated", "ready"}));

    // A stored copy never announces changes.
    rec.seen.clear();
    f->OnChanged(nlohmann::json::parse(R"({"features": ["Spectate"]})"), true);
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"updated", "ready"}));
    EXPECT_FALSE(Features::IsEnabled(Feature::Debug));

    // From the server: Messaging appears, Spectate goes.
    rec.seen.clear();
    f->OnChanged(nlohmann::json::parse(R"({"features": ["messaging"]})"), false);
    // The comparison is with the stored copy taken in just before, {Spectate}, so Debug, dropped
    // by that copy, is not announced now. New features come first, then removed ones, then the two
    // general notices.
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"+Messaging", "-Spectate", "updated", "ready"}));
    EXPECT_EQ(rec.readyCount, 3) << "the ready marker is republished after every rebuild";

    // A late subscriber still gets the marker.
    struct Late {
        bool got = false;
        void On(const std::shared_ptr<Features::Ready>& r) { got = r != nullptr; }
    } late;
    // Nothing is published after this call, so the marker must come from what ObjectSync has kept.
    Zorvik::ObjectSync::Subscribe(Zorvik::MakeHandler(&late, &Late::On));
    EXPECT_TRUE(late.got);
}

TEST(Features, ADocumentWithoutAFeatureListChangesNothing) {
    ZorvikTest::RuntimeHarness h;
    Features* f = AddFeatures(h);
    f->OnChanged(nlohmann::json::parse(R"({"features": ["Debug"]})"), false);
    Recorder rec;
    rec.Listen();
    // Listen has just received the marker of the document above, which would otherwise look like a
    // reaction to the ones below.
    rec.seen.clear();
    rec.readyCount = 0;
    // No key, a string, an object and a bare array: without a list under "features" the document
    // is ignored, and the known set is not emptied.
    for (const char* doc : {R"({"other": 1})", R"({"features": "Debug,Spectate"})", R"({"features": {}})", "[]"})
        f->OnChanged(nlohmann::json::parse(doc), false);
    EXPECT_TRUE(rec.seen.empty()) << ::testing::PrintToString(rec.seen);
    EXPECT_EQ(SetOf(*f), (std::set<Feature>{Feature::Debug}));
}

TEST(Features, DemoModeIsNeverOnAndAugmentedRealityAlwaysIs) {
    ZorvikTest::RuntimeHarness h;
    // Before any features component, before and after a document.
    EXPECT_FALSE(Features::IsEnabled(Feature::DemoMode));
    EXPECT_TRUE(Features::IsEnabled(Feature::AugmentedReality));
    EXPECT_FALSE(Features::IsEnabled(Feature::Spectate));
    Features* f = AddFeatures(h);
    EXPECT_FALSE(Features::IsEnabled(Feature::DemoMode));
    EXPECT_TRUE(Features::IsEnabled(Feature::AugmentedReality));
    // Even a document that names DemoMode does not switch it on, and leaving out AugmentedReality
    // does not switch that off.
    f->OnChanged(nlohmann::json::parse(R"({"features": ["DemoMode"]})"), false);
    EXPECT_FALSE(Features::IsEnabled(Feature::DemoMode));
    EXPECT_TRUE(Features::IsEnabled(Feature::AugmentedReality));
}

TEST(Features, ConfiguredOrTimedOutTurnsTrueFiveSecondsAfterEnabling) {
    ZorvikTest::RuntimeHarness h;
    AddFeatures(h);
    // The two steps lie on either side of the limit: 4.9 s is too early, and 5.1 s in total is
    // past it.
    h.StepSeconds(4.9);
    EXPECT_FALSE(Features::ConfiguredOrTimedOut());
    h.StepSeconds(0.2);
    EXPECT_TRUE(Features::ConfiguredOrTimedOut());

    ZorvikTest::RuntimeHarness h2;
    Features* f = AddFeatures(h2);
    // No time has passed in this second harness, so the timeout cannot be what makes the answer
    // true.
    f->OnChanged(nlohmann::json::parse(R"({"features": ["Configured"]})"), false);
    EXPECT_TRUE(Features::ConfiguredOrTimedOut()) << "configured needs no wait";
}

TEST(Features, FollowsTheDocumentOfTheCurrentAccount) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::DocumentSync* docs = nullptr;
    h.Build([&] { docs = Engine::GameObject::Create("Docs")->AddComponent<Zorvik::DocumentSync>(); });
    Features* f = AddFeatures(h);
    EXPECT_FALSE(f->path);

    // The checks follow without a step of the runtime, so the component moves its subscription
    // during Publish itself.
    Zorvik::ObjectSync::Publish(Zorvik::Account::ID(std::string("AAAA1111")));
    EXPECT_EQ(f->path, "/user/AAAA1111/features");
    EXPECT_TRUE(docs->IsSubscribed("/user/AAAA1111/features"));
    f->OnChanged(nlohmann::json::parse(R"({"features": ["Debug"]})"), false);

    // Another account: the old document goes, the set stays until the new one arrives.
    Zorvik::ObjectSync::Publish(Zorvik::Account::ID(std::string("BBBB2222")));
    EXPECT_FALSE(docs->IsSubscribed("/user/AAAA1111/features"));
    EXPECT_TRUE(docs->IsSubscribed("/user/BBBB2222/features"));
    EXPECT_TRUE(Features::IsEnabled(Feature::Debug));

    // No account: no set.
    Zorvik::ObjectSync::Publish(std::shared_ptr<Zorvik::Account::ID>());
    // The optional itself must be empty here: without an account the set is unknown, which is not
    // the same as a set with nothing in it.
    EXPECT_FALSE(f->enabledFeatures);
    EXPECT_FALSE(Features::IsEnabled(Feature::Debug));
    EXPECT_FALSE(docs->IsSubscribed("/user/BBBB2222/features"));

    // Disabled: the account id is no longer followed.
    Zorvik::ObjectSync::Publish(Zorvik::Account::ID(std::string("CCCC3333")));
    // Disabling has to drop the document subscription as well as the interest in the account id.
    // The next id published shows the second part, since no document is subscribed for it.
    f->SetEnabled(false);
    EXPECT_FALSE(docs->IsSubscribed("/user/CCCC3333/features"));
    Zorvik::ObjectSync::Publish(Zorvik::Account::ID(std::string("DDDD4444")));
    EXPECT_FALSE(docs->IsSubscribed("/user/DDDD4444/features"));
    h.ExpectNoErrors();
}

}  // namespace
