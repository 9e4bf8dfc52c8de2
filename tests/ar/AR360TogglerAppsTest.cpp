// The 360 gallery in AR, in a signed-in app that loads the shipped 360
// gallery experience in AR (so its AR variant brings the sphere): the real
// gallery shows pictures and a video, and taps reach the sphere through the
// app's interaction controller from a finger on the screen. The sphere's
// life is a table of scripted steps; the tip and its profile flag (which
// reaches the backend stand-in) have a test of their own; a sphere without
// its materials turns itself off.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ar/AR360Toggler.h"
#include "ar/ARAdjustmentMenu.h"
#include "ar/ARStartup.h"
#include "backend/AccountSync.h"
#include "backend/Profile.h"
#include "backend/ProfilePending.h"
#include "experiences/ExperienceLoader.h"
#include "library/galleries/GalleryUI_360.h"
#include "media/SceneVideoPlayer.h"
#include "media/ZorvikBuiltinEngineVideoPlayer.h"
#include "menus/MiniMenu.h"
#include "menus/WheelGlobals.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoTestSource.h"
#include "standin/StandInProfiles.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/InteractionController.h"
#include "ui/panes/UIStack.h"
#include "ui/panes/VRBox.h"
#include "xr/head/Head.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;
using State = AR360Toggler::State;
using View = AR360Toggler::ViewType;

