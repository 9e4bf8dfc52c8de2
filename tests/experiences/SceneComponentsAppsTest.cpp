// Two signed-in apps on a relay on loopback in one session, in the test
// experience "Pavilion" (four seats with colliders, chairs named Seat1,
// Seat2, Seat3, Chair and Seat0, a host panel and a swipe back to the
// gallery): the chairs of taken seats show on both, the seat colliders
// follow, the host alone sees the panel and swipes everyone to "Gallery",
// whose scene has no spawn points.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "menus/SystemBubbleMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/input/InputDevice.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

class SceneComponentsAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada");
        b = &AddApp("Bea");
        for (SessionApp* m : {a, b}) {
            m->Resources().Write("ExperienceLibraryFixed.txt", "Library\nLounge\nPavilion\nGallery\n");
            m->Do([&] {
                m->library->LoadAllExperiences();
                return 0;
            });
        }
        ASSERT_TRUE(AllOnline());
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
        ASSERT_TRUE(Run([&] { return b->Idle() && MemberOf(*b, *a, *b) && !Loading(*b); }));
        ASSERT_TRUE(a->Do([&] { return a->library->Load("Pavilion"); }));
        ASSERT_TRUE(InBoth("Pavilion"));
    }
    static bool Loading(SessionApp& m) { return m.Do([&] { return m.library->IsLoading(); }); }
    static std::string Current(SessionApp& m) {
        return m.Do([&] {
            return m.library->currentExperience ? m.library->currentExperience->experienceID : std::string("-");
        });
    }
    bool InBoth(const std::string& id) {
        return Run([&] { return Current(*a) == id && Current(*b) == id && !Loading(*a) && !Loading(*b); }, 6000);
    }
    // The seat of every member, as this app's copy of the session has them.
    static std::vector<int> Seats(SessionApp& m) {
        return m.Do([] {
            std::vector<int> seats;
            for (const auto& member : NetObjects::ActiveSession()->info.m_members) seats.push_back(member.m_seatingIndex);
            return seats;
        });
    }
    static bool Shows(SessionApp& m, const std::string& chair) {
        return m.Do([&] { return Engine::GameObject::Find(chair)->GetComponent<Engine::MeshRenderer>()->enabled; });
    }
    static bool ColliderOn(SessionApp& m, int seat) {
        return m.Do([&] {
            return Engine::GameObject::Find("Spawn" + std::to_string(seat))->GetComponent<Engine::BoxCollider>()->enabled;
        });
    }
    static int MySeat(SessionApp& m) {
        return m.Do([] { return NetBehaviourAvatar::localInstance() ? NetBehaviourAvatar::localInstance()->m_mySeatingIndex : -1; });
    }
    // A press of Fire1 with the horizontal axis at `from`, released at `to`.
    void Swipe(SessionApp& m, float from, float to) {
        m.Do([&] {
            Engine::InputDevice::Instance().SetAxis("Horizontal", from);
            Engine::InputDevice::Instance().SetButton("Fire1", true);
            return 0;
        });
        Run([] { return false; }, 3);
        m.Do([&] {
            Engine::InputDevice::Instance().SetAxis("Horizontal", to);
            Engine::InputDevice::Instance().SetButton("Fire1", false);
            return 0;
        });
        Run([] { return false; }, 3);
        m.Do([&] {
            Engine::InputDevice::Instance().SetAxis("Horizontal", 0);
            return 0;
        });
    }
    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
};

