// The live overlay made from its shipped template under the shipped head,
// read on frames of scripted lengths: single-frame and five-frame readouts,
// the temperature line, the AR line, the inactive object with both readouts
// off, and its place one unit in front of the turning head.

#include "devtools/ProfilerLive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ar/ARSupport.h"
#include "ar/IARPlatform.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/TextMesh.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "ui/LookAtCamera.h"
#include "xr/head/Head.h"

namespace {

using Zorvik::ProfilerLive;

// The head is instantiated first because the overlay hangs from it, and a missing head or overlay
// aborts setup at once instead of failing later on a null pointer.
class ProfilerLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The template is marked to outlive scene loads, which the last test relies on: the
        // overlay's parent must still be there after LoadScene.
        h.Build([] {
            Engine::Object::DontDestroyOnLoad(
                Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR")));
        });
        h.StepFrames(1);
        ASSERT_TRUE(Zorvik::Head::exists());
        ProfilerLive::createIfMissing();
        ASSERT_TRUE(ProfilerLive::exists());
        // A borrowed pointer that the fixture never deletes. It stays usable across the scene
        // load, where the last test compares it with the instance again.
        live = ProfilerLive::instance();
    }
    std::string FPSText() const { return live->m_FPS_display->text; }
    std::string TempText() const { return live->m_temp_display->text; }
    // One frame of the given length in milliseconds.
    void Frame(double ms) { h.StepFrames(1, ms / 1000.0); }

    ZorvikTest::RuntimeHarness h;
    ProfilerLive* live = nullptr;
};

// The rate is 1000 divided by the frame's milliseconds, rounded to at most two decimals with
// trailing zeros dropped: 1000 / 16 gives 62.5, 1000 / 30 gives 33.33 and 1000 / 20 gives plain
// 50. Changing lengths show that no reading carries over from the frame before.
TEST_F(ProfilerLiveTest, EachFrameReadsItsOwnRateAndTime) {
    EXPECT_FALSE(live->gameObject()->activeSelf()) << "both readouts are off at the start";
    live->SetShowFPS(true);
    EXPECT_TRUE(live->gameObject()->activeSelf());
    const struct {
        double ms;
        const char* text;
    } cases[] = {
        {16, "FPS  62.5\nTime 16"},
        {20, "FPS  50\nTime 20"},
        {12.5, "FPS  80\nTime 12.5"},
        {30, "FPS  33.33\nTime 30"},
    };
    for (const auto& c : cases) {
        Frame(c.ms);
        EXPECT_EQ(FPSText(), c.text) << c.ms;
    }
    h.ExpectNoErrors();
}

TEST_F(ProfilerLiveTest, SwitchingOnRestartsTheStopwatchSoTheFirstReadingIsOneFrame) {
    live->SetShowFPS(true);
    Frame(16);
    live->SetShowFPS(false);
    // Time passes with the readout off: none of it is counted.
    h.StepFrames(30, 0.05);
    // The thirty frames above add up to 1.5 seconds. Were the stopwatch not restarted here, the
    // next reading would be about 1520 milliseconds instead of 20.
    live->SetShowFPS(true);
    Frame(20);
    EXPECT_EQ(FPSText(), "FPS  50\nTime 20");
}

// The mean rate is the mean of the five separate rates, not the inverse of the mean time: (100 +
// 50 + 50 + 40 + 40) / 5 is 56, while 1000 divided by the mean time of 20 would give 50. The
// uneven lengths are chosen to tell the two apart.
TEST_F(ProfilerLiveTest, AveragedReadoutChangesEveryFifthFrameToTheMeans) {
    live->UseAverageValues = true;
    live->SetShowFPS(true);
    // Before the first mean both values are 0, shown as empty text.
    const double first[] = {10, 20, 20, 25, 25};  // rates 100, 50, 50, 40, 40
    for (int i = 0; i < 4; ++i) {
        Frame(first[i]);
        EXPECT_EQ(FPSText(), "FPS  \nTime ") << "frame " << i;
    }
    Frame(first[4]);
    EXPECT_EQ(FPSText(), "FPS  56\nTime 20");
    // The next four frames keep it; the fifth shows the new means.
    for (int i = 0; i < 4; ++i) {
        Frame(16);
        EXPECT_EQ(FPSText(), "FPS  56\nTime 20") << "frame " << i;
    }
    // The tenth frame closes the second group of five. Its means come from the five 16 ms frames
    // alone, so the first group's values must have been dropped after they were shown.
    Frame(16);
    EXPECT_EQ(FPSText(), "FPS  62.5\nTime 16");
}