namespace {

// Each call makes a new texture object, so the tests tell pictures apart by pointer; the name does
// not enter into the comparison.
std::shared_ptr<Engine::Texture> Picture(const char* name) {
    return std::make_shared<Engine::Texture2D>(8, 4, Engine::TextureFormat::RGBA32, false, false, name);
}

// Reads the first shared material. A missing renderer or material gives null, so a comparison with
// a picture fails as an expectation instead of crashing the run.
std::shared_ptr<Engine::Texture> MainTexture(Engine::MeshRenderer* r) {
    if (!r || r->sharedMaterials().empty()) return nullptr;
    return r->sharedMaterials().front()->GetTexture("_MainTex");
}

// A missing renderer, material or "_Fade" value all come back as -1, which cannot pass for the 1
// that the test expects of a fully faded-in sphere.
float Fade(Engine::MeshRenderer* r) {
    if (!r || r->sharedMaterials().empty()) return -1;
    return r->sharedMaterials().front()->GetFloat("_Fade").value_or(-1);
}

// Code that touches the app's objects goes through a->Do, which hands the lambda's result back;
// lambdas with nothing to report return 0. Frames pass through Run, so a check that depends on
// time needs Seconds or a Run condition before it.
class AR360TogglerAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada", AdaOptions());
        ASSERT_TRUE(AllOnline());
    }

    // An onboarded Ada with the parts the boot places around the gallery.
    static SessionAppOptions AdaOptions() {
        SessionAppOptions o;
        // These flags are in the profile before the app starts. The tip's own flag must stay out
        // of them, because the tip tests expect a new Ada to see the tip once.
        o.profile = {{"completed", {{"onboarding", true}, {"onboard_avatar", true}, {"avatar_2", true}}}};
        o.build = [] {
            WheelTest::InstallShippedGlobals();
            // The three templates are marked to outlive a scene change, since LoadGallery loads an
            // experience after they are created.
            for (const char* t : {"System/UISFX", "ZorvikGoogleVR", "System/Features"})
                Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(t)));
            // The account sync the boot places beside the profile: it sends
            // the profile's pending changes to the backend.
            if (Engine::Object::FindObjectsOfType<AccountSync>(true).empty())
                for (auto* pending : Engine::Object::FindObjectsOfType<ProfilePending>(true))
                    pending->gameObject()->AddComponent<AccountSync>();
        };
        return o;
    }

    // Ada quits and starts the app again on the data folder this run leaves.
    void StartAgain() {
        SessionAppOptions o = AdaOptions();
        // The data folder has to be claimed while the old app still exists, so this comes before
        // StopLastApp.
        o.earlierRunData = a->h.KeepDataFolder();
        // The pointer is cleared before the app behind it is stopped, and is set again once the
        // new app is added.
        a = nullptr;
        StopLastApp();
        a = &AddApp("Ada", std::move(o));
        ASSERT_TRUE(AllOnline());
    }
    // The profile the stand-in holds for Ada's account, or null.
    std::optional<nlohmann::json> HeldProfile() {
        return backend.Area<ZorvikTest::StandInProfiles>().Profile(
            a->Do([] { return Profile::instance()->accountID.value_or(std::string()); }));
    }
    bool HeldFlag() {
        // A missing profile, a missing "completed" object and a missing key all count as false, so
        // this can be polled from Run before the first change has arrived.
        const auto held = HeldProfile();
        return held && held->contains("completed") && (*held)["completed"].value(AR360Toggler::COMPLETED_KEY, false);
    }

    // Loads the shipped 360 gallery in AR with the camera at that field of view.
    void LoadGallery(float fov) {
        // Both the current and the target reality are set to AR before the load is requested, so
        // the gallery comes up as its AR variant.
        a->Do([] {
            ZorvikTest::SetCurrentReality(ZorvikDynamicReality::Reality::Augmented);
            ZorvikTest::SetTargetReality(ZorvikDynamicReality::Reality::Augmented);
            return 0;
        });
        a->Do([&] {
            EXPECT_TRUE(a->library->Load("VuzIvorada360"));
            return 0;
        });
        // Load only starts the work, so frames run until the loader is idle and the sphere has its
        // gallery. Toggler() is tested before its member is read because it is null until the
        // variant exists.
        ASSERT_TRUE(Run([&] {
            return a->Do([&] { return !a->library->IsLoading() && Toggler() && Toggler()->m_gallery_instance; });
        })) << "the AR variant's sphere never linked to the gallery";
        // The table the sphere stands on, two metres ahead of the phone.
        a->Do([fov] {
            // The field of view is set before anything expands, so it is the value the sphere has
            // to give back when it shrinks.
            Head::instance()->MonoCamera()->fieldOfView = fov;
            Engine::Transform* eye = Head::instance()->MonoCamera()->transform();
            // Placing the sphere straight ahead of the eye also gives Tap a point that lies on the
            // screen.
            Toggler()->transform()->SetPosition(eye->position() + eye->forward() * 2);
            return 0;
        });
    }

    // Both lookups search afresh at each call and include inactive objects, so no pointer is kept
    // across a load or a restart. They belong inside a->Do.
    static AR360Toggler* Toggler() { return Engine::Object::FindObjectOfType<AR360Toggler>(true); }
    static GalleryUI_360* Gallery() { return Engine::Object::FindObjectOfType<GalleryUI_360>(true); }

    void Seconds(double s) {
        // Time is counted at 60 frames a second and rounded to the nearest frame: 2.5 gives 150,
        // 0.1 gives 6 and 1.0 / 60 gives 1. Without the added 0.5, a product just under a whole
        // number would lose a frame.
        const int n = static_cast<int>(s * 60 + 0.5);
        int i = 0;
        // The condition turns true on call n + 1, and the limit of n + 2 leaves room for that
        // call.
        Run([&] { return ++i > n; }, n + 2);
    }
    // The gallery puts a picture up through its own transition.
    void Show(const std::shared_ptr<Engine::Texture>& picture, ImageType type) {
        // The picture and the type are captured by value. The coroutine goes on after this
        // returns, so the caller must run frames before checking the sphere.
        a->Do([picture, type] {
            GalleryUI_360* g = Gallery();
            // The type is set before the coroutine starts, so the transition does not run with the
            // type of the picture before it.
            g->m_imageData.imageType = type;
            g->StartCoroutine(g->DoTransition(picture));
            return 0;
        });
    }
    // A finger taps the screen where the sphere is; the interaction controller does the rest.
    void Tap() {
        // The screen point is worked out at the time of the tap, from where the sphere and the
        // camera are now. In full view the sphere sits on the camera itself, so this is meant for
        // the small sphere.
        const Engine::Vector3 at = a->Do([] {
            Engine::Camera* camera = Head::instance()->MonoCamera();
            return camera->WorldToScreenPoint(Toggler()->m_ar_gallery_transform->position());
        });
        a->Do([&] {
            Engine::InputDevice& device = Engine::InputDevice::Instance();
            // The pointer position and the touch get the same point. The depth that
            // WorldToScreenPoint returns in z is dropped.
            device.SetMousePosition(Engine::Vector3(at.x, at.y, 0));
            device.TouchDown(0, {at.x, at.y});
            return 0;
        });
        // One frame runs between touch and lift, so the app sees the finger down before it goes
        // up. No frames are requested after the lift; callers add their own.
        Seconds(1.0 / 60);
        a->Do([&] {
            Engine::InputDevice::Instance().TouchUp(0);
            return 0;
        });
    }
    State StateNow() {
        return a->Do([] { return Toggler()->CurrentState(); });
    }
    // The pointer is for comparing with null. To use the bubble itself, stay inside a->Do as
    // PressExit does, because it may be gone a few frames later.
    BubbleNode2* ExitBubble() {
        return a->Do([] { return Toggler()->m_exit_360_bubble.get(); });
    }
    void PressExit() {
        // This runs the bubble's action directly, without a finger or the interaction controller.
        // The lambda returns a value, so it reports a missing bubble with ADD_FAILURE and returns;
        // an ASSERT macro would not compile here.
        a->Do([] {
            BubbleNode2* b = Toggler()->m_exit_360_bubble.get();
            if (!b) {
                ADD_FAILURE() << "no exit bubble to press";
                return 0;
            }
            b->GetAction()(b);
            return 0;
        });
    }
    float Fov() {
        return a->Do([] { return Head::instance()->MonoCamera()->fieldOfView; });
    }
    bool UIActive() {
        return a->Do([] { return Toggler()->m_ui->gameObject()->activeSelf(); });
    }
    // Tip boxes are recognised by their object's name, inactive ones included. Returning a count
    // instead of a yes or no lets the tests catch a second tip on top of the first.
    int TipBoxes() {
        return a->Do([] {
            int n = 0;
            for (auto* box : Engine::Object::FindObjectsOfType<VRBox>(true))
                if (box->gameObject()->name() == std::string("Box (") + AR360Toggler::kTipBoxName + ")") ++n;
            return n;
        });
    }

    // Points at the app now running. It is null between stopping one app and adding the next, and
    // has to be set again after each restart.
    SessionApp* a = nullptr;
};

