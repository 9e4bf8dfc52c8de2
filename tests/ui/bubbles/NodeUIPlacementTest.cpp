// Where a menu goes, how it fades, its bounds collider and the pictures its
// factory fetches from the file cache.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FactoryFixture.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "filecache/PipelineFixture.h"
#include "foundation/TextureLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/native/NativeImageCodec.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Mesh.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "xr/head/Head.h"

namespace {

using BubbleTest::Factory;
using Engine::Vector3;
using Zorvik::BubbleNode2;
using Zorvik::BubbleType;

// Compares by distance, as turning a direction by an angle leaves rounding errors that an exact
// comparison would reject.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_LT((a - b).magnitude(), 1e-4f) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                          << ", " << b.z << ")";
}

// The menu stands 2.3 ahead of the body plus zOffset, raised by menuHeight. A loaded experience
// adds its vertical and forward offsets, and its MenuBallForwardOffset takes the place of a
// zOffset of 0. Ignoring the experience drops all three.
TEST(NodeUIPlacement, TheMenuStandsInFrontOfTheHeadsParentWithTheExperiencesOffsets) {
    ZorvikTest::RuntimeHarness h;
    Factory f;
    f.menu.ui->menuHeight = 0.4f;
    // The head's parent faces +x (turned 90 degrees) and is pitched: only
    // its horizontal forward counts.
    auto* body = Engine::GameObject::Create("Body");
    body->transform()->SetPosition(Vector3(1, 2, 3));
    // Pitched by 30 degrees, the forward direction has a horizontal length of only about 0.87. The
    // expected distances are the full 2.3 and more, so the flattened direction has to be brought
    // back to length 1.
    body->transform()->SetRotation(Engine::Quaternion::Euler(30, 90, 0));
    auto* headObject = Engine::GameObject::Create("Head", body->transform());
    // The head is moved away from its parent to show that its own place does not count: the
    // expected positions start from the body's (1, 2, 3).
    headObject->transform()->SetLocalPosition(Vector3(0, 5, 0));
    headObject->AddComponent<Zorvik::Head>();
    auto* library = Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
    auto* experience = Engine::GameObject::Create("Place")->AddComponent<Zorvik::Experience>();
    experience->menuVerticalOffset = 0.5f;
    experience->menuForwardOffset = 0.25f;
    experience->MenuBallForwardOffset = 1.0f;

    struct Case {
        const char* what;
        bool experienceLoaded;
        float zOffset;
        bool ignoreExperience;
        Vector3 expected;
    };
    // With the experience and zOffset 0, x is 1 + 2.3 + 1.0 + 0.25 and y is 2 + 0.4 + 0.5. With a
    // zOffset of 0.5, that value replaces the 1.0, giving 1 + 2.8 + 0.25.
    const Case cases[] = {
        {"no experience", false, 0, false, {1 + 2.3f, 2 + 0.4f, 3}},
        {"no experience, pushed back", false, 1, false, {1 + 3.3f, 2 + 0.4f, 3}},
        {"experience", true, 0, false, {1 + 3.3f + 0.25f, 2 + 0.9f, 3}},
        {"experience, own offset", true, 0.5f, false, {1 + 2.8f + 0.25f, 2 + 0.9f, 3}},
        {"experience ignored", true, 0, true, {1 + 2.3f, 2 + 0.4f, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set or cleared for each case, because the library and the menu are shared by the whole
        // table.
        library->currentExperience = c.experienceLoaded ? Engine::Ref<Zorvik::Experience>(experience) : nullptr;
        ExpectNear(f.menu.ui->MenuWorldPosition(c.zOffset, c.ignoreExperience), c.expected);
    }
}

TEST(NodeUIPlacement, AFadeEasesTheCanvasGroupAndTimeZeroSetsItAtOnce) {
    ZorvikTest::RuntimeHarness h;
    Factory f;
    auto* group = f.menu.object->AddComponent<Engine::CanvasGroup>();
    f.menu.ui->canvasGroup = Engine::Ref<Engine::CanvasGroup>(group);
    group->alpha = 1;
    // The target alpha comes first, then the duration in seconds.
    f.menu.ui->Fade(0.25f, 0);
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);

    // Over one second at 0.1 s a frame: the curve's values at 0, 0.1, ...,
    // flat at both ends, then the final value.
    group->alpha = 0;
    f.menu.ui->Fade(1, 1);
    std::vector<float> seen;
    for (int i = 0; i < 12; ++i) {
        // The value is taken before the frame is stepped, so seen[0] is the alpha before any frame
        // and seen[1] the curve's start. From there seen[k] belongs to u = (k - 1) / 10: seen[6]
        // is u = 0.5 and seen[11] the end.
        seen.push_back(group->alpha);
        h.StepFrames(1, 0.1);
    }
    EXPECT_NEAR(seen[1], 0, 1e-6f) << "the first frame shows the start";
    EXPECT_NEAR(seen[2], 0.028f, 1e-4f);   // u = 0.1: 3u^2 - 2u^3
    EXPECT_NEAR(seen[6], 0.5f, 1e-4f);     // u = 0.5
    EXPECT_NEAR(seen[11], 1.0f, 1e-6f);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);

    // A second fade replaces the first instead of fighting it.
    f.menu.ui->Fade(0, 1);
    h.StepFrames(3, 0.1);
    f.menu.ui->Fade(1, 0);
    // These 1.2 seconds are longer than the first fade's whole second. Were that fade still
    // running, it would pull the alpha down to 0 by the end.
    h.StepFrames(12, 0.1);
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST(NodeUIPlacement, BoundsPlaceAndScaleTheColliderAndResetToTheDefault) {
    ZorvikTest::RuntimeHarness h;
    Factory f;
    // The menu is off while its collider is assigned, so that it becomes active with the mesh
    // already in place. The layer is checked after that.
    f.menu.object->SetActive(false);
    auto* boundsObject = Engine::GameObject::Create("Bounds", f.menu.object->transform());
    auto* collider = boundsObject->AddComponent<Engine::MeshCollider>();
    collider->sharedMesh = Engine::Mesh::Builtin("Quad");
    f.menu.ui->mesh = Engine::Ref<Engine::MeshCollider>(collider);
    f.menu.object->SetActive(true);
    EXPECT_EQ(boundsObject->layer(), 5) << "the user-interface layer";

    // The last argument makes these bounds the default that ResetBounds returns to. The next call
    // passes false, so its place and size apply without replacing the default.
    f.menu.ui->SetBounds(Vector3(0, -50, 0), 350, 450, true);
    EXPECT_EQ(f.menu.ui->getBounds(), Engine::Vector2(350, 450));
    f.menu.ui->SetBounds(Vector3(10, 10, 0), 20, 30, false);
    // This overload changes the size alone: the place stays at (10, 10, 0) from the call before.
    f.menu.ui->SetBounds(Engine::Vector2(40, 50));
    EXPECT_EQ(f.menu.ui->getBounds(), Engine::Vector2(40, 50));
    EXPECT_EQ(boundsObject->transform()->localPosition(), Vector3(10, 10, 0));
    f.menu.ui->ResetBounds();
    EXPECT_EQ(boundsObject->transform()->localPosition(), Vector3(0, -50, 0));
    EXPECT_EQ(f.menu.ui->getBounds(), Engine::Vector2(350, 450));

    // The scaled quad is what a ray on the user-interface layer meets.
    Engine::RaycastHit hit;
    // A width of 350 around x = 0 reaches to 175, so the ray at 170 hits and the one at 180
    // misses. Both start in front of the quad at z = -10, and the mask 1 << 5 admits layer 5
    // alone.
    ASSERT_TRUE(Engine::Physics::Raycast(Vector3(170, 0, -10), Vector3(0, 0, 1), hit, 100, 1 << 5));
    EXPECT_EQ(hit.collider, collider);
    EXPECT_FALSE(Engine::Physics::Raycast(Vector3(180, 0, -10), Vector3(0, 0, 1), hit, 100, 1 << 5));
}

// Pictures come from the backend stand-in through the file cache.
class NodeUIPicture : public CacheTest::PipelineFixture {};

TEST_F(NodeUIPicture, APictureShowsTheFileCachesImageAndNoImageChangesNothing) {
    app.cacheObject->AddComponent<Zorvik::TextureLoader>();
    Factory f;
    std::vector<std::uint8_t> rgb(32 * 16 * 3, 200);
    std::vector<std::uint8_t> jpeg;
    // The fourth number is the bytes in a row: 32 pixels of 3 bytes. The encoded file is then
    // stored under the id that CreatePicture asks for.
    ASSERT_TRUE(Engine::NativeImageCodec::EncodeJpeg(rgb.data(), 32, 16, 32 * 3, 90, jpeg));
    Files().AddFile("picture00001", std::string(jpeg.begin(), jpeg.end()), "p.jpg", "image/jpeg");

    BubbleNode2* shown = f.menu.ui->CreatePicture(BubbleType::Menu, "Holiday\nsnap", Engine::Vector2(5, 5), "picture00001");
    BubbleNode2* missing = f.menu.ui->CreatePicture(BubbleType::Menu, "Missing", Engine::Vector2(5, 5), "missing00001");
    ASSERT_TRUE(shown && missing);
    EXPECT_EQ(shown->gameObject()->name(), "Holiday snap");
    EXPECT_EQ(shown->isolatedSize, Engine::Vector2(500, 250));
    EXPECT_EQ(shown->initialState, BubbleNode2::GraphState::Isolated);
    // Noted before anything is pumped, so that the comparison at the end covers the whole failed
    // fetch.
    const auto before = missing->iconBG->sprite;
    // The bubble may have a sprite from its template already, so the wait is for a texture of the
    // stored picture's width and not just for any sprite.
    ASSERT_TRUE(Pump([&] {
        const auto& s = shown->iconBG->sprite;
        return s && s->texture() && s->texture()->width() == 32;
    }));
    EXPECT_EQ(shown->iconBG->sprite->texture()->height(), 16);
    // Gives the fetch of the unknown id more time to have an effect before its sprite is compared.
    PumpFor(2);
    EXPECT_EQ(missing->iconBG->sprite, before);
}

}  // namespace
