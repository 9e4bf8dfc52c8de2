// The experience registry's loads: which experiences this build has, the
// order of the load events against the scenes, refused requests, and the
// host's start time in the session payload.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "experiences/ExperienceEvents.h"
#include "experiences/ExperienceWorld.h"
#include "foundation/EventHandlers.h"
#include "foundation/HandlerKey.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "experiences/ExperienceLoader.h"
#include "experiences/ExperiencePreparer.h"
#include "experiences/Home.h"
#include "experiences/SceneDefinition.h"
#include "experiences/Session.h"
#include "platform/engine/Time.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/Runtime.h"
#include "recording/OrbiqAutoLoader.h"

namespace {

using namespace Zorvik;
using ZorvikTest::ExperienceWorld;
using ZorvikTest::RemoteSession;

// Notes each load event with what the scenes looked like then.
struct EventLog {
    // Held by reference, so the world must be declared before the log and outlive it.
    ExperienceWorld& w;
    // One entry for each note, in the order they came. Tests may also call Note themselves, which
    // puts their own callbacks into the same sequence as the events.
    std::vector<std::string> seen;
    // The handlers capture `this`, so the log has to stay where it was built while loads run: a
    // copy would keep its own `seen` and receive nothing. The second argument of HandlerKey, 1 to
    // 4, tells the four handlers of this one owner apart.
    explicit EventLog(ExperienceWorld& world) : w(world) {
        EventHandlers::Add(Handler<void(const void*, PreLoadExperience&)>(
            HandlerKey(this, 1), [this](const void*, PreLoadExperience& e) { Note("PreLoad " + e.experienceID); }));
        EventHandlers::Add(Handler<void(const void*, ResetWorldEvent&)>(
            HandlerKey(this, 2), [this](const void*, ResetWorldEvent&) { Note("ResetWorld"); }));
        EventHandlers::Add(Handler<void(const void*, ExperienceSwitchover&)>(
            HandlerKey(this, 3), [this](const void*, ExperienceSwitchover&) { Note("Switchover"); }));
        EventHandlers::Add(Handler<void(const void*, PostLoadExperience&)>(
            HandlerKey(this, 4), [this](const void*, PostLoadExperience& e) {
                // Either experience may be null here. The previous one is when its root was
                // destroyed along with its scene, and "-" then stands in its place.
                Note("PostLoad " + (e.experience ? e.experience->experienceID : std::string("-")) + " after " +
                     (e.previousExperience ? e.previousExperience->experienceID : std::string("-")));
            }));
    }
    // Builds entries such as "PreLoad Beach [ Lounge ]" or, with neither scene loaded and a load
    // running, "Switchover [ ] loading". Each scene name brings its own leading space, so the
    // brackets read the same for none, one or both.
    void Note(const std::string& what) {
        std::string scenes;
        // Only these two scenes are looked for, and in this order. With both loaded the entry
        // would read "[ Lounge Beach ]" whichever came first, and a load of Cave would never show
        // by name.
        for (const char* name : {"Lounge", "Beach"})
            if (w.SceneOf(name).IsValid()) scenes += std::string(" ") + name;
        seen.push_back(what + " [" + scenes + " ]" + (w.library->IsLoading() ? " loading" : ""));
    }
};

TEST(ExperienceLibrary, TheAvailableExperiencesAreTheRegistrysListAsTheSessionsSeeIt) {
    ExperienceWorld w;
    // Compared as whole vectors, so the order counts as well as the names.
    const std::vector<std::string> listed{"Library", "Arctic", "VuzIvorada360", "Gallery",
                                          "Customisation", "Lounge", "Beach", "Cave", "Hall"};
    EXPECT_EQ(w.library->AvailableExperiences(), listed);
    // The sessions ask through the static catalogue rather than the registry, and both routes must
    // give the same list.
    EXPECT_EQ(ExperienceCatalogue::AvailableExperiences(), listed);
    EXPECT_FALSE(ExperienceCatalogue::IsAvailable("Odd")) << "a scene is not an experience the registry lists";
    EXPECT_FALSE(ExperienceCatalogue::IsAvailable(""));
    EXPECT_EQ(w.library->AvailableTheatreExperiences(), (std::vector<std::string>{"VuzIvorada360"}));
    EXPECT_FALSE(w.library->GetFeatureSet("Arctic").notAR) << "its AR sub-scene places it";
    EXPECT_TRUE(w.library->GetFeatureSet("Gallery").notAR);
    EXPECT_EQ(w.library->GetFeatureSet("Arctic").name, std::optional<std::string>("Arctic"));
    // Listed without a record: listed all the same, with defaults.
    EXPECT_FALSE(w.library->GetFeatureSet("Beach").canView2D);
    // Differs from Arctic above, whose record supplies a name: without a record the name is
    // absent, not an empty string or the id.
    EXPECT_EQ(w.library->GetFeatureSet("Beach").name, std::nullopt);
}

TEST(ExperienceLibrary, TheSessionsHearTheRegistryAndTheCastLoaderOnlyWhileTheyExist) {
    ExperienceWorld w;
    // This handle is kept past the registry's destruction, so that the last check can ask the
    // catalogue for its home after the registry is gone.
    const auto catalogue = ExperienceCatalogue::Installed();
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->Home(), w.library->gameObject());
    EXPECT_EQ(ExperienceSession::Instance(), w.binding);
    EXPECT_FALSE(catalogue->IsLoading());
    EXPECT_EQ(catalogue->CurrentExperienceID(), "Lounge");
    EXPECT_EQ(catalogue->CurrentRootID(), std::optional<std::string>("Lounge"));
    // Asking for a point that the place does not have gives null, as index 2 does below, so
    // callers must check the result.
    ASSERT_NE(catalogue->SpectatePoint(1), nullptr);
    EXPECT_EQ(catalogue->SpectatePoint(1)->name(), "Spectate");
    EXPECT_EQ(catalogue->SpectatePoint(2), nullptr);

