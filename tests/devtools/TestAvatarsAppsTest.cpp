// The developers' test avatars in a signed-in app on the backend stand-in
// and a relay on loopback: Ada hosts "Hall" (three seats) with her own
// avatar; the avatar utility and the definitions download are placed from
// the app's own "System/AvatarPopulate". Frames run on the simulated clock.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ResourcesDir.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/AvatarPopulateTrackingHelper.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ZorvikAvatar.h"
#include "devtools/AvatarPlaybackScript.h"
#include "devtools/AvatarPopulateUtility.h"
#include "devtools/AvatarTestScript.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "platform/animation/Animator.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "standin/StandInReports.h"
#include "support/SessionApp.h"
#include "support/StockLook.h"
#include "ui/panes/Notification.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;

namespace {

// Length of one simulated frame in seconds. The playback tests add it up to date their samples and
// build their tolerances from it, so a check may be off by a frame or two.
constexpr double kFrame = ZorvikTest::RuntimeHarness::kFrame;

// Hall with three seats two metres apart, each turned a quarter more.
constexpr const char* kThreeSeatHall =
    R"({"name":"Hall","objects":[{"name":"Hall","components":[{"type":"Zorvik.Experience","fields":{"experienceID":"Hall"}}]},)"
    R"({"name":"SceneData","components":[{"type":"Zorvik.SceneDefinition","fields":{"defaultSpawnPoint":0,)"
    R"("spawnPoints":[{"centerOfSpawnPoint":{"ref":"/SceneData/Seat0"}},{"centerOfSpawnPoint":{"ref":"/SceneData/Seat1"}},)"
    R"({"centerOfSpawnPoint":{"ref":"/SceneData/Seat2"}}]}}],)"
    R"("children":[{"name":"Seat0","transform":{"position":[0,0,2]}},{"name":"Seat1","transform":{"position":[2,0,2],"euler":[0,90,0]}},)"
    R"({"name":"Seat2","transform":{"position":[4,0,2],"euler":[0,180,0]}}]}]})";

// Opened in binary so the bytes arrive unchanged. A missing file yields an empty string rather
// than an error here; Accounts would then fail in the JSON parser.
std::string ReadFixture(const std::string& relative) {
    std::ifstream in(std::filesystem::path(ZORVIK_TEST_FIXTURES_DIR) / relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The profile and the debug accounts carry an avatar spec as Base64, while script lines take the
// definition as plain text, so only the former go through here.
std::string Encode(const std::string& text) {
    return Engine::Base64::Encode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The fixture's accounts, the first `count` of them.
std::string Accounts(std::size_t count) {
    // The minimum keeps the start of the erased range inside the list: a count beyond its size
    // erases nothing, and a count of 1 drops all but the first account.
    nlohmann::json doc = nlohmann::json::parse(ReadFixture("debugaccounts/tarnwell.json"));
    auto& list = doc["accounts"];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(std::min(count, list.size())), list.end());
    return doc.dump();
}

// The tests call this inside SessionApp::Do, as they do Dummy and LocalHidden, because the
// instance belongs to a running app.
AvatarPopulateUtility* U() { return AvatarPopulateUtility::instance(); }

// Slots count from 0 and the object is found by name, prefix plus number. Null means no such
// object or one without an avatar, which lets the tests use the result as a "was it spawned"
// check.
ZorvikAvatar* Dummy(int slot) {
    Engine::GameObject* obj = Engine::GameObject::Find(std::string(AvatarPopulateUtility::kNamePrefix) + std::to_string(slot));
    return obj ? obj->GetComponent<ZorvikAvatar>() : nullptr;
}

// The answer is also false when there is no local avatar or its clothes are of another type, so
// only a true result shows that an avatar exists and is hidden.
bool LocalHidden() {
    ZorvikAvatar* local = ZorvikAvatar::LocalInstance();
    auto* clothes = local ? dynamic_cast<ChangeClothes*>(local->GetChangeClothes()) : nullptr;
    return clothes && clothes->isHidden();
}

// Shared steps for the tests below. Add builds an app, Host brings it into the hall, and Download
// fills the list of definitions that spawning draws from; Step then lets frames pass so that
// spawning and deleting can take effect before the results are read.
class TestAvatarsAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    SessionApp& Add(const char* name) {
        SessionAppOptions o;
        o.profile = {{"avatar2Spec", Encode(ZorvikTest::StockLook(30))},
                     {"completed", {{"onboarding", true}, {"onboard_avatar", true}, {"avatar_2", true}}}};
        // Both objects are marked to outlive scene changes because Host loads Hall afterwards;
        // without that the utility would go away with the scene it was created in.
        o.build = [] {
            for (const char* t : {"System/AvatarCustomizationDatabase", "System/AvatarPopulate"})
                Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(t)));
        };
        SessionApp& m = AddApp(name, std::move(o));
        // Written before Host runs, since Host asks the library for this scene by name.
        m.Resources().Write("scenes/Hall.json", kThreeSeatHall);
        return m;
    }
    // m loads Hall and its own avatar is there.
    void Host(SessionApp& m) {
        m.Do([&] {
            EXPECT_TRUE(m.library->Load("Hall"));
            return 0;
        });
        // A fatal assertion leaves only this helper, not the test that called it. That is why
        // callers wrap Host and Download in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(Run([&] { return m.Do([&] { return !m.library->IsLoading() && ZorvikAvatar::LocalInstance(); }); }));
    }
    void Step(int frames) {
        int k = 0;
        // For Step(2) the condition sees k as 0, 1 and 2 and becomes true on the third call; the
        // limit of frames + 1 leaves room for that last call.
        Run([&] { return k++ >= frames; }, frames + 1);
    }
    // A download by a new definitions download object, to its last log line.
    void Download(SessionApp& m, const std::string& url) {
        // The wait below searches the whole log, so a "There are" line left from an earlier
        // download would end it at once.
        m.h.ClearLog();
        m.Do([&] {
            // The address has to be in place before the component is created, as the component
            // takes it from this setting.
            m.h.runtime().Service<Engine::DeviceDescription>().Set("settings.debugAccountsURL", url);
            Engine::GameObject::Create("Download")->AddComponent<AvatarTestScript>();
            return 0;
        });
        // Success, an unreadable answer and a refusal each end the wait. Returning from here
        // therefore doesn't mean that anything was downloaded; the caller checks which line was
        // logged.
        ASSERT_TRUE(Run([&] {
            return m.Do([&] {
                for (const std::string& line : m.h.Messages())
                    if (line.starts_with("There are ") || line.starts_with("Exception ") ||
                        line.starts_with("Failed to download profile: "))
                        return true;
                return false;
            });
        }));
    }
    ZorvikTest::StandInReports& Reports() { return backend.Area<ZorvikTest::StandInReports>(); }
};

