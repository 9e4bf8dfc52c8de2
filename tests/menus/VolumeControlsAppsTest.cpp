// The volume screen in a session: Ada talks to Bea through the real relay.
// Bea's voice slider turns Ada down in Bea's own output while it moves and
// is stored once let go; Ada's phone lists two microphones, so her screen
// shows a selector from the one in use, switches with it, and hides it once
// the phone lists one.

#include <gtest/gtest.h>

#include <string>

#include "WheelGlobals.h"
#include "audio/ZorvikMixer.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/BackgroundTasks.h"
#include "menus/VUMeter.h"
#include "menus/VolumeControls.h"
#include "platform/android/AudioDeviceUtilsPlugin.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UiReadBack.h"
#include "storage/DBPrefs.h"
#include "support/InView.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"
#include "ui/panes/UIStack.h"
#include "ui/panes/VRSlider.h"
#include "voice/AndroidMicrophones.h"
#include "voice/VoiceApps.h"
#include "xr/head/Head.h"

using namespace Zorvik;
using Flags = VolumeControls::volumeFlags;
using ZorvikTest::AndroidDevice;
using ZorvikTest::kOut;

namespace {

// The shipped globals and what the volume screen needs beside it in an app:
// the pane stack, a gaze the test points, and the worker pool.
void AddMenuParts() {
    WheelTest::InstallShippedGlobals();
    auto* go = Engine::GameObject::Create("MenuParts");
    Engine::Object::DontDestroyOnLoad(go);
    if (!UIStack::exists()) go->AddComponent<UIStack>();
    // The test points the gaze, as the gaze pointer would.
    if (!BubbleGaze::exists()) go->AddComponent<BubbleGaze>();
    BubbleGaze::instance()->SetEnabled(false);
    // Device changes reach the main thread through the worker pool.
    if (!BackgroundTasks::exists()) go->AddComponent<BackgroundTasks>();
}

class VolumeApps : public ZorvikTest::VoiceAppsTest {
protected:
    void SetUp() override {
        ZorvikTest::VoiceAppsTest::SetUp();
        describeDevice = [](const std::string& id) {
            return ZorvikTest::DeviceWithAndroidMicrophones(
                "", nlohmann::json::array({AndroidDevice(ZorvikTest::kBuiltIn, 15), AndroidDevice(ZorvikTest::kWired, 3)}),
                id);
        };
        ASSERT_NO_FATAL_FAILURE(SetUpSession(48000));
        for (ZorvikTest::SessionApp* app : {a, b})
            app->Do([] {
                AddMenuParts();
                return 0;
            });
    }
    void TearDown() override {
        for (ZorvikTest::SessionApp* app : {a, b})
            if (app)
                app->Do([] {
                    NodeUI::SetGlobalsSource({});
                    return 0;
                });
        ZorvikTest::VoiceAppsTest::TearDown();
    }
    static VolumeControls* Open(ZorvikTest::SessionApp& app) {
        return app.Do([] {
            VolumeControls::Show(Flags::sfxcomms);
            return VolumeControls::Current();
        });
    }
    static void Gaze(ZorvikTest::SessionApp& app, BubbleNode2* bubble) {
        app.Do([bubble] {
            BubbleGaze::SetLookingAt(bubble);
            return 0;
        });
    }
    double AdaAtBea(std::size_t window) {
        const std::size_t end = b->Do([&] { return sink->frames(); });
        return ZorvikTest::RmsDbfs(Left(end - window, window));
    }
    static float Stored(ZorvikTest::SessionApp& app, const char* key) {
        return app.Do([key] { return DBPrefs::GetFloat(key, -1); });
    }
};

TEST_F(VolumeApps, BeasVoiceSliderTurnsAdaDownInHerOutputAtOnceAndIsStoredOnceLetGo) {
    Speak(ZorvikTest::GatedTone(30.0, 0.0, 1));
    Seconds(3.0);
    const double before = AdaAtBea(kOut / 2);
    ASSERT_GT(before, -40.0) << "Bea hears Ada";
    VolumeControls* screen = Open(*b);
    ASSERT_NE(screen, nullptr);
    VRSlider* voice = b->Do([&] { return screen->m_volumeSlider.get(); });
    ASSERT_NE(voice, nullptr);
    ASSERT_EQ(voice->value, 100);
    const float storedBefore = Stored(*b, ZorvikMixer::commsVolumeKey);

    // Down towards 50, still moving: Ada is already quieter in Bea's output
    // (each move restarts the receiver's one-second fade), nothing is stored.
    Gaze(*b, voice->downButton.get());
    Seconds(2.45);
    EXPECT_NEAR(voice->value, 51, 0.5);
    const double moving = AdaAtBea(kOut / 10);
    EXPECT_LT(moving, before - 2.0) << "heard while the slider moves";
    EXPECT_EQ(Stored(*b, ZorvikMixer::commsVolumeKey), storedBefore) << "not while it moves";
    Seconds(0.05);
    Gaze(*b, nullptr);
    Seconds(2.0);
    EXPECT_NEAR(voice->value, 50, 0.5);
    EXPECT_NEAR(Stored(*b, ZorvikMixer::commsVolumeKey), voice->value, 0.01) << "stored once let go";
    EXPECT_NEAR(before - AdaAtBea(kOut / 2), -20 * std::log10(voice->value / 100), 0.5) << "Ada at Bea's level";
}

TEST_F(VolumeApps, AdasSelectorRunsOverHerTwoMicrophonesFromTheOneInUseAndGoesWhenOneIsLeft) {
    VolumeControls* screen = Open(*a);
    ASSERT_NE(screen, nullptr);
    struct Seen {
        bool selector = false;
        float min = -1, max = -1, value = -1;
        bool rowShown = false;
        int inUse = -1;
        std::string label;
        std::string inUseName;
    };
    auto look = [&] {
        return a->Do([&] {
            Seen s;
            NetBehaviourVoiceComms* voice = ZorvikAvatar::LocalInstance()->gameObject()->GetComponent<NetBehaviourVoiceComms>();
            const auto mics = *voice->GetAvailableMicrophones();
            const auto current = voice->GetCurrentMicrophone();
            for (std::size_t i = 0; i < mics.size(); ++i)
                if (mics[i] == current) s.inUse = static_cast<int>(i);
            s.inUseName = current ? current->GetFriendlyName() : "";
            if (VRSlider* sel = screen->m_micSelector.get()) {
                s.selector = true;
                s.min = sel->min;
                s.max = sel->max;
                s.value = sel->value;
            }
            s.rowShown = screen->m_micSelectorParent->transform()->parent()->gameObject()->activeSelf();
            s.label = screen->MicLabel->text;
            return s;
        });
    };
    Seen s = look();
    ASSERT_TRUE(s.selector);
    EXPECT_TRUE(s.rowShown);
    EXPECT_EQ(s.min, 0);
    EXPECT_EQ(s.max, 1);
    ASSERT_GE(s.inUse, 0);
    EXPECT_EQ(s.value, s.inUse);
    EXPECT_EQ(s.label, s.inUseName);

    // Moved to the other end: once let go, the other microphone and its name.
    VRSlider* selector = a->Do([&] { return screen->m_micSelector.get(); });
    Gaze(*a, s.inUse == 0 ? selector->upButton.get() : selector->downButton.get());
    Seconds(0.5);
    Gaze(*a, nullptr);
    ASSERT_TRUE(Run([&] { return look().inUse == 1 - s.inUse; }, 300));
    ASSERT_TRUE(Run([&] { return look().label == look().inUseName; }, 300));

    // The phone lists one microphone: the voice layer says so and the selector goes.
    a->Do([] {
        Engine::AudioDeviceUtilsPlugin::DetachDevice(ZorvikTest::kWired);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return !look().selector; }, 300));
    EXPECT_FALSE(look().rowShown);

