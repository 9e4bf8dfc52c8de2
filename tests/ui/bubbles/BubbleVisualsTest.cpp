// The bubble image's looks and alpha, the pulse, the flashing label and the
// per-view settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "BubbleFixture.h"
#include "foundation/DetectedDevice.h"
#include "platform/engine/Time.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Text.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleLabel.h"
#include "ui/bubbles/BubblePulse.h"
#include "ui/bubbles/BubbleWrapperSettings.h"
#include "ui/bubbles/Bubbles2Settings.h"

namespace {

using BubbleTest::MakeSprite;
using BubbleTest::Menu;
using BubbleTest::View;
using Zorvik::Bubble2;
using Zorvik::BubbleNode2;
using Zorvik::BubblePulse;

// Checks what a bubble shows: its sprite and alpha, its label and pulse, and the menu settings for
// each view. Looks is a bare image with a Bubble2 and four sprites of its own, for testing the
// choice of sprite without templates; the other object tests clone whole nodes into a Menu.
// Effects that run over time are checked by stepping frames, either a fixed number or until a Ref
// shows that the object is gone. Tests that build objects declare the harness first, so that it is
// destroyed last.
struct Looks {
    Looks() {
        object = Engine::GameObject::Create("Image");
        image = object->AddComponent<Engine::Image>();
        bubble = object->AddComponent<Bubble2>();
        // MakeSprite returns a new sprite each time, so comparing pointers is enough to tell the
        // four apart. They are assigned before InitImageComponent runs.
        bubble->solidParent = MakeSprite();
        bubble->solidChild = MakeSprite();
        bubble->cutoutParent = MakeSprite();
        bubble->cutoutChild = MakeSprite();
        bubble->InitImageComponent();
    }
    // Plain pointers: Looks has no destructor and destroys nothing itself.
    Engine::GameObject* object;
    Engine::Image* image;
    Bubble2* bubble;
};

// Selectable chooses between parent and child, cutout between solid and cutout. A manual image
// suspends that choice until ForceParentSprite or a renewed permission brings it back.
TEST(BubbleVisuals, TheTwoLooksPickOneOfFourSpritesUntilAManualImage) {
    ZorvikTest::RuntimeHarness h;
    Looks l;
    struct Case {
        bool selectable, cutout;
        // A pointer to a member, naming which of the four sprite fields the image must show. It is
        // read from the bubble with ->* below.
        std::shared_ptr<Engine::Sprite> Bubble2::*sprite;
    };
    for (const Case c : {Case{false, false, &Bubble2::solidParent}, Case{true, false, &Bubble2::solidChild},
                         Case{false, true, &Bubble2::cutoutParent}, Case{true, true, &Bubble2::cutoutChild}}) {
        l.bubble->SetSelectable(c.selectable);
        l.bubble->SetCutout(c.cutout);
        EXPECT_EQ(l.image->sprite, l.bubble->*c.sprite) << c.selectable << c.cutout;
    }
    // The last case left both looks on, so turning both off is a real change that would normally
    // swap the sprite.
    const auto manual = MakeSprite();
    l.bubble->ManualSetImage(manual);
    l.bubble->SetSelectable(false);
    l.bubble->SetCutout(false);
    EXPECT_EQ(l.image->sprite, manual) << "looks no longer change a manual image";
    l.bubble->ForceParentSprite();
    EXPECT_EQ(l.image->sprite, l.bubble->solidParent);
    l.bubble->ManualSetImage(manual);
    // The permission takes effect at the next look that is set. Selectable is off by then, so
    // switching cutout on gives the parent's cutout sprite.
    l.bubble->AllowSpriteOverride(true);
    EXPECT_EQ(l.image->sprite, manual) << "allowing alone does not refresh";
    l.bubble->SetCutout(true);
    EXPECT_EQ(l.image->sprite, l.bubble->cutoutParent);
}

// Alpha 0 turns the image component off and a higher alpha turns it on again. DisableImage takes
// precedence over that until EnableImage is called.
TEST(BubbleVisuals, AlphaSwitchesTheImageUnlessItWasDisabled) {
    ZorvikTest::RuntimeHarness h;
    Looks l;
    l.bubble->SetAlpha(0);
    EXPECT_FALSE(l.image->enabled());
    l.bubble->SetAlpha(0.4f);
    EXPECT_TRUE(l.image->enabled());
    EXPECT_FLOAT_EQ(l.bubble->GetAlpha(), 0.4f);
    l.bubble->DisableImage();
    l.bubble->SetAlpha(1);
    EXPECT_FALSE(l.image->enabled()) << "a disabled image stays off";
    l.bubble->EnableImage();
    EXPECT_TRUE(l.image->enabled());
    l.bubble->setRaycastTarget(false);
    EXPECT_FALSE(l.image->raycastTarget);
}

// The cutout look follows the icon: setting one switches both on, and clearing it with null
// switches both off. Selectable comes from the kind of initialisation, on for an isolated bubble
// and off for a centre.
TEST(BubbleVisuals, WidgetLooksFollowInitialisationAndIcons) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    BubbleNode2* iso = menu.Bubble("ISO");
    iso->InitIsolated(Zorvik::BubbleType::Select, {});
    EXPECT_TRUE(iso->bubble->selectable);
    EXPECT_FALSE(iso->bubble->cutout);
    iso->SetIcon(MakeSprite());
    EXPECT_TRUE(iso->bubble->cutout);
    EXPECT_TRUE(iso->icon->enabled());
    iso->SetIcon(nullptr);
    EXPECT_FALSE(iso->bubble->cutout);
    EXPECT_FALSE(iso->icon->enabled());
    BubbleNode2* centre = menu.Centre();
    EXPECT_FALSE(centre->bubble->selectable);