// --- Definitions download ---

TEST_F(TestAvatarsAppsTest, ADownloadOfThreeThenOfOneLeavesSpawningOnTheOneAndAnEmptyListSpawnsNothing) {
    // The three rounds share one app on purpose: each download has to replace the list left by the
    // one before, and each spawning has to replace the avatars already standing.
    SessionApp& ada = Add("Ada");
    ASSERT_NO_FATAL_FAILURE(Host(ada));
    Reports().AllowDebugAccounts(ada.account);
    Reports().SetDebugAccounts("tarnwell", Accounts(4));
    ASSERT_NO_FATAL_FAILURE(Download(ada, backend.URL()));
    // All four accounts are counted, but only three give a usable spec, so the two logged numbers
    // differ.
    ada.h.ExpectLogged("All Counts = 4");
    ada.h.ExpectLogged("There are 3 Avatar2Specs");
    ada.Do([&] {
        EXPECT_EQ(AvatarPopulateUtility::s_valid_avatars().size(), 3u);
        U()->SpawnAvatars();
        EXPECT_EQ(AvatarPopulateUtility::optionslist()->size(), 3u);
        return 0;
    });
    Step(2);

    Reports().SetDebugAccounts("tarnwell", Accounts(1));
    ASSERT_NO_FATAL_FAILURE(Download(ada, backend.URL()));
    ada.h.ExpectLogged("There are 1 Avatar2Specs");
    // With one entry left, its decoded definition is what every seat must receive.
    const std::string only =
        ada.Do([] { return AvatarPopulateUtility::GetDefinition(AvatarPopulateUtility::s_valid_avatars()[0].avatar2Spec); });
    ada.Do([&] {
        U()->SpawnAvatars();
        EXPECT_EQ(*AvatarPopulateUtility::optionslist(), std::vector<std::string>{"tarnwell-ann"});
        // Seats decide how many avatars appear, not accounts: one definition is used three times,
        // and index 0 is the only one that can be drawn.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(U()->m_indexes[static_cast<std::size_t>(i)], 0);
            EXPECT_EQ(AvatarPopulateUtility::avDefinitions()[static_cast<std::size_t>(i)], only);
        }
        return 0;
    });
    Step(2);
    ada.Do([&] {
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(Dummy(i)) << i;
        return 0;
    });

    Reports().SetDebugAccounts("tarnwell", R"({"accounts": []})");
    ASSERT_NO_FATAL_FAILURE(Download(ada, backend.URL()));
    ada.h.ExpectLogged("There are 0 Avatar2Specs");
    // Emptying the log here limits the final error check to spawning from an empty list.
    ada.h.ClearLog();
    ada.Do([&] {
        U()->SpawnAvatars();
        return 0;
    });
    Step(2);
    ada.Do([&] {
        // Slot 0 was filled in the previous round, so this also shows that spawning from an empty
        // list removes the old avatars.
        EXPECT_FALSE(Dummy(0));
        EXPECT_TRUE(U()->spawnedAvatars.empty());
        return 0;
    });
    ada.h.ExpectNoErrors();
}

