// The name tag's place, the face's colour cycle and the chin bones' offsets,
// on the app's avatar template where it carries them.

#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "avatar/live/ChinOffset.h"
#include "avatar/live/FacialSkinColour.h"
#include "avatar/live/NameTag.h"
#include "foundation/TransformExt.h"
#include "LiveAvatarFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;

// Checks each axis by itself, so a failure shows which component is off.
void ExpectNear(const Vector3& got, const Vector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-6f);
    EXPECT_NEAR(got.y, want.y, 1e-6f);
    EXPECT_NEAR(got.z, want.z, 1e-6f);
}

TEST(NameTag, ItSitsOneUnitAboveItsParentFacingTheOtherWay) {
    ZorvikTest::RuntimeHarness h;
    LiveAvatarTest::Avatar a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Remote);
    Engine::Transform* tag = Zorvik::TransformExt::FindRecursive(a.go->transform(), "NameTag");
    ASSERT_NE(tag, nullptr);
    ASSERT_NE(tag->GetComponent<Zorvik::NameTag>(), nullptr);
    // Anywhere under the avatar: on a bone, moved and turned beforehand.
    Engine::Transform* head = Zorvik::TransformExt::FindRecursive(a.go->transform(), "Head");
    auto* other = Engine::GameObject::Create("Badge", head)->AddComponent<Zorvik::NameTag>();
    // Deliberately wrong values, which the component has to replace rather than add to.
    other->transform()->SetLocalPosition(Vector3(3, 4, 5));
    other->transform()->SetLocalRotation(Quaternion::Euler(10, 20, 30));
    // The tags are checked only after a frame, by which time both must have placed themselves.
    h.StepFrames(1);
    for (Engine::Transform* t : {tag, other->transform()}) {
        ExpectNear(t->localPosition(), Vector3(0, 1, 0));
        EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 180, 0)), 0.01f);
    }
    tag->GetComponent<Zorvik::NameTag>()->SetText("Ada");
    EXPECT_EQ(tag->GetComponentInChildren<Engine::TextMesh>(true)->text, "Ada");
}

// A face built from a template and already one frame old. The harness is the first member, so it
// exists before the constructor makes any object and is destroyed after the material reference is
// released.
struct Face {
    ZorvikTest::RuntimeHarness h;
    Zorvik::FacialSkinColour* skin = nullptr;
    std::shared_ptr<Engine::Material> own;

    // Left: black to white, starting a quarter in; right: red to blue.
    Face(float leftSpeed, float rightSpeed) {
        // A colour key is a time followed by red, green and blue. On the left, red rises from 0 to
        // 1 with time, and on the right blue does, so each of those channels reads directly as
        // that side's position in its gradient.
        auto tmpl = Engine::Template::FromJson(nlohmann::json{
            {"name", "Head"},
            {"components",
             {{{"type", "Engine.SkinnedMeshRenderer"}},
              {{"type", "Zorvik.FacialSkinColour"},
               {"fields",
                {{"leftSide", {{"colorKeys", {{0, 0, 0, 0}, {1, 1, 1, 1}}}}},
                 {"leftTime", 0.25},
                 {"leftSpeed", leftSpeed},
                 {"rightSide", {{"colorKeys", {{0, 1, 0, 0}, {1, 0, 0, 1}}}}},
                 {"rightSpeed", rightSpeed}}}}}}});
        Engine::GameObject* obj = Engine::Instantiate(tmpl);
        auto* rend = obj->GetComponent<Engine::SkinnedMeshRenderer>();
        rend->SetSharedMaterials({std::make_shared<Engine::Material>("Face")});
        skin = obj->GetComponent<Zorvik::FacialSkinColour>();
        h.StepFrames(1);
        // Taken from the renderer after the first frame, this is the material whose colours the
        // component changes.
        own = rend->materials().front();
    }
    float Left() const { return own->GetColor("_Colour1").value().r; }
    float RightBlue() const { return own->GetColor("_Colour2").value().b; }
};

