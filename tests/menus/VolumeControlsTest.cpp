// The volume screen from its shipped template, against the real mixer, the
// preferences database and the UI stack, its sliders moved through the gaze
// as the user moves them: what reaches the mixer at once, what is stored and
// when, the panel without its video row, closing through the stack, a later
// start on the same data folder, and the level meter's steps.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "WheelGlobals.h"
#include "audio/ZorvikMixer.h"
#include "foundation/SceneObjectExt.h"
#include "foundation/ObjectSync.h"
#include "media/MovieStreams.h"
#include "menus/VUMeter.h"
#include "menus/VolumeControls.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "storage/DBPrefs.h"
#include "storage/Database.h"
#include "support/HttpPump.h"
#include "ui/panes/UIStack.h"
#include "ui/panes/VRSlider.h"
#include "ui/panes/WidgetFixture.h"

namespace {

using Zorvik::DBPrefs;
using Zorvik::ObjectSync;
using Zorvik::VolumeControls;
using Zorvik::VRSlider;
using Zorvik::VUMeter;
using Zorvik::ZorvikMixer;
using Flags = VolumeControls::volumeFlags;

// The app's lasting parts the screen works with: the preferences database,
// the pane stack, the scene's mixer, the shipped global templates, and a
// gaze the test points (as the gaze pointer would).
struct VolumeRig : WidgetTest::Widgets {
    Zorvik::Database* database = nullptr;
    ZorvikMixer* mixer = nullptr;

    VolumeRig() {
        WheelTest::InstallShippedGlobals();
        auto* db = Engine::GameObject::Create("Database");
        Engine::Object::DontDestroyOnLoad(db);
        database = db->AddComponent<Zorvik::Database>();
        auto* stack = Engine::GameObject::Create("PaneStack");
        Engine::Object::DontDestroyOnLoad(stack);
        stack->AddComponent<Zorvik::UIStack>();
        mixer = Engine::GameObject::Create("Audio")->AddComponent<ZorvikMixer>();
        h.RunUntil([&] { return database->HasOpened(); });
    }
    ~VolumeRig() { Zorvik::NodeUI::SetGlobalsSource({}); }

    VolumeControls* Open(Flags flags) {
        VolumeControls::Show(flags);
        h.StepFrames(1);
        if (!VolumeControls::Current())
            for (const std::string& line : h.Messages(Engine::LogType::Error)) ADD_FAILURE() << line;
        return VolumeControls::Current();
    }
    // Holds the gaze on an arrow for that long, then looks away and lets the
    // slider notice.
    void Hold(Zorvik::BubbleNode2* arrow, double seconds) {
        Gaze(arrow);
        h.StepSeconds(seconds);
        Gaze(nullptr);
        h.StepFrames(1);
    }
    static float Stored(const char* key) { return DBPrefs::GetFloat(key, -1); }
};

Engine::GameObject* Row(const Engine::Ref<Engine::RectTransform>& holder) {
    return holder->transform()->parent()->gameObject();
}

TEST(VolumeControls, TheFlagsDecideTheVideoRowAndThePanelIs82ShorterWithoutIt) {
    struct Case {
        Flags flags;
        bool videoRow;
        float panelBottom;
    };
    const Case cases[] = {{Flags::sfxcomms, false, 82}, {Flags::none, false, 82}, {Flags::video, true, 0},
                          {Flags::all, true, 0}};
    VolumeRig r;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        VolumeControls* screen = r.Open(c.flags);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(VolumeControls::IsActive());
        EXPECT_TRUE(Zorvik::MovieStreams::otherMenuIsActive()) << "the movie screens stand back";
        auto* panel = screen->m_nodeUI->gameObject()->GetComponent<Engine::RectTransform>();
        EXPECT_EQ(panel->offsetMin(), Engine::Vector2(0, c.panelBottom));
        EXPECT_EQ(Row(screen->m_videoSliderParent)->activeSelf(), c.videoRow);
        EXPECT_EQ(static_cast<bool>(screen->m_videoSlider), c.videoRow);
        // Voice, effects and microphone are always there, 0..100, at the stored (here default) levels.
        struct Made {
            VRSlider* slider;
            Engine::RectTransform* holder;
            const char* name;
            float initial;
        };
        std::vector<Made> made = {{screen->m_volumeSlider.get(), screen->m_volumeSliderParent.get(), "Volume", 100},
                                  {screen->m_sfxSlider.get(), screen->m_sfxSliderParent.get(), "SFX Volume", 100},
                                  {screen->m_micSlider.get(), screen->m_micSliderParent.get(), "Mic Volume", 50}};
        if (c.videoRow)
            made.push_back({screen->m_videoSlider.get(), screen->m_videoSliderParent.get(), "Video Volume", 25});
        for (const Made& m : made) {
            ASSERT_NE(m.slider, nullptr) << m.name;
            EXPECT_EQ(m.slider->gameObject()->name(), Zorvik::SceneObjectExt::CloneName("Slider", m.name));
            EXPECT_EQ(m.slider->transform()->parent(), m.holder->transform()) << m.name;
            EXPECT_EQ(m.slider->transform()->localScale(), Engine::Vector3(0.5f, 0.5f, 0.5f)) << m.name;
            EXPECT_EQ(m.slider->min, 0);
            EXPECT_EQ(m.slider->max, 100);
            EXPECT_EQ(m.slider->value, m.initial) << m.name;
        }
        // A second show while open leaves the one screen.
        VolumeControls::Show(c.flags);
        r.h.StepFrames(1);
        EXPECT_EQ(Engine::Object::FindObjectsOfType<VolumeControls>().size(), 1u);
        EXPECT_EQ(VolumeControls::Current(), screen);

        // The stack's back closes it: at once for IsActive, the panel half a second later.
        Engine::Ref<Engine::GameObject> object(VolumeControls::CurrentObject());
        r.h.ClearLog();
        Zorvik::UIStack::instance()->Pop();
        r.h.ExpectLogged("Close Volume Screen");
        EXPECT_FALSE(VolumeControls::IsActive());
        EXPECT_FALSE(Zorvik::MovieStreams::otherMenuIsActive());
        r.h.StepSeconds(0.3);
        EXPECT_TRUE(object) << "still fading";
        r.h.StepSeconds(0.3);
        EXPECT_FALSE(object);
    }
}