    // Taken by reference, so the checks below see the slot itself change: empty at first, filled
    // when the loader component is added, empty again when its object is destroyed.
    auto& cast = Engine::Runtime::Get().Service<ExperienceSession::ClassState>().castSource;
    EXPECT_FALSE(cast);
    auto* loaderObject = Engine::GameObject::Create("OrbiqAutoLoader");
    auto* loader = loaderObject->AddComponent<OrbiqAutoLoader>();
    ASSERT_TRUE(cast);
    loader->isPlaying = true;
    OrbiqAutoLoader::AutoCast spawnHere;
    // The id is in lower case while the current experience is "Lounge", yet this position has to
    // be chosen. Its second field names the object to spawn at, which is why spawnPosition is
    // expected to be the loader's own object.
    spawnHere.experiencePositions.push_back({"lounge", "OrbiqAutoLoader", {}, {}});
    loader->Orbiqs = {spawnHere};
    // Two separate conditions: the slot holds a function, checked above, and calling it gives a
    // cast, checked here before it is dereferenced.
    ASSERT_TRUE(cast());
    EXPECT_TRUE(cast()->isPlaying);
    EXPECT_EQ(cast()->spawnPosition, loaderObject);
    Engine::Object::DestroyImmediate(loaderObject);
    EXPECT_FALSE(cast);

    // A second registry stays unregistered: its end takes nothing away.
    auto* second = Engine::GameObject::Create("ExperienceLibrary2");
    second->AddComponent<ExperienceLibrary>();
    Engine::Object::DestroyImmediate(second);
    EXPECT_EQ(ExperienceCatalogue::Installed(), catalogue);

    // Ends the registered registry, unlike the second one above. The catalogue is uninstalled, the
    // session binding goes too, and the handle still held reports no home instead of a dangling
    // object.
    Engine::Object::DestroyImmediate(w.library->gameObject());
    EXPECT_FALSE(ExperienceCatalogue::Installed());
    EXPECT_EQ(ExperienceSession::Instance(), nullptr);
    EXPECT_EQ(catalogue->Home(), nullptr);
}