// Each row: what happens, how long the frames then run, and what must hold.
struct Step {
    // A row runs act, then the frames for seconds, then check. Rows with 0 seconds do their own
    // waiting in act, or check at once. The functions capture the test's locals by reference, so a
    // table must not outlive its test.
    const char* what;
    std::function<void()> act;
    double seconds;
    std::function<void()> check;
};

// In AR the gallery's select button sits at its AR place on the screen's
// anchor and stays there while the bubbles lay themselves out.
TEST_F(AR360TogglerAppsTest, InARTheSelectButtonKeepsItsARPlaceOnItsScreenAnchor) {
    LoadGallery(60);
    // The second of frames gives the bubble layout time to move the button, which is what the
    // checks below would notice.
    Seconds(1);
    a->Do([] {
        GalleryUI_360* g = Gallery();
        BubbleNode2* select = g->select.get();
        if (!select) {
            ADD_FAILURE() << "no select button";
            return 0;
        }
        EXPECT_TRUE(select->OverridePosition) << "the button keeps its own place";
        auto* rect = select->gameObject()->GetComponent<Engine::RectTransform>();
        // Equal minimum and maximum anchors pin the button to a single point of its parent, so the
        // anchored position checked below is an offset from that point.
        EXPECT_EQ(rect->anchorMin(), Engine::Vector2(g->buttonAnchorValues.x, g->buttonAnchorValues.y));
        EXPECT_EQ(rect->anchorMax(), Engine::Vector2(g->buttonAnchorValues.x, g->buttonAnchorValues.y));
        EXPECT_EQ(rect->anchoredPosition(), Engine::Vector2(g->arButtonPositions.x, g->arButtonPositions.y));
        return 0;
    });
}