TEST(VolumeControls, TheMicrophoneSliderPublishesTheGainAndStoresTheSliderValue) {
    VolumeRig r;
    VolumeControls* screen = r.Open(Flags::sfxcomms);
    ASSERT_NE(screen, nullptr);
    VRSlider* mic = screen->m_micSlider.get();
    ASSERT_NE(mic, nullptr);
    ASSERT_FALSE(DBPrefs::HasKey(ZorvikMixer::micVolumeKey));

    // Up from 50 for a second: the gain follows every frame, nothing is stored yet.
    r.Gaze(mic->upButton.get());
    r.h.StepSeconds(1.0);
    EXPECT_NEAR(mic->value, 70, 0.01);
    EXPECT_NEAR(*ObjectSync::Get<ZorvikMixer::MicVolChanged>(), std::pow(10.0, 70.0 / 96) - 1, 1e-3);
    EXPECT_FALSE(DBPrefs::HasKey(ZorvikMixer::micVolumeKey)) << "still moving";
    // On to the end: the move ends there and the slider value is stored, not the gain.
    r.h.StepSeconds(2.0);
    r.Gaze(nullptr);
    r.h.StepFrames(1);
    EXPECT_EQ(mic->value, 100);
    EXPECT_NEAR(*ObjectSync::Get<ZorvikMixer::MicVolChanged>(), 10.007, 1e-3);
    EXPECT_EQ(VolumeRig::Stored(ZorvikMixer::micVolumeKey), 100);

    // Back down to 50 and closed: the gain at 50 and the value 50.
    r.Hold(mic->downButton.get(), 2.5);
    EXPECT_NEAR(mic->value, 50, 0.01);
    screen->CloseVolumeControl();
    EXPECT_NEAR(*ObjectSync::Get<ZorvikMixer::MicVolChanged>(), 2.318, 1e-3);
    EXPECT_NEAR(VolumeRig::Stored(ZorvikMixer::micVolumeKey), 50, 0.01);
}

