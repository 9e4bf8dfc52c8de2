/*
 * Checks which bars the sequencer writes into its ring clip and when they are heard, and how the
 * loop-volume and mixer-filter components change their values over time. Sequencer tests play
 * marker clips whose samples encode the clip and the frame; Bars steps the scene, reads back each
 * bar as clipOffset moves on, and Label turns it into text such as c1b0. In a step, x picks the
 * clip and y is a chance in percent, with 0 meaning that the clip starts every time. A step of 0,
 * 0 after a started clip plays that clip's next bar.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SceneSoundRig.h"
#include "audio/KX_AudioLoopVolume.h"
#include "audio/KX_AudioSequencer.h"
#include "audio/KX_Audio_Filter.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/Time.h"

namespace {

using SceneSound::Rig;
using Zorvik::KX_AudioSequencer;
// Used here as the number of frames in one bar: 57600, or 1.2 s at 48000 Hz. The ring clip of
// 115200 frames therefore holds two bars.
constexpr int kBar = KX_AudioSequencer::samplesPerBeat;

// A stereo clip of `bars` bars whose left channel counts the frames
// ((f + 1) / 1e6) and whose right channel carries id / 10, so that a written
// bar tells which clip and which frames it came from.
std::shared_ptr<Engine::AudioClip> Marked(int id, double bars) {
    // Ids must start at 1, because Label takes a right channel of 0 as the end of the clip.
    // Counting frames from 1 likewise keeps the first left sample apart from silence.
    const int frames = static_cast<int>(bars * kBar);
    std::vector<float> s(static_cast<std::size_t>(frames) * 2);
    for (int f = 0; f < frames; ++f) {
        s[2 * static_cast<std::size_t>(f)] = static_cast<float>(f + 1) * 1e-6f;
        s[2 * static_cast<std::size_t>(f) + 1] = static_cast<float>(id) * 0.1f;
    }
    return Engine::AudioClip::FromSamples("Clip" + std::to_string(id), std::move(s), 2, 48000);
}

// "c<id>b<bar>" for a whole bar of a clip, "/<frames>" added when it is cut
// short and silent after; "-" for silence; "?" for anything else.
std::string Label(const std::vector<float>& bar) {
    // Finds how many frames carry a clip id; everything after them must be silent on both
    // channels.
    int n = 0;
    while (n < kBar && bar[2 * static_cast<std::size_t>(n) + 1] != 0) ++n;
    for (int f = n; f < kBar; ++f)
        if (bar[2 * static_cast<std::size_t>(f)] != 0 || bar[2 * static_cast<std::size_t>(f) + 1] != 0) return "?";
    if (n == 0) return "-";
    const int id = static_cast<int>(std::lround(bar[1] * 10));
    // Undoes the marking. The second bar of clip 1 starts with 57601 millionths on the left, so
    // first is 57600 and the label is c1b1.
    const long first = std::lround(bar[0] * 1e6) - 1;
    // Each frame must follow the one before it, so a skipped, repeated or mixed stretch inside the
    // bar gives "?".
    for (int f = 0; f < n; ++f)
        if (std::lround(bar[2 * static_cast<std::size_t>(f)] * 1e6) - 1 != first + f) return "?";
    // A bar that starts in the middle of a clip's bar is also refused, which keeps the division
    // below exact.
    if (first % kBar != 0) return "?";
    std::string out = "c" + std::to_string(id) + "b" + std::to_string(first / kBar);
    if (n < kBar) out += "/" + std::to_string(n);
    return out;
}

// Steps the scene and answers the label of every bar the sequencer writes
// into its ring, in order.
std::vector<std::string> Bars(Rig& rig, KX_AudioSequencer* seq, int count, double dt = 1.0 / 60.0) {
    std::vector<std::string> out;
    int offset = seq->clipOffset;
    std::vector<float> bar(static_cast<std::size_t>(kBar) * 2);
    // At the default step a bar lasts 72 frames, so 200 per bar is ample. If the sequencer stalls,
    // the loop ends and the result is shorter than count.
    for (int guard = 0; static_cast<int>(out.size()) < count && guard < count * 200; ++guard) {
        rig.h.StepFrames(1, dt);
        // The offset moves once a bar has been written, so the finished bar lies at the old
        // offset. A frame must stay shorter than a bar, or two moves would be seen as one.
        if (seq->clipOffset == offset) continue;
        seq->clip->GetData(bar, offset);
        out.push_back(Label(bar));
        offset = seq->clipOffset;
    }
    return out;
}

KX_AudioSequencer* MakeSequencer(Engine::GameObject* parent, std::vector<std::shared_ptr<Engine::AudioClip>> clips,
                                 std::vector<std::vector<Engine::Vector2>> sequences, std::vector<int> tracks = {}) {
    // The fields are filled in after AddComponent, so call this from the Load callback, while the
    // scene is still being built.
    auto* seq = Engine::GameObject::Create("Beats", parent->transform())->AddComponent<KX_AudioSequencer>();
    seq->clips = std::move(clips);
    for (auto& s : sequences) seq->sequences.push_back(Zorvik::AudioSequencerSequence{std::move(s)});
    seq->tracks = std::move(tracks);
    return seq;
}

TEST(KX_AudioSequencer, RingClipIsMadeAndPlaysOnItsOwnLoopingSource) {
    Rig rig;
    KX_AudioSequencer* seq = nullptr;
    rig.Load([&](Engine::GameObject* audio) { seq = MakeSequencer(audio, {nullptr, Marked(1, 1)}, {{{1, 0}}}); });
    rig.h.StepFrames(2);
    ASSERT_TRUE(seq->clip);
    EXPECT_EQ(seq->clip->name(), "RingClip");
    EXPECT_EQ(seq->clip->samples(), 115200);
    EXPECT_EQ(seq->clip->channels(), 2);
    EXPECT_EQ(seq->clip->frequency(), 48000);
    ASSERT_TRUE(seq->source);
    EXPECT_TRUE(seq->source->loop);
    EXPECT_TRUE(seq->source->isPlaying());
    EXPECT_TRUE(seq->keepSettingData);
}

TEST(KX_AudioSequencer, StepsWriteTheClipsBarsIntoTheRing) {
    struct Case {
        const char* name;
        double bars;
        std::vector<std::vector<Engine::Vector2>> sequences;
        std::vector<std::string> expected;
    };
    // In the second case the clip ends halfway through its second bar, giving 28800 frames and
    // then silence. The third step still takes up a whole bar, and the clip starts again only when
    // the sequence does.
    const std::vector<Case> cases = {
        {"three bars", 3.0, {{{1, 0}, {0, 0}, {0, 0}}}, {"c1b0", "c1b1", "c1b2", "c1b0", "c1b1", "c1b2", "c1b0"}},
        {"a bar and a half", 1.5, {{{1, 0}, {0, 0}, {0, 0}}}, {"c1b0", "c1b1/28800", "-", "c1b0", "c1b1/28800", "-"}},
    };
    for (const Case& c : cases) {
        Rig rig;
        KX_AudioSequencer* seq = nullptr;
        rig.Load([&](Engine::GameObject* audio) { seq = MakeSequencer(audio, {nullptr, Marked(1, c.bars)}, c.sequences); });
        rig.h.ClearLog();
        EXPECT_EQ(Bars(rig, seq, static_cast<int>(c.expected.size())), c.expected) << c.name;
    }
}

TEST(KX_AudioSequencer, BarsAreHeardOneBarBehindTheFill) {
    Rig rig;
    KX_AudioSequencer* seq = nullptr;
    rig.Load([&](Engine::GameObject* audio) { seq = MakeSequencer(audio, {nullptr, Marked(1, 4)}, {{{1, 0}, {0, 0}}}); });
    // Marks the frame from which hearing is measured, so whatever the sink received during loading
    // is not counted.
    const auto origin = rig.sink->samples().size() / 2;
    Bars(rig, seq, 4);
    // The ring's first bar starts silent, so the first written bar is heard
    // from its second pass of the ring on.
    const auto right = ZorvikTest::Channel(rig.sink->samples(), 2, 1, origin, 4 * kBar);
    // Clip 1 holds a constant 0.1 on the right, so 0.05 separates sound from silence. The 4800
    // frames left out on either side of the two-bar mark allow 0.1 s of timing error.
    EXPECT_LT(ZorvikTest::Peak(std::span<const float>(right).subspan(0, static_cast<std::size_t>(kBar) * 2 - 4800)), 1e-6);
    EXPECT_GT(ZorvikTest::Peak(std::span<const float>(right).subspan(static_cast<std::size_t>(kBar) * 2 + 4800, 9600)), 0.05);
}

TEST(KX_AudioSequencer, TracksOrderTheSequences) {
    Rig rig;
    KX_AudioSequencer* seq = nullptr;
    rig.Load([&](Engine::GameObject* audio) {
        seq = MakeSequencer(audio, {nullptr, Marked(1, 1), Marked(2, 1), Marked(3, 1)}, {{{1, 0}}, {{2, 0}}, {{3, 0}}},
                            {2, 0, 1});
    });
    // The first bar comes from sequence 0 whatever tracks says. The list is then followed from its
    // second entry, and entries 1, 2 and 0 hold sequences 0, 1 and 2.
    EXPECT_EQ(Bars(rig, seq, 7), (std::vector<std::string>{"c1b0", "c1b0", "c2b0", "c3b0", "c1b0", "c2b0", "c3b0"}));
}

TEST(KX_AudioSequencer, AChanceStepStartsItsClipInAboutHalfThePasses) {
    Rig rig;
    KX_AudioSequencer* seq = nullptr;
    rig.Load([&](Engine::GameObject* audio) {
        // Clip 1 needs two bars: when the 50 percent draw fails, its second bar plays on in place
        // of clip 2.
        seq = MakeSequencer(audio, {nullptr, Marked(1, 2), Marked(2, 1)}, {{{1, 0}, {2, 50}}});
    });
    // A coarser step of 0.05 s brings a bar down to 24 frames, which keeps 200 bars quick to run.
    const std::vector<std::string> bars = Bars(rig, seq, 200, 0.05);
    ASSERT_EQ(bars.size(), 200u);
    int started = 0;
    for (std::size_t i = 0; i < bars.size(); i += 2) {
        EXPECT_EQ(bars[i], "c1b0");
        EXPECT_TRUE(bars[i + 1] == "c2b0" || bars[i + 1] == "c1b1") << bars[i + 1];
        started += bars[i + 1] == "c2b0";
    }
    // Of 100 draws about 50 should succeed, with a standard deviation of 5, so the limits lie some
    // four deviations away and rarely fail by chance.
    EXPECT_GT(started, 30);
    EXPECT_LT(started, 72);
}

TEST(KX_AudioSequencer, ErrorLinesNameWhatIsWrong) {
    struct Case {
        std::vector<std::shared_ptr<Engine::AudioClip>> clips;
        std::vector<std::vector<Engine::Vector2>> sequences;
        const char* line;
    };
    const std::vector<Case> cases = {
        {{}, {{{1, 0}}}, "AudioSeequener error : clips==null"},
        {{nullptr, Marked(1, 1)}, {{{5, 0}}}, "AudioSequence error : clipNum 5 not in range clips.Length=2"},
        {{nullptr, Marked(1, 1)}, {{{0, 0}}}, "AudioSequence error : clips[0]==null, and 1 of 2 are null"},
    };
    for (const Case& c : cases) {
        Rig rig;
        KX_AudioSequencer* seq = nullptr;
        rig.Load([&](Engine::GameObject* audio) { seq = MakeSequencer(audio, c.clips, c.sequences); });
        const std::vector<std::string> bars = Bars(rig, seq, 2);
        // The ring keeps moving after an error and its bars are silent, so bad data does not stop
        // the sequencer from advancing.
        EXPECT_EQ(bars, (std::vector<std::string>{"-", "-"})) << c.line;
        rig.h.ExpectLogged(c.line, Engine::LogType::Error);
    }
}

TEST(KX_AudioLoopVolume, DrawsANewVolumeEverySampleTime) {
    Rig rig;
    Engine::AudioSource* a = nullptr;
    Engine::AudioSource* b = nullptr;
    Zorvik::KX_AudioLoopVolume* loop = nullptr;
    rig.Load([&](Engine::GameObject* audio) {
        auto* go = Engine::GameObject::Create("Wind", audio->transform());
        a = go->AddComponent<Engine::AudioSource>();
        b = Engine::GameObject::Create("Wind2", audio->transform())->AddComponent<Engine::AudioSource>();
        a->playOnAwake = b->playOnAwake = false;
        loop = go->AddComponent<Zorvik::KX_AudioLoopVolume>();
        loop->audioSource = a;
        loop->audioSource2 = b;
    });
    rig.h.StepFrames(1);
    // Holds the times at which the volume differed from the frame before. Draws 2 s apart give at
    // least three in 9 s, and the tolerance of 0.02 s is just over one frame.
    std::vector<double> changes;
    float last = a->volume;
    for (int i = 0; i < 60 * 9; ++i) {
        rig.h.StepFrames(1);
        EXPECT_GE(a->volume, 0.8f);
        EXPECT_LE(a->volume, 1.0f);
        EXPECT_EQ(a->volume, b->volume);
        if (a->volume != last) changes.push_back(Engine::Time::time());
        last = a->volume;
    }
    ASSERT_GE(changes.size(), 3u);
    for (std::size_t i = 1; i < changes.size(); ++i) EXPECT_NEAR(changes[i] - changes[i - 1], 2.0, 0.02);
}

TEST(KX_Audio_Filter, GlidesEachParameterToItsNewValueOverTheTweenTime) {
    Rig rig;
    auto mixer = Engine::AudioMixer::FromJson("Scene", R"({"groups": [{"name": "Master", "volume": 0}],
        "snapshots": [{"name": "Snapshot", "volumes": {}}], "exposed": [{"name": "Cutoff", "group": "Master"}]})");
    ASSERT_TRUE(mixer);
    // The filter uses the mixer of the current experience, so it is put in place before the filter
    // is loaded.
    Zorvik::ExperienceLibrary::instance()->currentExperience->sceneSpecificAudioMixer = mixer;
    Zorvik::KX_Audio_Filter* filter = nullptr;
    rig.Load([&](Engine::GameObject* audio) {
        filter = Engine::GameObject::Create("Filter", audio->transform())->AddComponent<Zorvik::KX_Audio_Filter>();
        filter->filters.push_back(Zorvik::FilterMod{"Cutoff", -60, -10});
        filter->tweenTime = 2;
        filter->updateRate = 5;
    });
    rig.h.StepFrames(3);
    float v = 0;
    ASSERT_TRUE(mixer->GetFloat("Cutoff", v));
    EXPECT_NEAR(v, filter->filters[0].newValue, 1e-3);  // the first value arrives without a glide

    // An exact comparison can work because the counter is set to the tween time when a new glide
    // starts. Both ends of the glide are read at that moment, before any of it has passed.
    rig.h.RunUntil([&] { return filter->tweenCounter == 2.0f; }, 600);  // the second draw
    const float from = filter->filters[0].lastValue;
    const float to = filter->filters[0].newValue;
    rig.h.StepSeconds(1.0);
    ASSERT_TRUE(mixer->GetFloat("Cutoff", v));
    // After 1 s of the 2 s glide the value is halfway. Three percent of the span allows a few
    // frames of offset, as one frame moves it by under one percent.
    EXPECT_NEAR(v, (from + to) / 2, std::abs(to - from) * 0.03 + 1e-3);
    // This makes 2.1 s in all, past the end of the glide but well before the next draw, 5 s after
    // the last.
    rig.h.StepSeconds(1.1);
    ASSERT_TRUE(mixer->GetFloat("Cutoff", v));
    EXPECT_NEAR(v, to, 1e-3);
    EXPECT_FLOAT_EQ(filter->GeParameterValue("Cutoff"), v);
    // An unknown name answers 0 without logging an error, as the last check shows, so the result
    // alone does not tell it from a parameter that stands at 0.
    EXPECT_EQ(filter->GeParameterValue("Nope"), 0.0f);
    rig.h.ExpectNoErrors();
}

TEST(KX_Audio_Filter, ReportsAMissingMixerAndARefusedName) {
    Rig rig;
    Zorvik::KX_Audio_Filter* filter = nullptr;
    rig.Load([&](Engine::GameObject* audio) {
        filter = Engine::GameObject::Create("Filter", audio->transform())->AddComponent<Zorvik::KX_Audio_Filter>();
    });
    filter->SetParameterValue("Cutoff", 0.5f);
    rig.h.ExpectLogged("sceneMixer==null", Engine::LogType::Error);
    EXPECT_EQ(filter->GeParameterValue("Cutoff"), 0.0f);

    // The mixer arrives after the filter was loaded and the next call already uses it, so it is
    // looked up at the time of the call. It exposes no parameter, so it refuses the name and the
    // filter logs that with the value.
    Zorvik::ExperienceLibrary::instance()->currentExperience->sceneSpecificAudioMixer = Engine::AudioMixer::FromJson(
        "Scene", R"({"groups": [{"name": "Master", "volume": 0}], "snapshots": [{"name": "S", "volumes": {}}]})");
    filter->SetParameterValue("Cutoff", -12.5f);
    rig.h.ExpectLogged("Failed to set mixer Cutoff to -12.5", Engine::LogType::Error);
}

}  // namespace
