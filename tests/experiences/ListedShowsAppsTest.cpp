// The shows of the listed places as shipped, hosted by Ada with Bea in her
// session: the show the host starts (the VideoBowl's stage show, begun by
// her; the Arctic's sky show, which starts by itself for the host) plays
// for the member too, since its start is shared below the place's own object.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "audio/AudioSystem.h"
#include "backend/Features.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/timeline/TimelineSync.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "standin/StandInProfiles.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;

namespace {

SessionAppOptions Options() {
    SessionAppOptions o;
    o.profile = {{"completed", {{"onboarding", true}, {"onboard_avatar", true}}}};
    // The scenes' mixers wait for the audio system.
    o.build = [] {
        auto* audio = Engine::GameObject::Create("AudioSystem");
        Engine::Object::DontDestroyOnLoad(audio);
        audio->AddComponent<AudioSystem>();
    };
    return o;
}

class ListedShowsAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        // The theatres are on, so the feed's theatre is among the places.
        backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["VideoTheatres20190814"]})");
        a = &AddApp("Ada", Options());
        b = &AddApp("Bea", Options());
        for (SessionApp* m : {a, b}) {
            m->Resources().Write("ExperienceLibraryFixed.txt", "Library\nLounge\nArctic\nVideoBowl\n");
            m->Do([&] {
                auto* go = Engine::GameObject::Create("Features");
                Engine::Object::DontDestroyOnLoad(go);
                go->AddComponent<Features>()->enabledFeatures = std::set<Feature>{Feature::VideoTheatres20190814};
                m->library->LoadAllExperiences();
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
    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
};

TEST_F(ListedShowsAppsTest, TheHostsShowPlaysForTheMember) {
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