TEST(FacialSkinColour, ASpeedOfHalfComesBackToItsStartEveryTwoSeconds) {
    Face f(0.5f, 0.25f);
    // The starting values are read, not assumed, because the constructor has already run a frame:
    // at a speed of 0.5 the left side is at about 0.258, not 0.25.
    const float start = f.Left();
    const float rightStart = f.RightBlue();
    EXPECT_NEAR(start, 0.25f, 0.01f);
    f.h.StepFrames(60);
    // Sixty frames are one second, which adds 0.5. The next second takes the time past 1, where it
    // wraps to the beginning of the gradient instead of running backwards: 0.25 + 1 is 0.25 again.
    EXPECT_NEAR(f.Left(), start + 0.5f, 1e-3f);
    f.h.StepFrames(60);
    EXPECT_NEAR(f.Left(), start, 1e-3f) << "a whole cycle";
    // The field itself wraps as well, so it does not grow without end.
    EXPECT_NEAR(f.skin->leftTime, start, 1e-3f);
    EXPECT_NEAR(f.RightBlue(), rightStart + 0.5f, 1e-3f) << "the right side at its own speed";
}

TEST(FacialSkinColour, ASpeedOfNoughtKeepsTheColourOfItsStartingTime) {
    Face f(0, 0);
    f.h.StepFrames(90);
    EXPECT_FLOAT_EQ(f.Left(), 0.25f);
    // The template gives no starting time for the right side, so it stays at the red end, where
    // blue is 0.
    EXPECT_FLOAT_EQ(f.RightBlue(), 0.0f);
    EXPECT_FLOAT_EQ(f.skin->leftTime, 0.25f);
}

TEST(ChinOffset, AfterWakingTheBoneSitsAtItsDefaultOffsetKeepingItsDepth) {
    ZorvikTest::RuntimeHarness h;
    // Template values give way to the defaults.
    auto tmpl = Engine::Template::FromJson(nlohmann::json::parse(R"({"name": "Jaw", "children": [{"name": "Chin",
        "transform": {"position": [0.3, 0.2, 0.06], "scale": [2, 2, 2]},
        "components": [{"type": "Zorvik.ChinOffset", "fields": {"yOff": 5, "multiplier": 3, "scaler": 4}}]}]})"));
    Engine::GameObject* jaw = Engine::Instantiate(tmpl);
    auto* chin = jaw->GetComponentInChildren<Zorvik::ChinOffset>();
    // No frame has been stepped, so instantiating alone has to apply the defaults. Of the
    // template's position only the depth of 0.06 survives.
    ExpectNear(chin->transform()->localPosition(), Vector3(0.0104f, 0, 0.06f));
    ExpectNear(chin->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(chin->multiplier, 1);

    // A rejig moves it at once and it stays there through later animation,
    // with the depth it had at that rejig.
    chin->transform()->SetLocalPosition(Vector3(0, 0, 0.08f));
    chin->yOff = 0.02f;
    chin->zOff = -0.01f;
    chin->multiplier = 2;
    chin->scaler = 1.1f;
    chin->rejig();
    // The offsets do not go to the axes they are named after: yOff moves x, 0.02 * 2 = 0.04, and
    // zOff moves y, -0.01 * 2 = -0.02. The multiplier leaves the depth alone.
    ExpectNear(chin->transform()->localPosition(), Vector3(0.04f, -0.02f, 0.08f));
    // Stands in for an animation that moves the bone. The depth of 9 must be dropped too, since it
    // was not there at the last rejig.
    chin->transform()->SetLocalPosition(Vector3(9, 9, 9));
    chin->transform()->SetLocalScale(Vector3(3, 3, 3));
    h.StepFrames(2);
    ExpectNear(chin->transform()->localPosition(), Vector3(0.04f, -0.02f, 0.08f));
    ExpectNear(chin->transform()->localScale(), Vector3(1.1f, 1.1f, 1.1f));
}

TEST(ChinOffset, TheTemplatesJawBonesWakeAtTheirDefaults) {
    ZorvikTest::RuntimeHarness h;
    LiveAvatarTest::Avatar a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Remote);
    Engine::Transform* chin = Zorvik::TransformExt::FindRecursive(a.go->transform(), "Chin_1");
    ASSERT_NE(chin, nullptr);
    // The same default offset as for the chin built by hand above, again before any frame has run.
    ExpectNear(chin->localPosition(), Vector3(0.0104f, 0, 0.06f));
}

}  // namespace
