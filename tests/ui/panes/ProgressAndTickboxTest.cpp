// The progress bar's frame and fill, the tick box's row of option
// bubbles, their choices and their ticks, and the controller hint beside a
// bubble.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/panes/OptionTickbox.h"
#include "ui/panes/ProgressBar.h"
#include "ui/panes/SelectIcon.h"
#include "foundation/LocalString.h"
#include "platform/ui/CanvasGroup.h"
#include "support/ScriptedTrackablePlatform.h"
#include "xr/tracking/ControllerInfo.h"
#include "xr/tracking/PositionalTrackingSupport.h"

namespace {

using Zorvik::BubbleNode2;
using Zorvik::OptionTickbox;
using Zorvik::ProgressBar;

// A bar of 200 by 20 with a frame and a fill. The expected widths and FillLeft depend on these two
// numbers, so change them together.
struct Bar {
    Bar() {
        auto* go = Engine::GameObject::Create("Progress");
        go->AddComponent<Engine::RectTransform>()->SetSizeDelta(Engine::Vector2(200, 20));
        auto* frame = go->AddComponent<Engine::Image>();
        auto* fillObject = Engine::GameObject::Create("Fill", go->transform());
        fillObject->AddComponent<Engine::RectTransform>();
        fill = fillObject->AddComponent<Engine::Image>();
        bar = go->AddComponent<ProgressBar>();
        bar->exterior = Engine::Ref<Engine::Image>(frame);
        bar->interior = Engine::Ref<Engine::Image>(fill);
        bar->interiorColor = Engine::Color(0.2f, 0.4f, 0.6f, 1);
    }
    float FillWidth() const { return fill->GetComponent<Engine::RectTransform>()->rect().width; }
    // The fill's left edge in the bar's rectangle (its x from the bar's left).
    float FillLeft() const {
        // The anchor is a fraction of the bar's width and the offset adds pixels. An anchor of 0.5
        // with an offset of -100 gives 0, the left edge.
        auto* rect = fill->GetComponent<Engine::RectTransform>();
        return rect->anchorMin().x * 200 + rect->offsetMin().x;
    }
    // Members are built before the constructor's body runs, so the harness is up when the first
    // object is created.
    ZorvikTest::RuntimeHarness h;
    ProgressBar* bar = nullptr;
    Engine::Image* fill = nullptr;
};

TEST(ProgressBar, TheFillFadesInOverTheFirstTenthAndIsNeverNarrowerThanTheBarIsHigh) {
    Bar b;
    struct Case {
        float value, alpha;
        float fillAlpha, fillWidth;
    };
    // The fill's alpha is the bar's alpha times ten times the value, capped at one: 0.05 gives
    // 0.5, and at 0.5 the cap leaves the bar's own 0.5. The width runs from the height to the full
    // length, so 0.5 gives 20 + 90 = 110.
    const Case cases[] = {
        {0.05f, 1, 0.5f, 29},  // 20 + 180 * 0.05
        {0, 1, 0, 20},
        {0.5f, 0.5f, 0.5f, 110},
        {1, 1, 1, 200},
    };
    // One bar serves all cases, and the values go down as well as up, so a redraw can't depend on
    // the value before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        b.bar->SetAlpha(c.alpha);
        b.bar->SetValue(c.value);
        EXPECT_FLOAT_EQ(b.bar->GetValue(), c.value);
        EXPECT_NEAR(b.fill->color.a, c.fillAlpha, 1e-5);
        EXPECT_FLOAT_EQ(b.fill->color.g, 0.4f);
        // The frame takes the bar's alpha as it is, without the fade of the first tenth.
        EXPECT_FLOAT_EQ(b.bar->exterior->color.a, c.alpha);
        EXPECT_NEAR(b.FillWidth(), c.fillWidth, 1e-3);
        EXPECT_NEAR(b.FillLeft(), 0, 1e-3) << "laid from the bar's left edge";
    }
}

