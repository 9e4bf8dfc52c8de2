// Two signed-in apps on a relay on loopback and the backend stand-in: the
// host picks the experience and its clock, the member follows on the next
// announce, and both load it behind their fades with the same load events
// and the same session age at load.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "experiences/ExperienceEvents.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/EventHandlers.h"
#include "foundation/HandlerKey.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

// The load events one app sends, in order.
struct LoadEvents {
    std::vector<std::string> seen;
    // Each handler's key joins this object's address with its own number, so the four stay
    // distinct and two listeners don't clash. The callbacks write through the captured pointer, so
    // the object must not be moved once it listens. Call it inside the Do of the app whose events
    // are wanted.
    void Listen() {
        EventHandlers::Add(Handler<void(const void*, PreLoadExperience&)>(
            HandlerKey(this, 1), [this](const void*, PreLoadExperience& e) { seen.push_back("PreLoad " + e.experienceID); }));
        EventHandlers::Add(Handler<void(const void*, ResetWorldEvent&)>(
            HandlerKey(this, 2), [this](const void*, ResetWorldEvent&) { seen.push_back("ResetWorld"); }));
        EventHandlers::Add(Handler<void(const void*, ExperienceSwitchover&)>(
            HandlerKey(this, 3), [this](const void*, ExperienceSwitchover&) { seen.push_back("Switchover"); }));
        EventHandlers::Add(Handler<void(const void*, PostLoadExperience&)>(
            HandlerKey(this, 4), [this](const void*, PostLoadExperience& e) {
                // The event may carry no experience; "-" then shows up in the comparison instead
                // of a null being followed.
                seen.push_back("PostLoad " + (e.experience ? e.experience->experienceID : std::string("-")));
            }));
    }
};

// Gives each test two online apps that already share a session: Ada hosts it and Bea has joined.
class ExperienceAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada");
        b = &AddApp("Bea");
        ASSERT_TRUE(AllOnline());
        // A fatal assertion inside the helper only returns from the helper; this wrapper stops the
        // set-up as well.
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
        // Being a member is not enough: Bea's library must also have finished loading and her
        // active session must be Ada's. Otherwise events of the joining load could mix with those
        // a test records.
        ASSERT_TRUE(Run([&] {
            return b->Idle() && MemberOf(*b, *a, *b) && b->Do([&] {
                       return !b->library->IsLoading() && NetObjects::ActiveSession() &&
                              NetObjects::ActiveSession()->info.m_sessionID == SessionApp::Session(*a);
                   });
        }));
    }
    // Gives "-" while no experience is current, so the polling loops can compare strings without a
    // null check.
    static std::string Current(SessionApp& m) {
        return m.Do([&] {
            return m.library->currentExperience ? m.library->currentExperience->experienceID : std::string("-");
        });
    }
    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
};

// Only the host calls Load; whatever the member does follows from the session's announced info.
// Both listeners are in place before that call, so the recorded lists hold the whole sequence.
TEST_F(ExperienceAppsTest, TheHostPicksTheExperienceAndItsClockAndTheMemberLoadsItToo) {
    LoadEvents ea, eb;
    a->Do([&] {
        ea.Listen();
        return 0;
    });
    b->Do([&] {
        eb.Listen();
        return 0;
    });
    // Emptied here so that the log checks at the end see this load only, not the joining before
    // it.
    a->h.ClearLog();
    b->h.ClearLog();
    ASSERT_TRUE(a->Do([&] { return a->library->Load("Arctic"); }));
    a->Do([&] {
        NetSession* session = NetObjects::ActiveSession();
        EXPECT_EQ(session->info.extra.experienceID, std::optional<std::string>("Arctic"));
        const float start = session->info.extra.experienceStartTime;
        const float age = static_cast<float>(session->SessionAgeSeconds());
        // The start lies at most 600 seconds before the session's present age. At an age of 5 it
        // may be anything from -595 to 5, so a negative start is valid.
        EXPECT_LE(start, age);
        EXPECT_GE(start, age - 600.0f);
        return 0;
    });
    // Both the name and the end of loading are awaited, on both apps, because the checks below
    // need PostLoad to have been sent.
    ASSERT_TRUE(Run([&] {
        return Current(*a) == "Arctic" && Current(*b) == "Arctic" && !a->Do([&] { return a->library->IsLoading(); }) &&
               !b->Do([&] { return b->library->IsLoading(); });
    }, 6000));
    const std::vector<std::string> order{"PreLoad Arctic", "ResetWorld", "Switchover", "PostLoad Arctic"};
    // Whole lists are compared, so a missing, repeated or reordered event fails too.
    EXPECT_EQ(ea.seen, order);
    EXPECT_EQ(eb.seen, order);
    const float ageA = a->Do([] { return NetObjects::ActiveSession()->SessionAgeAtExperienceLoad; });
    const float ageB = b->Do([] { return NetObjects::ActiveSession()->SessionAgeAtExperienceLoad; });
    // Exact equality of floats is meant: both ages must be the announced start time itself, as the
    // next check shows, and not each app's own clock reading at load.
    EXPECT_EQ(ageA, ageB);
    EXPECT_EQ(ageA, a->Do([] { return NetObjects::ActiveSession()->info.extra.experienceStartTime; }));
    for (SessionApp* m : {a, b}) {
        SCOPED_TRACE(m->name);
        m->h.ExpectLogged("PLL: Send event");
        EXPECT_TRUE(m->h.LogContains("ExperienceLoader.FadeInOnceAvatarExists - Fading in  "));
        // The fade-in must come from the avatar being found; the timeout would also end the fade,
        // but for the wrong reason.
        m->h.ExpectNotLogged("Timed out waiting for avatar to exist - fade in anyway");
    }
}

}  // namespace