TEST(ExperienceLibrary, ALoadSwitchesBetweenTheOldPlaceGoingAndTheNewOneAppearing) {
    ExperienceWorld w;
    EventLog events(w);
    // The post-load action writes into the same log, which fixes its place among the events: after
    // the new scene is there and before PostLoad is raised.
    EXPECT_TRUE(w.library->Load("Beach", std::nullopt, [&] { events.Note("postLoad"); }));
    w.Settle();
    // PreLoad is raised before the library counts as loading. ResetWorld still finds the old
    // scene, Switchover finds neither, and both post-load steps find only the new one. Handlers
    // that need something from the old place must therefore use it by ResetWorld at the latest.
    EXPECT_EQ(events.seen, (std::vector<std::string>{
                               "PreLoad Beach [ Lounge ]",
                               "ResetWorld [ Lounge ] loading",
                               "Switchover [ ] loading",
                               "postLoad [ Beach ] loading",
                               "PostLoad Beach after - [ Beach ] loading",  // the old root went with its scene
                           }));
    EXPECT_FALSE(w.library->IsLoading());
    EXPECT_EQ(w.library->currentExperienceID, "Beach");
    // The id is a string and survives the old scene, while the previous experience object was
    // already null in PostLoad.
    EXPECT_EQ(w.library->previousExperienceID, "Lounge");
    ASSERT_TRUE(w.library->currentExperience);
    EXPECT_EQ(w.library->currentExperience->experienceID, "Beach");
    w.h.ExpectNoErrors();
}

TEST(ExperienceLibrary, ARequestDuringALoadChangesNothingAndNeverCallsItsPostLoadAction) {
    ExperienceWorld w;
    EventLog events(w);
    int postLoads = 0;
    EXPECT_TRUE(w.library->Load("Beach"));
    EXPECT_FALSE(w.library->Load("Cave", std::nullopt, [&] { ++postLoads; }));
    w.h.ExpectLogged("ExperienceLibrary - load called while load active", Engine::LogType::Error);
    // Asks again at a later stage of the same load, so the refusal is not tied to its first frame.
    w.h.StepFrames(100);
    EXPECT_FALSE(w.library->Load("Cave", std::nullopt, [&] { ++postLoads; }));
    w.Settle();
    EXPECT_EQ(postLoads, 0);
    EXPECT_EQ(w.library->currentExperienceID, "Beach");
    EXPECT_EQ(events.seen.front(), "PreLoad Beach [ Lounge ]");
    // A refused request is turned away before LoadInternal, so it leaves no trace of Cave in the
    // log.
    EXPECT_EQ(w.h.LogCount("ExperienceLibrary.LoadInternal Cave"), 0);
}

// A load that fails ends back in the default experience, in a new local
// session, with the failure told once: an unknown id, and a scene that loads
// but never registers a root ("LoadingScreen", "Main"), which would otherwise
// hold the load for ever and refuse every later one. The next load runs.
TEST(ExperienceLibrary, AFailedLoadAbortsToTheDefaultExperienceInANewLocalSessionAndTheNextLoadRuns) {
    struct Case {
        const char* id;
        const char* logged;
        Engine::LogType type;
    };
    const Case cases[] = {
        {"Mars", "LoadScene failed to loadMars", Engine::LogType::Warning},
        {"LoadingScreen", "ExperienceLoader: LoadingScreen loaded without an experience root", Engine::LogType::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ExperienceWorld w;
        ExperienceLibrary::SetDefaultExperienceIDOverride("");
        // The list must be written before LoadAllExperiences reads it. It names LoadingScreen, so
        // that case gets as far as loading its scene, and leaves out Mars, which stays unknown.
        w.resources.Write("ExperienceLibraryFixed.txt", "Library\nLounge\nBeach\nCave\nLoadingScreen\n");
        w.library->LoadAllExperiences();
        NetSession* before = NetSessions::LocalSession();
        ASSERT_NE(before, nullptr);
        // Sessions are compared by id and not by pointer, since a pointer would prove nothing if
        // the old session had been freed.
        const auto beforeID = before->info.m_sessionID;
        int postLoads = 0;
        // True only means that the request was taken up. Both cases fail later, during the load,
        // and the caller's action is then not run.
        EXPECT_TRUE(w.library->Load(c.id, std::nullopt, [&] { ++postLoads; }));
        // Waits for the fallback's load and not merely for the end of the failed one. Two loads
        // run in a row here, hence twice the usual frame limit.
        ASSERT_TRUE(w.h.RunUntil([&] {
            return w.library->currentExperience && w.library->currentExperience->experienceID == "Library" &&
                   !w.library->IsLoading();
        }, 2 * ExperienceWorld::kLoadFrames));
        w.h.ExpectLogged(c.logged, c.type);
        w.h.StepFrames(2);
        EXPECT_EQ(postLoads, 0);
        const auto shown = ZorvikTest::NotificationDriver::Shown();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), LocalString::Get(LocalizedStrings::Notifications_ExperienceLoadFailed).value_or("?")), 1);
        NetSession* after = NetSessions::LocalSession();
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after->info.m_sessionID, beforeID) << "a new local session";
        EXPECT_FALSE(w.SceneOf(c.id).IsValid()) << "the failed scene went with the fallback's load";

        EXPECT_TRUE(w.library->Load("Cave"));
        w.Settle();
        ASSERT_TRUE(w.library->currentExperience);
        EXPECT_EQ(w.library->currentExperience->experienceID, "Cave");
        w.h.ExpectNotLogged("ExperienceLibrary - load called while load active");
    }
}

