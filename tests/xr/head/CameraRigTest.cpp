/*
 * Runs the app's camera rig inside a whole runtime and checks what it switches on, copies and
 * restores. A test builds the rig from its template through Rig, sets the global reality and
 * stereo state with SetMode where it matters, then sends an event, because the rig reworks its
 * set-up when told of a change. PostLoad plays the end of an experience load and hands over a
 * model camera, whose settings the rig takes on, or none, which brings the start settings back.
 * The AR listener is the slow part: it waits over frames until a local avatar with its IK exists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/XRScript.h"
#include "audio/AudioSystem.h"
#include "audio/ZorvikAudioListener.h"
#include "avatar/live/AvatarIK.h"
#include "platform/ik/IKChainSolver.h"
#include "avatar/live/ZorvikAvatar.h"
#include "experiences/ExperienceEvents.h"
#include "foundation/EventHandlers.h"
#include "media/StereoCubemaps.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/FlareLayer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Skybox.h"
#include "platform/xr/XRDisplay.h"
#include "support/RuntimeHarness.h"
#include "ui/input/Reticule.h"
#include "xr/XRSystemControl.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/reality/DynamicEnvironmentChanged.h"
#include "xr/reality/ViewModeChanged.h"

namespace {

using Engine::Camera;
using Engine::CameraClearFlags;
using Reality = Zorvik::ZorvikDynamicReality::Reality;
using Zorvik::CameraRig;
using Zorvik::EventHandlers;
using Zorvik::Head;

// The app's own rig, placed as the boot places it.
struct Rig {
    Head* head = nullptr;
    CameraRig* rig = nullptr;

    // Instantiates the template first, since Head::instance() is read straight afterwards, then
    // runs one frame so that start-up is over before a test changes the mode. The harness must
    // outlive this object, which keeps plain pointers into its scene.
    explicit Rig(ZorvikTest::RuntimeHarness& h) {
        auto tmpl = Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR");
        // Thrown rather than asserted: the fatal ASSERT macros return from the function and cannot
        // be used in a constructor. The test framework reports the exception as a failure.
        if (!tmpl) throw std::runtime_error("no ZorvikGoogleVR template");
        Engine::Instantiate(tmpl);
        head = Head::instance();
        rig = head->CameraRig.get();
        h.StepFrames(1);
    }

    Engine::Transform* MonoParent() const { return rig->MonoRig->transform()->parent(); }
    // An empty reference counts as not enabled, so a listener that does not exist and one that is
    // switched off read alike.
    bool Enabled(const Engine::Ref<Zorvik::BaseComponent>& c) const { return c && c->enabled(); }
};

enum class Mode { AR, MagicWindow, Stereo };

// Sets the current and the target reality to the same value, so no change between realities is
// left pending. It sends no event; the caller has to send one for the rig to follow.
void SetMode(Mode mode) {
    switch (mode) {
        case Mode::AR:
            ZorvikTest::SetCurrentReality(Reality::Augmented);
            ZorvikTest::SetTargetReality(Reality::Augmented);
            ZorvikTest::SetStereo(false);
            break;
        case Mode::MagicWindow:
            ZorvikTest::SetCurrentReality(Reality::MagicWindow);
            ZorvikTest::SetTargetReality(Reality::MagicWindow);
            ZorvikTest::SetStereo(false);
            break;
        case Mode::Stereo:
            ZorvikTest::SetCurrentReality(Reality::Virtual);
            ZorvikTest::SetTargetReality(Reality::Virtual);
            ZorvikTest::SetStereo(true);
            break;
    }
}

TEST(CameraRig, TheLiveSetUpFollowsTheViewModeAsTheTableSays) {
    // The mode and the two overrides are the input; the other flags are what the rig should show
    // afterwards.
    struct Case {
        const char* name;
        Mode mode;
        bool overrideMono, overrideStereo;
        bool stereoRig, monoRig, monoUnderLeftEye;
        bool monoListener, stereoListener;
        bool tagOnLeftEye;
    };
    // The stereo rig, its listener and the tag on the left eye go together in all six rows. The
    // mono rig hangs under the left eye only in stereo with overrideMono, where it mirrors that
    // eye. In AR the mono listener is off although the mono rig is live, since AR has a listener
    // of its own.
    const std::vector<Case> cases = {
        {"AR", Mode::AR, false, false, false, true, false, false, false, false},
        {"AR with overrideMono", Mode::AR, true, false, false, true, false, false, false, false},
        {"magic window", Mode::MagicWindow, false, false, false, true, false, true, false, false},
        {"magic window with overrideStereo", Mode::MagicWindow, false, true, true, true, false, true, true, true},
        {"stereo", Mode::Stereo, false, false, true, false, false, false, true, true},
        {"stereo with overrideMono", Mode::Stereo, true, false, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runtime and rig for each row, so no override or parent carries over from the row
        // before.
        ZorvikTest::RuntimeHarness h;
        Rig r(h);
        SetMode(c.mode);
        // The overrides go in before the event, which is what makes the rig look at them.
        r.rig->overrideMono = c.overrideMono;
        r.rig->overrideStereo = c.overrideStereo;
        // Magic window with overrideStereo sends Mono here and still expects the stereo rig, so
        // that rig comes from the override and not from the event.
        EventHandlers::Send(Zorvik::ViewModeChanged(c.mode == Mode::Stereo ? Zorvik::ViewModeChanged::ViewMode::Stereo
                                                                           : Zorvik::ViewModeChanged::ViewMode::Mono));
        EXPECT_EQ(r.rig->StereoRig->activeSelf(), c.stereoRig);
        EXPECT_EQ(r.rig->MonoRig->activeSelf(), c.monoRig);
        // Where an inactive mono rig hangs is left open, so monoUnderLeftEye carries no weight in
        // the plain stereo row.
        if (c.monoRig) {
            EXPECT_EQ(r.MonoParent(), c.monoUnderLeftEye ? r.rig->leftEye->transform() : r.rig->transform());
        }
        EXPECT_EQ(r.Enabled(r.rig->MonoCameraListener), c.monoListener);
        EXPECT_EQ(r.Enabled(r.rig->StereoCameraListener), c.stereoListener);
        EXPECT_FALSE(r.rig->ARListener) << "no local avatar yet";
        EXPECT_EQ(r.rig->leftEye->CompareTag("MainCamera"), c.tagOnLeftEye);
        // One of the two carries the tag in every row, so a lookup of the main camera by tag has a
        // single answer.
        EXPECT_EQ(r.rig->MonoRig->CompareTag("MainCamera"), !c.tagOnLeftEye);
        Engine::Transform* reticule = Zorvik::Reticule::instance()->transform();
        // The reticule moves under the camera in use, and its local rotation must be cleared on
        // the way or it would sit askew there.
        EXPECT_EQ(reticule->parent(), c.stereoRig ? r.rig->leftEye->transform() : r.rig->MonoRig->transform());
        EXPECT_EQ(reticule->localRotation(), Engine::Quaternion::identity);
        // The left eye stands for the stereo rig. In stereo with overrideMono both rigs are live,
        // and the left eye is still the active camera.
        Camera* active = c.stereoRig ? r.rig->leftEye.get() : r.rig->MonoCamera.get();
        EXPECT_EQ(r.rig->ActiveCamera(), active);
        EXPECT_EQ(r.head->ActiveCameraTransform(), active->transform());
        EXPECT_EQ(r.rig->ActiveRig(), c.stereoRig ? r.rig->StereoRig->transform() : r.rig->MonoRig->transform());

        // Dropping the overrides and changing the environment goes back to the plain table.
        r.rig->overrideStereo = false;
        // A second kind of event that makes the rig work out its set-up again. It matters for the
        // row with overrideStereo, where the stereo rig was on until now and has to go off.
        EventHandlers::Send(Zorvik::DynamicEnvironmentChanged{});
        if (c.mode == Mode::MagicWindow) {
            EXPECT_FALSE(r.rig->StereoRig->activeSelf());
        }
        h.ExpectNoErrors();
    }
}

TEST(CameraRig, TheAppRigStartsInitialisedWithTheMonoCameraLive) {
    ZorvikTest::RuntimeHarness h;
    Rig r(h);  // no reality chosen yet: the magic window
    EXPECT_TRUE(r.head->Initialised());
    EXPECT_EQ(r.rig->ActiveCamera(), r.rig->MonoCamera.get());
    EXPECT_EQ(Camera::main(), r.rig->MonoCamera.get());
    EXPECT_FALSE(r.rig->StereoRig->activeSelf());
    EXPECT_EQ(r.head->MonoCamera(), r.rig->MonoCamera.get());
    EXPECT_TRUE(r.head->DemoCamera());
    EXPECT_TRUE(r.head->SelfieCam());
    EXPECT_EQ(r.head->ScreenFade(), Zorvik::ScreenFade::instance());
    ASSERT_TRUE(r.rig->panoramaCapture);
    // Both references are set, so this makes sure they are not one camera used twice.
    EXPECT_NE(r.rig->panoramaCapture.get(), r.rig->SelfieCam.get());
    ASSERT_EQ(r.rig->MonoCamera->renderedPasses().size(), 1u) << "the mono camera renders";
    // Ties the pass to the latest frame, so an older render does not count.
    EXPECT_EQ(r.rig->MonoCamera->lastRenderedFrame(), Engine::Time::frameCount());
    h.ExpectNoErrors();
}

TEST(CameraRig, UsingTheMonoRigAsMirrorWithFalseStillSetsOverrideMono) {
    ZorvikTest::RuntimeHarness h;
    Rig r(h);
    SetMode(Mode::Stereo);
    EventHandlers::Send(Zorvik::ViewModeChanged(Zorvik::ViewModeChanged::ViewMode::Stereo));
    // The mono rig has to be off to begin with, or the call below would prove nothing by leaving
    // it on.
    ASSERT_FALSE(r.rig->MonoRig->activeSelf());
    // Takes effect without an event. The argument decides only the parent: false puts the mono rig
    // under the rig itself, true under the left eye.
    r.rig->UseMonoRigAsMirrorDisplay(false);
    EXPECT_TRUE(r.rig->overrideMono);
    EXPECT_TRUE(r.rig->MonoRig->activeSelf());
    EXPECT_EQ(r.MonoParent(), r.rig->transform());
    r.rig->UseMonoRigAsMirrorDisplay(true);
    EXPECT_EQ(r.MonoParent(), r.rig->leftEye->transform());
    // At zero offset the mirror shows the view from the left eye's own position.
    EXPECT_EQ(r.rig->MonoRig->transform()->localPosition(), Engine::Vector3::zero);
}

// A model camera of an experience scene.
Camera* ModelCamera(const char* name, bool skybox, bool cubeMaps, std::shared_ptr<Engine::Material> both = nullptr) {
    auto* go = Engine::GameObject::Create(name);
    auto* camera = go->AddComponent<Camera>();
    camera->cullingMask = 0x0F0F;
    camera->farClipPlane = 321;
    camera->nearClipPlane = 1;
    camera->fieldOfView = 75;
    camera->backgroundColor = Engine::Color(0.1f, 0.2f, 0.3f, 1);
    camera->clearFlags = CameraClearFlags::SolidColor;
    // Disabled, as it serves only as a source of settings and must not render beside the rig's
    // cameras.
    camera->SetEnabled(false);
    if (skybox) go->AddComponent<Engine::Skybox>()->material = std::make_shared<Engine::Material>("ModelSky");
    if (cubeMaps) go->AddComponent<Zorvik::StereoCubemaps>()->bothLeftAndRight = std::move(both);
    return camera;
}

// A null model is allowed and means an experience that brings no camera.
void PostLoad(Camera* model) {
    Zorvik::PostLoadExperience post;
    post.modelCamera = Engine::Ref<Camera>(model);
    EventHandlers::Send(post);
}

TEST(CameraRig, AModelCameraWithoutCubeMapsGivesItsSettingsAndSky) {
    for (bool skybox : {true, false}) {
        SCOPED_TRACE(skybox ? "with a skybox" : "without a skybox");
        ZorvikTest::RuntimeHarness h;
        Rig r(h);
        // Read before the load, as the reference for the combined mask below.
        const int originalMonoMask = r.rig->OriginalMonoCamera.CullingMask;
        Camera* model = ModelCamera("SceneCam", skybox, false);
        PostLoad(model);
        h.ExpectLoggedInOrder({"COPY CAMERA SceneCam", "CopyCamera - SingleCam code start ..."});
        // This closing line is logged on the cube map path only; the next test expects it.
        h.ExpectNotLogged("CopyCamera - SingleCam code End.");
        for (Camera* eye : {r.rig->leftEye.get(), r.rig->rightEye.get()}) {
            // The eyes take the model's mask as it is.
            EXPECT_EQ(eye->cullingMask, 0x0F0F);
            EXPECT_EQ(eye->clearFlags, CameraClearFlags::SolidColor);
            // The near plane is the rig's constant and not the model's 1; the far plane does come
            // from the model.
            EXPECT_EQ(eye->nearClipPlane, CameraRig::NEAR_CLIP_PLANE);
            EXPECT_EQ(eye->farClipPlane, 321);
        }
        Camera* mono = r.rig->MonoCamera.get();
        // The mono camera keeps only the layers that it showed to begin with. For example, an
        // original mask of -1, with all bits set, leaves 0x0F0F.
        EXPECT_EQ(mono->cullingMask, 0x0F0F & originalMonoMask);
        EXPECT_EQ(mono->nearClipPlane, CameraRig::NEAR_CLIP_PLANE);
        EXPECT_EQ(mono->farClipPlane, 321);
        EXPECT_EQ(mono->fieldOfView, 60) << "the mono camera keeps its own field of view";
        auto* monoSky = mono->GetComponent<Engine::Skybox>();
        if (skybox) {
            ASSERT_TRUE(r.rig->leftEyeSkybox->material);
            EXPECT_EQ(r.rig->leftEyeSkybox->material->name(), "ModelSky");
            // The left sky is known by its name; the other two must be the very same material
            // object.
            EXPECT_EQ(r.rig->rightEyeSkybox->material, r.rig->leftEyeSkybox->material);
            EXPECT_EQ(monoSky->material, r.rig->leftEyeSkybox->material);
        } else {
            EXPECT_FALSE(r.rig->leftEyeSkybox->material);
            EXPECT_FALSE(monoSky->material);
            // With no sky the mono camera does not follow the model, which asks for a solid
            // colour: it clears to the skybox with a transparent black background. The eyes take
            // SolidColor in both rounds.
            EXPECT_EQ(mono->clearFlags, CameraClearFlags::Skybox);
            EXPECT_EQ(mono->backgroundColor, Engine::Color(0, 0, 0, 0));
        }
        EXPECT_FALSE(r.rig->cubeMaps);
        // Unlike after a load with cube maps, which switches this object off.
        EXPECT_TRUE(r.rig->rightEye->gameObject()->activeSelf());
    }
}

TEST(CameraRig, AModelCameraWithCubeMapsRendersBothEyesFromTheLeftAndTheRightEyeStaysOff) {
    for (bool material : {true, false}) {
        SCOPED_TRACE(material ? "with a both-eyes material" : "without one");
        ZorvikTest::RuntimeHarness h;
        Rig r(h);
        // The null round covers a scene that has the component but no material assigned to it.
        auto both = material ? std::make_shared<Engine::Material>("BothEyes") : nullptr;
        Camera* model = ModelCamera("CubeCam", false, true, both);
        PostLoad(model);
        EXPECT_TRUE(r.rig->cubeMaps);
        Camera* left = r.rig->leftEye.get();
        Camera* mono = r.rig->MonoCamera.get();
        // The left camera draws for both eyes, which is why the right one can be off, as a
        // component and as an object.
        EXPECT_EQ(left->stereoTargetEye, Engine::StereoTargetEyeMask::Both);
        EXPECT_FALSE(left->allowHDR);
        EXPECT_FALSE(mono->allowHDR);
        EXPECT_FALSE(r.rig->rightEye->enabled());
        EXPECT_FALSE(r.rig->rightEye->gameObject()->activeSelf());
        // In the round without a material "both" is null, so this also expects the mono sky to be
        // emptied.
        EXPECT_EQ(mono->GetComponent<Engine::Skybox>()->material, both);
        // Logged in both rounds, so this line does not show that a material was there.
        h.ExpectLogged("CameraRig - CopyCamera: ######## skybox not null - setting leftandright sky material ");
        if (material) {
            EXPECT_EQ(r.rig->leftEyeSkybox->material, both);
            EXPECT_EQ(r.rig->rightEyeSkybox->material, both);
            // The material also becomes the scene-wide sky, beyond the three cameras' own.
            EXPECT_EQ(Engine::RenderSettings::skybox(), both);
            EXPECT_EQ(left->clearFlags, CameraClearFlags::Skybox);
            EXPECT_EQ(mono->clearFlags, CameraClearFlags::Skybox);
            h.ExpectLogged("CameraRig - CopyCamera: cubeMaps.bothLeftAndRight set to BothEyes");
        } else {
            // With no sky to draw, both cameras fall back to clearing depth only.
            EXPECT_EQ(left->clearFlags, CameraClearFlags::Depth);
            EXPECT_EQ(mono->clearFlags, CameraClearFlags::Depth);
            h.ExpectLogged(
                "CameraRig - CopyCamera: Set skyboxmaterial  null material: StereoCubemaps.Both needs to be set for "
                "current scene");
            h.ExpectLogged(
                "CameraRig - CopyCamera: cubeMaps.bothLeftAndRight = null. No skycube, so Changing camera to "
                "Depth-clear only .");
        }
        h.ExpectLoggedInOrder({"COPY CAMERA CubeCam", "CopyCamera - SingleCam code start ...",
                               "CopyCamera - SingleCam code End."});

        // The next experiences, with a plain camera and with none, leave the right eye off.
        PostLoad(ModelCamera("Plain", true, false));
        // The rig drops its cube maps reference here while the right eye stays off, so the one
        // does not follow from the other.
        EXPECT_FALSE(r.rig->cubeMaps);
        PostLoad(nullptr);
        EXPECT_FALSE(r.rig->rightEye->gameObject()->activeSelf());
        EXPECT_FALSE(r.rig->rightEye->enabled());
    }
}

TEST(CameraRig, WithoutAModelCameraTheStartSettingsComeBack) {
    ZorvikTest::RuntimeHarness h;
    Rig r(h);
    SetMode(Mode::MagicWindow);
    PostLoad(ModelCamera("SceneCam", true, false));
    // Set by hand, because a load leaves the mono field of view at 60; without this the check for
    // 60 below would pass even if nothing was restored.
    r.rig->MonoCamera->fieldOfView = 90;
    PostLoad(nullptr);
    h.ExpectNotLogged("COPY CAMERA ");
    EXPECT_EQ(r.rig->MonoCamera->farClipPlane, r.rig->OriginalMonoCamera.FarClipPlane);
    // With all bits set the mask shows every layer again, undoing the cut by the model's 0x0F0F.
    EXPECT_EQ(r.rig->MonoCamera->cullingMask, -1);
    EXPECT_EQ(r.rig->MonoCamera->fieldOfView, 60) << "the magic window takes the field of view back too";
    EXPECT_EQ(r.rig->leftEye->farClipPlane, r.rig->OriginalLeftCamera.FarClipPlane);
    EXPECT_EQ(r.rig->leftEye->clearFlags, CameraClearFlags::Skybox);
    // The sky that came with the first experience must go along with its settings.
    EXPECT_FALSE(r.rig->leftEyeSkybox->material);
    EXPECT_FALSE(r.rig->rightEyeSkybox->material);
}

TEST(CameraRig, AWorldResetClearsTheEyeSkiesAndTheHeadRotation) {
    ZorvikTest::RuntimeHarness h;
    Rig r(h);
    // Gives the eyes a sky first, so that finding none after the reset means something; the turn
    // of 45 degrees does the same for the rotation.
    PostLoad(ModelCamera("SceneCam", true, false));
    r.head->transform()->SetLocalRotation(Engine::Quaternion::Euler(0, 45, 0));
    EventHandlers::Send(Zorvik::ResetWorldEvent{});
    h.ExpectLogged("setting skybox mat to null");
    EXPECT_FALSE(r.rig->leftEyeSkybox->material);
    EXPECT_FALSE(r.rig->rightEyeSkybox->material);
    EXPECT_EQ(r.head->transform()->localRotation(), Engine::Quaternion::identity);
}

// A local avatar as avatar assembly leaves it: the root, its customisation
// component and, on that object, the IK with its neck chain.
Engine::Transform* MakeLocalAvatar() {
    auto* root = Engine::GameObject::Create("Avatar");
    auto* avatar = root->AddComponent<Zorvik::ZorvikAvatar>();
    auto* body = Engine::GameObject::Create("Body", root->transform());
    auto* neck = Engine::GameObject::Create("Neck", body->transform());
    auto* neck2 = Engine::GameObject::Create("Neck2", neck->transform());
    auto* headBone = Engine::GameObject::Create("Head", neck2->transform());
    auto* ik = body->AddComponent<Zorvik::AvatarIK>();
    ik->m_neck_chain = Engine::Ref<Engine::IKChainSolver>(neck->AddComponent<Engine::IKChainSolver>());
    // The IK is reached from the avatar through this field, so it is set before the avatar is
    // initialised.
    avatar->m_customization = Engine::Ref<Zorvik::BaseComponent>(ik);
    avatar->_internal_init();  // no network behaviour anywhere: the local one
    return headBone->transform();
}

TEST(CameraRig, InARTheMonoRigIsLiveAtOnceAndTheListenerComesWithTheAvatarsIK) {
    ZorvikTest::RuntimeHarness h;
    Rig r(h);
    Zorvik::AudioSystem* audio = nullptr;
    h.Build([&] { audio = Engine::GameObject::Create("AudioSystem")->AddComponent<Zorvik::AudioSystem>(); });
    SetMode(Mode::AR);
    EventHandlers::Send(Zorvik::ViewModeChanged(Zorvik::ViewModeChanged::ViewMode::Mono));
    EXPECT_TRUE(r.rig->MonoRig->activeSelf());
    EXPECT_FALSE(r.rig->StereoRig->activeSelf());
    // The event only starts the work; this flag stays up while the listener is awaited.
    EXPECT_TRUE(r.rig->creatingARListener);
    // Several frames without an avatar, to show that the wait neither gives up nor leaves a
    // half-made object in the scene.
    h.StepFrames(10);
    EXPECT_FALSE(r.rig->ARListener) << "waits for the local avatar";
    EXPECT_FALSE(Engine::GameObject::Find("ARListener"));

    // No new event follows. The waiting work has to notice the avatar by itself within the next
    // frame.
    Engine::Transform* headBone = MakeLocalAvatar();
    h.StepFrames(1);
    ASSERT_TRUE(r.rig->ARListener);
    EXPECT_FALSE(r.rig->creatingARListener);
    Engine::GameObject* listener = r.rig->ARListener->gameObject();
    EXPECT_EQ(listener->name(), "ARListener");
    EXPECT_EQ(listener->transform()->parent(), headBone);
    EXPECT_EQ(listener->transform()->localPosition(), Engine::Vector3::zero);
    const Engine::Quaternion expected = Engine::Quaternion::Euler(-90, 0, 90);
    // Compares the angle between the rotations, since q and -q stand for the same one and rounding
    // may change single components.
    EXPECT_NEAR(Engine::Quaternion::Angle(listener->transform()->localRotation(), expected), 0, 1e-3f);
    // The field is read through a base type, so the cast checks which kind of listener was made.
    EXPECT_TRUE(dynamic_cast<Zorvik::ZorvikAudioListener*>(r.rig->ARListener.get()));
    EXPECT_TRUE(r.rig->ARListener->enabled()) << "the AR listener is the live one in AR";
    EXPECT_FALSE(r.rig->MonoCameraListener->enabled());
    EXPECT_EQ(audio->TrackedTransform(), listener->transform()) << "spatialised sound is heard at the AR head";

    // Back in the magic window the AR listener goes quiet and stays.
    SetMode(Mode::MagicWindow);
    EventHandlers::Send(Zorvik::ViewModeChanged(Zorvik::ViewModeChanged::ViewMode::Mono));
    // Switched off and not destroyed: the reference still holds, and the count below includes it.
    EXPECT_FALSE(r.rig->ARListener->enabled());
    EXPECT_TRUE(r.rig->MonoCameraListener->enabled());
    h.StepFrames(2);
    // The search counts a disabled component on an active object but leaves out those on inactive
    // objects, hence two and not three.
    EXPECT_EQ(Engine::Object::FindObjectsOfType<Zorvik::ZorvikAudioListener>().size(), 2u)
        << "the mono one and the AR one (the stereo rig is inactive)";
    EXPECT_EQ(audio->TrackedTransform(), r.rig->MonoCameraListener->transform())
        << "after the view change the sound follows the first active listener";
}

TEST(CameraRig, StereoPreRenderListenersRunPerEyeInOrderAndLeaveByEquality) {
    ZorvikTest::RuntimeHarness h;
    Rig r(h);
    SetMode(Mode::Stereo);
    // Per-eye rendering needs a running display, so it is switched on before the rig goes to
    // stereo and the frames are stepped.
    Engine::XRDisplay::SetRunning(true);
    EventHandlers::Send(Zorvik::ViewModeChanged(Zorvik::ViewModeChanged::ViewMode::Stereo));
    // Notes which handler ran and for which eye, in one list, so the order across both can be
    // checked.
    struct Journal {
        std::vector<std::string> calls;
        void First(bool left) { calls.push_back(std::string("first ") + (left ? "L" : "R")); }
        void Second(bool left) { calls.push_back(std::string("second ") + (left ? "L" : "R")); }
    } journal;
    r.rig->AddOnStereoPreRender(Zorvik::MakeHandler(&journal, &Journal::First));
    r.rig->AddOnStereoPreRender(Zorvik::MakeHandler(&journal, &Journal::Second));
    h.StepFrames(1);
    // The eye is the outer order and registration the inner one: both handlers run for the left
    // eye before either runs for the right.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"first L", "second L", "first R", "second R"}));
    journal.calls.clear();
    // This handler is built anew from the same object and method. Removal has to compare those
    // two, as the handler object added above is a different one.
    r.rig->RemoveOnStereoPreRender(Zorvik::MakeHandler(&journal, &Journal::First));
    h.StepFrames(1);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"second L", "second R"}));
}

}  // namespace