    // A mask bubble's icon cuts its background picture.
    BubbleNode2* masked = menu.Bubble("MASKED");
    // Given a scale other than 1 beforehand, so that the check below proves initialisation resets
    // it when the picture moves under the icon.
    masked->iconBG->transform()->SetLocalScale(Engine::Vector3(2, 2, 2));
    masked->InitIsolated(Zorvik::BubbleType::Mask, {});
    EXPECT_EQ(masked->iconBG->transform()->parent(), masked->icon->transform());
    EXPECT_TRUE(masked->icon->gameObject()->GetComponent<Engine::Mask>());
    EXPECT_EQ(masked->iconBG->transform()->localScale(), Engine::Vector3(1, 1, 1));
}

// Checks sprite names rather than pointers, which ties the template's four sprite fields to the
// right pictures. Swapped fields in the template would pass the test on Looks but fail here.
TEST(BubbleVisuals, TheTemplatesLooksAreItsSpritesByName) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    BubbleNode2* centre = menu.Centre();
    BubbleNode2* iso = menu.Bubble("ISO");
    iso->InitIsolated(Zorvik::BubbleType::Select, {});
    // Gives "none" for an image without a sprite, so that the comparison fails with a readable
    // value instead of following a null pointer.
    auto shown = [](BubbleNode2* b) { return b->bubble->image->sprite ? b->bubble->image->sprite->name() : "none"; };
    EXPECT_EQ(shown(centre), "SolidParent");
    EXPECT_EQ(shown(iso), "SolidChild");
    // A background colour alone is enough for the cutout look; no icon is needed.
    iso->SetIconBG(Engine::Color(0, 1, 0, 1));
    EXPECT_EQ(shown(iso), "CutoutChild");
    centre->SetIcon(MakeSprite());
    EXPECT_EQ(shown(centre), "CutoutParent");

    // As the screen shows them.
    {
        // A read-back is a snapshot, and later changes do not reach it. That is why a new one is
        // taken after the alpha is set to 0.
        const Engine::UiReadBack seen = menu.Shown();
        const Engine::UiReadBackItem* image = seen.Find("BubbleNode (ISO)/Scaler/Bubble");
        ASSERT_TRUE(image) << seen.Dump();
        EXPECT_EQ(image->sprite, "CutoutChild");
        EXPECT_EQ(seen.Find("BubbleNode (ISO)/Scaler/LabelBG"), nullptr) << "no label yet";
        iso->bubble->SetAlpha(0);
        EXPECT_EQ(menu.Shown().Find("BubbleNode (ISO)/Scaler/Bubble"), nullptr) << "alpha 0 draws nothing";
        iso->bubble->SetAlpha(1);
    }

    auto tmpl = Engine::Resources::Load<Engine::Template>("UI/BubbleLabel");
    auto* label = Zorvik::SceneObjectExt::CloneTemplate(tmpl, centre->scaler->transform(), "L", true)
                      ->GetComponent<Zorvik::BubbleLabel>();
    // Stops the test here if the template lacks the label or its outline, since the lines below
    // follow both pointers.
    ASSERT_TRUE(label && label->outline);
    label->SetThickOutline();
    EXPECT_EQ(label->outline->sprite->name(), "ThickOutline");
    ASSERT_TRUE(label->group);
    EXPECT_EQ(label->group->padding.left, 8);
    EXPECT_EQ(label->group->spacing, 0);
    // The padding was 8 before this call, so the 0 on the right comes from it and not from the
    // template.
    label->SetMinimalPadding();
    EXPECT_EQ(label->group->padding.right, 0);
    // Null text turns the text component off, and the next real text has to turn it on again.
    label->SetText(nullptr);
    EXPECT_FALSE(label->label->enabled());
    label->SetText("Hi");
    EXPECT_TRUE(label->label->enabled());
    EXPECT_EQ(label->label->text, "Hi");
}