TEST(ProgressBar, ShowsOnlyWhileItsAlphaIsAboveZeroAndRecoloursAtTheNextRedraw) {
    Bar b;
    b.bar->SetValue(0.5f);
    // Zero alpha deactivates the whole object, and a later alpha above zero must activate it
    // again.
    b.bar->SetAlpha(0);
    EXPECT_FALSE(b.bar->gameObject()->activeSelf());
    b.bar->SetAlpha(0.25f);
    EXPECT_TRUE(b.bar->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(b.bar->GetAlpha(), 0.25f);
    b.bar->SetColor(Engine::Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(b.fill->color.r, 0.2f) << "not redrawn yet";
    // The value is the same as before, yet the call must still redraw, because that is what brings
    // in the new colour.
    b.bar->SetValue(0.5f);
    EXPECT_FLOAT_EQ(b.fill->color.r, 1);
    // The colour applies to the frame as well as the fill.
    EXPECT_FLOAT_EQ(b.bar->exterior->color.r, 1);
    b.bar->SetScale(2);
    EXPECT_EQ(b.bar->transform()->localScale(), Engine::Vector3(2, 2, 1));
    b.bar->SetPos(Engine::Vector2(30, -40));
    // SetPos places the bar's centre. The anchored position is the pivot's, so adding the
    // rectangle's start and half its size gives the centre for any pivot: with a central one, 30 -
    // 100 + 100 = 30.
    const Engine::Rect r = b.bar->rectTransform()->rect();
    EXPECT_NEAR(b.bar->rectTransform()->anchoredPosition().x + r.x + r.width / 2, 30, 1e-4);
    EXPECT_NEAR(b.bar->rectTransform()->anchoredPosition().y + r.y + r.height / 2, -40, 1e-4);
    // The rectangle is in local units, so the scale of 2 set above doesn't change its width.
    EXPECT_FLOAT_EQ(r.width, 200);
}

TEST(OptionTickbox, OneBubblePerItemFromXHundredFiftyApartChosenWithASound) {
    WidgetTest::Widgets w;
    auto* holder = Engine::GameObject::Create("Options", w.menu->object->transform());
    OptionTickbox* box = w.ui().CreateTickbox("Quality", holder->transform());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->gameObject()->name(), "Quality");
    EXPECT_EQ(box->OptionTitle->text, "Quality") << "the name stands in for a missing title";
    // A new tick box stays hidden until Build has given it its bubbles.
    EXPECT_FALSE(box->gameObject()->activeSelf());
    box->m_optionEntries.emplace_back("Low", 1, nullptr);
    // The entry without a name becomes "item 1", after its index in the list.
    box->m_optionEntries.emplace_back("", true);
    box->m_optionEntries.emplace_back("High", 3, nullptr);
    std::vector<std::string> chosen;
    // The first callback runs when an option is chosen, the second receives each bubble with its
    // item. Storing the bubble in the item is what lets the checks below find it through
    // m_optionEntries. The 999s stand out on purpose: none of them shows up in the bubbles'
    // positions or sizes.
    box->Build(Engine::Vector2(999, 999), box->m_optionEntries, 80, 60, 999,
               [&](OptionTickbox::OptionItem& item, BubbleNode2*) { chosen.push_back(item.name); },
               [](OptionTickbox::OptionItem& item, BubbleNode2* bubble) { item.node = Engine::Ref<BubbleNode2>(bubble); });
    EXPECT_TRUE(box->gameObject()->activeSelf());
    ASSERT_EQ(box->items.size(), 3u);
    const std::vector<std::string> names{"Low", "item 1", "High"};
    for (int i = 0; i < 3; ++i) {
        BubbleNode2* bubble = box->m_optionEntries[i].node.get();
        ASSERT_NE(bubble, nullptr) << i;
        // The row starts at 100 and moves by 50: 100, 150 and 200.
        EXPECT_EQ(bubble->isolatedPosition, Engine::Vector2(100.0f + 50.0f * static_cast<float>(i), 0));
        EXPECT_EQ(bubble->isolatedSize, Engine::Vector2(80, 60));
        EXPECT_EQ(bubble->bubbleType, Zorvik::BubbleType::CheckBox);
        EXPECT_EQ(bubble->gameObject()->name(), names[i]);
        EXPECT_EQ(bubble->transform()->parent(), box->entries->transform());
        EXPECT_TRUE(bubble->populated() && bubble->skipFocussing);
    }
    // The count is taken just before the choice, so a sound played during the build can't pass for
    // the selection's.
    const auto before = ZorvikTest::UISoundsPlayed().size();
    box->m_optionEntries[2].node->OnSelect(Zorvik::SupportedControls::ScreenTouch);
    EXPECT_EQ(chosen, std::vector<std::string>{"High"});
    const auto played = ZorvikTest::UISoundsPlayed();
    // This also guards the back() call below, which needs a list that isn't empty.
    ASSERT_GT(played.size(), before);
    // Selection has a set of sounds, so a match with one of them is enough.
    bool isSelect = false;
    for (const auto& sfx : Zorvik::UISFX::instance()->select) isSelect = isSelect || sfx.audio->name() == played.back();
    EXPECT_TRUE(isSelect);

    // Ticks show and hide the option's icon and its background.
    OptionTickbox::OptionItem& low = box->m_optionEntries[0];
    // The reference points into m_optionEntries, which the clean-up below empties, so it must not
    // be used after that.
    low.SetTickState(true);
    EXPECT_TRUE(low.ticked && low.node->icon->gameObject()->activeSelf() && low.node->iconBG->gameObject()->activeSelf());
    low.SetTickState(false);
    EXPECT_FALSE(low.ticked || low.node->icon->gameObject()->activeSelf() || low.node->iconBG->gameObject()->activeSelf());

    // Both references are taken before the clean-up, since the item that holds the bubble goes
    // away with the list.
    Engine::Ref<BubbleNode2> option(low.node.get());
    Engine::Ref<OptionTickbox> gone(box);
    box->OnBecomeDestroyed();
    // The lists are emptied at once while the box can still be read; the objects themselves are
    // checked only after the two seconds that follow.
    EXPECT_TRUE(box->m_optionEntries.empty() && box->items.empty());
    w.h.StepSeconds(2);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(option);
}

TEST(OptionTickbox, WithoutAParentThereIsNoTickBoxAndAGivenTitleAndImageShow) {
    WidgetTest::Widgets w;
    // A null parent gives a null result, so callers have to check what they get.
    EXPECT_EQ(w.ui().CreateTickbox("Nowhere", nullptr), nullptr);
    auto* holder = Engine::GameObject::Create("Options", w.menu->object->transform());
    auto icon = BubbleTest::MakeSprite();
    OptionTickbox* box = w.ui().CreateTickbox("Quality", holder->transform(), icon, std::string("Picture quality"));
    ASSERT_NE(box, nullptr);
    // A given title takes the place of the name, which the test above sees as the title when none
    // is given.
    EXPECT_EQ(box->OptionTitle->text, "Picture quality");
    EXPECT_EQ(box->OptionImage->sprite, icon);
    EXPECT_TRUE(box->OptionImage->gameObject()->activeSelf());
}

}  // namespace

