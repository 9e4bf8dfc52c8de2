// Presentation mode: the host's walk over the spectate points with its
// sphere colours, the spectator's hidden menu ball and host-chosen views,
// members that are neither switching it off, missing points and templates,
// and the components as scene data.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "experiences/ExperienceWorld.h"
#include "menus/SystemMenu.h"
#include "support/MenuBall.h"
#include "net/sessions/Presentation.h"
#include "net/sessions/SpectatorCameraLocator.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "xr/DemoCamera.h"
#include "xr/head/Head.h"

namespace {

using namespace Zorvik;
using ZorvikTest::ExperienceWorld;
using ZorvikTest::RemoteSession;

// The four points differ only in x, ten units apart: point 1 is at (10, 1, 0) and point 4 at (40,
// 1, 0). A position compared with one of them therefore cannot pass for another.
Engine::Vector3 PointPos(int i) { return {10.0f * i, 1.0f, 0.0f}; }

// Host keeps the local session, while the other two join a remote one. Member is the role for
// which both GetIsHost and GetIsSpectator are false.
enum class Role { Host, Spectator, Member };

// The template's name matters: a sphere made from it is expected to be called "Sphere(Clone)". Its
// mesh renderer is what ShowWorld::Sphere searches for.
std::shared_ptr<Engine::Template> SphereTemplate() {
    return Engine::Template::FromJson(
        {{"name", "Sphere"}, {"components", {{{"type", "Engine.MeshRenderer"}}}}});
}

// One client in an experience "Show" with the spectate points marked
// present, a head rig with its demo camera, the session role asked for, and
// an inactive presentation object with a sphere template.
struct ShowWorld {
    ExperienceWorld w;
    // Stays null for a host. JoinSession gets only a raw pointer, so this member keeps the joined
    // session alive for the length of the test.
    std::shared_ptr<NetSession> remote;
    Engine::GameObject* head = nullptr;
    DemoCamera* camera = nullptr;
    Presentation* presentation = nullptr;
    // Indexed by spectate position, so entry 0 is unused and stays null. That lets Sphere(0) and
    // Colour(0) be asked for without a special case.
    std::array<Engine::GameObject*, 5> points{};  // 1..4; null when missing

    // The flags in present count from zero: present[0] is point 1. The checks in here are EXPECT
    // ones because a constructor cannot use gtest's fatal assertions, so a failed setup is
    // recorded and the test body still runs.
    explicit ShowWorld(Role role, std::array<bool, 4> present = {true, true, true, true}) {
        nlohmann::json fields = {{"experienceID", "Show"}};
        nlohmann::json children = nlohmann::json::array();
        static const char* kFields[] = {"spectatePoint", "spectatePoint2", "spectatePoint3", "spectatePoint4"};
        for (int i = 1; i <= 4; ++i) {
            // A missing point gets neither a child object nor a field, so the experience holds no
            // reference to an object that does not exist.
            if (!present[i - 1]) continue;
            const auto p = PointPos(i);
            children.push_back({{"name", "Point" + std::to_string(i)},
                                {"transform", {{"position", {p.x, p.y, p.z}}, {"euler", {0, 30 * i, 0}}}}});
            fields[kFields[i - 1]] = {{"ref", "/Show/Point" + std::to_string(i)}};
        }
        nlohmann::json scene = {
            {"name", "Show"},
            {"objects",
             {{{"name", "Show"}, {"components", {{{"type", "Zorvik.Experience"}, {"fields", fields}}}}, {"children", children}}}}};
        // The scene has to be in the resources before Load asks for "Show" by name.
        w.resources.Write("scenes/Show.json", scene.dump());
        EXPECT_TRUE(w.library->Load("Show"));
        w.Settle();
        EXPECT_EQ(w.library->currentExperienceID, "Show");

        if (role != Role::Host) {
            remote = RemoteSession("Show", role == Role::Member);
            EXPECT_TRUE(w.layer->JoinSession(remote.get(), role == Role::Spectator ? NetObjects::JoinMode::Spectator
                                                                                   : NetObjects::JoinMode::Normal));
            w.h.StepFrames(1);  // the local session's avatar goes with it at the end of the frame
        }
        EXPECT_EQ(ExperienceSession::GetIsHost(), role == Role::Host);
        EXPECT_EQ(ExperienceSession::GetIsSpectator(), role == Role::Spectator);

        // Looked up once the scene has loaded and before any presentation runs. The pointers are
        // kept, so tests can still examine points that the presentation has switched off.
        for (int i = 1; i <= 4; ++i) points[i] = DemoCamera::SpectatePoint(i);
        w.h.Build([&] {
            auto* body = Engine::GameObject::Create("Body");
            Engine::Object::DontDestroyOnLoad(body);
            head = Engine::GameObject::Create("Head", body->transform());
            head->AddComponent<Head>();
            camera = head->AddComponent<DemoCamera>();
            auto* go = Engine::GameObject::Create("Presentation");
            // Switched off before the component is added, so the presentation does nothing until a
            // test calls Reset or activates the object. The tests use that gap to set start values
            // and to drop the template.
            go->SetActive(false);
            presentation = go->AddComponent<Presentation>();
            presentation->sphereTemplate = SphereTemplate();
        });
        // A user past onboarding, whose ball may show again.
        ZorvikTest::AllowMenuBall();
        // Comes last so that the log counts in the tests start from zero, without lines from the
        // load, the join or the building above.
        w.h.ClearLog();
    }

