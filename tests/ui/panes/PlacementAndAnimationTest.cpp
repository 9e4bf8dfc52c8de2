// Pane placement and the small animated components: the ticker scrolls only
// a text wider than its label, the loading ring's label, dots one by one,
// the phone view's placement, and the fade-and-hide routines, also when the
// component is switched off before its hide has made its list.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/XRScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/FontDescription.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "support/RuntimeHarness.h"
#include "ui/AnimatedDots.h"
#include "ui/FadeAndHideWhileEnabled.h"
#include "ui/LoadingIndicator.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "ui/TextTicker.h"
#include "xr/XRSystemControl.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"

using namespace Zorvik;

namespace {

// The label's characters' advances in its font, as the font reports them.
float Advances(Engine::Text* label) {
    // The sum is what the tests size labels from, so it uses the label's own active font, size and
    // style. Another size would give other advances and move the point where scrolling starts.
    auto font = label->activeFont();
    // The request comes before the lookups and names the same size and style, so the loop below
    // asks only for characters already requested.
    font->RequestCharactersInTexture(label->text, label->fontSize, label->fontStyle);
    float sum = 0;
    // Decoding to code points counts a character of several UTF-8 bytes once. A failed lookup
    // fails the test but doesn't stop the loop.
    for (char32_t c : Engine::Utf8::Decode(label->text)) {
        Engine::CharacterInfo info;
        EXPECT_TRUE(font->GetCharacterInfo(c, info, label->fontSize, label->fontStyle));
        sum += static_cast<float>(info.advance);
    }
    return sum;
}

// A label whose ticker is added later. Tests first measure the text, then call Start with a width
// derived from that sum, so they can hit the limit between fitting and scrolling whatever font is
// in use.
struct Ticker {
    Engine::GameObject* go = nullptr;
    Engine::Text* label = nullptr;
    Engine::RectTransform* rect = nullptr;
    TextTicker* ticker = nullptr;
    // The width of 10 is only a placeholder until Start sets the real one; the font size must be
    // set here because Advances measures with it.
    explicit Ticker(ZorvikTest::RuntimeHarness& h, const std::string& text) {
        h.Build([&] {
            go = Engine::GameObject::Create("Label");
            rect = go->AddComponent<Engine::RectTransform>();
            rect->SetSizeDelta(Engine::Vector2(10, 20));
            label = go->AddComponent<Engine::Text>();
            label->text = text;
            label->fontSize = 20;
        });
    }
    // The width is set before the component is added, so the ticker never sees the placeholder
    // width. TextX and the ticker pointer are usable only after this call.
    void Start(float labelWidth) {
        rect->SetSizeDelta(Engine::Vector2(labelWidth, 20));
        ticker = go->AddComponent<TextTicker>();
    }
    // Reads through scrollText, so a ticker that is scrolling is a precondition; the scrolling
    // test asserts that scrollText is there before its first call.
    float TextX() const {
        return ticker->scrollText->gameObject()->GetComponent<Engine::RectTransform>()->anchoredPosition().x;
    }
};

TEST(TextTicker, ScrollsOnlyATextWiderThanItsLabel) {
    struct Case {
        const char* name;
        float widthLess;  // label width = the advances' sum less this
        bool scrolls;
    };
    // The first two cases pin the limit: a text exactly as wide as the label stays still, and one
    // pixel more makes it scroll.
    const Case cases[] = {{"sum fits exactly", 0, false}, {"a pixel wider", 1, true}, {"much wider", 40, true},
                          {"narrower", -30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZorvikTest::RuntimeHarness h;
        Ticker t(h, "A headline that is long enough");
        const float sum = Advances(t.label);
        ASSERT_GT(sum, 0);
        t.Start(sum - c.widthLess);
        // The ticker measures during a frame, so the results can be read only after one step.
        h.StepFrames(1);
        // The clip and the plain label exclude each other: a scrolling ticker switches the label
        // off, otherwise the text would show twice.
        EXPECT_EQ(static_cast<bool>(t.ticker->scrollClip), c.scrolls);
        EXPECT_EQ(t.label->enabled(), !c.scrolls);
        if (c.scrolls) {
            // The distance is one pixel more than the plain difference: 1 pixel too wide gives an
            // overlap of 2, and 40 gives 41.
            EXPECT_FLOAT_EQ(t.ticker->overlap, sum + 1 - (sum - c.widthLess));
        }
    }
}

TEST(TextTicker, WaitsTwoSecondsScrollsAtSixtyFourPixelsASecondThenJumpsBack) {
    ZorvikTest::RuntimeHarness h;
    Ticker t(h, "A headline that is long enough to scroll");
    const float sum = Advances(t.label);
    // The overlap adds one pixel to the difference, so 63 gives the 64 pixels.
    t.Start(sum - 63);  // 64 pixels to scroll: one second
    h.StepFrames(1);
    ASSERT_TRUE(t.ticker->scrollText);
    const float start = t.TextX();
    // The checks fall at about 1.9, 2.5, 3.5 and 5.6 seconds. With two seconds of waiting at each
    // end and one of scrolling, that is the left wait, halfway through the scroll, the right wait,
    // and the left wait again after the jump.
    h.StepSeconds(1.9);
    EXPECT_FLOAT_EQ(t.TextX(), start) << "waiting on the left";
    h.StepSeconds(0.6);
    EXPECT_LT(t.TextX(), start);
    h.StepSeconds(1.0);
    EXPECT_EQ(t.ticker->state.value(), TextTicker::State::WaitRight);
    EXPECT_NEAR(t.TextX(), start - 64, 0.01);
    h.StepSeconds(2.1);
    EXPECT_NEAR(t.TextX(), start, 0.01) << "jumped back";
    // A new text is measured again.
    t.label->text = "short";
    h.StepFrames(1);
    EXPECT_FALSE(t.ticker->scrollClip);
    EXPECT_TRUE(t.label->enabled());
}

TEST(LoadingIndicator, SetProgressShowsThePercentToOneDecimalAndFillsTheRing) {
    ZorvikTest::RuntimeHarness h;
    LoadingIndicator* ind = nullptr;
    Engine::Image* ring = nullptr;
    Engine::Text* label = nullptr;
    h.Build([&] {
        auto* go = Engine::GameObject::Create("Loading");
        ring = go->AddComponent<Engine::Image>();
        auto* text = Engine::GameObject::Create("Label", go->transform());
        label = text->AddComponent<Engine::Text>();
        // The label starts hidden so that the check below proves SetProgress switches it on.
        text->SetActive(false);
        ind = go->AddComponent<LoadingIndicator>();
        ind->exterior = Engine::Ref<Engine::Image>(ring);
        ind->label = Engine::Ref<Engine::Text>(label);
    });
    h.StepFrames(1);
    ind->SetProgress(0.4567f, "/2.0 MB");
    // 0.4567 is 45.67 percent, which rounds to 45.7; the suffix follows the percent sign without a
    // space.
    EXPECT_EQ(label->text, "Loaded 45.7%/2.0 MB");
    EXPECT_TRUE(label->gameObject()->activeSelf());
    EXPECT_EQ(ring->fillOrigin, 2);
    EXPECT_FLOAT_EQ(ring->fillAmount, 0.4567f);
    EXPECT_EQ(LoadingIndicator::LoadedText(1, ""), "Loaded 100.0%");
    // 0.00049 is 0.049 percent and rounds down to 0.0, while a full load keeps its decimal.
    EXPECT_EQ(LoadingIndicator::LoadedText(0.00049f, ""), "Loaded 0.0%");
}

// The loading template the global holder names: its clone spins while the
// progress is unknown and then shows the ring filled and "Loaded ..%".
TEST(LoadingIndicator, TheShippedLoadingTemplateSpinsAndThenShowsItsProgress) {
    ZorvikTest::RuntimeHarness h;
    const auto globals = Engine::Resources::LoadJson("System/SystemGlobals");
    ASSERT_TRUE(globals);
    // The path is read from the first component's fields, so the test follows whichever template
    // the globals name, but it relies on that component staying first.
    const std::string path = (*globals)["components"][0]["fields"]["TemplateLoading"]["resource"];
    LoadingIndicator* ind = nullptr;
    h.Build([&] {
        Engine::GameObject* clone = Engine::Instantiate(Engine::Resources::Load<Engine::Template>(path));
        // A failed ASSERT leaves only this lambda. The pointer then stays null and the ASSERT
        // after the build ends the test.
        ASSERT_TRUE(clone);
        ind = clone->GetComponentInChildren<LoadingIndicator>(true);
    });
    ASSERT_TRUE(ind) << path << " carries no loading indicator";
    ASSERT_TRUE(ind->exterior && ind->label && ind->labelBG);
    EXPECT_FALSE(ind->labelBG->activeInHierarchy()) << "no label while the size is unknown";
    h.StepFrames(1);
    const int origin = ind->exterior->fillOrigin;
    // Twelve steps of 0.05 seconds. Only the start and end origins are compared, so the span must
    // not bring the ring back to where it began.
    h.StepSeconds(0.6, 0.05);
    EXPECT_NE(ind->exterior->fillOrigin, origin) << "the ring turns";

    ind->SetProgress(0.25f, "/4.0 MB");
    EXPECT_TRUE(ind->label->gameObject()->activeInHierarchy());
    EXPECT_EQ(ind->label->text, "Loaded 25.0%/4.0 MB");
    EXPECT_FLOAT_EQ(ind->exterior->fillAmount, 0.25f);
    // The same span that turned the ring before must now leave its fill alone.
    h.StepSeconds(0.6, 0.05);
    EXPECT_FLOAT_EQ(ind->exterior->fillAmount, 0.25f) << "a known progress stays";
}

TEST(AnimatedDots, ThreeDotsShowOneTwoThreeAtFifthOfASecondStepsAndStayAtThree) {
    ZorvikTest::RuntimeHarness h;
    std::vector<Engine::GameObject*> dots;
    AnimatedDots* anim = nullptr;
    h.Build([&] {
        auto* go = Engine::GameObject::Create("Dots");
        for (int i = 0; i < 3; ++i) dots.push_back(Engine::GameObject::Create("Dot", go->transform()));
        anim = go->AddComponent<AnimatedDots>();
        for (auto* d : dots) anim->dots.emplace_back(d);
    });
    // Called by hand once all three dots are in the list, so the timing below starts here.
    anim->OnEnable();
    auto shown = [&] {
        int n = 0;
        for (auto* d : dots) n += d->activeSelf() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(shown(), 1);
    h.StepSeconds(0.21, 0.01);
    EXPECT_EQ(shown(), 2);
    h.StepSeconds(0.2, 0.01);
    EXPECT_EQ(shown(), 3);
    // By 1.41 seconds seven steps of 0.2 have passed. A sequence that wrapped round after three
    // would show two dots here.
    h.StepSeconds(1, 0.01);
    EXPECT_EQ(shown(), 3);
}

TEST(PositionInFrontOfAvatar, ThePhoneViewKeepsThePaneAtItsLocalHeightWhateverTheOffsets) {
    ZorvikTest::RuntimeHarness h;
    for (bool stereo : {false, true}) {
        SCOPED_TRACE(stereo);
        ZorvikTest::SetCurrentReality(ZorvikDynamicReality::Reality::Virtual);
        ZorvikTest::SetStereo(stereo);
        PositionInFrontOfAvatar* p = nullptr;
        h.Build([&] { p = Engine::GameObject::Create("Pane")->AddComponent<PositionInFrontOfAvatar>(); });
        h.StepFrames(1);
        // Of the four offsets only the 12 reaches the position, as the local height; the others
        // leave x and z at 0.
        p->SetXOffset(-0.5f, 0.3f);
        p->SetYOffset(-0.6f, 12);
        // No head (stereo) or the phone view: the phone-view placement.
        EXPECT_EQ(p->transform()->localPosition(), Engine::Vector3(0, 12, 0));
        EXPECT_EQ(p->transform()->localScale(), Engine::Vector3(1, 1, 1));
        p->SetScale(0.01f);
        // Scale is where the two views differ: stereo takes 0.01 even without a head, and the
        // phone view stays at 1.
        EXPECT_EQ(p->transform()->localScale().x, stereo ? 0.01f : 1.0f);
    }
}

// A room with one wall to hide and a hider left switched off. Each test starts the hide by
// activating the hider and the unhide by deactivating it.
struct FadeRig {
    ZorvikTest::RuntimeHarness h;
    Engine::MeshRenderer* renderer = nullptr;
    FadeAndHideWhileEnabled* fade = nullptr;
    FadeRig() {
        h.Log().SetCapture(true);
        h.Build([&] {
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
            auto* room = Engine::GameObject::Create("Room");
            renderer = Engine::GameObject::Create("Wall", room->transform())->AddComponent<Engine::MeshRenderer>();
            auto* go = Engine::GameObject::Create("Hider");
            // Inactive while its fields are filled in, so the hide can't start before it has its
            // roots and times.
            go->SetActive(false);
            fade = go->AddComponent<FadeAndHideWhileEnabled>();
            // The room itself has no renderer; the wall below it does, so hiding must search the
            // children.
            fade->rootObjectsToHide.emplace_back(room);
            fade->fadeTime = 0.5f;
            fade->holdOnBlackTime = 0.2f;
        });
        h.StepFrames(2);
    }
};

TEST(FadeAndHideWhileEnabled, HidesBehindAFadeWhileEnabledAndShowsAgainWhenDisabled) {
    FadeRig r;
    r.fade->gameObject()->SetActive(true);
    // The limit of 600 turns a hide that never finishes into a failure instead of an endless run.
    ASSERT_TRUE(r.h.RunUntil([&] { return r.h.LogContains("DoHide DONE"); }, 600));
    EXPECT_FALSE(r.renderer->enabled);
    EXPECT_EQ(r.fade->hiddenRenderers().size(), 1u);
    // The unhide has to run to its end although its own object is inactive from here on.
    r.fade->gameObject()->SetActive(false);
    ASSERT_TRUE(r.h.RunUntil([&] { return r.h.LogContains("DoUnHide DONE"); }, 600));
    EXPECT_TRUE(r.renderer->enabled);
    // The renderers come back between the unhide's fade-out and fade-in, so the change happens
    // behind the fade.
    r.h.ExpectLoggedInOrder({"DoHide FadeOut", "DoHide FadeIn", "DoHide DONE", "DoUnHide fadeout",
                             "Enable 1 renderers", "DoUnHide fadein", "DoUnHide DONE"});
    r.h.ExpectNoErrors();
}

TEST(FadeAndHideWhileEnabled, SwitchedOffBeforeItsHideMadeItsListItLeavesNothingHidden) {
    FadeRig r;
    r.fade->gameObject()->SetActive(true);
    // Two frames are far less than the half-second fade, so the hide has started but has not yet
    // listed the wall.
    r.h.StepFrames(2);
    ASSERT_TRUE(r.fade->hiding()) << "the hide is still fading out";
    // A quicker fade for the unhide: its own fade-out ends long before the hide's.
    r.fade->fadeTime = 0.05f;
    r.fade->gameObject()->SetActive(false);
    ASSERT_TRUE(r.h.RunUntil([&] { return r.h.LogContains("DoUnHide DONE"); }, 1200));
    // If the unhide had finished with an empty list, the hide would have disabled the wall
    // afterwards with nothing left to enable it.
    EXPECT_TRUE(r.renderer->enabled);
    // The unhide waited for the hide's list.
    r.h.ExpectLoggedInOrder({"DoHide FadeOut", "DoUnHide fadeout", "Enable 1 renderers"});
    r.h.ExpectNoErrors();
}

}  // namespace
