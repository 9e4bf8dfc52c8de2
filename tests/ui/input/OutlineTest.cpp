// Outlines: the pulse and its fade-out, scene defaults, the pooled outline
// objects that draw them, and the self-registering outline interactable.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "support/XRScript.h"
#include "experiences/Experience.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/input/InputDevice.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "support/RuntimeHarness.h"
#include "ui/input/InteractionController.h"
#include "ui/input/Outline.h"
#include "ui/input/OutlineInstance.h"
#include "ui/input/OutlineInstancePool.h"
#include "ui/input/OutlineInteractable.h"
#include "ui/input/OutlineSceneDefaults.h"
#include "xr/XRSystemControl.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"

using Zorvik::Outline;

namespace {

// A drawable object with an outline of a solid or pulsing colour.
struct Outlined {
    // The struct never frees these two plain pointers. Each test constructs its RuntimeHarness
    // before an Outlined, so the objects are created while the harness is already running.
    Engine::GameObject* go;
    Outline* outline;
    // Held here as well as on the renderer, so a test can watch the shared material itself; the
    // pool test reads its renderQueue before and after an outline is shown.
    std::shared_ptr<Engine::Material> material = std::make_shared<Engine::Material>("Body");

    explicit Outlined(const char* name = "Thing") : go(Engine::GameObject::Create(name)) {
        go->AddComponent<Engine::MeshFilter>()->sharedMesh = Engine::Mesh::Builtin("Cube");
        go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
        // The renderer has to be on the object by the first stepped frame: an outline that starts
        // without one logs an error and disables itself.
        outline = go->AddComponent<Outline>();
        outline->setTypeThisObject();
    }
};

const Engine::Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

// Thickness runs from 1 up to 3 and back within one pulse of 1 second. At 0.8 the way back is 60 %
// done, so the value is 3 - 0.6 * 2 = 1.8. Deactivating turns the time round to 1 - 0.8 = 0.2 and
// counts it down, so the outline stays visible until that remainder has run out.
TEST(Outline, APulseIsATriangleAndItsFadeOutGoesOnFromOneMinusTheTime) {
    ZorvikTest::RuntimeHarness h;
    Outlined o;
    // The pair holds the thickness at the two ends of the pulse, matching the two colours; the
    // last argument is the pulse length in seconds.
    o.outline->setColorAnimated(kRed, kBlue, {1, 3}, 1.0f);
    h.StepFrames(1);  // started
    o.outline->activate();
    h.StepFrames(5, 0.1);
    EXPECT_NEAR(o.outline->currentTime(), 0.5f, 1e-5f);
    EXPECT_NEAR(o.outline->CurrentColor.b, 1.0f, 1e-4f) << "half a pulse: the second colour";
    EXPECT_NEAR(o.outline->CurrentThickness, 3.0f, 1e-4f);
    h.StepFrames(3, 0.1);
    EXPECT_NEAR(o.outline->currentTime(), 0.8f, 1e-5f);
    EXPECT_NEAR(o.outline->CurrentThickness, 1.8f, 1e-4f);
    o.outline->deactivate();
    EXPECT_EQ(o.outline->state(), Outline::State::Hiding);
    EXPECT_NEAR(o.outline->currentTime(), 0.2f, 1e-5f) << "1 - 0.8";
    // One frame of 0.1 leaves 0.1 of the 0.2, so the outline is still fading and not yet hidden.
    h.StepFrames(1, 0.1);
    EXPECT_TRUE(o.outline->isActive());
    o.outline->activate();
    EXPECT_EQ(o.outline->state(), Outline::State::Active) << "activating while hiding keeps the pulse time";
    EXPECT_NEAR(o.outline->currentTime(), 0.1f, 1e-5f);
    o.outline->deactivate();
    // The pulse time is only 0.1 here, and a fade begun that early is over after a single frame of
    // 0.1.
    h.StepFrames(1, 0.1);
    EXPECT_FALSE(o.outline->isActive());
    EXPECT_EQ(o.outline->CurrentColor, kRed) << "hidden: the first colour and size";
    EXPECT_EQ(o.outline->CurrentThickness, 1.0f);
}

// Twelve frames of 0.25 bring the time to 3. The fade-out subtracts from 1 whatever the pulse
// length is, giving 1 - 3 = -2, which is already past the end. Deactivating still doesn't hide the
// outline by itself; the next frame does.
TEST(Outline, AFourSecondPulseDeactivatedAtThreeHidesOnTheNextFrame) {
    ZorvikTest::RuntimeHarness h;
    Outlined o;
    o.outline->setColorAnimated(kRed, kBlue, {0, 1}, 4.0f);
    h.StepFrames(1);  // started
    o.outline->activate();
    h.StepFrames(12, 0.25);
    ASSERT_NEAR(o.outline->currentTime(), 3.0f, 1e-5f);
    o.outline->deactivate();
    EXPECT_NEAR(o.outline->currentTime(), -2.0f, 1e-5f);
    EXPECT_TRUE(o.outline->isActive());
    h.StepFrames(1, 0.25);
    EXPECT_FALSE(o.outline->isActive());
}

// No frame is stepped between deactivate and the check in either half, so the hiding has to happen
// inside the call. A solid colour has no pulse to finish, while for an animated one the argument
// true skips the fade-out.
TEST(Outline, WithoutAPulseOrWhenToldItHidesAtOnce) {
    ZorvikTest::RuntimeHarness h;
    Outlined o;
    o.outline->setColorSolid(kRed, 2);
    o.outline->activate();
    h.StepFrames(1);
    EXPECT_EQ(o.outline->CurrentColor, kRed);
    EXPECT_EQ(o.outline->CurrentThickness, 2.0f);
    o.outline->deactivate();
    EXPECT_FALSE(o.outline->isActive());
    o.outline->setColorAnimated(kRed, kBlue, {0, 1}, 1.0f);
    o.outline->activate();
    o.outline->deactivate(true);
    EXPECT_FALSE(o.outline->isActive());
}

// The same outline is activated twice, first without scene defaults and then with them. Its colour
// source is not set again in between, so a failed lookup must not stick: the second activation has
// to find defaults that were added later.
TEST(Outline, SceneDefaultsComeFromTheExperienceRootOrAreReportedMissing) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    Outlined o;
    o.outline->setColorDefault();
    o.outline->activate();
    // Checked before any frame is stepped, so the missing defaults are reported by the calls above
    // and not by a later update.
    h.ExpectLogged("Selection Outline: /Thing wants to use Scene Defaults, but they don't exist!",
                   Engine::LogType::Error);
    h.StepFrames(1);
    EXPECT_EQ(o.outline->CurrentThickness, 0.0f) << "no colour source: nothing drawn";
    o.outline->deactivate();
    EXPECT_FALSE(o.outline->isActive()) << "no pulse without a source";