TEST(ExperienceLibrary, ATakenOverLoadWaitsForTheCastLoaderToAskWithForce) {
    ExperienceWorld w;
    OrbiqAutoLoader* loader = nullptr;
    w.h.Build([&] {
        loader = Engine::GameObject::Create("Cast")->AddComponent<OrbiqAutoLoader>();
        // The loader has to survive the change of scene, or the takeover would end with the scene
        // it was created in.
        Engine::Object::DontDestroyOnLoad(loader->gameObject());
    });
    // Both flags are set before the load is requested, because the load looks at them after its
    // PreLoad event.
    loader->loadingFromCast = true;
    loader->firstCastDestinationLoaded = true;
    EventLog events(w);
    EXPECT_TRUE(w.library->Load("Beach"));
    w.h.StepFrames(5);
    // The load stops after PreLoad, and the entry has no "loading" mark. Since the library is not
    // yet loading, the forced request below is accepted and not refused as a second load.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"PreLoad Beach [ Lounge ]"}));
    EXPECT_EQ(w.library->currentExperienceID, "Lounge");
    // The last argument is the force flag, which gets the request past the takeover. The same id
    // without it was accepted above but went no further.
    EXPECT_TRUE(w.library->Load("Beach", std::nullopt, {}, true));
    w.Settle();
    EXPECT_EQ(w.library->currentExperienceID, "Beach");
}

TEST(ExperienceLibrary, TheHostsStartTimeLiesWithinItsWindowBeforeTheSessionAge) {
    ExperienceWorld w;
    NetSession* local = NetSessions::LocalSession();
    // Makes the session older than the longest window, so a start time stays positive: 5000 - 3600
    // leaves at least 1400 seconds.
    local->SetSessionAgeOffset(5000);
    struct Case {
        const char* id;
        float window_s;
    };
    for (const Case& c : {Case{"Beach", 600}, Case{"SpaceStation", 3600}}) {
        SCOPED_TRACE(c.id);
        float earliest = 1e9f;
        // The start time varies from call to call, so one draw would show little. Two hundred
        // draws check the bounds each time and collect the earliest offset for the spread check.
        for (int i = 0; i < 200; ++i) {
            // Read before the write, so the age may move on a little between the two. The 0.01 in
            // the bounds allows for that and for float rounding.
            const float age = static_cast<float>(local->SessionAgeSeconds());
            // Called directly, so no load runs, and an id outside this world's list, SpaceStation,
            // can be tried too.
            ExperienceLibrary::WriteHostExperienceToSessionInfo(c.id);
            EXPECT_EQ(local->info.extra.experienceID, std::string(c.id));
            const float start = local->info.extra.experienceStartTime;
            EXPECT_LE(start, age + 0.01f);
            EXPECT_GE(start, age - c.window_s - 0.01f);
            // An offset from the current age, so zero or below apart from rounding. For Beach at
            // age 5000 a start of 4700 gives -300, which is past the limit of -150 checked after
            // the loop.
            earliest = std::min(earliest, start - age);
        }
        // Spread over the window, not pinned to its end.
        EXPECT_LT(earliest, -c.window_s / 4);
    }
}

TEST(ExperienceLibrary, AMembersLoadNeverWritesThePayload) {
    ExperienceWorld w;
    auto remote = RemoteSession("Beach");
    // From here on this side is a member of the remote session, whose payload names Beach. The
    // load of Cave below still runs locally.
    ASSERT_TRUE(w.layer->JoinSession(remote.get(), NetObjects::JoinMode::Normal));
    EXPECT_TRUE(w.library->Load("Cave"));
    w.Settle();
    EXPECT_EQ(remote->info.extra.experienceID, std::string("Beach"));
}