// The cases run in order in one app and build on each other: the third and fourth expect "c"
// because the second left it there. The second expects "c" alone, not "a" and "c", since a
// document with an account list starts the list afresh.
TEST_F(TestAvatarsAppsTest, AnswersThatCannotBeReadAreLoggedAndKeepWhatWasRead) {
    SessionApp& ada = Add("Ada");
    ASSERT_NO_FATAL_FAILURE(Host(ada));
    Reports().AllowDebugAccounts(ada.account);
    const std::string good = Encode("V4!good");
    struct Case {
        std::string document;
        std::vector<std::string> names;  // the list afterwards
    };
    const Case cases[] = {
        // Bad Base64 in the second account: the first stays.
        {R"({"accounts":[{"name":"a","profile":{"avatar2Spec":")" + good +
             R"("}},{"name":"b","profile":{"avatar2Spec":"**not base64**"}}]})",
         {"a"}},
        // An account without a name after one that was read.
        {R"({"accounts":[{"name":"c","profile":{"avatar2Spec":")" + good + R"("}},{"profile":{"avatar2Spec":")" + good +
             R"("}}]})",
         {"c"}},
        // Not JSON, and no "accounts": the list is left as it was.
        {"{accounts", {"c"}},
        {R"({"people":[]})", {"c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        Reports().SetDebugAccounts("tarnwell", c.document);
        ASSERT_NO_FATAL_FAILURE(Download(ada, backend.URL()));
        // Download also returns on a plain count line, so the kind of outcome has to be checked
        // separately.
        EXPECT_TRUE(ada.LoggedStarting("Exception "));
        ada.Do([&] {
            std::vector<std::string> names;
            for (const AvatarSpec& spec : AvatarPopulateUtility::s_valid_avatars()) names.push_back(spec.name);
            EXPECT_EQ(names, c.names);
            return 0;
        });
    }
}