    // The scene gives the points a name and a transform but no renderer, so a renderer found on or
    // below a point is the sphere put there. Null means that the point or its sphere is missing.
    Engine::MeshRenderer* Sphere(int i) const {
        return points[i] ? points[i]->GetComponentInChildren<Engine::MeshRenderer>(true) : nullptr;
    }
    // Without a sphere the result is empty, and an empty optional equals no colour. Comparisons
    // with green or red are then simply false and need no null check.
    std::optional<Engine::Color> Colour(int i) const {
        Engine::MeshRenderer* s = Sphere(i);
        return s ? s->material().GetColor(Presentation::kColourProperty) : std::nullopt;
    }
};

void ExpectNear(const Engine::Vector3& a, const Engine::Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// --- host ---

TEST(PresentationHost, SwitchesEveryTenSecondsThroughOneToFour) {
    // Starting at 2, the walk switches at about 0, 10, 20, 30 and 40 s, giving 3, 4, 1, 2, 3. The
    // run of 45 s ends before the sixth switch at 50 s, so exactly five changes are recorded.
    ShowWorld s(Role::Host);
    s.presentation->spectatePos = 2;
    s.presentation->Reset();
    ASSERT_TRUE(s.presentation->gameObject()->activeSelf());

    // Positions as they change, with the engine time of each change.
    std::vector<std::pair<int, double>> seen;
    int last = s.presentation->spectatePos;
    const double activated = Engine::Time::time();
    for (int frame = 0; frame < 60 * 45; ++frame) {
        s.w.h.StepFrames(1);
        if (s.presentation->spectatePos != last) {
            last = s.presentation->spectatePos;
            seen.emplace_back(last, Engine::Time::time());
            // The host publishes its position as the request in the same frame as it changes. The
            // spectator tests below set this field by hand to play the host's part.
            EXPECT_EQ(s.presentation->requestSpectatorPos, last);
        }
    }
    // Fatal on purpose: the loop below indexes expected by the size of seen, so a sixth entry
    // would read past its end.
    ASSERT_EQ(seen.size(), 5u);
    const std::vector<int> expected{3, 4, 1, 2, 3};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i]);
        if (i > 0) {
            // The tolerance is one and a half frames, 0.025 s, because a switch can only happen on
            // a frame boundary.
            EXPECT_NEAR(seen[i].second - seen[i - 1].second, 10.0, 1.5 / 60.0);
        }
    }
    // The first switch comes in the first frame after activation.
    EXPECT_LT(seen[0].second - activated, 1.5 / 60.0);
}

TEST(PresentationHost, TheFirstSwitchFollowsTheStartAndNeverShowsTheAvatarShot) {
    // {start, first position}; 9 stands for an out-of-range value from scene data.
    const std::vector<std::pair<int, int>> cases{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {9, 1}, {-2, 1}};
    for (const auto& [start, first] : cases) {
        SCOPED_TRACE(start);
        ShowWorld s(Role::Host);
        s.presentation->spectatePos = start;
        s.presentation->Reset();
        s.w.h.StepFrames(1);
        EXPECT_EQ(s.presentation->spectatePos, first);
        EXPECT_EQ(s.presentation->requestSpectatorPos, first);
    }
}