TEST(ExperienceLibrary, TheHostAnnouncesOnlyTheLoadsItMakes) {
    ExperienceWorld w;
    NetSession* local = NetSessions::LocalSession();
    EXPECT_TRUE(w.library->Load("Cave"));
    // The payload is already written when Load returns, before the scene has changed.
    EXPECT_EQ(local->info.extra.experienceID, std::string("Cave"));
    const float start = local->info.extra.experienceStartTime;
    // Refused while loading, and not in this build: members must not follow.
    EXPECT_FALSE(w.library->Load("Beach"));
    EXPECT_FALSE(w.library->Load("Mars"));
    EXPECT_EQ(local->info.extra.experienceID, std::string("Cave"));
    // An exact comparison on purpose: a refused request that wrote the payload again would draw a
    // new start time, even if the id were put back.
    EXPECT_EQ(local->info.extra.experienceStartTime, start);
    w.Settle();
}

TEST(SceneSessionData, EachLoadReadsTheDataAgainAndAnnouncesIt) {
    ExperienceWorld w;
    Session* data = nullptr;
    w.h.Build([&] {
        data = Engine::GameObject::Create("SessionData")->AddComponent<Session>();
        // Keeps the component alive through the load below, which it has to outlive to read its
        // data again.
        Engine::Object::DontDestroyOnLoad(data->gameObject());
    });
    std::string value;
    EXPECT_FALSE(data->ReadString(Session::kHubName, value));
    data->SetString("motto", "one");
    // Setting a key that exists replaces its value; the read below gives "two".
    data->SetString("motto", "two");
    ASSERT_TRUE(data->ReadString("motto", value));
    EXPECT_EQ(value, "two");
    int changes = 0;
    // Added after the two SetString calls, so the count covers the load alone.
    EventHandlers::Add(Handler<void(const void*, SessionDataChanged&)>(
        HandlerKey(&changes, 1), [&](const void*, SessionDataChanged& e) {
            EXPECT_EQ(e.session, data);
            ++changes;
        }));
    w.library->Load("Beach");
    w.Settle();
    EXPECT_EQ(changes, 1);
    // The hub name could not be read before the load and can be now. `value` still held "two", so
    // the empty string checked next was really written by this read.
    EXPECT_TRUE(data->ReadString(Session::kHubName, value));
    EXPECT_EQ(value, "") << "no account in this world";
}

}  // namespace