    auto* root = Engine::GameObject::Create("Experience");
    root->AddComponent<Zorvik::Experience>();
    // The defaults go on the same object as the Experience component, which is where the outline
    // looks for them.
    auto* defaults = root->AddComponent<Zorvik::OutlineSceneDefaults>();
    defaults->m_outline_color = kBlue;
    defaults->m_outline_thickness = 4;
    o.outline->activate();
    h.StepFrames(1);
    EXPECT_EQ(o.outline->CurrentColor, kBlue);
    EXPECT_EQ(o.outline->CurrentThickness, 4.0f);
}

// Adding the component alone raises no complaint that is tested here; the error and the disabling
// are looked for after the first frame, when the component starts.
TEST(Outline, WithoutARendererItDisablesItselfAtStart) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    auto* outline = Engine::GameObject::Create("Bare")->AddComponent<Outline>();
    h.StepFrames(1);
    h.ExpectLogged("Outline has no renderer to generate itself from, disabling!", Engine::LogType::Error);
    EXPECT_FALSE(outline->enabled());
}

// Follows one drawer through its whole loan: taken from the pool on activate, set up with the
// outline's mesh, position, colour and thickness, then handed back on deactivate. The drawer
// pointer stays usable after the return because the pool only switches the object off and keeps
// it.
TEST(Outline, PooledOutlineObjectsDrawTheMeshRaiseTheQueueAndGoBack) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::OutlineInstancePool* pool = nullptr;
    h.Build([&] {
        pool = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/OutlineInstancePool"))
                   ->GetComponent<Zorvik::OutlineInstancePool>();
    });
    Outlined o;
    o.outline->setColorSolid(kRed, 2);
    h.StepFrames(5);
    o.outline->activate();
    // The drawer is available right after activate, with no frame in between.
    Zorvik::OutlineInstance* drawer = o.outline->instance();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->gameObject()->name(), "Outline Object");
    // A drawer in use stays a child of the pool and is not moved under the outlined object, so it
    // has to copy that object's position, as checked below.
    EXPECT_EQ(drawer->transform()->parent(), pool->transform());
    EXPECT_TRUE(drawer->gameObject()->activeSelf());
    EXPECT_EQ(drawer->getCurrentOutline(), o.outline);
    // The queue is changed on the shared material itself, so it must be restored on deactivate or
    // the object would keep drawing in the raised queue.
    EXPECT_EQ(o.material->renderQueue, Outline::c_outlined_queue);
    EXPECT_EQ(drawer->m_filter->sharedMesh, o.go->GetComponent<Engine::MeshFilter>()->sharedMesh);
    EXPECT_TRUE(drawer->m_rend->enabled);
    o.go->transform()->SetPosition({1, 2, 3});
    h.StepFrames(2);
    EXPECT_EQ(drawer->m_wrapper_transform->position(), Engine::Vector3(1, 2, 3)) << "it follows the object";
    ASSERT_TRUE(drawer->activeMaterial());
    EXPECT_EQ(drawer->activeMaterial()->GetColor("_OutlineColor"), kRed);
    EXPECT_EQ(drawer->activeMaterial()->GetFloat("_Outline"), 2.0f);
    // Colour and thickness are written to the copy, so one outline's values don't end up in
    // m_outline_material.
    EXPECT_NE(drawer->activeMaterial(), drawer->m_outline_material) << "its own copy";

    o.outline->deactivate();
    EXPECT_EQ(o.outline->instance(), nullptr);
    EXPECT_EQ(o.material->renderQueue, 2000) << "the material's own queue is back";
    EXPECT_FALSE(drawer->gameObject()->activeSelf());
    EXPECT_EQ(drawer->m_filter->sharedMesh, nullptr);
    const auto& rest = pool->m_free_list;
    EXPECT_NE(std::find_if(rest.begin(), rest.end(), [&](const auto& r) { return r.get() == drawer; }), rest.end())
        << "back at rest in the pool";
    // Only the parent and the pool size are checked on the second loan, so the test doesn't depend
    // on which resting drawer is handed out.
    o.outline->activate();
    ASSERT_NE(o.outline->instance(), nullptr);
    EXPECT_EQ(o.outline->instance()->transform()->parent(), pool->transform());
    EXPECT_EQ(pool->m_pool.size(), 4u) << "outline objects are reused, not made anew";
}