// A pulse is a separate object beside the bubble, holding copies of its images. It grows to the
// given scale while fading out over the given time, then destroys itself.
TEST(BubbleVisuals, APulseOfAllGrowsFadesAndGoes) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    BubbleNode2* node = menu.Bubble("PULSED");
    node->InitIsolated(Zorvik::BubbleType::Select, {});
    node->SetSize(192, 192);
    node->SetIcon(MakeSprite());
    node->SetIconBG(MakeSprite());
    // The pulse takes its name from the label text, which is why "Go Pulse" is expected below.
    node->SetLabelText("Go");
    // Red, so that a copy keeping its source's colour would show green as 0 and fail the check for
    // white.
    node->iconBG->color = Engine::Color(1, 0, 0, 1);

    Engine::GameObject* obj = Engine::GameObject::Create("pulse");
    auto* pulse = obj->AddComponent<BubblePulse>();
    pulse->init(node, BubblePulse::PulseSelection::All, 0.5f, 1.5f);
    // The object destroys itself later, so its end is watched through a Ref and not through the
    // plain pointer.
    Engine::Ref<Engine::GameObject> alive(obj);
    EXPECT_EQ(obj->name(), "Go Pulse");
    EXPECT_EQ(obj->transform()->parent(), node->transform()->parent());
    const auto& siblings = obj->transform()->parent()->children();
    EXPECT_EQ(siblings.back(), obj->transform()) << "drawn over the bubble";
    ASSERT_EQ(obj->transform()->childCount(), 3);
    EXPECT_EQ(obj->transform()->GetChild(0)->gameObject()->GetComponent<Engine::Image>()->sprite, node->iconBG->sprite)
        << "icon background first";
    for (auto* image : obj->GetComponentsInChildren<Engine::Image>()) {
        // A copy lies over the bubble, so it must not catch the pointer in its place.
        EXPECT_FALSE(image->raycastTarget);
        EXPECT_EQ(image->color.r, 1) << "copies are white";
        EXPECT_EQ(image->color.g, 1);
    }
    EXPECT_FLOAT_EQ(obj->transform()->localScale().x, 1);
    // Each frame shows the time passed before it.
    ASSERT_TRUE(h.RunUntil([&] { return pulse->m_time_passed > 0.25f + 0.5f / 60; }, 30));
    EXPECT_NEAR(obj->transform()->localScale().x, 1.25f, 1e-4);
    EXPECT_NEAR(pulse->m_icon->color.a, 0.5f, 1e-4);
    ASSERT_TRUE(h.RunUntil([&] { return !alive; }, 40));
    EXPECT_GE(Engine::Time::time(), 0.5);
}