namespace {

// The world is built with `false`, without a local avatar, so the fade-in has nothing to wait for
// but its timeout. Time is measured from the "PLL: Send event" line to the timeout's message, with
// 0.2 seconds of slack for frame steps.
TEST(ExperienceLoader, WithoutALocalAvatarTheFadeInComesAfterEightSecondsAnyway) {
    ExperienceWorld w(false);
    EXPECT_TRUE(w.library->Load("Beach"));
    ASSERT_TRUE(w.h.RunUntil([&] { return w.h.LogContains("PLL: Send event"); }, ExperienceWorld::kLoadFrames));
    const double posted = Engine::Time::unscaledTime();
    ASSERT_TRUE(w.h.RunUntil(
        [&] { return w.h.LogContains("Timed out waiting for avatar to exist - fade in anyway"); },
        ExperienceWorld::kLoadFrames));
    EXPECT_NEAR(Engine::Time::unscaledTime() - posted, 8.0, 0.2);
    w.Settle();
    EXPECT_FALSE(w.library->IsLoading());
    w.h.ExpectLogged("ExperienceLoader.FadeInOnceAvatarExists - Fading in  ");
}

// The start experience comes in by the splash's own scene load, not by a
// load of the registry's; its fade-in may still be waiting for the avatar when
// the first load starts (a link followed at start). That wait must leave the
// load's fade alone: the view fades in once, after the loaded place is ready,
// and the load runs until then.
TEST(ExperienceLoader, AStartExperiencesFadeInStillWaitingLeavesTheNextLoadsFadeToIt) {
    ExperienceWorld w(false);
    // Goes to the scene manager directly, so the library does not count as loading while Cave's
    // fade-in is pending. That is what lets the load of Beach be accepted.
    Engine::SceneManager::LoadScene("Cave", Engine::LoadSceneMode::Single);
    ASSERT_TRUE(w.h.RunUntil([&] { return w.h.LogContains("PLL: Send event"); }, ExperienceWorld::kLoadFrames));
    ASSERT_FALSE(w.library->IsLoading());
    // Without this the next wait for "PLL: Send event" would be met at once by Cave's line, and
    // the counts at the end would include Cave's messages.
    w.h.ClearLog();
    // Cave's fade-in now waits for the avatar that never comes.
    ASSERT_TRUE(w.library->Load("Beach"));
    ASSERT_TRUE(w.h.RunUntil([&] { return w.h.LogContains("PLL: Send event"); }, ExperienceWorld::kLoadFrames));
    const double posted = Engine::Time::unscaledTime();
    const std::string fadeIn = "ExperienceLoader.FadeInOnceAvatarExists - Fading in  ";
    bool endedBefore = false;
    ASSERT_TRUE(w.h.RunUntil(
        [&] {
            if (w.h.LogContains(fadeIn)) return true;
            // Looked at on each check up to the fade-in line. Once true it stays true, so even a
            // short gap in loading is caught.
            endedBefore = endedBefore || !w.library->IsLoading();
            return false;
        },
        ExperienceWorld::kLoadFrames));
    // Beach's own wait for the avatar, in full.
    EXPECT_NEAR(Engine::Time::unscaledTime() - posted, Zorvik::ExperienceLoader::AVATAR_WAIT_TIMEOUT_S, 0.2);
    EXPECT_FALSE(endedBefore) << "the load ends with its fade-in";
    w.Settle();
    // Gives any wait left over from Cave another full timeout in which to show itself before the
    // messages are counted.
    w.h.StepSeconds(Zorvik::ExperienceLoader::AVATAR_WAIT_TIMEOUT_S);
    EXPECT_EQ(w.h.LogCount(fadeIn), 1);
    EXPECT_EQ(w.h.LogCount("Timed out waiting for avatar to exist - fade in anyway"), 1);
    EXPECT_EQ(w.library->currentExperienceID, "Beach");
}

TEST(ExperienceLoader, SkipFadeFadesInWithoutWaitingForTheAvatar) {
    ExperienceWorld w(false);
    // The arguments after the empty action are force, left off, and skip fade, switched on.
    EXPECT_TRUE(w.library->Load("Beach", std::nullopt, {}, false, true));
    w.Settle();
    w.h.ExpectNotLogged("Timed out waiting for avatar to exist - fade in anyway");
    EXPECT_EQ(w.library->currentExperienceID, "Beach");
}

// A member that is not the host and has no home file: the home counts as
// prepared with the scene's own seats, and the load ends.
TEST(ExperienceLoader, AMembersHomeWithoutAFileIsPreparedAndTheLoadEnds) {
    ExperienceWorld w;
    // Adjacent raw strings join into one JSON text: a root with an Experience whose id is "Den"
    // and a child that carries the Home. The root is needed because a scene without one fails its
    // load.
    w.resources.Write("scenes/Den.json",
                      R"({"name":"Den","objects":[{"name":"Den","components":[{"type":"Zorvik.Experience",)"
                      R"("fields":{"experienceID":"Den"}}],"children":[{"name":"Home","components":[{"type":"Zorvik.Home"}]}]}]})");
    auto remote = ZorvikTest::RemoteSession("Den");
    // No Load call is made here. Switching to a session whose payload names Den is enough to make
    // this member's library load it.
    w.binding->SwitchActiveSession(remote.get(), {});
    ASSERT_TRUE(w.h.RunUntil([&] { return w.library->currentExperienceID == "Den" && !w.library->IsLoading(); },
                             ExperienceWorld::kLoadFrames));
    Home* home = w.library->currentExperience->gameObject()->GetComponentInChildren<Home>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->state, Home::State::prepared);
    w.h.ExpectLogged("PLL: Send event");
    // And the next request is accepted.
    EXPECT_TRUE(w.library->Load("Lounge"));
}