TEST(PresentationHost, TheCurrentSphereIsGreenAndThePreviousRed) {
    ShowWorld s(Role::Host);
    // A start of 4 makes the first switch go to 1, so the previous sphere is already that of point
    // 4 although it was never green.
    s.presentation->spectatePos = 4;
    s.presentation->Reset();
    // One sphere per point, placed at the point, all red after the reset.
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(s.Sphere(i), nullptr);
        EXPECT_EQ(s.Sphere(i)->gameObject()->name(), "Sphere(Clone)");
        EXPECT_EQ(s.Sphere(i)->transform()->parent(), s.points[i]->transform());
        ExpectNear(s.Sphere(i)->transform()->position(), PointPos(i));
        EXPECT_EQ(s.Colour(i), Engine::Color::red);
    }
    for (int expected : {1, 2, 3, 4, 1}) {
        SCOPED_TRACE(expected);
        // The limit of 11 s is one second more than the switch interval, so each wait covers one
        // switch and a walk that stalls cannot hang the test.
        s.w.h.RunUntil([&] { return s.presentation->spectatePos == expected; }, 11 * 60);
        const int previous = expected == 1 ? 4 : expected - 1;
        EXPECT_EQ(s.Colour(expected), Engine::Color::green);
        EXPECT_EQ(s.Colour(previous), Engine::Color::red);
        EXPECT_EQ(s.presentation->newSphere.get(), s.Sphere(expected));
        EXPECT_EQ(s.presentation->oldSphere.get(), s.Sphere(previous));
        for (int other = 1; other <= 4; ++other)
            if (other != expected) {
                EXPECT_EQ(s.Colour(other), Engine::Color::red) << other;
            }
    }
}

TEST(PresentationHost, MissingPointsAndTemplateAreSkipped) {
    struct Case {
        const char* name;
        std::array<bool, 4> present;
        bool withTemplate;
    };
    const std::vector<Case> cases{
        {"points 2 and 4 missing", {true, false, true, false}, true},
        {"no points at all", {false, false, false, false}, true},
        {"no sphere template", {true, true, true, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowWorld s(Role::Host, c.present);
        // Has to happen before Reset, which is the step that creates the spheres.
        if (!c.withTemplate) s.presentation->sphereTemplate.reset();
        s.presentation->spectatePos = 0;
        s.presentation->Reset();
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(s.Sphere(i) != nullptr, c.present[i - 1] && c.withTemplate) << i;
        // A full walk: every position comes, the walk goes on past the gaps.
        std::vector<int> seen;
        int last = s.presentation->spectatePos;
        // From 0, the switches at about 0, 10, 20, 30 and 40 s bring 1, 2, 3, 4, 1. The run of 41
        // s just takes in the fifth.
        for (int frame = 0; frame < 60 * 41; ++frame) {
            s.w.h.StepFrames(1);
            if (s.presentation->spectatePos != last) seen.push_back(last = s.presentation->spectatePos);
            // A point without a sphere highlights nothing: the last one stays red.
            int green = 0;
            // Each comparison adds 0 or 1. With points 2 and 4 missing, the count goes 1, 0, 1, 0,
            // 1 along the walk.
            for (int i = 1; i <= 4; ++i) green += s.Colour(i) == Engine::Color::green;
            EXPECT_EQ(green, s.Sphere(last) ? 1 : 0) << last;
        }
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 1}));
        if (c.present[0] && c.withTemplate) {
            EXPECT_EQ(s.Colour(1), Engine::Color::green);
        }
        // Only the missing template is worth a line; nothing is an error.
        EXPECT_EQ(s.w.h.LogCount("Presentation: no sphere template set, no sphere for /Show/Point1",
                                 Engine::LogType::Warning),
                  c.withTemplate ? 0 : 1);
        s.w.h.ExpectNoErrors();
    }
}

// --- spectator ---

