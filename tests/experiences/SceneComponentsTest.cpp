// Scene components that adapt to the view and to menus, follow objects, and
// set up their camera's rendering, each in one runtime.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "experiences/ExperienceWorld.h"
#include "experiences/scene/DeveloperReadouts.h"
#include "experiences/scene/FacingComponents.h"
#include "experiences/scene/HandleProxyObjects.h"
#include "experiences/scene/HideDuringMenu.h"
#include "experiences/scene/Mono360Button.h"
#include "experiences/scene/PostEffects.h"
#include "experiences/scene/QuadEnabler.h"
#include "experiences/scene/SetCameraDepthSkybox.h"
#include "experiences/scene/SetRenderOrder.h"
#include "menus/SystemBubbleMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/input/InputDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/PointerScene.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/input/InteractionController.h"
#include "ui/input/TwistSelect.h"
#include "xr/head/CameraRig.h"
#include "platform/physics/BoxCollider.h"

namespace {

using namespace Zorvik;
using ZorvikTest::ExperienceWorld;
using ZorvikTest::RuntimeHarness;

Engine::GameObject* Find(const char* name) { return Engine::GameObject::Find(name); }

// Every row gets its own runtime and runs one frame. The failing rows check that the component
// switches itself off, logs and copies nothing, then leave the loop body early. The last row goes
// on to check when parameter changes reach the screen and what is left after switching off.
TEST(PostEffects, WithoutImageEffectsOrARunnableShaderItLogsNotSupportedAndSwitchesOff) {
    struct Case {
        const char* name;
        bool imageEffects;
        bool shader;
        bool shaderSupported;
        bool runs;
        bool depthTexture;
    };
    // The columns after the name are three inputs and two expected results. The depth texture
    // result differs from the runs result on purpose: without image effects the camera is not
    // asked for depth, while a missing or unusable shader still leaves the depth flag set. In the
    // row without a shader the shaderSupported value is never read, as no shader is made there.
    const Case cases[] = {
        {"no image effects", false, true, true, false, false},
        {"no shader", true, false, true, false, true},
        {"a shader this device cannot run", true, true, false, false, true},
        {"a runnable shader", true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZorvikTest::HarnessOptions o;
        // The first piece has to be a std::string, since two plain character pointers cannot be
        // joined with +. For the first row the result is {"graphics":{"imageEffects":false}}.
        o.deviceDescription = std::string(R"({"graphics":{"imageEffects":)") + (c.imageEffects ? "true" : "false") + "}}";
        RuntimeHarness h(o);
        h.Log().SetCapture(true);
        Engine::Camera* camera = nullptr;
        PostEffects* effect = nullptr;
        h.Build([&] {
            auto* go = Engine::GameObject::Create("Eye");
            camera = go->AddComponent<Engine::Camera>();
            // Starts off so that the later check proves the component turned HDR on. That is
            // expected in every row, even where the effect then gives up.
            camera->allowHDR = false;
            effect = go->AddComponent<PostEffects>();
            if (c.shader) {
                effect->curShader = std::make_shared<Engine::Shader>("Hidden/Aberration",
                                                                     std::map<std::string, Engine::ShaderProperty, std::less<>>{});
                effect->curShader->isSupported = c.shaderSupported;
            }
            effect->distance = 1;
            effect->falloff = 2;
            effect->aberration = 3;
        });
        h.StepFrames(1);
        EXPECT_TRUE(camera->allowHDR);
        EXPECT_EQ(effect->enabled(), c.runs);
        EXPECT_EQ(h.LogCount("not supported"), c.runs ? 0 : 1);
        EXPECT_EQ(Engine::HasFlag(camera->depthTextureMode, Engine::DepthTextureMode::Depth), c.depthTexture);
        // A refused effect may leave no pass at all or a pass without copies, and both count as
        // nothing drawn. The emptiness test has to come first because the second half indexes the
        // list. The rest of the body reads a copy, so these rows must leave here.
        if (!c.runs) {
            EXPECT_TRUE(camera->renderedPasses().empty() || camera->renderedPasses()[0].blits.empty());
            continue;
        }
        ASSERT_EQ(camera->renderedPasses().size(), 1u);
        ASSERT_EQ(camera->renderedPasses()[0].blits.size(), 1u);
        // The copy is recorded with the material's values at that moment, and the component sets
        // its values only after copying. Frame 1 therefore has no _Distance, frame 2 shows the
        // aberration of 3 set in frame 1, although the field already holds 7, and frame 3 shows 7.
        const auto first = camera->renderedPasses()[0].blits[0];
        EXPECT_EQ(first.pass, 0);
        EXPECT_EQ(first.material->shaderName(), "Hidden/Aberration");
        EXPECT_FALSE(first.material->GetFloat("_Distance").has_value()) << "set after the first copy";
        effect->aberration = 7;
        h.StepFrames(1);
        const auto second = camera->renderedPasses()[0].blits.at(0);
        EXPECT_EQ(second.material->GetFloat("_Distance"), std::optional<float>(1.0f));
        EXPECT_EQ(second.material->GetFloat("_Aberration"), std::optional<float>(3.0f)) << "a change shows a frame later";
        h.StepFrames(1);
        EXPECT_EQ(camera->renderedPasses()[0].blits.at(0).material->GetFloat("_Aberration"), std::optional<float>(7.0f));
        effect->SetEnabled(false);
        // Checked before another frame is stepped, so the material has to go during SetEnabled
        // itself and not at the end of a frame.
        EXPECT_EQ(effect->curMaterial, nullptr) << "destroyed at once";
        h.StepFrames(1);
        // The camera still renders its pass with the effect off; only the copy is gone.
        EXPECT_TRUE(camera->renderedPasses()[0].blits.empty());
    }
}

// Two components share one runtime here. One publishes its texture as a global shader value, the
// other writes render queues into a list of materials, and a single frame must be enough for both.
TEST(SetCameraDepthSkybox, ItsTextureIsTheGlobalDepthSkyboxBeforeItsCameraRendersAndOrdersFixQueues) {
    RuntimeHarness h;
    auto texture = std::make_shared<Engine::Texture2D>(4, 4);
    auto glass = std::make_shared<Engine::Material>("Glass");
    auto water = std::make_shared<Engine::Material>("Water");
    std::shared_ptr<Engine::Texture> seenBeforeRender;
    h.Build([&] {
        auto* go = Engine::GameObject::Create("Eye");
        go->AddComponent<Engine::Camera>();
        go->AddComponent<SetCameraDepthSkybox>()->m_depthSkyboxTexture = texture;
        auto* order = Engine::GameObject::Create("Order")->AddComponent<SetRenderOrder>();
        // The null entry stands between two real ones, so water reaching 2450 shows that an empty
        // slot is skipped and does not end the pass over the list.
        order->materialsToFix = {{glass, 3100}, {nullptr, 5}, {water, 2450}};
    });
    // The callback captures a local variable by reference and is registered statically, so it has
    // to be removed before the test returns. It runs after the camera has rendered, which means
    // the texture it reads was set by then.
    const int id = Engine::Camera::AddOnPostRender([&](Engine::Camera&) { seenBeforeRender = Engine::Shader::GetGlobalTexture("_DepthSkybox"); });
    // Still null after the scene is built: the texture becomes global only once a frame runs.
    EXPECT_EQ(Engine::Shader::GetGlobalTexture("_DepthSkybox"), nullptr);
    h.StepFrames(1);
    EXPECT_EQ(seenBeforeRender, texture);
    EXPECT_EQ(glass->renderQueue, 3100);
    EXPECT_EQ(water->renderQueue, 2450);
    Engine::Camera::RemoveCallback(id);
}

// The first part has no object named PROXY OBJECTS and looks only at the log. The second part has
// one and checks where it is moved, first with the skeleton camera at 1.5 and then at 1.0.
TEST(HandleProxyObjects, WithoutProxyObjectsItReportsOutsideAStubAndWithThemFollowsTheHeadHeight) {
    for (const bool stub : {false, true}) {
        SCOPED_TRACE(stub ? "stub" : "experience");
        ExperienceWorld w(false);
        // Set before the component exists, so that it has the right value whenever the component
        // first looks.
        w.library->currentExperienceIsStub = stub;
        w.h.Build([] { Engine::GameObject::Create("Proxies")->AddComponent<HandleProxyObjects>(); });
        w.h.StepFrames(5);
        // Five frames with an expected count of one: the error is reported once, not on every
        // frame, and a stub experience stays silent.
        EXPECT_EQ(w.h.LogCount(" Cannot find 'PROXY OBJECTS' Remove 'HandleProxyObjects' or put them in! ",
                               Engine::LogType::Error),
                  stub ? 0 : 1);
    }
    ExperienceWorld w(true, true);
    HandleProxyObjects* handler = nullptr;
    Engine::GameObject* proxies = nullptr;
    w.h.Build([&] {
        proxies = Engine::GameObject::Create("PROXY OBJECTS");
        proxies->transform()->SetPosition({5, 1.2f, 5});
        // The component is handed no reference to the proxies. It finds them by their object name,
        // so that name is part of the contract.
        handler = Engine::GameObject::Create("Proxies")->AddComponent<HandleProxyObjects>();
    });
    auto* avatar = NetBehaviourAvatar::localInstance();
    ASSERT_NE(avatar, nullptr);
    auto* skeletonCamera = Engine::GameObject::Create("SkeletonCamera")->transform();
    skeletonCamera->SetPosition({0, 1.5f, 0});
    // Assigned before any of the frames below, because the height of this transform enters the
    // position the handler computes.
    avatar->m_avatarSekeletonCameraTransform = Engine::Ref<Engine::Transform>(skeletonCamera);
    w.h.StepFrames(5);
    const Engine::Vector3 headAt = Head::instance()->transform()->position();
    w.h.ExpectNotLogged(" Cannot find 'PROXY OBJECTS' Remove 'HandleProxyObjects' or put them in! ");
    // The handler keeps the starting position apart from the live one. Later heights are worked
    // out from this stored value, so moving the object does not add up from frame to frame.
    EXPECT_EQ(handler->initialPosition, Engine::Vector3(5, 1.2f, 5));
    const Engine::Vector3 p = proxies->transform()->position();
    EXPECT_FLOAT_EQ(p.x, headAt.x);
    // The height is the head's plus the starting height minus the skeleton camera's: 1.2 - 1.5
    // puts the object 0.3 below the head. The starting x and z of 5 are dropped in favour of the
    // head's.
    EXPECT_FLOAT_EQ(p.y, headAt.y + 1.2f - 1.5f);
    EXPECT_FLOAT_EQ(p.z, headAt.z);
    skeletonCamera->SetPosition({0, 1.0f, 0});
    w.h.StepFrames(1);
    // With the camera lowered to 1.0 the same sum gives 1.2 - 1.0, so the object now stands 0.2
    // above the head. One frame is enough for it to follow.
    EXPECT_FLOAT_EQ(proxies->transform()->position().y, Head::instance()->transform()->position().y + 0.2f);
}

// The presses go through the input device and the event system, so the button has to be the
// topmost hit to count. Visibility is checked through the scale, because the object itself stays
// active throughout.
TEST(Mono360Button, AReleaseOverTheButtonAsTheTopHitTouchesItAndTheHostSeesItUnlessTheMenuIsShown) {
    ExperienceWorld w;
    Engine::GameObject* button = nullptr;
    Mono360Button* mono = nullptr;
    SystemBubbleMenu* menu = nullptr;
    w.h.Build([&] {
        UiTest::MakeEventSystem();
        Engine::Canvas* screen = UiTest::MakeCanvas("Screen", Engine::RenderMode::ScreenSpaceOverlay);
        // The button covers 100 to 200 on both axes and the cover 150 to 250. So (175, 175) lies
        // in both, (120, 120) in the button alone and (320, 320) in neither.
        button = UiTest::MakeImage("Mono360Button", screen->gameObject(), {100, 100}, {100, 100})->gameObject();
        UiTest::MakeImage("Cover", screen->gameObject(), {150, 150}, {100, 100});
        mono = screen->gameObject()->AddComponent<Mono360Button>();
        auto* menuObject = Engine::GameObject::Create("SystemBubbleMenu");
        menu = menuObject->AddComponent<SystemBubbleMenu>();
        menuObject->SetActive(false);
    });
    // The frame between press and release is needed: without it the button would go down and up
    // again before any frame had seen it held.
    auto release = [&](Engine::Vector3 at) {
        auto& device = Engine::InputDevice::Instance();
        device.SetMousePosition(at);
        device.SetMouseButton(0, true);
        w.h.StepFrames(1);
        device.SetMouseButton(0, false);
        w.h.StepFrames(1);
    };
    w.h.StepFrames(1);
    ASSERT_TRUE(ZorvikDynamicReality::isMagicWindow());
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(button->transform()->localScale(), Engine::Vector3(1, 1, 1)) << "the host sees it";
    // Both misses are tried before the hit, so a flag still set from a hit cannot be mistaken for
    // theirs.
    release({175, 175, 0});
    EXPECT_FALSE(mono->I_wasTouched) << "the cover is on top there";
    release({320, 320, 0});
    EXPECT_FALSE(mono->I_wasTouched) << "nothing there";
    release({120, 120, 0});
    EXPECT_TRUE(mono->I_wasTouched);
    menu->gameObject()->SetActive(true);
    w.h.StepFrames(1);
    // Hiding means a scale of zero, not an inactive object, which is why the next check still
    // finds it active.
    EXPECT_EQ(button->transform()->localScale(), Engine::Vector3(0, 0, 0)) << "the system menu is open";
    EXPECT_TRUE(button->activeSelf());
}

// Two components with similar jobs: one hides its object while the system menu is open, the other
// switches a quad on only while its own object has a bubble beneath it.
TEST(HideDuringMenu, TheObjectHidesWhileAMenuIsOpenAndQuadsFollowTheirBubbles) {
    ExperienceWorld w(false);
    Engine::GameObject* shown = nullptr;
    Engine::GameObject* menuObject = nullptr;
    Engine::GameObject* quad = nullptr;
    Engine::GameObject* holder = nullptr;
    Engine::GameObject* bubble = nullptr;
    w.h.Build([&] {
        shown = Engine::GameObject::Create("Sign");
        // Starts hidden, so that seeing it after the first frame proves the hider showed it and
        // did not merely leave it alone.
        shown->SetActive(false);
        Engine::GameObject::Create("Hider")->AddComponent<HideDuringMenu>()->hideobj = Engine::Ref<Engine::GameObject>(shown);
        menuObject = Engine::GameObject::Create("SystemBubbleMenu");
        menuObject->AddComponent<SystemBubbleMenu>();
        menuObject->SetActive(false);
        quad = Engine::GameObject::Create("Quad");
        holder = Engine::GameObject::Create("Holder");
        holder->AddComponent<QuadEnabler>()->m_targetQuad = Engine::Ref<Engine::GameObject>(quad);
        // Has no quad assigned, to provoke the error expected below. The component with a quad
        // must keep working beside it.
        Engine::GameObject::Create("Lonely")->AddComponent<QuadEnabler>();
    });
    w.h.StepFrames(1);
    w.h.ExpectLogged("m_targetQuad not set in QuadEnabler", Engine::LogType::Error);
    EXPECT_TRUE(shown->activeSelf()) << "shown when enabled";
    // Objects are created active, so this shows that the enabler switched the quad off itself.
    EXPECT_FALSE(quad->activeSelf()) << "no bubble yet";
    menuObject->SetActive(true);
    w.h.StepFrames(1);
    EXPECT_FALSE(shown->activeSelf());
    // The menu closes: its object goes (at the end of the frame).
    Engine::Object::Destroy(menuObject);
    // The menu object still exists during the first of these frames; the second is the first one
    // that starts without it.
    w.h.StepFrames(2);
    EXPECT_TRUE(shown->activeSelf());
    w.h.Build([&] {
        // Parenting the bubble to the holder is the only link between them; the enabler gets no
        // reference to it.
        bubble = Engine::GameObject::Create("Bubble", holder->transform());
        bubble->AddComponent<BubbleNode2>();
    });
    // The quad may lag behind its bubble, so both directions are given a little over half a second
    // instead of a single frame.
    w.h.StepSeconds(0.55);
    EXPECT_TRUE(quad->activeSelf());
    Engine::Object::Destroy(bubble);
    w.h.StepSeconds(0.55);
    EXPECT_FALSE(quad->activeSelf());
}

// Several independent components are built in one world, each with a starting value that differs
// from its expected result, so that a component that did nothing would fail its check.
TEST(SceneFollowers, FollowersCopyTheirTargetsAndReadoutsMirrorTheirSources) {
    ExperienceWorld w(false);
    Engine::GameObject *shadow = nullptr, *tracker = nullptr, *target = nullptr, *head = nullptr, *local = nullptr,
                       *world = nullptr;
    Engine::Text* gauge = nullptr;
    w.h.Build([&] {
        target = Engine::GameObject::Create("Boat");
        target->transform()->SetPositionAndRotation({3, 4, 5}, Engine::Quaternion::Euler(0, 30, 0));
        shadow = Engine::GameObject::Create("Shadow");
        // Only x and z are taken from the target. The shadow keeps its own height of 0.1, so a
        // boat at (3, 4, 5) gives (3, 0.1, 5).
        shadow->transform()->SetPosition({0, 0.1f, 0});
        shadow->AddComponent<Shadow_follow>()->Target_Shadow = Engine::Ref<Engine::GameObject>(target);
        tracker = Engine::GameObject::Create("Tracker");
        // No object of this name exists yet. The tracker has to cope with that and stay where it
        // is until the gull appears later in the test.
        tracker->AddComponent<TrackMovingObject>()->attachSoundToObjectName = "Gull";
        head = Engine::GameObject::Create("HeadY");
        head->transform()->SetPosition({7, 7, 7});
        head->AddComponent<SetToHeadY>();
        // One object is made for each listed name; without them the null results below would prove
        // nothing.
        for (const char* name : ArcticPerformanceDebug::kCostlyObjects) Engine::GameObject::Create(name);
        Engine::GameObject::Create("Debug")->AddComponent<ArcticPerformanceDebug>();
        local = Engine::GameObject::Create("Local");
        local->transform()->SetEulerAngles({10, 20, 30});
        world = Engine::GameObject::Create("World");
        auto* readout = Engine::GameObject::Create("Gauge");
        readout->AddComponent<Engine::RectTransform>();
        gauge = readout->AddComponent<Engine::Text>();
        auto* roll = Engine::GameObject::Create("Roll")->AddComponent<RollGauge>();
        roll->local = Engine::Ref<Engine::GameObject>(local);
        roll->world = Engine::Ref<Engine::GameObject>(world);
        roll->gauge = Engine::Ref<Engine::Text>(gauge);
        Engine::GameObject::Create("Twist")->AddComponent<TwistSelect>();
    });
    w.h.StepFrames(5);
    EXPECT_EQ(shadow->transform()->position(), Engine::Vector3(3, 0.1f, 5));
    EXPECT_EQ(head->transform()->position(), Engine::Vector3(0, 2, 0));
    for (const char* name : ArcticPerformanceDebug::kCostlyObjects) EXPECT_EQ(Find(name), nullptr) << name << " off";
    EXPECT_EQ(tracker->transform()->position(), Engine::Vector3(0, 0, 0)) << "no gull yet";
    Engine::GameObject* gull = nullptr;
    w.h.Build([&] {
        gull = Engine::GameObject::Create("Gull");
        gull->transform()->SetPositionAndRotation({1, 9, 1}, Engine::Quaternion::Euler(0, 90, 0));
    });
    // The tracker finds the gull in this frame. The gull is then moved, so the next frame shows
    // that it is followed continuously and not copied just once.
    w.h.StepFrames(1);
    gull->transform()->SetPosition({2, 9, 2});
    w.h.StepFrames(1);
    EXPECT_EQ(tracker->transform()->position(), Engine::Vector3(2, 9, 2)) << "found once, followed after";
    EXPECT_NEAR(tracker->transform()->eulerAngles().y, 90, 1e-3);
    const Engine::Vector3 e = world->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    // The local roll of 30 becomes -30, which reads back as 330 because angles are reported from 0
    // to 360. Pitch and yaw pass through unchanged.
    EXPECT_NEAR(e.z, 330, 1e-3) << "z negated";
    // Written straight into the shared instance, so no input is needed. The gauge prints the roll
    // without its fraction, a slash and the name of the state, so 12.4 gives 12/Twisted.
    TwistSelect::instance()->roll = 12.4f;
    TwistSelect::instance()->state = TwistSelect::State::Twisted;
    w.h.StepFrames(1);
    EXPECT_EQ(gauge->text, "12/Twisted");
}

}  // namespace

namespace {

// The pointer events are called directly instead of pointing at the collider, so this covers the
// component's reactions and its registration, not the controller's hit testing.
TEST(Spiderlook, ItRegistersWithTheInteractionControllerAndIsActiveWhilePointedAt) {
    ExperienceWorld w(false);
    Spiderlook* spider = nullptr;
    w.h.Build([&] {
        Engine::GameObject::Create("Interaction")->AddComponent<InteractionController>();
        auto* go = Engine::GameObject::Create("Spider");
        go->AddComponent<Engine::BoxCollider>();
        spider = go->AddComponent<Spiderlook>();
        // Set to true beforehand so that the check after the first frame can tell a reset at start
        // from an untouched default.
        spider->active = true;
    });
    w.h.StepFrames(1);
    EXPECT_TRUE(InteractionController::instance()->IsRegistered(spider));
    EXPECT_FALSE(spider->active) << "false when it starts";
    spider->OnEnter();
    EXPECT_TRUE(spider->active);
    spider->OnBack();
    EXPECT_FALSE(spider->active);
    // Entered again first, because OnBack has already cleared the flag and OnCancel would
    // otherwise have nothing to change.
    spider->OnEnter();
    spider->OnCancel();
    EXPECT_FALSE(spider->active);
    spider->OnTap();
    w.h.ExpectLogged("Pressed");
}

}  // namespace

namespace {

// One facer takes over only the camera's heading, the other turns towards the camera's position.
// The camera is first given a plain heading and then pitch and roll as well, to tell the two
// apart.
TEST(faceCamera, FacersTurnAboutTheVerticalOnlyOrLookAtTheActiveCamera) {
    ExperienceWorld w(false, true);
    Engine::Camera* eye = nullptr;
    Engine::GameObject *flat = nullptr, *looker = nullptr;
    w.h.Build([&] {
        auto* rigObject = Engine::GameObject::Create("Rig");
        auto* rig = rigObject->AddComponent<CameraRig>();
        eye = Engine::GameObject::Create("Mono", rigObject->transform())->AddComponent<Engine::Camera>();
        rig->MonoCamera = Engine::Ref<Engine::Camera>(eye);
        Head::instance()->CameraRig = Engine::Ref<CameraRig>(rig);
        flat = Engine::GameObject::Create("Sign");
        flat->AddComponent<faceCamera>();
        looker = Engine::GameObject::Create("Looker");
        looker->transform()->SetPosition({0, 0, 5});
        looker->AddComponent<faceCameraZ>();
    });
    // Everything below moves this camera, so the test stops here if the head would hand the facers
    // a different one.
    ASSERT_EQ(Head::instance()->ActiveCameraTransform(), eye->transform());
    eye->transform()->SetPositionAndRotation({0, 0, 0}, Engine::Quaternion::Euler(0, 60, 0));
    w.h.StepFrames(3);
    EXPECT_NEAR(flat->transform()->eulerAngles().y, 60, 1e-3);
    // The heading stays at 60 while a pitch of 35 and a roll of 20 are added. A facer that copied
    // the whole rotation would pass the check above and fail the next two.
    eye->transform()->SetRotation(Engine::Quaternion::Euler(35, 60, 20));
    w.h.StepFrames(1);
    const Engine::Vector3 e = flat->transform()->eulerAngles();
    EXPECT_NEAR(std::fmod(e.x + 360.0f, 360.0f), 0, 1e-3) << "no pitch";
    EXPECT_NEAR(std::fmod(e.z + 360.0f, 360.0f), 0, 1e-3) << "no roll";
    // With the camera at the origin and the looker at (0, 0, 5) this is (0, 0, -1). The camera's
    // own rotation plays no part in it, so the tilt above must not disturb the looker.
    const Engine::Vector3 toCamera = (eye->transform()->position() - looker->transform()->position()).normalized();
    const Engine::Vector3 f = looker->transform()->forward();
    EXPECT_NEAR(f.x, toCamera.x, 1e-4);
    EXPECT_NEAR(f.y, toCamera.y, 1e-4);
    EXPECT_NEAR(f.z, toCamera.z, 1e-4);
}

}  // namespace