// With nothing to copy, the pulse must still count its time and remove itself, or empty objects
// would pile up. 0.2 seconds are 12 frames, well within the 30 allowed.
TEST(BubbleVisuals, APulseOfNoneIsAnEmptyObjectThatStillGoes) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    BubbleNode2* node = menu.Bubble("PLAIN");
    node->InitIsolated(Zorvik::BubbleType::Select, {});
    Engine::GameObject* obj = Engine::GameObject::Create("pulse");
    obj->AddComponent<BubblePulse>()->init(node, BubblePulse::PulseSelection::None, 0.2f, 2);
    Engine::Ref<Engine::GameObject> alive(obj);
    EXPECT_EQ(obj->transform()->childCount(), 0);
    ASSERT_TRUE(h.RunUntil([&] { return !alive; }, 30));
}

// The icon's alpha rises for one second and falls for the next, in real time. At a quarter time
// scale, 60 frames of scaled time would bring it only to 0.25.
TEST(BubbleVisuals, AFlashingLabelIconFollowsTheWallClockWhateverTheTimeScale) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    BubbleNode2* node = menu.Bubble("LABELLED");
    node->InitIsolated(Zorvik::BubbleType::Select, {});
    auto tmpl = Engine::Resources::Load<Engine::Template>("UI/BubbleLabel");
    ASSERT_TRUE(tmpl);
    auto* label = Zorvik::SceneObjectExt::CloneTemplate(tmpl, node->scaler->transform(), "L", true)
                      ->GetComponent<Zorvik::BubbleLabel>();
    ASSERT_TRUE(label && label->labelIcon);
    // Takes an angle and a distance: 90 degrees clockwise from straight up at 60 is (60, 0).
    label->InitLabel(node, 90, 60);
    EXPECT_NEAR(label->isolatedPosition.x, 60, 1e-4);
    EXPECT_NEAR(label->isolatedPosition.y, 0, 1e-4);
    label->MakeItFlash(true);
    Engine::Time::SetTimeScale(0.25);
    h.StepFrames(60);
    EXPECT_GT(label->labelIcon->color.a, 0.95f) << "one wall-clock second up";
    h.StepFrames(60);
    EXPECT_LT(label->labelIcon->color.a, 0.05f) << "and one down";
    // Moves to the middle of the next rise, away from a turning point, so the six frames that
    // follow all go upward: 6 / 60 = 0.1. Scaled time would give 0.025.
    h.StepFrames(30);
    const float rising = label->labelIcon->color.a;
    h.StepFrames(6);
    EXPECT_NEAR(label->labelIcon->color.a - rising, 0.1f, 1e-3) << "one per wall-clock second at a quarter time scale";
}

// The flash depends on the wall clock, which can be set forward or back while it runs. Neither a
// jump nor a label without InitLabel may leave the icon stuck at one alpha.
TEST(BubbleVisuals, AWallClockJumpDoesNotStallTheFlash) {
    struct Case {
        const char* what;
        std::chrono::hours jump;
    };
    for (const Case c : {Case{"set a day ahead", std::chrono::hours(24)}, Case{"set a day back", std::chrono::hours(-24)},
                         Case{"never placed", std::chrono::hours(0)}}) {
        ZorvikTest::RuntimeHarness h;
        Menu menu;
        BubbleNode2* node = menu.Bubble("LABELLED");
        node->InitIsolated(Zorvik::BubbleType::Select, {});
        auto tmpl = Engine::Resources::Load<Engine::Template>("UI/BubbleLabel");
        auto* label = Zorvik::SceneObjectExt::CloneTemplate(tmpl, node->scaler->transform(), "L", true)
                          ->GetComponent<Zorvik::BubbleLabel>();
        label->MakeItFlash(true);
        // A jump of 0 marks the case without placement: InitLabel is left out and the clock stays
        // untouched.
        if (c.jump.count() != 0) {
            label->InitLabel(node, 0, 60);
            // Half a second lets the flash get under way, so the clock changes in the middle of a
            // ramp.
            h.StepFrames(30);
            auto& clock = h.runtime().Service<Engine::TimeState>();
            clock.SetWallClock(clock.UtcNow() + c.jump);
        }
        // Whatever happened, the icon runs through a whole ramp within the next two seconds.
        float low = 2, high = -1;
        // 120 frames are two seconds, enough for one full rise and one full fall wherever the
        // flash happens to be.
        for (int i = 0; i < 120; ++i) {
            h.StepFrames(1);
            low = std::min(low, label->labelIcon->color.a);
            high = std::max(high, label->labelIcon->color.a);
        }
        EXPECT_LT(low, 0.05f) << c.what;
        EXPECT_GT(high, 0.95f) << c.what;
    }
}