TEST(PresentationSpectator, HidesTheMenuBallOnceAndShowsTheRequestedPositions) {
    ShowWorld s(Role::Spectator);
    s.presentation->spectatePos = 2;
    // Equal to its own position, so the first frame hides the ball and the points but starts no
    // shot. The position and the request have to differ before the view moves.
    s.presentation->requestSpectatorPos = 2;
    s.presentation->Reset();
    EXPECT_TRUE(s.presentation->gameObject()->activeSelf());
    s.w.h.StepFrames(1);
    EXPECT_TRUE(SystemMenu::IsHidden());
    EXPECT_TRUE(s.presentation->hidmenu);
    EXPECT_TRUE(s.presentation->isSpectating);
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(s.points[i]->activeSelf()) << i;
    // No request differs from its own position yet: the view is not moved.
    EXPECT_FALSE(s.camera->ManualCameraSwitch());
    s.w.h.ExpectNotLogged("Auto Camera: 2");

    // Something else shows the ball again: the spectator does not hide it twice.
    SystemMenu::SetMenuBallHidden(false);
    for (int pos : {3, 4, 1}) {
        SCOPED_TRACE(pos);
        s.presentation->requestSpectatorPos = pos;
        s.w.h.StepFrames(1);
        EXPECT_EQ(s.presentation->spectatePos, pos);
        EXPECT_TRUE(s.camera->ManualCameraSwitch());
        EXPECT_EQ(s.camera->spectatePos, pos);
        // The points are inactive by now, yet the view still goes to where they stand: a
        // switched-off point keeps its use as a camera position.
        ExpectNear(s.head->transform()->position(), PointPos(pos));
        EXPECT_EQ(s.w.h.LogCount("Auto Camera: " + std::to_string(pos)), 1);
    }
    // An unchanged request does not start another shot.
    s.w.h.StepFrames(5);
    EXPECT_EQ(s.w.h.LogCount("Auto Camera: 1"), 1);
    // The ball was shown again before the three requests and is still up after all of them, as
    // hidmenu was already set in the first frame.
    EXPECT_FALSE(SystemMenu::IsHidden());
}

TEST(PresentationSpectator, WithoutARequestYetItMovesToTheAvatarShot) {
    ShowWorld s(Role::Spectator);
    s.presentation->spectatePos = 3;  // its own start; the host asked for nothing (0)
    s.presentation->Reset();
    // The request of 0 differs from the start of 3, so it counts as a request like any other and
    // is taken in this frame.
    s.w.h.StepFrames(1);
    EXPECT_EQ(s.presentation->spectatePos, 0);
    EXPECT_EQ(s.camera->spectatePos, 0);
    s.w.h.ExpectLogged("Auto Camera: 0");
    // Nobody's avatar is in the scene: the first point is shown.
    ExpectNear(s.head->transform()->position(), PointPos(1));
}

TEST(PresentationSpectator, CloseShowsTheBallAndHandsTheCameraBack) {
    ShowWorld s(Role::Spectator);
    s.presentation->Reset();
    // The start value is drawn from 0 to 3, as the last test checks, so a request of 4 differs
    // from it whatever was drawn and a shot is certain to begin.
    s.presentation->requestSpectatorPos = 4;
    s.w.h.StepFrames(1);
    ASSERT_TRUE(SystemMenu::IsHidden());
    ASSERT_TRUE(s.camera->ManualCameraSwitch());
    // The spectator's update has switched the points off. They are turned on again so that finding
    // them off below shows the work of Close itself.
    for (int i = 1; i <= 4; ++i) s.points[i]->SetActive(true);

    s.presentation->Close();
    EXPECT_FALSE(SystemMenu::IsHidden());
    EXPECT_FALSE(s.presentation->hidmenu);
    EXPECT_FALSE(s.camera->ManualCameraSwitch());
    EXPECT_FALSE(s.presentation->gameObject()->activeSelf());
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(s.points[i]->activeSelf()) << i;

    // A ball this component did not hide stays as it is.
    SystemMenu::SetMenuBallHidden(true);
    // hidmenu was cleared by the first Close, so this second call has no hiding of its own to undo
    // and leaves the ball alone.
    s.presentation->Close();
    EXPECT_TRUE(SystemMenu::IsHidden());
    s.w.h.ExpectNoErrors();
}

