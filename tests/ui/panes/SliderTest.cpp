// The slider: gazing at an arrow moves the value at the ramped rate and the
// setter hears each change and when the move has finished; the pips and the
// thumb show the value; destruction fades the indicator and gives the pips
// back.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WidgetFixture.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/panes/SliderPips.h"
#include "ui/panes/SliderThumb.h"
#include "ui/panes/VRSlider.h"

namespace {

using Zorvik::BubbleType;
using Zorvik::SliderPips;
using Zorvik::SliderThumb;
using Zorvik::VRSlider;

// One call of the setter. The finished flag separates the reports made during a move from the one
// that ends it, so the tests can check how many came and in what order.
struct Heard {
    float value;
    bool finished;
};

// The setter passed to CreateSlider captures this rig, so the rig must stay where it was built for
// as long as its sliders can report.
struct SliderRig : WidgetTest::Widgets {
    // With pips true the slider's indicator is a SliderPips, otherwise a SliderThumb. An isolated
    // slider stays out of the menu's widget list, so DestroyGraph does not reach it. The default
    // range of 0 to 100 lets a value read as a percentage of the track.
    VRSlider* Make(float initial, bool pips, float min = 0, float max = 100, bool isolated = false) {
        return ui().CreateSlider("Volume", initial, [this](VRSlider*, float v, bool f) { heard.push_back({v, f}); },
                                 pips, isolated, min, max);
    }
    std::vector<Heard> heard;
};

TEST(VRSlider, GazingAtAnArrowMovesTwentyASecondAndTellsTheSetterWhenTheMoveEnds) {
    SliderRig r;
    VRSlider* s = r.Make(50, true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->downButton->bubbleType, BubbleType::Tweak);
    EXPECT_EQ(s->downButton->isolatedPosition, Engine::Vector2(-180, 0));
    EXPECT_EQ(s->upButton->isolatedPosition, Engine::Vector2(180, 0));
    EXPECT_TRUE(s->upButton->continuous && s->downButton->continuous);
    // The two arrows are bubbles inside the slider, so the menu lists one widget and not three.
    ASSERT_EQ(r.ui().widgets.size(), 1u);

    r.Gaze(s->upButton.get());
    // One second is 60 frames here, which gives both numbers below: 50 + 20 * 1 = 70 for the
    // value, and 60 calls of the setter.
    r.h.StepSeconds(1.0);
    EXPECT_NEAR(s->value, 70, 0.01);
    ASSERT_FALSE(r.heard.empty());
    for (const Heard& h : r.heard) EXPECT_FALSE(h.finished);
    EXPECT_EQ(r.heard.size(), 60u) << "once a frame while it moves";
    EXPECT_TRUE(s->looking);

    r.Gaze(nullptr);
    // Cleared before stepping, so what is counted next comes from the gaze leaving. Three frames,
    // not one, show that the final report is not repeated.
    r.heard.clear();
    r.h.StepFrames(3);
    ASSERT_EQ(r.heard.size(), 1u) << "the gaze left: told once";
    EXPECT_TRUE(r.heard[0].finished);
    EXPECT_NEAR(r.heard[0].value, 70, 0.01);
    EXPECT_FALSE(s->looking);
    EXPECT_EQ(s->deltaValue, 0);

    // Down past the minimum: it stops there and says so.
    r.Gaze(s->downButton.get());
    r.heard.clear();
    // From 70 down to 0 at 20 a second takes 3.5 s, so the last half second is spent resting on
    // the minimum.
    r.h.StepSeconds(4.0);
    EXPECT_EQ(s->value, 0);
    ASSERT_FALSE(r.heard.empty());
    EXPECT_TRUE(r.heard.back().finished);
    EXPECT_EQ(r.heard.back().value, 0);
    // The bound is written as i + 1 < size because size - 1 would wrap round on an empty list. The
    // last report is left out, being the finished one.
    for (std::size_t i = 0; i + 1 < r.heard.size(); ++i) EXPECT_FALSE(r.heard[i].finished) << i;
    const auto told = r.heard.size();
    r.h.StepFrames(10);
    EXPECT_EQ(r.heard.size(), told) << "resting at the end, the gaze still on the arrow";

    r.Gaze(s->upButton.get());
    // The whole range takes 100 / 20 = 5 s, so 6 s is enough to reach the maximum and stop there.
    r.h.StepSeconds(6.0);
    EXPECT_EQ(s->value, 100);
    EXPECT_TRUE(r.heard.back().finished);
    EXPECT_EQ(r.heard.back().value, 100);
}

TEST(VRSlider, TheRateRampsFromStartToFinal) {
    SliderRig r;
    // The maximum of 1000 is far above the 90 reached below, so the clamp cannot hide an error in
    // the ramp.
    VRSlider* s = r.Make(0, false, 0, 1000);
    s->startRatePerSecond = 10;
    s->finalRatePerSecond = 40;
    s->timeToFinalRate = 2;
    r.Gaze(s->upButton.get());
    struct Step {
        double seconds;
        float value;
    };
    // The ramp is stepped frame by frame: v(t) = 10 t + 7.5 t^2 up to 2 s, then 40 per second.
    float previous = 0;
    // The seconds are added to those before, so the checks fall at 1, 2 and 3 s: 10 + 7.5 = 17.5,
    // then 20 + 30 = 50, then 50 + 40 = 90. Summing the rate at either end of each frame is off by
    // about 0.25 over the ramp, within the 0.7 allowed.
    for (const Step& k : {Step{1.0, 17.5f}, Step{1.0, 50.0f}, Step{1.0, 90.0f}}) {
        r.h.StepSeconds(k.seconds);
        EXPECT_NEAR(s->value, k.value, 0.7f) << "after " << k.seconds;
        EXPECT_GT(s->value, previous);
        previous = s->value;
    }
    r.Gaze(nullptr);
    r.h.StepFrames(1);
    EXPECT_EQ(s->time, 0) << "the ramp starts over";
}

TEST(VRSlider, SetValueKeepsTheRangeAndAnEmptyRangeShowsNothing) {
    SliderRig r;
    VRSlider* s = r.Make(10, true, 0, 100);
    struct Case {
        float set, kept;
    };
    for (const Case c : {Case{-5, 0}, Case{150, 100}, Case{42, 42}}) {
        s->SetValue(c.set);
        EXPECT_EQ(s->value, c.kept) << c.set;
    }
    // Minimum and maximum are both 5, so the range has no width to divide by. The normalised value
    // must come out as 0.
    VRSlider* flat = r.Make(5, true, 5, 5);
    // Long enough for the fade-in to end, so pips that are still hidden afterwards are hidden
    // because of the value.
    r.h.StepSeconds(1.5);
    EXPECT_EQ(flat->Normalised(), 0);
    auto* pips = flat->GetComponentInChildren<SliderPips>(true);
    EXPECT_EQ(pips->prevNumWhitePips, 0);
    for (const auto& white : pips->whitePips) EXPECT_TRUE(white->color.a == 0 || !white->gameObject()->activeSelf());
}

TEST(SliderPips, SixPipsForTheDefaultTrackAndHalfOfThemWhiteAtFifty) {
    SliderRig r;
    VRSlider* s = r.Make(50, true);
    auto* pips = dynamic_cast<SliderPips*>(s->indicator());
    ASSERT_NE(pips, nullptr);
    EXPECT_EQ(pips->numPips, 6);
    EXPECT_EQ(r.pips->OutCount("pip.white"), 6);
    EXPECT_EQ(r.pips->OutCount("pip.black"), 6);
    for (int i = 0; i < 6; ++i) {
        auto* rect = pips->whitePips[i]->gameObject()->GetComponent<Engine::RectTransform>();
        // Six pips 35 apart, centred on the track, run from -87.5 to -87.5 + 35 * 5 = 87.5.
        EXPECT_FLOAT_EQ(rect->anchoredPosition().x, -87.5f + 35.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(rect->rect().height, 70.0f);
        EXPECT_EQ(pips->whitePips[i]->transform()->parent(), pips->transform());
    }
    r.h.StepSeconds(1.5);  // faded in
    ASSERT_EQ(pips->curState, SliderPips::State::active);
    struct Case {
        float value;
        int whites;
        float partialAlpha;  // of the white pip at the value; -1 when all are white
    };
    // The value is spread over six pips: 58.3333 / 100 * 6 = 3.5, so three are fully white and the
    // fourth is at half alpha. At 100 there is no seventh pip, so the -1 is never compared.
    for (const Case c : {Case{50, 3, 0.0f}, Case{58.3333f, 3, 0.5f}, Case{0, 0, 0.0f}, Case{100, 6, -1}}) {
        SCOPED_TRACE(c.value);
        s->SetValue(c.value);
        r.h.StepFrames(1);
        EXPECT_EQ(pips->prevNumWhitePips, c.whites);
        for (int i = 0; i < 6; ++i) {
            const bool white = i < c.whites;
            // At the pip where the value falls both colours are active, the white one partly
            // transparent over the black. A black pip goes away once its white one is full.
            EXPECT_EQ(pips->blackPips[i]->gameObject()->activeSelf(), !white) << i;
            if (i == c.whites) {
                EXPECT_TRUE(pips->whitePips[i]->gameObject()->activeSelf());
                EXPECT_NEAR(pips->whitePips[i]->color.a, c.partialAlpha, 1e-3);
            } else {
                EXPECT_EQ(pips->whitePips[i]->gameObject()->activeSelf(), white) << i;
            }
        }
    }
}

TEST(SliderPips, ANewWhiteCountPlaysASelectSound) {
    SliderRig r;
    VRSlider* s = r.Make(50, true);
    r.h.StepFrames(1);
    // Taken after the first frame, so sounds played while the slider was set up do not count.
    const auto before = ZorvikTest::UISoundsPlayed().size();
    s->SetValue(52);
    r.h.StepFrames(2);
    EXPECT_EQ(ZorvikTest::UISoundsPlayed().size(), before) << "still three white";
    // The count is the whole part of value / 100 * 6: 52 gives 3.12 and stays at three, 70 gives
    // 4.2 and makes four.
    s->SetValue(70);
    r.h.StepFrames(2);
    const auto played = ZorvikTest::UISoundsPlayed();
    ASSERT_EQ(played.size(), before + 1);
    bool isSelect = false;
    for (const auto& sfx : Zorvik::UISFX::instance()->select) isSelect = isSelect || sfx.audio->name() == played.back();
    EXPECT_TRUE(isSelect) << played.back();
}

TEST(SliderThumb, AThumbOfTheMinimumSizeSlidesOverTheRestOfTheTrack) {
    SliderRig r;
    VRSlider* s = r.Make(0, false);
    auto* thumb = dynamic_cast<SliderThumb*>(s->indicator());
    ASSERT_NE(thumb, nullptr);
    auto* knob = thumb->thumb->GetComponent<Engine::RectTransform>();
    auto* track = thumb->thumbBackground->GetComponent<Engine::RectTransform>();
    EXPECT_FLOAT_EQ(track->rect().height, 240);
    EXPECT_FLOAT_EQ(knob->rect().height, 65) << "the minimum wins over 24";
    // The thumb's travel is the track less the thumb, 240 - 65 = 175, which puts its ends at -87.5
    // and 87.5.
    EXPECT_FLOAT_EQ(thumb->m_range, 175);
    r.h.StepFrames(1);
    EXPECT_FLOAT_EQ(knob->anchoredPosition().x, -87.5f);
    s->SetValue(100);
    r.h.StepFrames(1);
    EXPECT_FLOAT_EQ(knob->anchoredPosition().x, 87.5f);
    s->SetThumbSize(0.5f);
    EXPECT_FLOAT_EQ(knob->rect().height, 120);
    EXPECT_FLOAT_EQ(thumb->m_range, 120);
    // Fading in at three a second.
    EXPECT_LT(thumb->thumbImage->color.a, 1);
    // At three a second a full fade takes a third of a second, so 0.4 s completes it.
    r.h.StepSeconds(0.4);
    EXPECT_EQ(thumb->curState, SliderThumb::State::active);
    EXPECT_EQ(thumb->thumbImage->color.a, 1);
}

TEST(VRSlider, DestructionFadesTheIndicatorThenGoesAndGivesThePipsBack) {
    SliderRig r;
    VRSlider* s = r.Make(50, true);
    VRSlider* isolated = r.Make(50, true, 0, 100, true);
    r.h.StepSeconds(1.5);
    // These references turn empty when their objects are destroyed, while the raw pointer s must
    // not be used after that.
    Engine::Ref<VRSlider> slider(s);
    Engine::Ref<Zorvik::BubbleNode2> down(s->downButton.get());
    EXPECT_EQ(r.ui().widgets.size(), 1u) << "the isolated slider is not the menu's";
    r.ui().DestroyGraph();
    EXPECT_EQ(s->curState, VRSlider::State::destroying);
    EXPECT_TRUE(r.ui().widgets.empty());
    r.h.StepSeconds(0.5);
    ASSERT_TRUE(slider) << "still fading";
    // 1.1 s after DestroyGraph the fade is over, and the arrow bubble has gone with the slider.
    r.h.StepSeconds(0.6);
    EXPECT_FALSE(slider);
    EXPECT_FALSE(down);
    EXPECT_EQ(r.pips->OutCount("pip.white"), 6) << "only the isolated slider's pips are out";
    EXPECT_EQ(r.pips->pools["pip.white"].free.size(), 6u);
    EXPECT_EQ(isolated->curState, VRSlider::State::active);
}

}  // namespace