// The overlay's own object is active as long as at least one readout is on, while each readout
// also has an object of its own that follows its switch.
TEST_F(ProfilerLiveTest, TemperatureReadsNotAvailableAndBothOffLeavesTheOverlayInactive) {
    live->SetShowTemp(true);
    EXPECT_TRUE(live->gameObject()->activeSelf());
    EXPECT_TRUE(live->m_temp_object->activeSelf());
    EXPECT_FALSE(live->m_FPS_object->activeSelf());
    Frame(16);
    EXPECT_EQ(TempText(), "Temp N/A");
    EXPECT_EQ(FPSText(), "") << "the frame-rate readout is off";

    live->SetShowFPS(true);
    live->SetShowTemp(false);
    EXPECT_TRUE(live->gameObject()->activeSelf()) << "one readout on keeps it active";
    EXPECT_FALSE(live->m_temp_object->activeSelf());
    Frame(16);
    // Kept as a copy from a 16 ms frame. The inactive frame below lasts 20 ms, so an update would
    // change the text and be noticed.
    const std::string shown = FPSText();

    live->SetShowFPS(false);
    EXPECT_FALSE(live->gameObject()->activeSelf());
    EXPECT_FALSE(live->m_FPS_object->activeSelf());
    Frame(20);
    EXPECT_EQ(FPSText(), shown) << "nothing is updated while inactive";
}

TEST_F(ProfilerLiveTest, ReadoutsAreGreenAndTurnToTheViewer) {
    for (Engine::TextMesh* text : {live->m_FPS_display.get(), live->m_temp_display.get()}) {
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->color, Engine::Color::green);
        EXPECT_NE(text->gameObject()->GetComponent<Zorvik::LookAtCamera>(), nullptr);
    }
}

// A platform whose light estimate the test sets.
struct LightPlatform : Zorvik::IARPlatform {
    // Read through the virtual getter, so a test can change it between frames.
    float estimate = 1;
    std::string PlatformName() const override { return "Light"; }
    bool enablePlatform() override { return true; }
    void disablePlatform() override {}
    bool isPlatformEnabled() const override { return true; }
    float getAmbientLightEstimate() const override { return estimate; }
    void checkIfARSupported(std::function<void()> yes, std::function<void()>) override { yes(); }
};

// The support moves the raw estimate half of the way to 1: 0.5 + (1 - 0.5) / 2 is the 0.75 shown.
TEST_F(ProfilerLiveTest, InARAThirdLineShowsTheAmbientEstimate) {
    LightPlatform platform;
    platform.estimate = 0.5f;  // lifted halfway to 1 by the AR support
    h.Build([&] { Zorvik::ARSupport::Load(&platform, false); });
    ASSERT_TRUE(Zorvik::ARSupport::exists());
    live->SetShowFPS(true);
    Frame(16);
    EXPECT_EQ(FPSText(), "FPS  62.5\nTime 16") << "no third line outside AR";

    // Loading the AR support is not enough for the third line; it appears once the target reality
    // is Augmented.
    ZorvikTest::SetTargetReality(Zorvik::ZorvikDynamicReality::Reality::Augmented);
    Frame(20);
    EXPECT_EQ(FPSText(), "FPS  50\nTime 20\nAmbient: 0.75");
}

TEST_F(ProfilerLiveTest, StaysOneUnitInFrontOfTheTurningHeadAcrossLoadsAndIsMadeOnce) {
    Engine::Transform* head = Zorvik::Head::instance()->transform();
    Engine::Transform* overlay = live->transform();
    EXPECT_EQ(overlay->parent(), head);
    live->SetShowTemp(true);
    // The pitch of 10 degrees gives the forward vector a vertical part, so an overlay that
    // followed yaw alone would miss the expected point. The tolerance covers float rounding.
    for (float yaw : {0.0f, 90.0f, 200.0f}) {
        head->SetLocalRotation(Engine::Quaternion::Euler(10, yaw, 0));
        Frame(16);
        const Engine::Vector3 expected = head->position() + head->forward() * 1.0f;
        EXPECT_LT((overlay->position() - expected).magnitude(), 1e-4f) << "yaw " << yaw;
    }
    // A scene load keeps it under the head.
    Engine::SceneManager::LoadScene("LoadingScreen");
    h.StepFrames(2);
    ASSERT_TRUE(ProfilerLive::exists());
    EXPECT_EQ(ProfilerLive::instance(), live);
    EXPECT_EQ(overlay->parent(), head);
    // With an instance present this call must change nothing; the pointer and the count of one
    // below both check that.
    ProfilerLive::createIfMissing();
    EXPECT_EQ(ProfilerLive::instance(), live);
    EXPECT_EQ(Engine::Object::FindObjectsOfType<ProfilerLive>(true).size(), 1u);
}

}  // namespace