// The rows share one sphere and run in order, each starting from the state the row before left
// behind. The starting field of view of 45 differs from the 60 of full view, so both the change
// and the return show.
TEST_F(AR360TogglerAppsTest, TheSphereFollowsTheGalleryExpandsOnATapAndShrinksFromTheExitBubble) {
    LoadGallery(45);
    auto first = Picture("first");
    auto second = Picture("second");
    std::vector<State> seen;
    // Filled in by one row's act and read by its check. The starting values lie 1 apart, far
    // beyond the tolerance of that check, so they cannot agree by accident if the act fails to set
    // them.
    float startProgress = -1, expectedProgress = -2;

    const std::vector<Step> steps = {
        {"the AR variant hides the gallery's own sphere and waits with its own at scale 0", [] {}, 0.1,
         [&] {
             // The gallery's own photo and panorama spheres must both be at scale 0, or they would
             // show beside the sphere of the AR variant.
             a->Do([] {
                 AR360Toggler* t = Toggler();
                 EXPECT_EQ(t->CurrentState(), State::Default);
                 EXPECT_EQ(t->m_ar_gallery_transform->localScale().x, 0);
                 EXPECT_EQ(Gallery()->target->transform()->localScale().x, 0);
                 EXPECT_EQ(Gallery()->targetPanorama->transform()->localScale().x, 0);
                 EXPECT_EQ(t->m_gallery_360_video_viewer->videoPlayerInterface.get(),
                           static_cast<ZorvikVideoPlayerComponent*>(t->m_360_video_player.get()))
                     << "the gallery's videos play on the sphere";
                 return 0;
             });
         }},
        {"a 360 picture comes up: the sphere scales in with it and breathes", [&] { Show(first, ImageType::ThreeSixty); },
         2.5,
         [&] {
             // The picture type selects the surface: a ThreeSixty picture goes on the photo
             // renderer and leaves the panorama renderer inactive.
             a->Do([&] {
                 AR360Toggler* t = Toggler();
                 EXPECT_EQ(t->CurrentState(), State::Shrunk);
                 EXPECT_EQ(t->CurrentViewType(), View::Picture_360);
                 EXPECT_TRUE(t->m_360_renderer->gameObject()->activeSelf());
                 EXPECT_FALSE(t->m_pano_renderer->gameObject()->activeSelf());
                 EXPECT_EQ(MainTexture(t->m_360_renderer.get()), first);
                 // Breathing adds between 0 and m_breating_scale_amount to the small size, so the
                 // scale may lie anywhere in that range; the 1e-4 absorbs float rounding.
                 EXPECT_GE(t->m_ar_gallery_transform->localScale().x, t->m_min_max_scale.x);
                 EXPECT_LE(t->m_ar_gallery_transform->localScale().x,
                           t->m_min_max_scale.x + t->m_breating_scale_amount + 1e-4f);
                 EXPECT_TRUE(InteractionController::instance()->IsRegistered(t));
                 return 0;
             });
         }},
        {"a deeper breath, then a tap while breathing starts the expansion at its present size",
         [&] {
             a->Do([] {
                 // With the usual breath the size would hardly differ from the small one, and a
                 // start from 0 could pass for a start from the present size.
                 Toggler()->m_breating_scale_amount = 4;
                 return 0;
             });
             Seconds(1.0);
             const float s = a->Do([] { return Toggler()->m_ar_gallery_transform->localScale().x; });
             // Progress runs from 0 at scale 0.3 to 1 at scale 20. A sphere breathing at 2.3
             // should thus start at 2.0 / 19.7, about 0.10. The check's lower bound of 0.05 asks
             // for a scale above roughly 1.29.
             expectedProgress = (s - 0.3f) / (20.0f - 0.3f);
             Tap();
             startProgress = a->Do([] { return Toggler()->m_current_state_change_time; });
         },
         0,
         [&] {
             EXPECT_EQ(StateNow(), State::Expanding);
             EXPECT_GT(expectedProgress, 0.05f) << "the breath must have lifted the sphere above its small size";
             // The size is read before the tap and the progress after it, with a frame between
             // them, so a difference of about 0.042 is allowed.
             EXPECT_NEAR(startProgress, expectedProgress, 2.5f / 60) << "one frame of progress at most";
             EXPECT_NE(ExitBubble(), nullptr);
             // The sphere takes taps while it is small; it leaves the interaction controller for
             // the expansion and is registered again once shrunk.
             EXPECT_FALSE(a->Do([] { return InteractionController::instance()->IsRegistered(Toggler()); }));
         }},
        {"full view: around the camera, at fov 60, the exit bubble anchored at (0.22, 0.85)", [] {}, 1.2,
         [&] {
             EXPECT_EQ(StateNow(), State::Expanded);
             EXPECT_FLOAT_EQ(Fov(), 60);
             a->Do([] {
                 AR360Toggler* t = Toggler();
                 // As a child of the camera at local position zero, the sphere moves with the
                 // viewer, who stays at its centre.
                 EXPECT_EQ(t->m_ar_gallery_transform->parent(), Head::instance()->MonoCamera()->transform());
                 EXPECT_EQ(t->m_ar_gallery_transform->localPosition(), Engine::Vector3(0, 0, 0));
                 EXPECT_FLOAT_EQ(t->m_ar_gallery_transform->localScale().x, t->m_min_max_scale.y);
                 BubbleNode2* b = t->m_exit_360_bubble.get();
                 if (!b) {
                     ADD_FAILURE() << "no exit bubble";
                     return 0;
                 }
                 EXPECT_EQ(b->gameObject()->name(), "AR_360_EXIT");
                 auto* rect = b->gameObject()->GetComponent<Engine::RectTransform>();
                 EXPECT_EQ(rect->anchorMin(), Engine::Vector2(0.22f, 0.85f));
                 EXPECT_EQ(rect->anchorMax(), Engine::Vector2(0.22f, 0.85f));
                 return 0;
             });
         }},
        {"another picture in full view fades out, swaps \"_MainTex\" and fades in",
         [&] {
             Show(second, ImageType::ThreeSixty);
             // The state is sampled after each of 200 frames, about 3.3 seconds, and recorded when
             // it changes. A single look at the end would find Expanded again and miss the fade in
             // between.
             for (int i = 0; i < 200; ++i) {
                 Seconds(1.0 / 60);
                 const State s = StateNow();
                 if (seen.empty() || seen.back() != s) seen.push_back(s);
             }
         },
         0,
         [&] {
             // The list begins with Expanded because the gallery's transition is still under way
             // in the first frames; the sphere starts to fade out later.
             EXPECT_EQ(seen, (std::vector<State>{State::Expanded, State::FadingOut, State::FadedOut, State::FadingIn,
                                                 State::Expanded}));
             a->Do([&] {
                 AR360Toggler* t = Toggler();
                 EXPECT_EQ(MainTexture(t->m_360_renderer.get()), second);
                 EXPECT_FLOAT_EQ(Fade(t->m_360_renderer.get()), 1);
                 return 0;
             });
         }},
    };
    // The trace adds the row's text to a failure message. The checks do not stop the loop, so one
    // failing row can make the rows after it fail too.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        if (step.seconds > 0) Seconds(step.seconds);
        step.check();
    }

    // While any of these is open the exit bubble stays away; it comes back after.
    struct Cover {
        // Calling set with true opens the cover and with false closes it again, which leaves the
        // app ready for the next one.
        const char* what;
        std::function<void(bool)> set;
    };
    Engine::GameObject* pane = nullptr;
    const std::vector<Cover> covers = {
        {"the mini menu",
         [](bool on) {
             if (!MiniMenu::exists()) MiniMenu::Create();
             MiniMenu::instance()->menuType = on ? 1 : 0;
         }},
        {"the adjustment menu", [](bool on) { ARAdjustmentMenu::SetOpen(on); }},
        {"the AR start-up", [](bool on) { Engine::Runtime::Get().Service<ARStartup::State>().open = on; }},
        {"a pane",
         [&](bool on) {
             if (on) {
                 pane = Engine::GameObject::Create("Pane");
                 UIStack::instance()->Push(pane);
             } else {
                 // Pop takes the top of the stack, which is the pane pushed just before.
                 UIStack::instance()->Pop();
             }
         }},
        {"an experience load", [](bool on) { ExperienceLoader::instance()->IsLoading = on; }},
    };
    // The covers are opened one at a time, so a bubble that stays up points to the one named in
    // the trace.
    for (const Cover& c : covers) {
        SCOPED_TRACE(c.what);
        a->Do([&] {
            c.set(true);
            return 0;
        });
        Seconds(0.1);
        EXPECT_EQ(ExitBubble(), nullptr);
        a->Do([&] {
            c.set(false);
            return 0;
        });
        Seconds(0.1);
        // The bubble must be back before the next cover is tried, and also for the first row of
        // the table below, which presses it.
        EXPECT_NE(ExitBubble(), nullptr);
    }

    const std::vector<Step> leaving = {
        {"the exit bubble shrinks the sphere back onto the table and gives the fov back", [&] { PressExit(); }, 1.1,
         [&] {
             EXPECT_EQ(StateNow(), State::Shrunk);
             // Full view had raised this to 60, so 45 shows that the value from before the
             // expansion was kept and restored.
             EXPECT_FLOAT_EQ(Fov(), 45);
             EXPECT_EQ(ExitBubble(), nullptr);
             EXPECT_TRUE(UIActive()) << "the UI stays up for 1.5 s";
             a->Do([] {
                 AR360Toggler* t = Toggler();
                 // The sphere goes back from the camera to the toggler's own transform, so it
                 // stands on the table again and no longer follows the phone.
                 EXPECT_EQ(t->m_ar_gallery_transform->parent(), t->transform());
                 EXPECT_EQ(t->m_ar_gallery_transform->localPosition(), Engine::Vector3(0, 0, 0));
                 EXPECT_TRUE(InteractionController::instance()->IsRegistered(t));
                 return 0;
             });
         }},
        {"expanding again within 1.5 s keeps the UI and its exit bubble", [&] { Tap(); }, 0.6,
         [&] {
             // The tap comes 1.1 seconds after the exit press and this check a little over 0.6
             // later, about 1.7 in all. The switch-off due at 1.5 seconds would have happened by
             // now, so an active UI means the new expansion cancelled it.
             EXPECT_EQ(StateNow(), State::Expanding);
             EXPECT_TRUE(UIActive());
             EXPECT_NE(ExitBubble(), nullptr);
         }},
        {"after a full exit the UI goes off 1.5 s later",
         [&] {
             // With the 0.6 seconds of the row before, this makes the 1.2 that an expansion was
             // given earlier, so the exit is pressed from full view.
             Seconds(0.6);
             PressExit();
             // The delay counts from the press: 1.4 seconds is 84 frames and the UI is still up,
             // and the row's 0.2 brings it to 96, past the 90 frames of 1.5 seconds.
             Seconds(1.4);
             EXPECT_TRUE(UIActive());
         },
         0.2, [&] { EXPECT_FALSE(UIActive()); }},
    };
    for (const Step& step : leaving) {
        SCOPED_TRACE(step.what);
        step.act();
        if (step.seconds > 0) Seconds(step.seconds);
        step.check();
    }
}

