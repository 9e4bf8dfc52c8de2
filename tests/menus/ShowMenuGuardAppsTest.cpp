// The shows of the listed places as shipped, hosted by Ada with Bea in her
// session. The show the host starts (the VideoBowl's stage show, begun by
// her; the Arctic's sky show, which starts by itself for the host) plays for
// the member too, since its start is shared below the place's own object.
// While the VideoBowl's show plays, the guard on the show's object keeps the
// menu ball away from the member and never from the host, and it gives the
// ball back when the show ends.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "audio/AudioSystem.h"
#include "backend/Features.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/timeline/TimelineSync.h"
#include "menus/DisableSystemMenu.h"
#include "menus/DisableSystemMenuDuringShow.h"
#include "menus/SystemMenu.h"
#include "platform/animation/PlayableDirector.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "standin/StandInProfiles.h"
#include "support/MenuBall.h"
#include "support/PlaceApps.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

TimelineSync* Show() {
    Engine::GameObject* go = Engine::GameObject::Find("Show");
    return go ? go->GetComponent<TimelineSync>() : nullptr;
}

class ShowMenuGuardAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        // The theatres are on, so the feed's theatre is among the places.
        backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["VideoTheatres20190814"]})");
        a = &AddApp("Ada", ZorvikTest::OnboardedWithAudio());
        b = &AddApp("Bea", ZorvikTest::OnboardedWithAudio());
        for (SessionApp* m : {a, b}) {
            m->Resources().Write("ExperienceLibraryFixed.txt", "Library\nLounge\nArctic\nVideoBowl\n");
            m->Do([&] {
                auto* go = Engine::GameObject::Create("Features");
                Engine::Object::DontDestroyOnLoad(go);
                go->AddComponent<Features>()->enabledFeatures = std::set<Feature>{Feature::VideoTheatres20190814};
                m->library->LoadAllExperiences();
                // Past onboarding, the reality set up: the ball may show.
                ZorvikTest::AllowMenuBall();
                return 0;
            });
        }
        ASSERT_TRUE(AllOnline());
    }
    bool In(SessionApp& m, const std::string& id) {
        return Run([&] {
            return m.Do([&] {
                return !m.library->IsLoading() && m.library->currentExperience &&
                       m.library->currentExperience->experienceID == id;
            });
        }, 6000);
    }
    static bool Hidden(SessionApp& m) {
        return m.Do([] { return SystemMenu::IsHidden(); });
    }
    static bool Playing(SessionApp& m) {
        return m.Do([] { return Show() && Show()->AnyPlaying(); });
    }
    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
};

TEST_F(ShowMenuGuardAppsTest, TheMembersBallStaysAwayWhileTheHostsShowPlays) {
    ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
    ASSERT_TRUE(Run([&] { return b->Idle() && MemberOf(*b, *a, *b) && !b->Do([&] { return b->library->IsLoading(); }); }));
    ASSERT_TRUE(a->Do([&] { return a->library->Load("VideoBowl"); }));
    ASSERT_TRUE(In(*a, "VideoBowl") && In(*b, "VideoBowl"));
    ASSERT_TRUE(Run([&] {
        return a->Do([] { return Show() && Show()->multiSceneFinished; }) &&
               b->Do([] { return Show() && Show()->multiSceneFinished; });
    }, 1200));

    struct Case {
        SessionApp* app;
        bool awayDuringShow;
    };
    const Case cases[] = {{a, false}, {b, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app->name);
        c.app->Do([] {
            Engine::GameObject* show = Engine::GameObject::Find("Show");
            ASSERT_NE(show, nullptr);
            ASSERT_NE(show->GetComponent<DisableSystemMenuDuringShow>(), nullptr);
            Engine::Transform* disabler = show->transform()->Find("Disabler");
            ASSERT_NE(disabler, nullptr) << "the guard made its disabler on the show's object";
            EXPECT_NE(disabler->gameObject()->GetComponent<DisableSystemMenu>(), nullptr);
        });
        EXPECT_FALSE(Hidden(*c.app)) << "no show plays yet";
    }

    a->Do([] {
        Show()->Play(0.5f);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Playing(*a) && Playing(*b); }, 240));
    Run([] { return false; }, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app->name);
        EXPECT_EQ(Hidden(*c.app), c.awayDuringShow);
    }

    // The stage show is 12 s long; the ball comes back with its end.
    ASSERT_TRUE(Run([&] { return !Playing(*a) && !Playing(*b); }, 14 * 60));
    Run([] { return false; }, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app->name);
        EXPECT_FALSE(Hidden(*c.app)) << "the show has ended";
    }
}

TEST_F(ShowMenuGuardAppsTest, TheHostsShowPlaysForTheMember) {
    ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
    ASSERT_TRUE(Run([&] { return b->Idle() && MemberOf(*b, *a, *b) && !b->Do([&] { return b->library->IsLoading(); }); }));
    struct Case {
        const char* place;
        const char* show;
        bool hostBegins;  // else it starts by itself for the host
    };
    for (const Case& c : {Case{"Arctic", "SkyShow", false}, Case{"VideoBowl", "Show", true}}) {
        SCOPED_TRACE(c.place);
        const auto show = [&c] {
            Engine::GameObject* go = Engine::GameObject::Find(c.show);
            return go ? go->GetComponent<TimelineSync>() : nullptr;
        };
        const auto playing = [&](SessionApp& m) { return m.Do([&] { return show() && show()->AnyPlaying(); }); };
        ASSERT_TRUE(a->Do([&] { return a->library->Load(c.place); }));
        ASSERT_TRUE(In(*a, c.place) && In(*b, c.place));
        ASSERT_TRUE(Run([&] {
            return a->Do([&] { return show() && show()->multiSceneFinished; }) &&
                   b->Do([&] { return show() && show()->multiSceneFinished; });
        }, 1200)) << "the show is resolved on both";
        if (c.hostBegins)
            a->Do([&] {
                show()->Play(0.5f);
                return 0;
            });
        EXPECT_TRUE(Run([&] { return playing(*a); }, 600)) << "the host's show";
        EXPECT_TRUE(Run([&] { return playing(*b); }, 600)) << "the member's show";
    }
}

}  // namespace
