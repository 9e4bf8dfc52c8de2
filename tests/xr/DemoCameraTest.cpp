// The demo camera: automatic shots at random other positions, the avatar
// shot from the front, manual positions, and poses that stay sound when a
// spectate point is missing or a shot has no length.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "experiences/ExperienceWorld.h"
#include "foundation/StrongRandom.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "xr/DemoCamera.h"
#include "xr/head/Head.h"

namespace {

using namespace Zorvik;
using ZorvikTest::ExperienceWorld;

// Point i (1..4) stands at (10 i, 1, 0), turned 30 i degrees.
Engine::Vector3 PointPos(int i) { return {10.0f * i, 1.0f, 0.0f}; }
float PointYaw(int i) { return 30.0f * i; }

// Loads an experience whose spectate points are those marked present.
void LoadShow(ExperienceWorld& w, const std::string& id, std::array<bool, 4> present) {
    // A point marked absent gets neither a child object nor a field. The function returns void
    // because ASSERT needs it; a failed ASSERT leaves only this function, not the test that called
    // it.
    nlohmann::json fields = {{"experienceID", id}};
    nlohmann::json children = nlohmann::json::array();
    static const char* kFields[] = {"spectatePoint", "spectatePoint2", "spectatePoint3", "spectatePoint4"};
    for (int i = 1; i <= 4; ++i) {
        if (!present[i - 1]) continue;
        const std::string name = "Point" + std::to_string(i);
        const auto p = PointPos(i);
        children.push_back({{"name", name}, {"transform", {{"position", {p.x, p.y, p.z}}, {"euler", {0, PointYaw(i), 0}}}}});
        // The reference is the object's path below the scene's root: for id Show and point 2 it is
        // /Show/Point2, and it has to agree with the child's name above.
        fields[kFields[i - 1]] = {{"ref", "/" + id + "/" + name}};
    }
    nlohmann::json scene = {
        {"name", id},
        {"objects", {{{"name", id}, {"components", {{{"type", "Zorvik.Experience"}, {"fields", fields}}}}, {"children", children}}}}};
    w.resources.Write("scenes/" + id + ".json", scene.dump());
    ASSERT_TRUE(w.library->Load(id));
    w.Settle();
    ASSERT_EQ(w.library->currentExperienceID, id);
}

// Each strong random word drawn is the next of `words` (then 0), so
// GetInt(n) answers words[i] % n.
void ScriptRandom(std::vector<std::uint32_t> words) {
    // The lambda owns its copy of the words and its place in them, so the sequence goes on from
    // one draw to the next, and calling ScriptRandom again starts a new one. Each word is written
    // low byte first: 2 becomes the bytes 2, 0, 0, 0.
    StrongRandom::Current().SetByteSource([words, next = std::size_t{0}](std::uint8_t* data, std::size_t size) mutable {
        for (std::size_t i = 0; i + 4 <= size; i += 4) {
            const std::uint32_t v = next < words.size() ? words[next++] : 0u;
            for (int k = 0; k < 4; ++k) data[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
        }
    });
}

struct CameraRig {
    Engine::GameObject* body = nullptr;
    Engine::GameObject* head = nullptr;
    DemoCamera* camera = nullptr;
    explicit CameraRig(ZorvikTest::RuntimeHarness& h) {
        h.Build([&] {
            body = Engine::GameObject::Create("Body");
            // Loading a scene must not take the camera away. The head is a child of the body and
            // stays with it.
            Engine::Object::DontDestroyOnLoad(body);
            head = Engine::GameObject::Create("Head", body->transform());
            head->AddComponent<Head>();
            camera = head->AddComponent<DemoCamera>();
        });
    }
    Engine::Vector3 position() const { return head->transform()->position(); }
    float yaw() const { return head->transform()->eulerAngles().y; }
};

void ExpectNear(const Engine::Vector3& a, const Engine::Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

float YawDelta(float a, float b) {
    // Measures the shorter way round: 359.99 and 0 degrees are 0.01 apart, and -90 and 270 are the
    // same. A plain difference would fail such poses.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

TEST(DemoCamera, OfHeadIsTheCameraOnTheHeadsObject) {
    ExperienceWorld w;
    EXPECT_EQ(DemoCamera::OfHead(), nullptr);
    w.h.ExpectNoErrors();
    CameraRig rig(w.h);
    EXPECT_EQ(DemoCamera::OfHead(), rig.camera);
}

TEST(DemoCamera, AutomaticShotsGoToAnotherPositionAndHoldForTheShot) {
    struct Case {
        int start;
        std::uint32_t draw;  // the random step is draw % 4, plus 1
        int expected;
        int shownPoint;  // the point whose pose is shown
    };
    // The new position is (start + draw % 4 + 1) % 5. The step is 1 to 4 among five positions, so
    // it cannot lead back to the start: from 2 with draw 3 it is 6 % 5 = 1.
    const std::vector<Case> cases{
        {1, 0, 2, 2}, {1, 2, 4, 4}, {2, 3, 1, 1},
        {4, 0, 0, 1},  // the avatar shot with nobody there shows the first point
        {0, 3, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start * 10 + static_cast<int>(c.draw));
        ExperienceWorld w(false);  // no object layer: nobody's avatar in the scene
        LoadShow(w, "Show", {true, true, true, true});
        CameraRig rig(w.h);
        rig.camera->spectatePos = c.start;
        ScriptRandom({c.draw});
        w.h.ClearLog();

        rig.camera->UpdateAutomatic();
        EXPECT_EQ(rig.camera->spectatePos, c.expected);
        w.h.ExpectLogged("Auto Camera: " + std::to_string(c.expected));
        ExpectNear(rig.position(), PointPos(c.shownPoint));
        EXPECT_NEAR(YawDelta(rig.yaw(), PointYaw(c.shownPoint)), 0.0f, 0.01f);
        EXPECT_FLOAT_EQ(rig.camera->endTime - rig.camera->startTime, 4.0f);

        // Within the shot nothing changes; once it has ended a new one starts.
        w.h.StepSeconds(3.9);
        rig.camera->UpdateAutomatic();
        // The log is counted because a new shot would write a second line even if it chose the
        // same place. 3.9 s is inside the 4 s shot, and the 4.1 s reached below is past it.
        EXPECT_EQ(w.h.LogCount("Auto Camera: " + std::to_string(c.expected)), 1);
        EXPECT_EQ(rig.camera->spectatePos, c.expected);
        w.h.StepSeconds(0.2);
        rig.camera->UpdateAutomatic();
        EXPECT_EQ(rig.camera->spectatePos, (c.expected + 1) % 5);  // the next draw is 0
    }
}

TEST(DemoCamera, TheAvatarShotFacesARandomAvatarFromTheFront) {
    ExperienceWorld w;
    LoadShow(w, "Show", {true, true, true, true});
    CameraRig rig(w.h);
    std::vector<Engine::GameObject*> avatars;
    w.h.Build([&] {
        for (int i = 0; i < 3; ++i) {
            auto* go = Engine::GameObject::Create("Avatar" + std::to_string(i));
            go->AddComponent<NetBehaviourAvatar>();
            avatars.push_back(go);
        }
    });
    avatars[0]->transform()->SetPositionAndRotation({0, 0, 0}, Engine::Quaternion::identity);
    avatars[1]->transform()->SetPositionAndRotation({5, 0, 5}, Engine::Quaternion::Euler(0, 90, 0));
    avatars[2]->transform()->SetPositionAndRotation({-3, 0, 0}, Engine::Quaternion::Euler(0, 180, 0));

    struct Case {
        std::uint32_t pick;
        Engine::Vector3 view;
        float yaw;
        Engine::Vector3 avatarHead;
    };
    // The view stands 1.4 in front of the avatar at height 1.2 and looks back. Avatar 1 at (5, 0,
    // 5) is turned 90 degrees and faces +x, so the view is at (6.4, 1.2, 5), turned 90 + 180 =
    // 270.
    const std::vector<Case> cases{
        {0, {0, 1.2f, 1.4f}, 180, {0, 1.2f, 0}},
        {1, {6.4f, 1.2f, 5}, 270, {5, 1.2f, 5}},
        {2, {-3, 1.2f, -1.4f}, 0, {-3, 1.2f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        // Position 0 is asked for directly and needs no draw, so the scripted word goes to the
        // choice of the avatar.
        ScriptRandom({c.pick});
        rig.camera->SetManualSpectatePosition(0);
        EXPECT_EQ(rig.camera->spectatePos, 0);
        ExpectNear(rig.position(), c.view);
        EXPECT_NEAR(YawDelta(rig.yaw(), c.yaw), 0.0f, 0.01f);
        // The view looks at the avatar.
        const Engine::Vector3 toAvatar = (c.avatarHead - rig.position()).normalized();
        // Both vectors have length 1, so the product is the cosine of the angle between them;
        // 0.999 allows about 2.6 degrees.
        EXPECT_GT(Engine::Vector3::Dot(rig.head->transform()->forward(), toAvatar), 0.999f);
    }
}

TEST(DemoCamera, AManualPositionStartsAShotAtOnceAndStaysManual) {
    ExperienceWorld w;
    LoadShow(w, "Show", {true, true, true, true});
    CameraRig rig(w.h);
    // With an empty script each draw is 0 and each step 1, so the shot below goes from 1 to 2.
    ScriptRandom({});
    rig.camera->spectatePos = 1;
    rig.camera->UpdateAutomatic();
    ASSERT_EQ(rig.camera->spectatePos, 2);
    w.h.StepSeconds(1.0);
    w.h.ClearLog();

    rig.camera->SetManualSpectatePosition(4);  // 3 s of the shot were left
    EXPECT_TRUE(rig.camera->ManualCameraSwitch());
    w.h.ExpectLogged("Auto Camera: 4");
    ExpectNear(rig.position(), PointPos(4));
    EXPECT_FLOAT_EQ(rig.camera->startTime, static_cast<float>(Engine::Time::time()));

    // Manual: later shots keep the position instead of drawing a new one.
    w.h.StepSeconds(4.5);
    rig.camera->UpdateAutomatic();
    // The second line belongs to a new shot: the first ended after 4 s, and manual mode repeated
    // its position.
    EXPECT_EQ(w.h.LogCount("Auto Camera: 4"), 2);
    EXPECT_EQ(rig.camera->spectatePos, 4);
    // Back to automatic. The running shot still ends first, then the step of 1 leads from 4 to (4
    // + 1) % 5 = 0.
    rig.camera->ManualCameraSwitch(false);
    w.h.StepSeconds(4.5);
    rig.camera->UpdateAutomatic();
    EXPECT_EQ(rig.camera->spectatePos, 0);
}

TEST(DemoCamera, AManualPositionAtEngineTimeZeroStillStartsTheShot) {
    ZorvikTest::RuntimeHarness h;
    ASSERT_EQ(Engine::Time::time(), 0.0);
    CameraRig rig(h);
    rig.camera->SetManualSpectatePosition(3);
    h.ExpectLogged("Auto Camera: 3");
    // A start time of 0 would look the same if no shot had begun; the end time 0 + 4 tells the
    // difference.
    EXPECT_FLOAT_EQ(rig.camera->endTime, 4.0f);
}

TEST(DemoCamera, AMissingPointKeepsThePreviousPose) {
    struct Case {
        const char* name;
        std::array<bool, 4> present;
        bool loadExperience;
        int pos;
    };
    // Position 7 lies outside 0 to 4. Position 0 ends at a missing point as well: with no avatar
    // it falls back to point 1, which that case leaves out.
    const std::vector<Case> cases{
        {"point 2 missing", {true, false, true, true}, true, 2},
        {"point 4 missing", {true, true, true, false}, true, 4},
        {"avatar shot falls back to a missing point 1", {false, true, true, true}, true, 0},
        {"no such position", {true, true, true, true}, true, 7},
        {"no experience loaded", {true, true, true, true}, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExperienceWorld w;
        if (c.loadExperience) LoadShow(w, "Show", c.present);
        // Nobody's avatar in the scene (the host's own goes; no frame runs for it to come back).
        Engine::Object::DestroyImmediate(NetBehaviourAvatar::localInstance()->gameObject());
        CameraRig rig(w.h);
        if (!c.loadExperience) w.library->currentExperience = nullptr;
        // Point 3 is present in the cases that load an experience, so this gives the camera a
        // known pose. With no experience there is no point to go to, and the pose kept is the one
        // it started with.
        rig.camera->SetManualSpectatePosition(3);  // a pose to keep
        const Engine::Vector3 before = rig.position();
        if (c.loadExperience) ExpectNear(before, PointPos(3));
        rig.camera->SetManualSpectatePosition(c.pos);
        ExpectNear(rig.position(), before);
        w.h.ExpectNoErrors();
    }
}

TEST(DemoCamera, AShotOfNoLengthHoldsItsPoseWithoutNaN) {
    // With a length of 0, a share of the shot worked out as elapsed time over length would start
    // as 0 / 0, which is NaN and would spread into the pose. A length of -1 puts the end before
    // the start.
    for (float length : {0.0f, -1.0f}) {
        SCOPED_TRACE(length);
        ExperienceWorld w;
        LoadShow(w, "Show", {true, true, true, true});
        CameraRig rig(w.h);
        rig.camera->autoShotTime = length;
        rig.camera->SetManualSpectatePosition(2);
        w.h.StepFrames(1);
        // The shot is already over here, so this call starts another; manual mode keeps it at
        // point 2.
        rig.camera->UpdateAutomatic();
        const Engine::Vector3 p = rig.position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        ExpectNear(p, PointPos(2));
        const Engine::Quaternion q = rig.head->transform()->rotation();
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.w));
    }
}

}  // namespace
