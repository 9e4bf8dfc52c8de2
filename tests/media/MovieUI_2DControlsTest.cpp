// The playback controls panel from the shipped "PlaybackControls" template,
// in stereo view with a camera that the test turns towards or away from it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "media/MovieUI_2DControls.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "support/HostileNames.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "support/XRScript.h"
#include "ui/bubbles/BubbleNode2.h"

using namespace Zorvik;
using Reason = MovieUI_2DControls::StatusReason;

namespace {

// The panel reacts to where the camera looks, so the tests steer it by moving one tagged camera
// and then read the canvas alpha or the status label.
class MovieUI_2DControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reality and stereo are set before the panel is instantiated, so its start-up already
        // runs in the intended view.
        ZorvikTest::SetCurrentReality(ZorvikDynamicReality::Reality::Virtual);
        ZorvikTest::SetStereo(true);
        h.Build([&] {
            auto* eye = Engine::GameObject::Create("Eye");
            eye->SetTag("MainCamera");
            eye->AddComponent<Engine::Camera>();
            camera = eye->transform();
            panelObject = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("PlaybackControls"));
        });
        ASSERT_NE(panelObject, nullptr);
        panel = panelObject->GetComponentInChildren<MovieUI_2DControls>(true);
        ASSERT_NE(panel, nullptr);
        h.StepFrames(1);
        // The tests begin with the camera turned aside, because looking at the panel would keep it
        // from fading.
        LookAway();
    }

    // The panel's main controls sit two metres ahead of the camera; the
    // camera looks at them or to the side.
    void LookAt() {
        camera->SetPosition(panel->mainControls->transform()->position() - Engine::Vector3(0, 0, 2));
        camera->SetRotation(Engine::Quaternion::identity);
    }
    void LookAway() {
        camera->SetPosition(panel->mainControls->transform()->position() - Engine::Vector3(0, 0, 2));
        // A quarter turn about the vertical axis swings the view from the z axis to the x axis,
        // leaving the controls off to the side at the same distance.
        camera->SetRotation(Engine::Quaternion::Euler(0, 90, 0));
    }
    float Alpha() const { return panel->mainCanvasGroup->alpha; }
    bool StatusShown() const { return panel->bufferedText->gameObject()->activeSelf(); }

    ZorvikTest::RuntimeHarness h;
    Engine::Transform* camera = nullptr;
    Engine::GameObject* panelObject = nullptr;
    MovieUI_2DControls* panel = nullptr;
};

TEST_F(MovieUI_2DControlsTest, TheLowestStatusReasonSetIsTheOneShown) {
    // The steps build on one another: each changes one reason in the set left by the earlier
    // steps, so inserting or reordering rows changes what later rows should show.
    struct Step {
        bool enable;
        Reason reason;
        const char* shown;  // nullptr: no status
    };
    // Reasons accumulate, and switching one off reveals the next lowest. After four rows paused,
    // buffering, network lost and guest buffering are all set, and network lost shows. Removing it
    // uncovers buffering, and removing buffering uncovers paused. The last row clears seeking and
    // host buffering together.
    const std::vector<Step> steps = {
        {true, Reason::HostPaused, "Host\nPaused"},
        {true, Reason::Buffering, "Buffering"},
        {true, Reason::NetworkLost, "Network Lost"},
        {true, Reason::GuestBuffering, "Network Lost"},
        {false, Reason::NetworkLost, "Buffering"},
        {false, Reason::GuestBuffering, "Buffering"},
        {false, Reason::Buffering, "Host\nPaused"},
        {false, Reason::Seeking, "Host\nPaused"},  // not set: nothing changes
        {false, Reason::HostPaused, nullptr},
        {true, Reason::Seeking, "Seeking"},
        {true, Reason::HostBuffering, "Seeking"},
        {false, Reason::ClearAll, nullptr},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.enable)
            panel->EnableBufferDisplay(s.reason);
        else
            panel->DisableBufferDisplay(s.reason);
        h.StepFrames(1);
        SCOPED_TRACE("step " + std::to_string(i));
        if (s.shown) {
            ASSERT_TRUE(StatusShown());
            EXPECT_EQ(panel->bufferedText->text, s.shown);
            // StatusText must agree with the label: it has a value exactly when the label is
            // shown, and is empty otherwise.
            ASSERT_TRUE(panel->StatusText().has_value());
            EXPECT_EQ(*panel->StatusText(), s.shown);
        } else {
            EXPECT_FALSE(StatusShown());
            EXPECT_FALSE(panel->StatusText().has_value());
        }
    }
    // No reason may linger after the clear, since a leftover would keep a status showing.
    EXPECT_EQ(panel->CurrentStatusReasons, 0u);
}

