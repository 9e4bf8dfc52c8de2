// Planes and casts with the platform tracking: surfaces the AR runtime
// reports become plane visuals under the body, capped at five sparing the
// aligned one; their fades with show and hide; the marker and logo sizes;
// and taps through the real input and physics (one finger lifted casts, two
// fingers never do, a scene collider in front blocks), the manual plane's
// delayed cast, and the point cloud drawn from the runtime's points.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ar/ARPlane.h"
#include "ar/ARPlaneHandler.h"
#include "ar/ARPointCloudVisualizer.h"
#include "ar/ARRaycaster.h"
#include "ar/ARWorld.h"
#include "platform/engine/Screen.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Mesh.h"

namespace {

using ARTest::ARWorld;
using Engine::Vector2;
using Engine::Vector3;
using State = Zorvik::ARPlaneHandler::State;

// In AR with the plane display on, planes shown and faded in.
struct Planes : ARWorld {
    // Every plane the caster reports, in the order of the calls; the tests count these to tell
    // whether a cast took place.
    std::vector<std::shared_ptr<Zorvik::ARPlane>> hits;
    Zorvik::ARRaycaster* caster = nullptr;
    Planes() {
        EnterAR();
        ar->showARPlanes(true);
        caster = ar->ARRaycaster();
        // The listener captures this, so the fixture must stay at its address for as long as the
        // caster may call it.
        caster->NewARPlaneHitCallback.Add(Zorvik::Handler<void(std::shared_ptr<Zorvik::ARPlane>)>(
            Zorvik::HandlerKey{this, 1}, [this](std::shared_ptr<Zorvik::ARPlane> p) {
                // The caster's own listener ran first.
                EXPECT_EQ(caster->LastHitARPlane(), p);
                hits.push_back(std::move(p));
            }));
    }
    // One surface a frame, so that each is created at its own time.
    void Surfaces(int n, std::uint64_t first = 1) {
        for (int i = 0; i < n; ++i) {
            // Ids count on from first, but places restart at x = 0: Surfaces(1, 6) puts surface 6
            // where surface 1 was. Centres 3 apart with a size of 2 leave a gap of 1, so a ray at
            // one surface of a row does not meet its neighbour.
            AddSurface(first + i, Vector3(static_cast<float>(i) * 3, -1, 4), 2, 2);
            h.StepFrames(1);
        }
    }
    Zorvik::ARPlaneHandler* Handler(const std::string& id) { return planes().HandlerOf(id); }
    // The depth is dropped, and the result holds only until the camera or the point moves.
    Vector2 ScreenOf(const Vector3& world) {
        const Vector3 p = camera()->WorldToScreenPoint(world);
        return Vector2(p.x, p.y);
    }
    // A finger (or several) down for a frame, then lifted together.
    void Lift(const std::vector<Vector2>& fingers) {
        Engine::InputDevice& device = Engine::InputDevice::Instance();
        device.SetMousePosition(Vector3(fingers[0].x, fingers[0].y, 0));
        for (std::size_t i = 0; i < fingers.size(); ++i) device.TouchDown(static_cast<int>(i), fingers[i]);
        h.StepFrames(2);
        for (std::size_t i = 0; i < fingers.size(); ++i) device.TouchUp(static_cast<int>(i));
        h.StepFrames(2);
    }
};

TEST(ARPlanes, ASixthPlaneEvictsTheOldestThatIsNotTheAlignedOne) {
    Planes w;
    w.Surfaces(5);
    EXPECT_EQ(w.PlaneIds(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // The reference is taken while the plane is still registered, since the lookup by id no longer
    // finds it after the eviction. It turns false once the object is destroyed, which the wait
    // below relies on.
    Engine::Ref<Zorvik::ARPlaneHandler> oldest(w.Handler("1"));
    w.Surfaces(1, 6);
    EXPECT_EQ(w.PlaneIds(), (std::vector<std::string>{"2", "3", "4", "5", "6"}));
    ASSERT_TRUE(oldest);
    // The id leaves the list at once, while the visual lives on until it has shrunk.
    EXPECT_EQ(oldest->state(), State::Dying);
    ASSERT_TRUE(w.h.RunUntil([&] { return !oldest; }, 40))
        << "the evicted visual shrinks away and goes";

    // The scene aligned to the oldest: the second oldest goes instead.
    w.h.StepFrames(30);
    Zorvik::ARPlaneHandler* two = w.Handler("2");
    ASSERT_TRUE(two);
    const Vector2 at = w.ScreenOf(two->ARPlane->position());
    // The aligned plane is set from a direct cast, because a tap casts nothing in Manual mode.
    w.ar->SceneController()->AlignPlane = w.caster->raycastAt(at);
    ASSERT_TRUE(w.ar->SceneController()->AlignPlane);
    ASSERT_EQ(w.ar->SceneController()->AlignPlane->m_handler.get(), two);
    // Of 2, 3, 4, 5 and 6, plane 2 is the oldest but aligned, so adding 7 removes 3.
    w.Surfaces(1, 7);
    EXPECT_EQ(w.PlaneIds(), (std::vector<std::string>{"2", "4", "5", "6", "7"}));
}

TEST(ARPlanes, AnIdAlreadyRegisteredIsRefusedAndTheOldVisualStays) {
    Planes w;
    w.Surfaces(1, 42);
    Zorvik::ARPlaneHandler* first = w.Handler("42");
    ASSERT_TRUE(first);
    // The repeated id comes with x = 5 instead of 0, so the position check at the end would notice
    // if the old visual had been moved.
    w.AddSurface(42, Vector3(5, -1, 4));
    w.h.StepFrames(1);
    w.h.ExpectLogged("Cannot add ar plane, id is already registered: 42");
    EXPECT_EQ(w.PlaneIds(), (std::vector<std::string>{"42"}));
    EXPECT_EQ(w.Handler("42"), first);
    // Counting the wrapper's children also catches a visual that was made but not registered.
    EXPECT_EQ(w.planes().ARPlaneWrapper()->childCount(), 1) << "no second visual was made";
    EXPECT_LT((first->transform()->localPosition() - Vector3(0, -1, 4)).sqrMagnitude(), 1e-8f);
}

TEST(ARPlanes, APlaneAddedWhileHiddenWaitsAtScaleZeroAndFadesInWithTheNextShow) {
    Planes w;
    w.ar->showARPlanes(false);
    w.Surfaces(1);
    Zorvik::ARPlaneHandler* p = w.Handler("1");
    ASSERT_TRUE(p);
    w.h.StepFrames(40);
    EXPECT_EQ(p->state(), State::FadedOut);
    EXPECT_EQ(p->transform()->localScale(), Vector3());
    EXPECT_FALSE(w.planes().ARPlaneWrapper()->gameObject()->activeSelf()) << "hidden 0.5 s and a frame later";

    w.ar->showARPlanes(true);
    // The state changes within the call, before a frame is stepped.
    EXPECT_EQ(p->state(), State::FadingIn);
    // After 0.25 s the scale must be about midway, between 0.3 and 0.7; after 0.55 s in all the
    // fade must be over.
    w.h.StepSeconds(0.25);
    EXPECT_GT(p->transform()->localScale().x, 0.3f);
    EXPECT_LT(p->transform()->localScale().x, 0.7f);
    w.h.StepSeconds(0.3);
    EXPECT_EQ(p->state(), State::FadedIn);
    EXPECT_FLOAT_EQ(p->transform()->localScale().x, 1);
}

TEST(ARPlanes, HidingAndShowingAgainWithinHalfASecondKeepsTheWrapper) {
    Planes w;
    w.Surfaces(1);
    w.h.StepSeconds(1);
    Engine::GameObject* wrapper = w.planes().ARPlaneWrapper()->gameObject();
    w.ar->showARPlanes(false);
    // 0.2 s is less than the half second after which hiding switches the wrapper off, so that
    // switch-off is still pending when the planes are shown again. The full second that follows
    // runs past its time and would reveal it if it had not been cancelled.
    w.h.StepSeconds(0.2);
    w.ar->showARPlanes(true);
    w.h.StepSeconds(1);
    EXPECT_TRUE(wrapper->activeSelf());
    EXPECT_EQ(w.Handler("1")->state(), State::FadedIn);
    // Showing again while shown starts nothing.
    w.ar->showARPlanes(true);
    w.h.StepSeconds(1);
    EXPECT_TRUE(wrapper->activeSelf());
}

TEST(ARPlanes, ASurfaceOfPointThreeByPointFiveGetsItsMarkerAndLogoSizes) {
    Planes w;
    w.AddSurface(3, Vector3(0, -1, 4), 0.3f, 0.5f);
    w.h.StepFrames(2);
    Zorvik::ARPlaneHandler* p = w.Handler("3");
    ASSERT_TRUE(p);
    // The marker's scale is a tenth of the surface's size: 0.3 becomes 0.03 and 0.5 becomes 0.05.
    EXPECT_LT((p->ARPlane->localScale() - Vector3(0.03f, 0, 0.05f)).sqrMagnitude(), 1e-10f);
    ASSERT_FALSE(p->Corners.empty());
    const float corner = 0.05f;  // the template's corner scale
    // Corners and logo both follow the shorter side: 0.3 * 0.05 = 0.015, where the longer side
    // would give 0.025.
    EXPECT_NEAR(p->startScale().x, 0.3f * corner, 1e-6f);
    EXPECT_LT((p->ARLogo->localScale() - Vector3(0.015f, 0.015f, 0.015f)).sqrMagnitude(), 1e-10f);
    // An angle just below 360 counts as nearly zero: the remainder turns 359.9999 into -0.0001.
    EXPECT_NEAR(std::remainder(p->ARLogo->localEulerAngles().x, 360.0f), 0, 1e-3f) << "only turned about the vertical";
}

TEST(ARPlanes, OnlyASingleFingerLiftedInAutoModeCastsAndTheNearestHitMustBeAPlane) {
    Planes w;
    w.Surfaces(1);
    // The plane gets time to fade in, so that the taps meet it at full size.
    w.h.StepSeconds(1);
    Zorvik::ARPlaneHandler* p = w.Handler("1");
    const Vector2 at = w.ScreenOf(p->ARPlane->position());

    w.Lift({at});
    EXPECT_TRUE(w.hits.empty()) << "Manual mode: no cast";

    w.caster->m_mode = Zorvik::ARRaycaster::Mode::Auto;
    w.Lift({at});
    ASSERT_EQ(w.hits.size(), 1u);
    EXPECT_EQ(w.hits[0]->m_handler.get(), p);
    EXPECT_EQ(w.hits[0]->m_anchor_transform.get(), p->ARPlane.get());
    EXPECT_EQ(w.hits[0]->m_extents, Vector2(2, 2)) << "the surface's size: its scale times 10";
    // The comparison is exact: the touch position must reach the hit unchanged.
    EXPECT_EQ(w.hits[0]->m_screen_hit_pos, at);

    // Two fingers: the multi-touch flag holds until no finger is down.
    w.Lift({at, Vector2(at.x + 100, at.y)});
    Engine::InputDevice& device = Engine::InputDevice::Instance();
    device.TouchDown(0, at);
    device.TouchDown(1, Vector2(at.x + 100, at.y));
    w.h.StepFrames(2);
    // Finger 0 is now the only one down for two frames, so without the flag its release would pass
    // for a single-finger tap.
    device.TouchUp(1);
    w.h.StepFrames(2);
    device.TouchUp(0);
    w.h.StepFrames(2);
    EXPECT_EQ(w.hits.size(), 1u) << "no cast from a two-finger gesture";

    // A scene collider on "Environment" in front of the plane blocks it.
    Engine::GameObject* wall = Engine::GameObject::Create("Wall");
    // On the layer the caster gives for its planes, the wall is a candidate for the same ray, and
    // the cast must fail because the nearest hit is not a plane.
    wall->SetLayer(Zorvik::ARRaycaster::ARPlaneLayer());
    // Halfway from the camera, as large as the body's scale makes a tracked metre.
    const Vector3 eye = w.camera()->transform()->position();
    wall->transform()->SetPosition(eye + (p->ARPlane->position() - eye) * 0.5f);
    const float k = Zorvik::Head::instance()->Body()->lossyScale().x;
    wall->transform()->SetLocalScale(Vector3(k, k, k));
    wall->AddComponent<Engine::BoxCollider>();
    w.Lift({at});
    EXPECT_EQ(w.hits.size(), 1u);
    // The direct cast skips touch handling, so a null here shows that the cast itself was blocked.
    EXPECT_EQ(w.caster->raycastAt(at), nullptr);
    // Destroyed immediately, because the next cast runs without a frame in between; its hit proves
    // that only the wall was in the way.
    Engine::Object::DestroyImmediate(wall);
    EXPECT_NE(w.caster->raycastAt(at), nullptr);
}

TEST(ARPlanes, AManualPlaneWithAlignmentIsCastAQuarterSecondLaterAtTheThirdLineInManualMode) {
    Planes w;
    w.h.StepSeconds(1);
    // In Manual mode a lifted finger casts nothing, so the hit below can only come from the
    // spawn's own delayed cast.
    ASSERT_EQ(w.caster->m_mode, Zorvik::ARRaycaster::Mode::Manual);
    w.ar->SpawnARPlane(true);
    // The checks at 0.2 s and 0.3 s enclose the quarter second.
    w.h.StepSeconds(0.2);
    EXPECT_TRUE(w.hits.empty());
    w.h.StepSeconds(0.1);
    ASSERT_EQ(w.hits.size(), 1u);
    EXPECT_EQ(w.hits[0]->m_screen_hit_pos,
              Vector2(static_cast<float>(ARWorld::kWidth / 2), static_cast<float>(ARWorld::kHeight / 3)));
    EXPECT_EQ(w.hits[0]->m_handler->PlaneInfo()->m_id, "1");
    EXPECT_EQ(w.hits[0]->m_extents, Vector2(1, 1));
}

TEST(ARPlanes, TheCloudDrawsAtMostItsCapacityAndASmallerCloudOnlyItsOwnPoints) {
    Planes w;
    std::vector<Vector3> many(70000);
    // Each point carries its index as x, so a vertex shows which point it came from: the last one
    // kept of the 70000 is number 61439.
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = Vector3(static_cast<float>(i), 0, 1);
    w.script().SetPointCloud(many);
    w.h.StepFrames(1);
    Zorvik::ARPointCloudVisualizer* view = w.ar->PointCloudVisualiser();
    // The pointer is used for both clouds, so the second one has to refill this mesh and not
    // replace it.
    Engine::Mesh* mesh = view->mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount(), 61440);
    EXPECT_EQ(mesh->GetTopology(0), Engine::MeshTopology::Points);
    ASSERT_EQ(mesh->GetIndices(0).size(), 61440u);
    EXPECT_EQ(mesh->GetIndices(0).back(), 61439);
    EXPECT_EQ(mesh->vertices().back(), Vector3(61439, 0, 1));
    EXPECT_FLOAT_EQ(view->CloudPointSize(), 7.5f);

    w.script().SetPointCloud({Vector3(-1, -1, -1), Vector3(-2, -2, -2)});
    w.h.StepFrames(1);
    // The index count limits what is drawn: two indices for two points, though the vertex array
    // keeps the rest of the first cloud.
    EXPECT_EQ(mesh->GetIndices(0).size(), 2u);
    EXPECT_EQ(mesh->vertices()[0], Vector3(-1, -1, -1));
    EXPECT_EQ(mesh->vertices()[2], Vector3(2, 0, 1)) << "older points stay in the array, undrawn";
    EXPECT_EQ(view->transform()->parent(), Zorvik::Head::instance()->Body());

    // Hidden with the planes.
    w.ar->showARPlanes(false);
    // The cloud is off as soon as the call returns, while the plane wrapper stays on for another
    // half second.
    EXPECT_FALSE(view->gameObject()->activeSelf());
}

}  // namespace