TEST(PresentationSpectator, WithoutADemoCameraOnTheHeadRequestsAreStillTaken) {
    ShowWorld s(Role::Spectator);
    // From here on s.camera points to a destroyed component and must not be used. The position is
    // checked on the presentation instead.
    Engine::Object::DestroyImmediate(s.camera);
    ASSERT_EQ(DemoCamera::OfHead(), nullptr);
    s.presentation->Reset();
    s.presentation->requestSpectatorPos = 2;
    s.w.h.StepFrames(2);
    EXPECT_EQ(s.presentation->spectatePos, 2);
    s.presentation->Close();
    EXPECT_FALSE(SystemMenu::IsHidden());
    s.w.h.ExpectNoErrors();
}

// --- neither ---

TEST(PresentationMember, AMemberWhoIsNeitherHostNorSpectatorSwitchesItOff) {
    ShowWorld s(Role::Member);
    // Reset does nothing here.
    s.presentation->Reset();
    EXPECT_FALSE(s.presentation->gameObject()->activeSelf());
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(s.Sphere(i), nullptr) << i;

    // Switched on by scene data: the first update turns it and the points off.
    s.presentation->gameObject()->SetActive(true);
    // The start value is random, so it is remembered here and compared afterwards instead of being
    // checked against a fixed number.
    const int before = s.presentation->spectatePos;
    s.w.h.StepFrames(2);
    EXPECT_FALSE(s.presentation->gameObject()->activeSelf());
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(s.points[i]->activeSelf()) << i;
    EXPECT_EQ(s.presentation->spectatePos, before);
    EXPECT_FALSE(SystemMenu::IsHidden());
}

// --- scene data ---

TEST(PresentationData, TheComponentsAndTheirFieldsReadFromSceneData) {
    ExperienceWorld w;
    // Written before the template is instantiated, since its sphereTemplate field refers to this
    // resource by name, without the file extension.
    w.resources.Write("PresentationSphere.json",
                      R"({"name":"PresentationSphere","components":[{"type":"Engine.MeshRenderer"}]})");
    auto tmpl = Engine::Template::FromJson(nlohmann::json::parse(R"({"name":"Show","components":[
        {"type":"Zorvik.Presentation","fields":{"cameraSwitchTime":6.5,"spectatePos":3,"requestSpectatorPos":2,
                                                "sphereTemplate":{"resource":"PresentationSphere"}}},
        {"type":"Zorvik.SpectatorCameraLocator"},
        {"type":"Zorvik.DemoCamera","fields":{"autoShotTime":2.5,"spectatePos":4,"m_manualCameraSwitch":true}}]})"));
    Engine::GameObject* go = nullptr;
    w.h.Build([&] { go = Engine::Instantiate(tmpl); });
    ASSERT_NE(go, nullptr);
    auto* p = go->GetComponent<Presentation>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->cameraSwitchTime, 6.5f);
    EXPECT_EQ(p->spectatePos, 3);
    EXPECT_EQ(p->requestSpectatorPos, 2);
    ASSERT_TRUE(p->sphereTemplate);
    EXPECT_EQ(p->sphereTemplate->name(), "PresentationSphere");
    EXPECT_NE(go->GetComponent<SpectatorCameraLocator>(), nullptr);
    auto* camera = go->GetComponent<DemoCamera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->autoShotTime, 2.5f);
    EXPECT_EQ(camera->spectatePos, 4);
    // The scene data sets this under the field name m_manualCameraSwitch, and the test reads it
    // back through the accessor.
    EXPECT_TRUE(camera->ManualCameraSwitch());
    w.h.ExpectNoErrors();
}

TEST(PresentationData, StartValuesAreDrawnInRange) {
    ZorvikTest::RuntimeHarness h;
    // The values are random, so one draw proves little. If a bad value came up one time in five,
    // 200 draws would miss it with odds of about 0.8 to the power of 200.
    for (int i = 0; i < 200; ++i) {
        Presentation p;
        DemoCamera c;
        // The upper bound is 3 and not 4 as for the camera. As the host's first switch adds one,
        // the starts 0 to 3 lead to the first positions 1 to 4.
        EXPECT_TRUE(p.spectatePos >= 0 && p.spectatePos <= 3) << p.spectatePos;
        EXPECT_TRUE(c.spectatePos >= 0 && c.spectatePos <= 4) << c.spectatePos;
    }
}

}  // namespace