// Starting at 60, the value used in full view, the field of view has nothing to change on the way
// in or out. No picture is shown in this test, so the stopped video leaves the sphere without
// content.
TEST_F(AR360TogglerAppsTest, AFieldOfViewOf60StaysAndAStoppedVideoInFullViewShrinksTheSphere) {
    LoadGallery(60);
    const std::string downloads = a->Do([] { return ZorvikBuiltinEngineVideoPlayer::sVideosFolder(); });
    Engine::VideoTestSource::Options vo;
    // The stop comes more than three seconds after Play, and the video has to be running until
    // then; a much shorter one could end by itself first.
    vo.frames = 600;
    // The file is written into the player's own folder under the name that PlayUrl is given below,
    // and must be there before the video starts.
    ASSERT_EQ(Engine::VideoTestSource::Write(downloads + "sphere.mkv", vo), "");

    const std::vector<Step> steps = {
        {"the gallery plays a 360 video on the sphere's player: the sphere scales in",
         [&] {
             a->Do([] {
                 // The video is started through the gallery's viewer, whose player is the
                 // sphere's, so the sphere has to notice it by itself.
                 SceneVideoPlayer* video = Toggler()->m_gallery_360_video_viewer.get();
                 video->videoPlayerInterface->Activate(true);
                 video->PlayUrl("sphere.mkv");
                 video->Play();
                 return 0;
             });
         },
         2.0,
         [&] {
             EXPECT_EQ(StateNow(), State::Shrunk);
             EXPECT_EQ(a->Do([] { return Toggler()->CurrentViewType(); }), View::Video_360);
         }},
        {"a tap expands it; at 60 degrees the fov never moves",
         [&] {
             Tap();
             // The first check falls in the middle of the expansion and the second after its end,
             // so a field of view that moved and came back would be caught.
             Seconds(0.5);
             EXPECT_FLOAT_EQ(Fov(), 60);
         },
         0.7,
         [&] {
             EXPECT_EQ(StateNow(), State::Expanded);
             EXPECT_FLOAT_EQ(Fov(), 60);
         }},
        {"stopping the video with no picture up sends the sphere to Shrinking",
         [&] {
             a->Do([] {
                 Toggler()->m_gallery_360_video_viewer->Stop();
                 return 0;
             });
         },
         2.0 / 60,
         [&] {
             // Two frames are enough for the sphere to notice the stop and too few for it to
             // finish shrinking, so Shrinking can be seen here. The 1.1 seconds below let it
             // finish.
             EXPECT_EQ(StateNow(), State::Shrinking);
             EXPECT_EQ(a->Do([] { return Toggler()->CurrentViewType(); }), View::None);
             Seconds(1.1);
             EXPECT_FLOAT_EQ(Fov(), 60);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        if (step.seconds > 0) Seconds(step.seconds);
        step.check();
    }
}

TEST_F(AR360TogglerAppsTest, TheTipShowsUntilTheFirstExpansionWhoseFlagReachesTheBackend) {
    // The first picture brings the sphere to Shrunk, the state in which it can be tapped and the
    // tip is up.
    LoadGallery(45);
    Show(Picture("first"), ImageType::ThreeSixty);
    Seconds(2.5);
    ASSERT_EQ(StateNow(), State::Shrunk);
    EXPECT_EQ(TipBoxes(), 1);
    EXPECT_TRUE(UIActive());

    Show(Picture("second"), ImageType::ThreeSixty);
    Seconds(3.5);
    EXPECT_EQ(StateNow(), State::Shrunk);
    EXPECT_EQ(TipBoxes(), 1) << "new content while the tip shows adds no second tip";

    Tap();
    Seconds(0.1);
    EXPECT_EQ(TipBoxes(), 0);
    // The app's own profile has the flag straight away, while the backend gets it through the
    // account sync, so the next line polls for it.
    EXPECT_TRUE(a->Do([] { return Profile::instance()->HasCompleted(AR360Toggler::COMPLETED_KEY); }));
    ASSERT_TRUE(Run([&] { return HeldFlag(); })) << "the flag never reached the backend";

    // The picture goes and comes again: the flag keeps the tip away.
    PressExit();
    Seconds(1.1);
    a->Do([] {
        // Taking the picture away sends the sphere back to Default. The third picture then counts
        // as a first appearance, the moment at which the tip came up before.
        Gallery()->DisableImage();
        return 0;
    });
    Seconds(1.2);
    ASSERT_EQ(StateNow(), State::Default);
    Show(Picture("third"), ImageType::ThreeSixty);
    Seconds(2.5);
    EXPECT_EQ(StateNow(), State::Shrunk);
    EXPECT_EQ(TipBoxes(), 0);
}

// The flag outlives the run: Ada expands once, quits, and the next start on
// the same data folder shows no tip. She quits either once her app has had
// the backend's answer (the second run then holds what the backend serves)
// or as soon as the backend has the flag, before her app heard back (the
// copy her data folder keeps predates it, and the change is still queued).
TEST_F(AR360TogglerAppsTest, AfterTheFirstExpansionASecondRunOnTheSameDataFolderShowsNoTip) {
    struct Quit {
        const char* what;
        bool afterTheAnswer;
    };
    const Quit quits[] = {{"she quits once her app had the answer", true},
                          {"she quits as soon as the backend has the flag", false}};
    for (const Quit& quit : quits) {
        SCOPED_TRACE(quit.what);
        // The first pass uses the app that SetUp added; the second needs an Ada whose profile does
        // not have the flag yet.
        if (&quit != &quits[0]) {
            // A new user on a new device: a fresh data folder and account.
            a = nullptr;
            StopLastApp();
            a = &AddApp("Ada", AdaOptions());
            ASSERT_TRUE(AllOnline());
        }
        LoadGallery(45);
        Show(Picture("first"), ImageType::ThreeSixty);
        Seconds(2.5);
        ASSERT_EQ(StateNow(), State::Shrunk);
        // Without this, a tip that failed to show in the first run would make its absence in the
        // second look like a success.
        ASSERT_EQ(TipBoxes(), 1) << "a new profile sees the tip";
        Tap();
        Seconds(0.1);
        EXPECT_EQ(TipBoxes(), 0);
        ASSERT_TRUE(Run([&] { return HeldFlag(); })) << "the flag never reached the backend";
        if (quit.afterTheAnswer) {
            // An empty queue means that no change is still waiting for the backend's answer. The
            // second run then starts with nothing left to send.
            ASSERT_TRUE(Run([&] { return a->Do([] { return ProfilePending::instance()->empty(); }); }));
            Seconds(1);
        }
        // A copy is taken because StartAgain stops this app and points a at a new one.
        const std::string account = a->account;

        // An ASSERT inside a helper leaves only that helper, so its failure is passed on here
        // before a is used again.
        ASSERT_NO_FATAL_FAILURE(StartAgain());
        EXPECT_EQ(a->account, account) << "the second run restored another account from the data folder";
        // The flag may reach the profile some frames after the start, so the gallery is loaded
        // only once it can be read; otherwise the tip might come up too early.
        ASSERT_TRUE(Run([&] { return a->Do([] { return Profile::instance()->HasCompleted(AR360Toggler::COMPLETED_KEY); }); }))
            << "the second run never read the flag back";
        LoadGallery(45);
        Show(Picture("again"), ImageType::ThreeSixty);
        Seconds(2.5);
        ASSERT_EQ(StateNow(), State::Shrunk);
        EXPECT_EQ(TipBoxes(), 0) << "the tip came back in the second run";
        EXPECT_FALSE(UIActive()) << "no tip, no exit bubble: nothing on the sphere's screen";
        EXPECT_TRUE(HeldFlag()) << "the backend lost the flag over the second start";
    }
}

// A sphere built without its materials: it says why and turns itself off.
TEST(AR360Toggler, AMissingMaterialDisablesIt) {
    // This needs no signed-in app, backend or gallery: the sphere is put together by hand in a
    // bare runtime.
    ZorvikTest::RuntimeHarness h;
    AR360Toggler* t = nullptr;
    h.Build([&] {
        auto* root = Engine::GameObject::Create("AR360");
        // The root stays inactive while the component is added and its references are filled in,
        // so its start-up does not run on half-set fields. Activating the root at the end lets it
        // begin.
        root->SetActive(false);
        auto* sphere = Engine::GameObject::Create("Sphere");
        sphere->transform()->SetParent(root->transform(), false);
        sphere->AddComponent<Engine::SphereCollider>();
        auto surface = [&](const char* name) {
            auto* go = Engine::GameObject::Create(name);
            go->transform()->SetParent(sphere->transform(), false);
            return go;
        };
        auto* photo = surface("Photo")->AddComponent<Engine::MeshRenderer>();
        auto* pano = surface("Panorama")->AddComponent<Engine::MeshRenderer>();
        auto* video = surface("Video");
        video->AddComponent<Engine::MeshRenderer>();
        auto* ui = Engine::GameObject::Create("UI")->AddComponent<NodeUI>();
        t = root->AddComponent<AR360Toggler>();
        t->m_ar_gallery_transform = Engine::Ref<Engine::Transform>(sphere->transform());
        t->m_360_renderer = Engine::Ref<Engine::MeshRenderer>(photo);
        t->m_pano_renderer = Engine::Ref<Engine::MeshRenderer>(pano);
        t->m_360_video_player =
            Engine::Ref<ZorvikBuiltinEngineVideoPlayer>(video->AddComponent<ZorvikBuiltinEngineVideoPlayer>());
        t->m_ui = Engine::Ref<NodeUI>(ui);
        // This is the one material the test supplies. The rest of the references are in place, so
        // what the component finds missing is a material and not a renderer or the player.
        t->m_expanded_360_material = std::make_shared<Engine::Material>("Expanded");
        root->SetActive(true);
    });
    h.StepFrames(2);
    h.ExpectLogged("Disabling!: Material references missing!", Engine::LogType::Error);
    // The component is switched off but not destroyed, so it can still be read through t.
    EXPECT_FALSE(t->enabled());
}

}  // namespace