TEST(Home, AHomeFileRecoloursTheSkyAndMovesOnlyTheSeatsItHas) {
    ExperienceWorld w;
    ASSERT_TRUE(w.library->Load("Hall"));
    w.Settle();
    SceneDefinition* definition = SceneDefinition::Find();
    ASSERT_NE(definition, nullptr);
    ASSERT_EQ(definition->spawnPoints.size(), 2u);
    // Copied before the home is prepared, as the reference for a seat that must not move.
    const Engine::Vector3 second = definition->spawnPoints[1].centerOfSpawnPoint->position();
    Home* home = nullptr;
    w.h.Build([&] { home = Engine::GameObject::Create("Home")->AddComponent<Home>(); });
    // One seat for two spawn points. Seats are matched by position in the list, so the first spawn
    // point goes to (1.5, 0, -2) and the second keeps its place.
    home->PrepareHome(R"({"sky":{"colour":"FF8000AA"},"seats":[{"location":"1.5,0,-2","direction":"0,90,0"}]})");
    EXPECT_EQ(home->state, Home::State::prepared);
    EXPECT_EQ(definition->spawnPoints[0].centerOfSpawnPoint->position(), Engine::Vector3(1.5f, 0, -2));
    EXPECT_EQ(definition->spawnPoints[1].centerOfSpawnPoint->position(), second);
    // Set back by hand, so that "prepared" after the next call comes from that call and not from
    // the first.
    home->state = Home::State::unready;
    // The colour is two digits long where the valid one above has eight. The failure is logged as
    // an error and the state still moves on, so that a bad file cannot hold up a load.
    home->PrepareHome(R"({"sky":{"colour":"FF"},"seats":[]})");
    EXPECT_EQ(home->state, Home::State::prepared) << "a malformed home still counts as prepared";
    EXPECT_TRUE(ZorvikTest::LoggedStarting(w.h, "Home preparation failed: ", Engine::LogType::Error));
    // A home that is already prepared refuses to start again: it logs an error that names its
    // current state.
    home->StartPreparing();
    w.h.ExpectLogged("Told to start preparing but state was prepared", Engine::LogType::Error);
}

}  // namespace

namespace {

// A preparer that never finishes.
class NeverReady : public Zorvik::ExperiencePreparer {
public:
    // Counted so that the test can tell a single start from repeated ones during the wait.
    void StartPreparing() override { ++started; }
    bool HasPrepared() override { return false; }
    int started = 0;
};

TEST(ExperienceLoader, APreparerThatNeverFinishesIsGivenUpOnWithAnErrorAndTheLoadEnds) {
    ExperienceWorld w;
    NeverReady* preparer = nullptr;
    // Attaches the preparer as soon as the scene has loaded, before the loader reaches its
    // PrepareExperience step. The callback runs for other scenes too, hence the check of the name.
    Engine::SceneManager::AddSceneLoaded([&](Engine::Scene s, Engine::LoadSceneMode) {
        if (s.name() != "Beach") return;
        for (Engine::GameObject* root : s.GetRootGameObjects())
            if (root->GetComponent<Experience>()) preparer = root->AddComponent<NeverReady>();
    });
    ASSERT_TRUE(w.library->Load("Beach"));
    ASSERT_TRUE(w.h.RunUntil([&] { return w.h.LogContains("PLL: PrepareExperience"); }, ExperienceWorld::kLoadFrames));
    const double began = Engine::Time::realtimeSinceStartup();
    // The wait for the preparer comes on top of the load's usual steps, so the frame limit is
    // three times the normal one.
    ASSERT_TRUE(w.h.RunUntil([&] { return w.h.LogContains("PLL: Send event"); }, 3 * ExperienceWorld::kLoadFrames));
    // Measured on the real-time clock, from the start of preparing to the event that follows it,
    // so nearly all of the span is the preparer's timeout.
    EXPECT_NEAR(Engine::Time::realtimeSinceStartup() - began, Zorvik::ExperienceLoader::PREPARER_TIMEOUT_S, 0.2);
    ASSERT_NE(preparer, nullptr);
    // The loader starts a preparer once and then only asks whether it is done; giving up does not
    // start it again.
    EXPECT_EQ(preparer->started, 1);
    EXPECT_TRUE(ZorvikTest::LoggedStarting(w.h, "ExperienceLoader: preparer ", Engine::LogType::Error));
    w.Settle();
    EXPECT_FALSE(w.library->IsLoading());
    EXPECT_TRUE(w.library->Load("Cave")) << "later requests are accepted again";
}

}  // namespace