TEST(VolumeControls, TheVoiceSliderReachesTheMixerAtOnceAndIsStoredOnlyOnReleaseOrClose) {
    VolumeRig r;
    VolumeControls* screen = r.Open(Flags::sfxcomms);
    ASSERT_NE(screen, nullptr);
    VRSlider* voice = screen->m_volumeSlider.get();
    VRSlider* sfx = screen->m_sfxSlider.get();
    const float storedBefore = VolumeRig::Stored(ZorvikMixer::commsVolumeKey);

    r.Gaze(voice->downButton.get());
    r.h.StepSeconds(1.0);
    EXPECT_NEAR(*ObjectSync::Get<ZorvikMixer::CommsVolChanged>(), 80, 0.01);
    EXPECT_EQ(VolumeRig::Stored(ZorvikMixer::commsVolumeKey), storedBefore) << "not while it moves";
    r.Gaze(nullptr);
    r.h.StepFrames(1);
    EXPECT_NEAR(VolumeRig::Stored(ZorvikMixer::commsVolumeKey), 80, 0.01);

    // The effects level reaches the mixer's multiplier and is stored by it on release.
    r.Hold(sfx->downButton.get(), 0.5);
    EXPECT_NEAR(r.mixer->m_finalSFXVolumeMultiplier, 0.9f, 1e-4);
    EXPECT_NEAR(VolumeRig::Stored(ZorvikMixer::sfxVolumeKey), 90, 0.01);

    // Left mid-move: the close stores what the slider shows.
    r.Gaze(voice->downButton.get());
    r.h.StepSeconds(0.5);
    EXPECT_NEAR(VolumeRig::Stored(ZorvikMixer::commsVolumeKey), 80, 0.01);
    Zorvik::UIStack::instance()->Pop();
    EXPECT_NEAR(VolumeRig::Stored(ZorvikMixer::commsVolumeKey), 70, 0.01);
    EXPECT_NEAR(VolumeRig::Stored(ZorvikMixer::sfxVolumeKey), 90, 0.01);
    EXPECT_NEAR(VolumeRig::Stored(ZorvikMixer::micVolumeKey), 50, 0.01) << "the untouched microphone too";
    r.Gaze(nullptr);

    // Opened again at once: a new screen at the stored levels.
    VolumeControls* again = r.Open(Flags::sfxcomms);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, screen);
    EXPECT_NEAR(again->m_volumeSlider->value, 70, 0.01);
    EXPECT_NEAR(again->m_sfxSlider->value, 90, 0.01);
}

TEST(VolumeControls, ALaterStartOnTheSameDataFolderBeginsWithTheStoredLevels) {
    VolumeRig r;
    VolumeControls* screen = r.Open(Flags::sfxcomms);
    ASSERT_NE(screen, nullptr);
    r.Hold(screen->m_volumeSlider->downButton.get(), 2.5);
    r.Hold(screen->m_micSlider->upButton.get(), 1.0);
    screen->CloseVolumeControl();
    r.h.StepSeconds(1.0);

    // The run ends here: its database is let go.
    r.database->Close();

    Engine::RuntimeOptions o;
    o.dataPath = r.h.dataPath();
    o.simulatedClock = true;
    o.name = "next-run";
    Engine::Runtime next(o);
    Engine::RuntimeScope scope(next);
    auto* db = Engine::GameObject::Create("Database")->AddComponent<Zorvik::Database>();
    ASSERT_TRUE(ZorvikTest::PumpUntil(next, [&] { return db->HasOpened(); }));
    auto* mixer = Engine::GameObject::Create("Audio")->AddComponent<ZorvikMixer>();
    EXPECT_NEAR(mixer->GetCommsVolume(), 50, 0.01);
    EXPECT_NEAR(mixer->GetMicVolume(), 70, 0.01);
    EXPECT_NEAR(mixer->GetSfxVolume(), 100, 0.01);
    db->Close();
}

TEST(VUMeter, StepsFollowTheScaledLoudnessAndTwentyFiveFillsTheBar) {
    struct Case {
        float level;
        int steps;
    };
    const Case cases[] = {{0, 0},  {1, 1},   {5, 6},    {10, 8},   {20, 12},
                          {25, 13}, {100, 13}, {1000, 13}, {-3, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    VolumeRig r;
    VolumeControls* screen = r.Open(Flags::sfxcomms);
    ASSERT_NE(screen, nullptr);
    VUMeter* meter = screen->m_vuMeter.get();
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(meter->m_liveImage.get(), nullptr);
    EXPECT_EQ(meter->m_vuCalibrateMult, 4);
    for (const Case& c : cases) {
        meter->SetLevel(c.level);
        EXPECT_EQ(meter->m_lastValue, c.steps) << c.level;
        EXPECT_FLOAT_EQ(meter->m_liveImage->fillAmount, c.steps / 13.0f) << c.level;
    }
    // Without a voice of its own the screen shows silence each frame.
    r.h.StepFrames(1);
    EXPECT_EQ(meter->m_lastValue, 0);
    // A doubled multiplier fills the bar from half the loudness.
    EXPECT_EQ(VUMeter::Steps(12.5f, 8), 13);
    EXPECT_LT(VUMeter::Steps(12.5f, 4), 13);
}

}  // namespace