namespace {

TEST(SelectIcon, FollowsItsBubblesLabelAndShowsTheActiveControllersSelectButton) {
    WidgetTest::Widgets w;
    Zorvik::BubbleNode2* target = w.menu->Bubble("START");
    target->InitIsolated(Zorvik::BubbleType::Select, Engine::Vector2(0, 0));
    target->gameObject()->SetActive(true);
    auto* go = Engine::GameObject::Create("SelectIcon");
    auto* icon = go->AddComponent<Zorvik::SelectIcon>();
    icon->CanvasGroup = Engine::Ref<Engine::CanvasGroup>(go->AddComponent<Engine::CanvasGroup>());
    auto* background = Engine::GameObject::Create("Background", go->transform())->AddComponent<Engine::Image>();
    auto* picture = Engine::GameObject::Create("Icon", go->transform())->AddComponent<Engine::Image>();
    icon->Background = Engine::Ref<Engine::Image>(background);
    icon->Icon = Engine::Ref<Engine::Image>(picture);
    // A scale other than one, so the check after Initialize proves that it is reset under the new
    // parent.
    go->transform()->SetLocalScale(Engine::Vector3(3, 3, 3));
    target->SetLabelText("Look here");

    icon->Initialize(target->transform(), target);
    EXPECT_EQ(go->transform()->parent(), target->transform());
    EXPECT_EQ(go->transform()->localScale(), Engine::Vector3(1, 1, 1));
    w.h.StepFrames(2);
    EXPECT_FLOAT_EQ(icon->CanvasGroup->alpha, target->GetLabelAlpha());
    // Without a tracking platform the hint leaves the bubble's own text as it was set.
    EXPECT_EQ(target->m_label->text, "Look here") << "no controller, no hint";
    EXPECT_EQ(picture->transform()->localScale(), Engine::Vector3(1, 1, 1)) << "no picture, no scale";

    ZorvikTest::ScriptedTrackablePlatform platform;
    // The picture and button name are filled in before the tracking component appears, so the icon
    // finds a complete controller.
    platform.active.SelectIcon = BubbleTest::MakeSprite(64);
    platform.active.SelectButton = "TRIGGER";
    const Zorvik::ControllerInfo* controller = &platform.active;
    Engine::GameObject::Create("Tracking")->AddComponent<Zorvik::PositionalTrackingSupport>()->Platform = &platform;
    w.h.StepFrames(2);
    EXPECT_EQ(picture->sprite, controller->SelectIcon);
    // The hint replaces "Look here" with the localized text, a space and the controller's button
    // name.
    EXPECT_EQ(target->m_label->text,
              Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Onboarding_KeepLooking).value_or("") + " TRIGGER");
    // The scale now comes from the picture: this sprite, made with 64, gives 16 in x and y and 0
    // in z, and the background takes the same.
    EXPECT_EQ(picture->transform()->localScale(), Engine::Vector3(16, 16, 0));
    EXPECT_EQ(background->transform()->localScale(), Engine::Vector3(16, 16, 0));
    target->SetLabelAlpha(0.25f);
    w.h.StepFrames(1);
    // Compared with the bubble's getter and not with 0.25, so the check is only that the icon
    // follows the label.
    EXPECT_FLOAT_EQ(icon->CanvasGroup->alpha, target->GetLabelAlpha());
}

}  // namespace