TEST_F(MovieUI_2DControlsTest, ThePanelFadesAfterTwoAndAHalfSecondsAndComesBackWhenLookedAt) {
    panel->Init();
    // Just short of the 2.5 second hold that Init begins, so the alpha must not have moved yet.
    h.StepSeconds(2.4);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "still held";
    // Now 5.4 seconds in, which leaves almost three seconds for the fade after the hold.
    h.StepSeconds(3.0);
    EXPECT_LT(Alpha(), 0.3f);
    EXPECT_GT(Alpha(), 0.29f) << "settles just under 0.3, never gone";
    h.StepSeconds(5.0);
    EXPECT_GT(Alpha(), 0.29f);

    LookAt();
    // A single frame is enough: the panel returns to full alpha at once, without fading in.
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    // While looked at it stays.
    h.StepSeconds(4.0);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    // Looking away, it fades again after the hold.
    LookAway();
    // Covers the 2.5 second hold plus three seconds of fading.
    h.StepSeconds(5.5);
    EXPECT_LT(Alpha(), 0.3f);
}

TEST_F(MovieUI_2DControlsTest, AStatusKeepsThePanelFromFading) {
    panel->Init();
    panel->EnableBufferDisplay(Reason::Buffering);
    // Six seconds is well beyond hold and fade together, so only the status can be keeping the
    // panel opaque.
    h.StepSeconds(6.0);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    panel->DisableBufferDisplay(Reason::Buffering);
    // Once the status is gone, the same span is enough for the panel to fade, with no new call to
    // Init.
    h.StepSeconds(6.0);
    EXPECT_LT(Alpha(), 0.3f);
}

TEST_F(MovieUI_2DControlsTest, FormatTimeAndProgressIgnoringNonNumbers) {
    // Seconds are cut, not rounded, so 59.9 stays at 00:59. Minutes never turn into hours: 4500
    // seconds are 75 full minutes and show as 75:00.
    const std::vector<std::pair<double, std::string>> times = {
        {0, "00:00"}, {59.9, "00:59"}, {61, "01:01"}, {3600, "60:00"}, {4500, "75:00"}};
    for (const auto& [t, text] : times) EXPECT_EQ(MovieUI_2DControls::FormatTime(t), text) << t;

    panel->setDuration(120, false);
    EXPECT_EQ(panel->totalTimeText->text, "02:00");
    // Progress is a fraction of the duration, so half of 120 seconds shows as 01:00.
    panel->OnProgress(0.5f);
    EXPECT_EQ(panel->currentTimeText->text, "01:00");
    // A value that is not a number leaves the last good text in place.
    panel->OnProgress(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(panel->currentTimeText->text, "01:00");
    // Anything above 1 counts as 1, giving the full 120 seconds.
    panel->OnProgress(3.0f);
    EXPECT_EQ(panel->currentTimeText->text, "02:00") << "clamped to the end";
}

TEST_F(MovieUI_2DControlsTest, TheHostSeesTheButtonsOnlyStopActsUntilThePlayerStarts) {
    // No session is set up in this test, and the panel then takes the host's layout. Stop already
    // acts, while the other buttons checked here wait for the player.
    panel->Init();
    EXPECT_TRUE(panel->controlsGroup->activeSelf());
    EXPECT_TRUE(panel->BGforHost->activeSelf());
    EXPECT_FALSE(panel->BGforGuest->activeSelf());
    EXPECT_TRUE(panel->Button_Stop->selectable);
    EXPECT_FALSE(panel->Button_Play->selectable);
    EXPECT_FALSE(panel->Button_Rew->selectable);
    EXPECT_FALSE(panel->Interactable);
    // After this call the panel assumes a running movie, so it offers Pause and hides Play.
    panel->EnableControls();
    EXPECT_TRUE(panel->buttonsActive);
    EXPECT_TRUE(panel->Button_Rew->selectable);
    EXPECT_TRUE(panel->Button_Pause->gameObject()->activeSelf());
    EXPECT_FALSE(panel->Button_Play->gameObject()->activeSelf());
}

TEST_F(MovieUI_2DControlsTest, QuittingPutsTheSharedMaterialBackToOpaque) {
    // The checks below read this material, so a template without one has to end the test here.
    ASSERT_TRUE(panel->controlsMaterial);
    panel->HideControls();
    EXPECT_FLOAT_EQ(panel->controlsMaterial->color().a, 0.0f);
    // Hiding writes alpha 0 into a material that is shared and not owned by this panel, so
    // quitting has to undo it or the controls would stay invisible for whoever uses the material
    // next.
    panel->OnApplicationQuit();
    EXPECT_FLOAT_EQ(panel->controlsMaterial->color().a, 1.0f);
    EXPECT_TRUE(panel->Interactable);
}

}  // namespace

// The title (the host's movie list) and the captions (a subtitle file) are
// other people's text: the panel shows them as typed.
TEST_F(MovieUI_2DControlsTest, TheTitleAndCaptionsShowAsTyped) {
    // Title and caption get the same name in each round, so one pass covers both labels, and the
    // trace tells which name failed.
    for (const std::string& name : ZorvikTest::HostileNames()) {
        SCOPED_TRACE(name);
        panel->setTitle(name);
        panel->OnCaptionChanged(true, name);
        // The labels are compared only after a frame, once the panel has had its chance to update
        // them.
        h.StepFrames(1);
        EXPECT_TRUE(ZorvikTest::ShowsAsTyped(panel->titleText.get(), name)) << "title";
        EXPECT_TRUE(ZorvikTest::ShowsAsTyped(panel->captionText.get(), name)) << "caption";
    }
}