TEST_F(TestAvatarsAppsTest, ARefusedDownloadIsLoggedAndAnotherHostGetsNoAuthorisation) {
    // No call to AllowDebugAccounts in this test: that is what makes the first download fail.
    SessionApp& ada = Add("Ada");
    ASSERT_NO_FATAL_FAILURE(Host(ada));
    Reports().SetDebugAccounts("tarnwell", Accounts(3));
    // Not let in: 403.
    ASSERT_NO_FATAL_FAILURE(Download(ada, backend.URL()));
    EXPECT_TRUE(ada.LoggedStarting("Failed to download profile: ")) << "the refusal";
    EXPECT_TRUE(ada.Do([] { return AvatarPopulateUtility::s_valid_avatars().empty(); }));
    // The download has just ended, so its request is expected to be the last one recorded.
    const auto asked = backend.Requests();
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(asked.back().Header("Authorization")) << "the backend's own origin gets the token";

    // Another host (another port) is asked without it.
    ZorvikTest::BackendStandIn other;
    other.Start();
    other.Area<ZorvikTest::StandInReports>().SetDebugAccounts("tarnwell", Accounts(3));
    ASSERT_NO_FATAL_FAILURE(Download(ada, other.URL()));
    // The loop only checks requests that exist; the flag makes the test fail if the other host was
    // never asked for the list, instead of passing with nothing checked.
    bool seen = false;
    for (const auto& r : other.Requests()) {
        if (r.path != "/debug/accounts/tarnwell") continue;
        seen = true;
        EXPECT_FALSE(r.Header("Authorization"));
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(ada.LoggedStarting("AvatarTestScript: the debug-accounts URL is not the backend's"));
}

// --- Scripts ---

TEST_F(TestAvatarsAppsTest, ScriptLinesSelectSpawnDressAndAddEntriesOrEndTheReading) {
    SessionApp& ada = Add("Ada");
    ASSERT_NO_FATAL_FAILURE(Host(ada));
    const std::string def = ZorvikTest::StockLook(40);
    // One script text and the state it must leave. The entry counts cover all four script slots,
    // one more than the hall has seats.
    struct Case {
        std::string text;
        std::vector<int> spawned;              // slots with a "DummyAvatar_" object afterwards
        bool localHidden;
        std::vector<std::size_t> entries;      // per slot
        std::vector<std::string> errors;       // in order
    };
    // Scripts number avatars from 1, so A1 fills slot 0 and A5 is out of range. A line spawns an
    // avatar only if it carries a definition, and only slot 0 hides the local avatar. A bad index,
    // or data before any index, ends the reading: the A1 after A5 has no effect. An unknown type
    // or talk state costs just its own line, so "T,y,1" after "X,1,2" still counts as one entry.
    const Case cases[] = {
        {"# A1," + def + "\nA1\nT,y,0\n", {}, false, {1, 0, 0, 0}, {}},
        {"A1," + def + "\r\nT,y,0\r\n", {0}, true, {1, 0, 0, 0}, {}},
        {"A2," + def + "\nS,y,1\nS,n,2\n", {1}, false, {0, 2, 0, 0}, {}},
        {"A5," + def + "\nA1," + def + "\n", {}, false, {0, 0, 0, 0},
         {"Could not load script, avatar index out of range (5)!"}},
        {"T,y,0\nA1\nT,y,0\n", {}, false, {0, 0, 0, 0},
         {"Can't load script, attempting to load script data before defining avatar index!"}},
        {"A3\nX,1,2\nT,y,1\n", {}, false, {0, 0, 1, 0}, {"Failed to Load a playback entry from string: 1,2"}},
        {"A4\nT,maybe,1\n", {}, false, {0, 0, 0, 0},
         {"Playack entry talk state must be 'y' or 'n', was: 'maybe'", "Failed to Load a playback entry from string: 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // The errors are compared as a complete list, so those of the previous case must be gone.
        ada.h.ClearLog();
        ada.Do([&] {
            // This reads the script and spawns its avatars; playback would need a separate
            // PlayScript call.
            U()->runScript(c.text);
            return 0;
        });
        Step(2);
        ada.Do([&] {
            for (int i = 0; i < 4; ++i) {
                const bool expected = std::find(c.spawned.begin(), c.spawned.end(), i) != c.spawned.end();
                EXPECT_EQ(Dummy(i) != nullptr, expected) << "slot " << i;
                EXPECT_EQ(U()->scripts[static_cast<std::size_t>(i)]->m_entries.size(), c.entries[static_cast<std::size_t>(i)])
                    << "slot " << i;
            }
            for (int slot : c.spawned) {
                EXPECT_EQ(AvatarPopulateUtility::avDefinitions()[static_cast<std::size_t>(slot)], def);
                ZorvikAvatar* dummy = Dummy(slot);
                // A fatal assertion can't be used in a lambda that returns a value, so a missing
                // avatar is skipped by hand before it is dereferenced.
                if (!dummy) continue;  // reported above
                // The slot number is also the number of the seat: slot 1 must stand at Seat1, two
                // metres from Seat0.
                Engine::Transform* seat = Engine::GameObject::Find("Seat" + std::to_string(slot))->transform();
                EXPECT_LT((dummy->transform()->position() - seat->position()).magnitude(), 1e-4f);
            }
            EXPECT_EQ(LocalHidden(), c.localHidden);
            return 0;
        });
        std::vector<std::string> errors = ada.h.Messages(Engine::LogType::Error);
        EXPECT_EQ(errors, c.errors);
        // Deleting also covers avatars spawned by a script. It gives the next case empty slots and
        // a visible local avatar, and the frames stepped afterwards let the deletion finish before
        // the check.
        ada.Do([&] {
            U()->DeleteRandomAvatars();
            return 0;
        });
        Step(2);
        ada.Do([&] {
            for (int i = 0; i < 4; ++i) EXPECT_FALSE(Dummy(i)) << "deleted, slot " << i;
            EXPECT_FALSE(LocalHidden()) << "the local avatar is shown again";
            return 0;
        });
    }
}

// Missing or unreadable numbers throw, unlike an unknown type or talk state, which is logged and
// skipped. A field after the last expected one, such as "extra", does no harm.
TEST(PlaybackEntry, NumbersEndTheReadingAndExtraFieldsAreIgnored) {
    ZorvikTest::RuntimeHarness h;
    const auto gesture = PlaybackEntry::fromString("G,3,1.5,extra");
    ASSERT_TRUE(gesture);
    EXPECT_EQ(gesture->m_type, PlaybackEntry::Type::Gesture);
    EXPECT_EQ(gesture->m_gesture_index, 3);
    EXPECT_FLOAT_EQ(gesture->m_trigger_time, 1.5f);
    for (const char* bad : {"G,,1.5", "G,3,", "T,y,soon", "S,n"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(PlaybackEntry::fromString(bad), ScriptFormatError);
    }
    // Saving must give back the exact text that was read, so 0 stays "0" and 2.5 gains no trailing
    // zeros.
    for (const char* line : {"S,n,4", "T,y,0", "G,2,2.5"}) {
        const auto entry = PlaybackEntry::fromString(line);
        ASSERT_TRUE(entry) << line;
        EXPECT_EQ(entry->save(), line);
    }
    h.ExpectNoErrors();
}

// The exception leaves runScript itself. "T,y,0" was already stored and stays, while "T,n,2" after
// the bad line is never reached, hence one entry and not two.
TEST_F(TestAvatarsAppsTest, AMalformedNumberEndsTheWholeReadingWithWhatCameBeforeKept) {
    SessionApp& ada = Add("Ada");
    ASSERT_NO_FATAL_FAILURE(Host(ada));
    ada.Do([&] {
        EXPECT_THROW(U()->runScript("A1\nT,y,0\nG,,1.5\nT,n,2\n"), ScriptFormatError);
        EXPECT_EQ(U()->scripts[0]->m_entries.size(), 1u);
        return 0;
    });
}

// --- Playback ---

// An IK recording of four still bones at the given times; not head-only.
std::string StillRecording(std::initializer_list<int> times) {
    // Each time contributes itself, the bone count 4 and four groups of "0,0,0,1,"; a closing "0,"
    // marks the recording as not head-only. For {0, 10} the text begins "0,4,0,0,0,1," and its
    // second frame begins "10,4,". Equal values at both times mean that nothing moves.
    std::string text;
    for (int t : times) {
        text += std::to_string(t) + ",4,";
        for (int b = 0; b < 4; ++b) text += "0,0,0,1,";
    }
    return text + "0,";
}

// Playback acts on avatars that are already standing, so these tests start from a filled hall
// instead of repeating the download and spawning.
class TestAvatarsPlaybackTest : public TestAvatarsAppsTest {
protected:
    // Ada hosts Hall with the fixture's definitions downloaded and a test
    // avatar at every seat, rezzed in (which switches the avatar's parts on).
    SessionApp& Populated() {
        SessionApp& ada = Add("Ada");
        Host(ada);
        Reports().AllowDebugAccounts(ada.account);
        Reports().SetDebugAccounts("tarnwell", Accounts(3));
        Download(ada, backend.URL());
        ada.Do([&] {
            U()->SpawnAvatars();
            return 0;
        });
        // An avatar may not exist yet on the first checks, so each slot is tested for null before
        // its rez effect is asked.
        Run([&] {
            return ada.Do([] {
                for (int i = 0; i < 3; ++i)
                    if (!Dummy(i) || !Dummy(i)->GetAvatarRezFx()->isRezzedIn()) return false;
                return true;
            });
        });
        return ada;
    }
};

TEST_F(TestAvatarsPlaybackTest, ThreeSeatsGetThreeAvatarsAndAScriptBlendsTalkAndSmileUntilTheLastRecordedFrame) {
    SessionApp& ada = Populated();
    ada.Do([&] {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            ZorvikAvatar* dummy = Dummy(i);
            EXPECT_TRUE(dummy);
            if (!dummy) continue;
            Engine::Transform* seat = Engine::GameObject::Find("Seat" + std::to_string(i))->transform();
            EXPECT_LT((dummy->transform()->position() - seat->position()).magnitude(), 1e-4f);
            // The index is drawn from the downloaded definitions, so the test can only pin its
            // range, 0 to 2, and not its value.
            EXPECT_GE(U()->m_indexes[static_cast<std::size_t>(i)], 0);
            EXPECT_LT(U()->m_indexes[static_cast<std::size_t>(i)], 3);
            EXPECT_TRUE(dummy->GetAvatarIK()->Remote());
        }
        EXPECT_FALSE(Dummy(3));
        EXPECT_TRUE(LocalHidden());
        // A1 carries no definition here, so the script plays on the avatar that already stands in
        // slot 0. Talking starts at 0 s and ends at 3 s, the smile starts at 0 s, and the
        // recording's last frame at 10 s outlasts both.
        U()->runScript("A1\nT,y,0\nS,y,0\nT,n,3\nR2" + StillRecording({0, 10}) + "\n");
        U()->PlayScript();
        EXPECT_TRUE(U()->isPlayingBack());
        return 0;
    });
    // State of slot 0 after one frame. Everything is recorded first and judged afterwards, so the
    // checks can pick their moments freely.
    struct Sample {
        double t;
        float talk, smile;
        bool script, tracked, animation;
    };
    std::vector<Sample> samples;
    double t = 0;
    // Twelve seconds of frames, which leaves room after the recording's end at 10 s for the check
    // at 10.2 s.
    for (int frame = 0; frame < 12 * 60; ++frame) {
        Step(1);
        t += kFrame;
        samples.push_back(ada.Do([&] {
            ZorvikAvatar* first = Dummy(0);
            Engine::Animator* animator = first->GetAnimator();
            return Sample{t, animator->GetLayerWeight(PlaybackEntry::kTalkLayer),
                          animator->GetLayerWeight(PlaybackEntry::kSmileLayer),
                          static_cast<bool>(U()->m_active_script_run), U()->isPlayingBack(),
                          first->GetAvatarAnimation()->enabled()};
        }));
    }
    // Gives the first sample at or after the asked time, or the last one if the time lies beyond
    // the run. The small slack absorbs rounding in the summed frame times, which could otherwise
    // push the answer to the next frame.
    auto at = [&](double when) -> const Sample& {
        for (const Sample& s : samples)
            if (s.t >= when - 1e-9) return s;
        return samples.back();
    };
    // After 0.25 s a rate of 2 per second gives 0.5 and a rate of 1 gives 0.25. Both tolerances
    // allow two frames of movement, so the smile's is twice as wide.
    EXPECT_NEAR(at(0.25).smile, 0.5f, 2 * kFrame * 2) << "the smile moves at 2 per second";
    EXPECT_NEAR(at(0.25).talk, 0.25f, 2 * kFrame) << "talking rises at 1 per second";
    EXPECT_FLOAT_EQ(at(1.05).talk, 1.0f);
    EXPECT_FALSE(at(1.05).animation) << "the animation component is off while the script blends";
    // The entry at 3 s starts the fade at the same rate of 1 per second: still full at 3.0, about
    // 0.5 at 3.5 and gone by 4.1.
    EXPECT_FLOAT_EQ(at(3.0).talk, 1.0f);
    EXPECT_LT(at(3.5).talk, 0.6f);
    EXPECT_FLOAT_EQ(at(4.1).talk, 0.0f);
    // With the last entry at 3 s the end falls near 5 s, and the two checks stand on either side
    // of it.
    EXPECT_TRUE(at(4.8).script);
    EXPECT_FALSE(at(5.3).script) << "the script task ends about 2 s after its last entry";
    EXPECT_TRUE(at(5.3).animation) << "on again once talking has faded out";
    EXPECT_TRUE(at(9.9).tracked) << "the recording to 10 s keeps playback going";
    EXPECT_FALSE(at(10.2).tracked);
    // Once playback is over, the avatars' IK must be back in its normal mode and switched on, with
    // no tracking helper left in the scene or held by a recorder.
    ada.Do([&] {
        for (int i = 0; i < 3; ++i) {
            AvatarIK* ik = Dummy(i)->GetAvatarIK();
            EXPECT_EQ(ik->networkMode, AvatarIK::NetworkMode::Master) << i;
            EXPECT_TRUE(ik->enabled()) << i;
        }
        EXPECT_TRUE(Engine::Object::FindObjectsOfType<AvatarPopulateTrackingHelper>(true).empty());
        for (const auto& recorder : U()->m_ik_recorders) EXPECT_FALSE(recorder.m_helper);
        return 0;
    });
    ada.h.ExpectLoggedInOrder({"Starting Script Playback"});
}

TEST_F(TestAvatarsPlaybackTest, ARecordingSlotTakesTheLocalIKEveryFifteenthOfASecondAndNeverStopsByItself) {
    SessionApp& ada = Populated();
    ada.Do([&] {
        // An empty script leaves nothing to play, so only the recording started through the index
        // can keep playback running.
        U()->runScript("");
        U()->m_recording_index = 2;
        U()->PlayScript();
        return 0;
    });
    Step(5 * 60);
    ada.Do([&] {
        EXPECT_TRUE(U()->isPlayingBack());
        const auto& frames = U()->m_ik_recorders[2].frames();
        // Five seconds at 15 samples a second make about 75; the range allows for a late start and
        // for rounding to whole frames.
        EXPECT_GE(frames.size(), 70u);
        EXPECT_LE(frames.size(), 77u);
        // Samples can only be taken on a frame, so the distance between two may miss 1/15 s by up
        // to one frame.
        for (std::size_t i = 1; i < frames.size(); ++i)
            EXPECT_NEAR(frames[i].m_time - frames[i - 1].m_time, 1.0 / 15.0, kFrame + 1e-4) << i;
        EXPECT_FALSE(U()->m_ik_recorders[0].hasFrames());
        // Unlike a played recording, one being made has no last frame, so playback goes on until
        // it is stopped by hand.
        U()->stopPlayback();
        EXPECT_FALSE(U()->isPlayingBack());
        EXPECT_EQ(Dummy(2)->GetAvatarIK()->networkMode, AvatarIK::NetworkMode::Master);
        return 0;
    });
}

TEST_F(TestAvatarsPlaybackTest, HeadAnglesAndTheInGameUIToggle) {
    SessionApp& ada = Populated();
    ada.Do([&] {
        // The first value turns the head about y and the second about x: 0.5 becomes a yaw of 75
        // degrees and -1 a pitch of -70.
        U()->SetHeadXY(1, 0.5f, -1.0f);
        AvatarIK* ik = Dummy(1)->GetAvatarIK();
        EXPECT_TRUE(ik->NonLive());
        EXPECT_FLOAT_EQ(ik->m_non_live_rotation.y, 75.0f) << "yaw";
        EXPECT_FLOAT_EQ(ik->m_non_live_rotation.x, -70.0f) << "pitch";
        const Engine::Vector3 before = Dummy(0)->GetAvatarIK()->m_non_live_rotation;
        // Slots run from 0 to 3, so 4 and -1 lie just outside on either side. Both calls must be
        // ignored and leave slot 0 as it was.
        U()->SetHeadXY(4, 1, 1);
        U()->SetHeadXY(-1, 1, 1);
        EXPECT_FLOAT_EQ(Dummy(0)->GetAvatarIK()->m_non_live_rotation.y, before.y);

        // The system objects and three notification boxes, one already hidden.
        auto* system = Engine::GameObject::Create("__SYSTEM__");
        std::vector<Engine::GameObject*> ui;
        for (const char* name : {"SystemMenu", "MonoSystemBall", "UI"})
            ui.push_back(Engine::GameObject::Create(name, system->transform()));
        std::vector<Engine::GameObject*> boxes;
        for (int i = 0; i < 3; ++i) {
            boxes.push_back(Engine::GameObject::Create("Box" + std::to_string(i)));
            boxes.back()->AddComponent<Notification>();
        }
        // Hidden before the first toggle, so that the second one has to tell what it hid itself
        // from what was already off.
        boxes[2]->SetActive(false);

        U()->toggleInGameUI();
        for (auto* obj : ui) EXPECT_FALSE(obj->activeSelf()) << obj->name();
        for (auto* box : boxes) EXPECT_FALSE(box->activeSelf()) << box->name();
        // Created between the two toggles, this box was never hidden by the first and must not be
        // touched by the second.
        auto* late = Engine::GameObject::Create("Late");
        late->AddComponent<Notification>();

        U()->toggleInGameUI();
        for (auto* obj : ui) EXPECT_TRUE(obj->activeSelf()) << obj->name();
        EXPECT_TRUE(boxes[0]->activeSelf());
        EXPECT_TRUE(boxes[1]->activeSelf());
        EXPECT_FALSE(boxes[2]->activeSelf()) << "hidden before: stays hidden";
        EXPECT_TRUE(late->activeSelf()) << "appeared meanwhile: left as it is";
        return 0;
    });
}

// --- Local only ---

TEST_F(TestAvatarsAppsTest, AMemberOfTheSessionSeesNoneOfTheTestAvatarsAlsoWhileTheyPlay) {
    SessionApp& ada = Add("Ada");
    SessionApp& bea = Add("Bea");
    ASSERT_NO_FATAL_FAILURE(Host(ada));
    Watch(bea, ada);
    // Bea has to know of Ada's session before she can join it.
    ASSERT_TRUE(Run([&] { return Knows(bea, ada); }));
    bea.Do([&] {
        SessionConnector::Join(SessionApp::Session(ada));
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(Answer(ada, 1));
    // Counts the avatars in one app's own world, so the same question can be put to host and
    // member separately.
    auto avatars = [](SessionApp& m) {
        return m.Do([] { return Engine::Object::FindObjectsOfType<ZorvikAvatar>().size(); });
    };
    // Two avatars on each side is the baseline: the later 5 on Ada's side is these two plus three
    // test avatars, while Bea must stay at 2.
    ASSERT_TRUE(Run([&] { return MemberOf(ada, ada, bea) && avatars(bea) == 2 && avatars(ada) == 2; }))
        << "each sees both members";
    ada.Do([&] {
        // Nothing was downloaded in this test; the default script still gives three avatars.
        U()->RunDefaultScript();
        return 0;
    });
    // Checked once a second for three seconds of playback, so that an avatar reaching Bea late
    // would also be noticed.
    for (int second = 0; second < 3; ++second) {
        Step(60);
        EXPECT_EQ(avatars(ada), 5u) << "three test avatars beside the members";
        EXPECT_TRUE(ada.Do([] { return AvatarPopulateUtility::instance()->isPlayingBack(); }));
        EXPECT_EQ(avatars(bea), 2u);
        EXPECT_FALSE(bea.Do([] { return Dummy(1) || Dummy(2) || Dummy(3); }));
    }
}

}  // namespace