    // The meter shows Ada's own loudness.
    Speak(ZorvikTest::GatedTone(5.0, 0.0, 1));
    Seconds(1.0);
    const auto [loudness, steps] = a->Do([&] {
        NetBehaviourVoiceComms* voice = ZorvikAvatar::LocalInstance()->gameObject()->GetComponent<NetBehaviourVoiceComms>();
        return std::pair<float, float>(voice->GetLoudness(), screen->m_vuMeter->m_lastValue);
    });
    EXPECT_GT(steps, 0);
    EXPECT_NEAR(steps, VUMeter::Steps(loudness, 4), 1) << "this frame's loudness, give or take its change since";
}

// The volume screen where its user looks, on a headset's view away from the
// world's origin and on the phone's single view alike: the voice slider's
// lower arrow draws where a gaze or a finger finds it, and a look at it turns
// the voice down. One signed-in app with the shipped globals, read back as
// the screen shows it.
class VolumeInViewAppsTest : public ZorvikTest::SessionAppsTest {};

TEST_F(VolumeInViewAppsTest, TheVoiceSlidersLowerArrowShowsWhereItsUserLooksAndTurnsTheVoiceDown) {
    for (const ZorvikTest::InView& view : ZorvikTest::kInViews) {
        SCOPED_TRACE(view.name);
        ZorvikTest::SessionAppOptions o = view.Options();
        ZorvikTest::SessionApp& m = AddApp(view.app(), std::move(o));
        ASSERT_TRUE(AllOnline());
        m.Do([&] {
            AddMenuParts();
            view.Seat();
            VolumeControls::Show(Flags::sfxcomms);
        });
        VRSlider* voice =
            m.Do([] { return VolumeControls::Current() ? VolumeControls::Current()->m_volumeSlider.get() : nullptr; });
        ASSERT_NE(voice, nullptr);
        const float before = m.Do([&] { return voice->value; });
        const auto pressable = [&] {
            return m.Do(
                [&] { return LabelledBubbles::Pressable(Engine::UiReadBack::OfScreen(), voice->downButton.get()); });
        };
        const bool shown = Run(pressable, 60 * 5);
        EXPECT_TRUE(shown) << "the lower arrow draws nowhere a user presses it";
        if (!shown) continue;
        m.Do([&] { BubbleGaze::SetLookingAt(voice->downButton.get()); });
        Run([] { return false; }, 60);
        m.Do([] { BubbleGaze::SetLookingAt(nullptr); });
        EXPECT_LT(m.Do([&] { return voice->value; }), before - 10) << "a second's look turns the voice down";
    }
}

}  // namespace