TEST_F(SceneComponentsAppsTest, ChairsOfTakenSeatsShowOnBothAndTheirCollidersFollow) {
    ASSERT_TRUE(Run([&] { return MySeat(*a) >= 0 && MySeat(*b) >= 0; }));
    Run([] { return false; }, 10);
    const std::vector<int> seats = Seats(*a);
    ASSERT_EQ(seats.size(), 2u);
    ASSERT_EQ(Seats(*b), seats);
    auto taken = [&](int seat) { return std::find(seats.begin(), seats.end(), seat) != seats.end(); };
    const std::map<std::string, int> chairs{{"Seat1", 0}, {"Seat2", 1}, {"Seat3", 2}, {"Chair", 0}};
    for (SessionApp* m : {a, b}) {
        SCOPED_TRACE(m->name);
        for (const auto& [chair, seat] : chairs) EXPECT_EQ(Shows(*m, chair), taken(seat)) << chair << " follows seat " << seat;
        EXPECT_TRUE(Shows(*m, "Seat0")) << "Seat0 follows no seat and keeps its renderer";
        for (int seat = 0; seat < 3; ++seat) {
            const bool expected = taken(seat) && seat != MySeat(*m);
            EXPECT_EQ(ColliderOn(*m, seat), expected) << "seat " << seat << ", mine " << MySeat(*m);
        }
        EXPECT_FALSE(ColliderOn(*m, 3)) << "no chair for seat 3";
    }
    EXPECT_NE(MySeat(*a), MySeat(*b));
}

TEST_F(SceneComponentsAppsTest, TheHostAloneSeesThePanelAndSwipesEveryoneToTheGallery) {
    auto panelActive = [](SessionApp& m) {
        return m.Do([] {
            Engine::Transform* panel = Engine::GameObject::Find("HostPanel")->transform()->Find("Panel");
            return panel->gameObject()->activeSelf();
        });
    };
    ASSERT_TRUE(Run([&] { return panelActive(*a); }, 120)) << "the host's panel rises within half a second";
    Run([] { return false; }, 60);
    EXPECT_FALSE(panelActive(*b));
    // The phone view's button: the host's shows, the guest's is there but scaled away.
    auto buttonScale = [](SessionApp& m) {
        return m.Do([] {
            Engine::GameObject* button = Engine::GameObject::Find("Mono360Button");
            return button ? button->transform()->localScale().x : -1.0f;
        });
    };
    EXPECT_EQ(buttonScale(*a), 1.0f);
    EXPECT_EQ(buttonScale(*b), 0.0f);
    // The host opens the system menu: the panel sinks and shrinks away
    // within half a second, and the phone-view button goes.
    a->Do([] {
        Engine::GameObject::Create("SystemBubbleMenu")->AddComponent<SystemBubbleMenu>();
        return 0;
    });
    ASSERT_TRUE(Run([&] { return !panelActive(*a); }, 31));
    EXPECT_EQ(buttonScale(*a), 0.0f);
    a->Do([] {
        Engine::Object::Destroy(Engine::GameObject::Find("SystemBubbleMenu"));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return panelActive(*a); }, 31));
    // A swipe the other way, and the member's own swipe, do nothing.
    Swipe(*a, 0.2f, 0.5f);
    Swipe(*a, 0.5f, 0.45f);
    Swipe(*b, 0.5f, 0.2f);
    Run([] { return false; }, 120);
    EXPECT_EQ(Current(*a), "Pavilion");
    EXPECT_EQ(Current(*b), "Pavilion");
    EXPECT_FALSE(Loading(*a));
    EXPECT_FALSE(Loading(*b));
    a->h.ClearLog();
    b->h.ClearLog();
    Swipe(*a, 0.5f, 0.3f);
    ASSERT_TRUE(InBoth("Gallery"));
    // The gallery's bench stands at its third seat, which neither of the two
    // takes: hidden on both.
    for (SessionApp* m : {a, b}) {
        SCOPED_TRACE(m->name);
        Run([] { return false; }, 10);
        EXPECT_FALSE(Shows(*m, "Bench"));
        // Shown again by the scene: hidden again, now with the gallery current.
        m->Do([] {
            Engine::GameObject::Find("Bench")->GetComponent<Engine::MeshRenderer>()->enabled = true;
            return 0;
        });
        Run([] { return false; }, 3);
        EXPECT_FALSE(Shows(*m, "Bench"));
        for (const auto& line : m->h.Messages(Engine::LogType::Exception)) ADD_FAILURE() << line;
    }
}

}  // namespace