// Each setting holds one value per view. The values all differ, so reading the wrong entry gives a
// wrong number: stereo takes the third, the phone the second.
TEST(BubbleVisuals, MenuSettingsTakeTheCurrentViewAndRecordThePhoneScale) {
    ZorvikTest::RuntimeHarness h;
    // The phone values expected below hold only for a Cardboard device, so the test stops here on
    // another one.
    ASSERT_TRUE(Zorvik::DetectedDevice::isCardboard) << "the phone view reads the Cardboard values";
    Zorvik::Bubbles2Settings settings;
    settings.m_anchor_min = {{0, 0}, {0.1f, 0.1f}, {0.2f, 0.2f}};
    settings.m_anchor_max = {{1, 1}, {0.9f, 0.9f}, {0.8f, 0.8f}};
    settings.m_anchored_pos_3D = {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}};
    settings.m_scale = Engine::Vector3(2, 3, 4);
    struct Case {
        View view;
        float scale;
        float anchor;
        float monoScale;
    };
    for (const Case c : {Case{View::Stereo, 4, 0.2f, 1}, Case{View::Phone, 3, 0.1f, 3}}) {
        // Menu's constructor also switches the current view, which the settings read. It therefore
        // has to come before setBubbles and getScale.
        Menu menu(c.view);
        settings.setBubbles(menu.ui);
        EXPECT_FLOAT_EQ(menu.object->transform()->localScale().y, c.scale);
        auto* rect = menu.object->GetComponent<Engine::RectTransform>();
        EXPECT_FLOAT_EQ(rect->anchorMin().x, c.anchor);
        // The scale is recorded for the phone only; in stereo MonoUIScale is 1 although the menu
        // itself is scaled by 4.
        EXPECT_FLOAT_EQ(menu.ui->MonoUIScale, c.monoScale);
        EXPECT_EQ(settings.getScale().z, c.scale);
    }
    // There is nothing to compare here: the call just has to return when given no menu.
    settings.setBubbles(nullptr);

    Zorvik::BubbleWrapperSettings wrapper;
    Engine::GameObject* obj = Engine::GameObject::Create("Wrapper");
    auto* rect = obj->AddComponent<Engine::RectTransform>();
    // The view is still the phone's, left by the last case of the loop, so the wrapper reads its
    // phone entries from here on.
    wrapper.setWrapper(rect);
    EXPECT_EQ(obj->transform()->localScale().x, 0) << "never filled, it scales its wrapper to 0";
    // A wrapper has a single anchor per view, which goes to both anchorMin and anchorMax. Of the
    // scale (1, 2, 3) the phone takes the second value.
    wrapper.m_anchor.m_mono_cardboard = {0.25f, 0.75f};
    wrapper.m_scale = Engine::Vector3(1, 2, 3);
    wrapper.setWrapper(rect);
    EXPECT_EQ(rect->anchorMin(), Engine::Vector2(0.25f, 0.75f));
    EXPECT_EQ(rect->anchorMax(), Engine::Vector2(0.25f, 0.75f));
    EXPECT_EQ(obj->transform()->localScale().x, 2);
}

// The keys are the members' own names. A scale is read from a plain array, while an anchor is an
// object with one entry per view.
TEST(BubbleVisuals, SettingsReadFromSceneData) {
    Zorvik::Bubbles2Settings settings;
    Engine::FieldReadContext ctx;
    Engine::FieldCodec<Zorvik::Bubbles2Settings>::Read(
        nlohmann::json::parse(R"({"m_scale": [1, 2, 3], "m_anchor_min": {"m_stereo": [0.5, 0.25]}})"), settings, ctx);
    EXPECT_EQ(settings.m_scale, Engine::Vector3(1, 2, 3));
    EXPECT_EQ(settings.m_anchor_min.m_stereo, Engine::Vector2(0.5f, 0.25f));
    // Absent from the data, so it keeps the zero it was constructed with.
    EXPECT_EQ(settings.m_anchor_max.m_stereo, Engine::Vector2(0, 0));
}

}  // namespace