// Registration waits for two conditions that are met one after the other, first the controller and
// then the test passed to selfRegisterWhen. After that the seat is moved in front of the camera
// and behind it to drive enter, tap and leave.
TEST(Outline, AnOutlineInteractableRegistersItselfOnceTheControllerAndItsTestAllow) {
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
    ZorvikTest::SetStereo(true);
    Engine::GameObject* seat = Engine::GameObject::Create("Seat");
    seat->AddComponent<Engine::MeshFilter>()->sharedMesh = Engine::Mesh::Builtin("Cube");
    seat->AddComponent<Engine::MeshRenderer>();
    auto* item = seat->AddComponent<Zorvik::OutlineInteractable>();
    item->setColorSolid(kRed, 1);
    item->setTypeThisObject();
    // No collider was added by hand, so the one found on the seat comes from prep, which also puts
    // the seat on a layer of the controller.
    auto* box = item->prep<Engine::BoxCollider>(false);
    EXPECT_EQ(seat->GetComponent<Engine::BoxCollider>(), box);
    EXPECT_EQ(seat->layer(), Zorvik::InteractionController::InteractionNoReticuleLayer());
    int taps = 0;
    item->m_on_tap = [&] { ++taps; };
    bool ready = false;
    // The lambda captures ready by reference and is asked again on later frames, so setting the
    // local variable is enough to let the registration through.
    item->selfRegisterWhen([&] { return ready; });
    h.StepFrames(3);
    EXPECT_TRUE(item->selfRegistering()) << "waits for the controller";

    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
    // Fetched only after the template has been instantiated, since the interactable was still
    // waiting for a controller before that.
    auto* controller = Zorvik::InteractionController::instance();
    h.StepFrames(3);
    EXPECT_FALSE(controller->IsRegistered(item)) << "waits for its test";
    ready = true;
    h.StepFrames(1);
    EXPECT_TRUE(controller->IsRegistered(item));
    EXPECT_FALSE(item->selfRegistering());

    Engine::Transform* camera = Zorvik::Head::instance()->ActiveCameraTransform();
    seat->transform()->SetPosition(camera->position() + camera->forward() * 4);
    h.StepFrames(1);
    EXPECT_TRUE(item->isActive()) << "entering shows its outline";
    // The button is released without another frame before the count is read, so the tap must come
    // from the single frame in which it was down.
    Engine::InputDevice::Instance().SetButton("Tap", true);
    h.StepFrames(1);
    Engine::InputDevice::Instance().SetButton("Tap", false);
    EXPECT_EQ(taps, 1);
    seat->transform()->SetPosition(camera->position() - camera->forward() * 4);
    h.StepFrames(1);
    EXPECT_FALSE(item->isActive()) << "leaving hides it";
    controller->UnregisterObject(seat, item);
    EXPECT_FALSE(controller->IsRegistered(item));
}

}  // namespace
