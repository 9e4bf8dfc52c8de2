// Editing one area of the avatar: the options screen, the edit screen's
// column, its arrows and scroll bubbles, and the body type and skin colour
// sliders, in the shipped editor opened by the system menu's routine in a
// signed-in app on the backend stand-in (a returning user: "EDIT_CURRENT",
// then "BODY"). Fixture sliders added to the shipped screens stand for the
// sliders of other areas.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationEditScreen.h"
#include "avatar/editor/AvatarCustomizationEntryScreen.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/AvatarCustomizationScreenOptions.h"
#include "avatar/editor/AvatarCustomizationSliderBodyType.h"
#include "avatar/editor/AvatarCustomizationSliderSkinColor.h"
#include "avatar/editor/ColorWheel.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/StrongRandom.h"
#include "menus/SystemMenu.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/input/InputDevice.h"
#include "platform/ui/RichTextLabel.h"
#include "support/DialogAnswers.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "support/SessionApp.h"
#include "support/StockLook.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/input/InputHandler.h"
#include "ui/input/Reticule.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/VRSlider.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;
using Kind = AvatarCustomizationSlider::Kind;

namespace {

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

AvatarCustomizationMenu2* Menu() {
    return AvatarCustomizationMenu2::exists() ? AvatarCustomizationMenu2::instance() : nullptr;
}
AvatarCustomizationScreen* Screen() { return Menu() ? Menu()->m_current_screen.get() : nullptr; }
std::string ScreenName() { return Screen() && !Menu()->ChangingScreens ? Screen()->gameObject()->name() : std::string(); }
AvatarCustomizationEditScreen* Body() {
    return Menu() ? dynamic_cast<AvatarCustomizationEditScreen*>(Menu()->getScreen("BodyEditScreen")) : nullptr;
}
AvatarCustomizationScreenOptions* Options() {
    return Menu() ? dynamic_cast<AvatarCustomizationScreenOptions*>(Menu()->getScreen("EditOptionsScreen")) : nullptr;
}

BubbleNode2* Named(const std::string& name) {
    Engine::GameObject* go = Engine::GameObject::Find(name);
    return go ? go->GetComponent<BubbleNode2>() : nullptr;
}

bool Tap(BubbleNode2* bubble) {
    if (!bubble || !bubble->gameObject()->activeInHierarchy()) return false;
    bubble->OnSelect(SupportedControls::ScreenTouch);
    return true;
}

std::string Base64Of(const std::string& text) {
    return Engine::Base64::Encode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A slider standing for another area's: a kind, a display name, a value range
// of 0..4 (its own value, no avatar part) and a count of randomisations.
class FixtureSlider : public AvatarCustomizationSlider {
public:
    Kind m_kind = Kind::Other;
    int m_randomised = 0;
    std::string m_colors;
    Kind kind() const override { return m_kind; }
    void randomizeAvatar(ChangeClothes&, const std::string&, const std::string& colors) override {
        ++m_randomised;
        m_colors = colors;
    }

protected:
    void Wake() override {
        AvatarCustomizationSlider::Wake();
        m_min_value_index = 0;
        m_max_value_index = 4;
    }
};

FixtureSlider* AddFixture(const char* screen, Kind kind, const std::string& name) {
    AvatarCustomizationScreen* s = Menu() ? Menu()->getScreen(screen) : nullptr;
    if (!s) return nullptr;
    auto* slider = s->gameObject()->AddComponent<FixtureSlider>();
    slider->m_kind = kind;
    slider->m_slider_name = name;
    return slider;
}

class EditArea : public ZorvikTest::SessionAppsTest {
protected:
    SessionApp& AddUser() {
        SessionAppOptions o;
        o.voice = true;
        o.profile = {{"avatar2Spec", Base64Of(ZorvikTest::StockLook(1, "Zorvik", "RD!RD!RD"))},
                     {"completed", {{"onboarding", true}, {"onboard_avatar", true}, {"avatar_2", true}}}};
        o.build = [] {
            ZorvikLoopback::LoopbackApp::AddCameraRig();
            auto* reticule = Engine::GameObject::Create("Reticule");
            Engine::Object::DontDestroyOnLoad(reticule);
            reticule->AddComponent<Reticule>();
            auto* input = Engine::GameObject::Create("Input");
            Engine::Object::DontDestroyOnLoad(input);
            input->AddComponent<InputHandler>();
            Engine::Object::DontDestroyOnLoad(
                Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase")));
        };
        return AddApp("Ada", std::move(o));
    }

    bool Until(SessionApp& a, const std::function<bool()>& cond, int frames = 1200) {
        return Run([&] { return a.Do([&] { return cond(); }); }, frames);
    }
    void Frames(int n) { Run([] { return false; }, n); }

    // Opens the editor, "EDIT_CURRENT", then waits on the options screen;
    // `before` runs once the editor exists (to add fixture sliders).
    void ToOptions(SessionApp& a, const std::function<void()>& before = {}) {
        a.Do([] {
            SystemMenu::OpenAvatarEditor();
            return 0;
        });
        ASSERT_TRUE(Until(a, [] { return ScreenName() == "EntryPoint"; })) << "the editor never showed its entry";
        a.Do([&] {
            if (before) before();
            auto* entry = dynamic_cast<AvatarCustomizationEntryScreen*>(Screen());
            EXPECT_TRUE(entry && Tap(entry->m_edit_current_bubble.get()));
            return 0;
        });
        ASSERT_TRUE(Until(a, [] { return ScreenName() == "EditOptionsScreen"; })) << "no options screen";
    }

    // From the options screen to the body screen; returns the frame count of
    // its spawned options from the first frame it shows.
    std::vector<int> ToBody(SessionApp& a) {
        std::vector<int> spawned;
        a.Do([] {
            EXPECT_TRUE(Tap(Options() ? Options()->m_body_bubble.get() : nullptr));
            return 0;
        });
        EXPECT_TRUE(Until(a, [&] {
            AvatarCustomizationEditScreen* body = Body();
            if (body && Screen() == body && !body->m_all_edit_sliders.empty()) spawned.push_back(body->m_spawned_sliders);
            return !spawned.empty() && spawned.back() == static_cast<int>(body->m_all_edit_sliders.size()) &&
                   !Menu()->ChangingScreens && body->m_update_delay <= 0 && body->m_active_slider;
        }));
        return spawned;
    }

    // Selects the active option (the one at rest in the centre) and waits until it is expanded.
    void Expand(SessionApp& a) {
        a.Do([] {
            AvatarCustomizationSlider* s = Body()->m_active_slider.get();
            EXPECT_TRUE(s && Tap(s->m_option_bubble.get())) << "no active option to select";
            return 0;
        });
        ASSERT_TRUE(Until(a, [] {
            return Body()->m_slider_state == AvatarCustomizationEditScreen::SliderState::Expanded;
        }));
    }
};

// --- The column's layout and snapping ---

TEST(EditScreenColumn, AlphaScaleAndShiftFollowTheDistanceFromTheCentreSlot) {
    const float h = 85;
    struct Row {
        float slots;
        float shift, alpha, scale;
    };
    const Row rows[] = {{0, 0, 1, 1}, {0.5f, 0.5f, 1, 2.0f / 3}, {1, 1, 2.0f / 3, 0.5f}, {2, 1, 0, 0.5f}, {3, 1, 0, 0.5f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.slots);
        const auto l = AvatarCustomizationEditScreen::layoutAt(r.slots * h, h);
        EXPECT_NEAR(l.x_fraction, r.shift, 1e-5);
        EXPECT_NEAR(l.alpha, r.alpha, 1e-5);
        EXPECT_NEAR(l.scale, r.scale, 1e-5);
    }
}

TEST(EditArrows, GreyPipsEveryFiveValuesOverTheTrackAndNoSteppedPipForASingleChoice) {
    struct Row {
        int minimum, maximum;
        std::vector<float> pips;
    };
    const Row rows[] = {{0, 4, {-132.5f, 132.5f}},
                        {0, 10, {-132.5f, 0, 132.5f, 132.5f}},
                        {2, 12, {-132.5f, 0, 132.5f, 132.5f}},
                        {3, 3, {132.5f}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.minimum) + ".." + std::to_string(r.maximum));
        const auto pips = AvatarCustomizationEditScreen::greyPipOffsets(r.minimum, r.maximum);
        ASSERT_EQ(pips.size(), r.pips.size());
        for (std::size_t i = 0; i < pips.size(); ++i) {
            EXPECT_FALSE(std::isnan(pips[i]));
            EXPECT_NEAR(pips[i], r.pips[i], 1e-4);
        }
    }
}

// --- The options screen's rules ---

TEST(OptionsScreen, TheColourListIsEightDecimalsWithTheReplacedBasesNeverDrawn) {
    ZorvikTest::RuntimeHarness h;
    const std::regex form("^[0-9]+(,[0-9]+){7}$");
    const std::set<int> brightness = {6, 9, 12, 15, 18};
    const std::set<int> replaced = {2, 5, 7};
    std::uint32_t state = 12345;  // a fixed pseudo-random stream
    StrongRandom::Current().SetByteSource([&](std::uint8_t* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            state = state * 1664525u + 1013904223u;
            data[i] = static_cast<std::uint8_t>(state >> 24);
        }
    });
    std::set<int> glassesSeen;
    for (int round = 0; round < 200; ++round) {
        const std::string list = AvatarCustomizationScreenOptions::drawColorList();
        ASSERT_TRUE(std::regex_match(list, form)) << list;
        std::vector<int> f;
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t comma = list.find(',', at);
            f.push_back(std::stoi(list.substr(at, comma - at)));
            at = comma == std::string::npos ? list.size() : comma + 1;
        }
        EXPECT_TRUE(brightness.count(f[0])) << list;
        for (int i : {2, 3, 4, 5, 6}) EXPECT_FALSE(replaced.count(f[i])) << "field " << i << " of " << list;
        for (int i : {1, 7}) EXPECT_LT(f[i], 8) << list;
        if (f[7] == 2) {
            EXPECT_EQ(f[4], 1) << "field 4 follows a replaced glasses colour: " << list;
        }
        glassesSeen.insert(f[7]);
    }
    EXPECT_TRUE(glassesSeen.count(2) && glassesSeen.count(5)) << "the glasses colour draws the replaced bases too";
}

TEST(OptionsScreen, BadgesShowTheCountUpTo99AndBodyRandomisingTakesTheFaceByBodyType) {
    const std::map<int, std::string> badges = {{0, ""}, {1, "1"}, {42, "42"}, {99, "99"}, {100, "99"}, {150, "99"}};
    for (const auto& [count, text] : badges) EXPECT_EQ(AvatarCustomizationScreenOptions::BadgeText(count), text) << count;
    struct Row {
        Kind kind;
        bool withBust, withoutBust;
    };
    const Row rows[] = {{Kind::Hair, true, true},        {Kind::Eyebrows, true, false}, {Kind::FacialHair, false, true},
                        {Kind::Jaw, true, true},         {Kind::Age, false, false},     {Kind::BodyType, false, false},
                        {Kind::SkinColor, false, false}, {Kind::Eyelids, false, false}, {Kind::Top, false, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(AvatarCustomizationScreenOptions::RandomisesBodyKind(r.kind, 0.7f), r.withBust) << static_cast<int>(r.kind);
        EXPECT_EQ(AvatarCustomizationScreenOptions::RandomisesBodyKind(r.kind, 0), r.withoutBust) << static_cast<int>(r.kind);
    }
}

// --- In the editor ---

// Seven options: three at show, then one a frame; the centred option becomes
// active once the column rests, a swipe half a slot off centre snaps back
// (halves go to the even slot) and one and a half slots off goes to slot 2.
TEST_F(EditArea, SevenOptionsSpawnThreeThenOneAFrameAndASwipeSnapsToTheEvenSlot) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(ToOptions(a, [] {
        for (int i = 0; i < 5; ++i) AddFixture("BodyEditScreen", Kind::Other, "Fixture " + std::to_string(i));
    }));
    const std::vector<int> spawned = ToBody(a);
    ASSERT_FALSE(spawned.empty());
    EXPECT_EQ(spawned.front(), 3) << "three at show";
    for (std::size_t i = 1; i < spawned.size() && spawned[i - 1] < 7; ++i)
        EXPECT_EQ(spawned[i], spawned[i - 1] + 1) << "one a frame";
    a.Do([] {
        AvatarCustomizationEditScreen* body = Body();
        EXPECT_EQ(body->m_all_edit_sliders.size(), 7u);
        EXPECT_EQ(body->m_active_slider_index, 0);
        EXPECT_TRUE(dynamic_cast<AvatarCustomizationSliderBodyType*>(body->m_active_slider.get())) << "body type first";
        EXPECT_FLOAT_EQ(body->m_max_scroll, body->m_offset_to_center + 6 * body->m_slider_height);
        // Option 1 sits one slot away, option 2 two slots away (hidden).
        AvatarCustomizationSlider* second = body->m_all_edit_sliders[1].get();
        EXPECT_NEAR(second->m_option_bubble->scale, 0.5f, 1e-4);
        EXPECT_NEAR(second->getAlpha(), 2.0f / 3, 1e-4);
        EXPECT_FALSE(body->m_all_edit_sliders[2]->m_option->activeSelf()) << "two slots away: hidden";
        return 0;
    });

    // A press of the scroll-up bubble at the top starts a glide that goes
    // nowhere; a swipe during it moves the column by half its delta.
    auto& device = Engine::InputDevice::Instance();
    struct Swipe {
        float slots;
        int slot;
    };
    for (const Swipe& sw : {Swipe{0.5f, 0}, Swipe{1.5f, 2}}) {
        SCOPED_TRACE(sw.slots);
        a.Do([] {
            Body()->onScrollUp(nullptr);
            return 0;
        });
        Engine::Vector2 at(400, 300);
        device.TouchDown(0, at);
        Frames(1);
        const float want = a.Do([&] { return Body()->m_offset_to_center + sw.slots * Body()->m_slider_height; });
        float sign = 1;
        for (int i = 0; i < 12; ++i) {
            const float now = a.Do([] { return Body()->m_current_scroll; });
            if (std::fabs(now - want) < 1e-3f) break;
            const float step = (want - now) / AvatarCustomizationEditScreen::kSwipeFactor;
            at.y += sign * (i == 0 ? 2 * step : step);
            device.TouchMove(0, at);
            Frames(1);
            const float after = a.Do([] { return Body()->m_current_scroll; });
            if (i == 0 && after < now) sign = -1;  // the screen's y runs the other way
        }
        ASSERT_NEAR(a.Do([] { return Body()->m_current_scroll; }), want, 1e-3f) << "the swipe did not move the column there";
        a.Do([] {
            EXPECT_EQ(Body()->m_active_slider_index, -1) << "between slots no option is active";
            return 0;
        });
        device.TouchUp(0);
        Frames(30);
        a.Do([&] {
            AvatarCustomizationEditScreen* body = Body();
            EXPECT_FLOAT_EQ(body->m_current_scroll, body->m_offset_to_center + sw.slot * body->m_slider_height);
            EXPECT_EQ(body->m_active_slider_index, sw.slot);
            return 0;
        });
    }
}

// The body type opens straight into its value arrows: the avatar turns to
// 60 degrees, stepping left from the first body type wraps to the last with
// the position text, save keeps the value and the avatar turns back to 90.
TEST_F(EditArea, TheBodyTypeArrowsWrapAndShowThePositionAndSaveKeepsTheStep) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(ToOptions(a));
    ToBody(a);
    int types = 0;
    a.Do([&] {
        types = static_cast<int>(AvatarCustomizationDatabase::instance()->m_body_types.size());
        Menu()->m_editable_avatar->m_body_type_index = 0;
        return 0;
    });
    ASSERT_GE(types, 2);
    ASSERT_NO_FATAL_FAILURE(Expand(a));
    a.Do([&] {
        AvatarCustomizationEditScreen* body = Body();
        EXPECT_TRUE(body->m_expanded_into_sub_option) << "a single tool opens at once";
        EXPECT_TRUE(Named("STYLE_LEFT") && Named("STYLE_RIGHT"));
        EXPECT_FALSE(Named("STYLE")) << "no tool row";
        EXPECT_EQ(body->m_current_arrows_type, AvatarCustomizationSlider::SingleValueBased);
        EXPECT_EQ(AvatarCustomizationControls::s_open_instance()->m_target_rotation, 60.0f);
        if (!body->m_edit_option_text) {
            ADD_FAILURE() << "no position text";
            return 0;
        }
        EXPECT_EQ(body->m_edit_option_text->text, "1 / " + std::to_string(types));
        body->onArrowMagicTickLeft(body->m_arrows_left.get());
        EXPECT_EQ(Menu()->m_editable_avatar->m_body_type_index, types - 1) << "left of the first is the last";
        EXPECT_EQ(body->m_edit_option_text->text, std::to_string(types) + " / " + std::to_string(types));
        body->onArrowMagicTickRight(body->m_arrows_right.get());
        EXPECT_EQ(Menu()->m_editable_avatar->m_body_type_index, 0) << "right of the last is the first";
        body->onArrowMagicTickRight(body->m_arrows_right.get());
        EXPECT_EQ(body->m_edit_option_text->text, "2 / " + std::to_string(types));
        EXPECT_TRUE(Tap(body->m_save_bubble.get()));
        return 0;
    });
    ASSERT_TRUE(Until(a, [] { return Body()->m_slider_state == AvatarCustomizationEditScreen::SliderState::Collapsed; }));
    Frames(60);
    a.Do([] {
        EXPECT_EQ(Menu()->m_editable_avatar->m_body_type_index, 1) << "save keeps the step";
        EXPECT_FALSE(ZorvikTest::LastDialog()) << "no question on save";
        EXPECT_FALSE(Named("STYLE_LEFT")) << "the arrows went with the collapse";
        EXPECT_EQ(AvatarCustomizationControls::s_open_instance()->m_target_rotation, 90.0f);
        EXPECT_TRUE(Body()->m_scroll_up_bubble && Body()->m_scroll_down_bubble) << "scrolling is back";
        return 0;
    });
}

// Back from the body type's arrows (its only tool): without a change it
// collapses at once; after a change it asks, "no" keeps editing with the
// change, "yes" reverts and collapses. Ten steps in one frame make one rebuild.
TEST_F(EditArea, BackFromASingleToolAsksOnlyAfterAChangeAndYesReverts) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(ToOptions(a));
    ToBody(a);
    std::string entry;
    a.Do([&] {
        Menu()->m_editable_avatar->m_body_type_index = 0;
        entry = Menu()->m_editable_avatar->getDefinition();
        return 0;
    });
    struct Row {
        const char* name;
        int steps;
        DialogButtons answer;  // none: no question expected
        bool collapsed;
        int index;
    };
    const Row rows[] = {{"back", 0, DialogButtons::none, true, 0},
                        {"change then back, no", 1, DialogButtons::no, false, 1},
                        {"change then back, yes", 1, DialogButtons::yes, true, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(Expand(a));
        a.Do([&] {
            AvatarCustomizationEditScreen* body = Body();
            for (int i = 0; i < r.steps; ++i) body->onArrowMagicTickRight(nullptr);
            EXPECT_TRUE(Tap(body->m_back_bubble.get()));
            return 0;
        });
        Frames(3);
        a.Do([&] {
            DialogBox* ask = ZorvikTest::DialogWithText(Text(LocalizedStrings::AvatarCust_2_0_Msg_Change_Detect));
            EXPECT_EQ(ask != nullptr, r.answer != DialogButtons::none);
            if (ask) {
                EXPECT_TRUE(ZorvikTest::PressDialog(ask, r.answer));
            }
            return 0;
        });
        Frames(60);
        a.Do([&] {
            EXPECT_EQ(Body()->m_slider_state == AvatarCustomizationEditScreen::SliderState::Collapsed, r.collapsed);
            EXPECT_EQ(Menu()->m_editable_avatar->m_body_type_index, r.index);
            return 0;
        });
        if (!r.collapsed) {
            // Still editing with the change: back once more and revert.
            a.Do([] { return Tap(Body()->m_back_bubble.get()); });
            ASSERT_TRUE(Until(a, [] {
                return ZorvikTest::DialogWithText(Text(LocalizedStrings::AvatarCust_2_0_Msg_Change_Detect)) != nullptr;
            }));
            a.Do([] {
                return ZorvikTest::PressDialog(
                    ZorvikTest::DialogWithText(Text(LocalizedStrings::AvatarCust_2_0_Msg_Change_Detect)), DialogButtons::yes);
            });
            ASSERT_TRUE(Until(a, [] { return Body()->m_slider_state == AvatarCustomizationEditScreen::SliderState::Collapsed; }));
            Frames(30);
        }
    }
    a.Do([&] {
        EXPECT_EQ(Menu()->m_editable_avatar->getDefinition(), entry) << "every change was taken back";
        return 0;
    });
    // Ten value steps in one frame: one rebuild of the avatar.
    ASSERT_NO_FATAL_FAILURE(Expand(a));
    Frames(5);
    const int rebuilds = a.Do([] {
        for (int i = 0; i < 10; ++i) Body()->onArrowMagicTickRight(nullptr);
        return Menu()->m_editable_avatar->rejigCount();
    });
    Frames(3);
    a.Do([&] {
        EXPECT_EQ(Menu()->m_editable_avatar->rejigCount(), rebuilds + 1) << "one rebuild took all ten";
        return 0;
    });
}

// The skin wheel changes only the skin colour index; cancel, then back with
// "yes", leaves the definition the screen was entered with.
TEST_F(EditArea, TheSkinWheelChangesOnlyTheSkinAndCancelThenBackLeavesTheEntryLook) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(ToOptions(a));
    ToBody(a);
    std::string entry;
    a.Do([&] {
        Menu()->m_editable_avatar->m_skin_color_index = 1;
        entry = Menu()->m_editable_avatar->getDefinition();
        Body()->onScrollDown(nullptr);
        return 0;
    });
    ASSERT_TRUE(Until(a, [] { return Body()->m_active_slider_index == 1; })) << "the skin option never came to the centre";
    ASSERT_NO_FATAL_FAILURE(Expand(a));
    ASSERT_TRUE(Until(a, [] { return Body()->m_open_wheel && Body()->m_open_wheel->m_on_select_color; }));
    a.Do([&] {
        ColorWheel* wheel = Body()->m_open_wheel.get();
        auto* skin = dynamic_cast<AvatarCustomizationSliderSkinColor*>(Body()->m_active_slider.get());
        EXPECT_TRUE(skin);
        if (!skin) return 0;
        EXPECT_EQ(skin->m_color.getBaseCode(), 1) << "the wheel opens on the avatar's skin";
        EXPECT_EQ(skin->m_color.m_code.at(1), ColorCode::k_no_brightness);
        ColorCode pick(skin->m_color.m_color_set, 3, 0);
        wheel->m_on_select_color(pick);
        ChangeClothes* clothes = Menu()->m_editable_avatar.get();
        EXPECT_EQ(clothes->m_skin_color_index, 3);
        clothes->m_skin_color_index = 1;
        EXPECT_EQ(clothes->getDefinition(), entry) << "nothing but the skin changed";
        clothes->m_skin_color_index = 3;
        ColorCode none(skin->m_color.m_color_set);
        wheel->m_on_cancel_color(none);
        return 0;
    });
    ASSERT_TRUE(Until(a, [] { return ZorvikTest::DialogWithText(Text(LocalizedStrings::AvatarCust_2_0_Msg_Change_Detect)); }));
    a.Do([] {
        return ZorvikTest::PressDialog(ZorvikTest::DialogWithText(Text(LocalizedStrings::AvatarCust_2_0_Msg_Change_Detect)),
                                       DialogButtons::yes);
    });
    ASSERT_TRUE(Until(a, [] { return Body()->m_slider_state == AvatarCustomizationEditScreen::SliderState::Collapsed; }));
    a.Do([&] {
        EXPECT_EQ(Menu()->m_editable_avatar->getDefinition(), entry);
        return 0;
    });
}

// Randomising asks unless warned or unchanged; the sliders randomised are
// picked by kind, so names in another language randomise alike.
TEST_F(EditArea, RandomisingAsksAsTheTableSaysAndPicksSlidersByKindInAnyLanguage) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    std::vector<FixtureSlider*> english, other, face;
    ASSERT_NO_FATAL_FAILURE(ToOptions(a, [&] {
        const std::pair<Kind, std::pair<const char*, const char*>> outfit[] = {
            {Kind::Top, {"Top", "Oberteil"}},         {Kind::Jacket, {"Jacket", "Jacke"}},
            {Kind::Bottoms, {"Bottoms", "Hose"}},     {Kind::Footwear, {"Footwear", "Schuhe"}},
            {Kind::Headwear, {"Headwear", "Hut"}},    {Kind::Glasses, {"Glasses", "Brille"}}};
        for (const auto& [kind, names] : outfit) {
            english.push_back(AddFixture("OutfitEditScreen", kind, names.first));
            other.push_back(AddFixture("OutfitEditScreen", kind, names.second));
        }
        face.push_back(AddFixture("BodyEditScreen", Kind::Hair, "Haare"));
        face.push_back(AddFixture("BodyEditScreen", Kind::Age, "Alter"));
    }));
    struct Row {
        bool warned, unchanged;
        DialogButtons answer;
        const char* dialog;  // the warn text expected, or none
        bool runs;
    };
    const std::string outfitWarn = Text(LocalizedStrings::AvatarCust_2_0_Msg_Rand_Warn_Outfit);
    const Row rows[] = {{true, false, DialogButtons::none, nullptr, true},
                        {false, true, DialogButtons::none, nullptr, true},
                        {true, true, DialogButtons::none, nullptr, true},
                        {false, false, DialogButtons::yes, "outfit", true},
                        {false, false, DialogButtons::no, "outfit", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.warned ? "warned" : "not warned") + (r.unchanged ? ", unchanged" : ", changed"));
        const int before = english[0]->m_randomised;
        a.Do([&] {
            AvatarCustomizationScreenOptions* options = Options();
            options->m_random_warned = r.warned;
            const std::string now = Menu()->m_editable_avatar->getDefinition();
            options->m_on_first_entry_avatar_definition = r.unchanged ? now : now + "x";
            EXPECT_TRUE(Tap(options->m_randomize_outfit_bubble.get()));
            return 0;
        });
        Frames(2);
        a.Do([&] {
            DialogBox* warn = ZorvikTest::DialogWithText(outfitWarn);
            EXPECT_EQ(warn != nullptr, r.dialog != nullptr);
            if (warn) {
                EXPECT_TRUE(ZorvikTest::PressDialog(warn, r.answer));
            }
            return 0;
        });
        Frames(2);
        a.Do([&] {
            EXPECT_EQ(english[0]->m_randomised - before, r.runs ? 1 : 0);
            EXPECT_TRUE(Options()->m_random_warned) << "warned for the rest of the visit";
            return 0;
        });
    }
    a.Do([&] {
        for (std::size_t i = 0; i < english.size(); ++i) {
            EXPECT_EQ(english[i]->m_randomised, other[i]->m_randomised) << english[i]->m_slider_name << " / " << other[i]->m_slider_name;
            EXPECT_EQ(english[i]->m_colors, english[0]->m_colors) << "one colour list per randomisation";
        }
        EXPECT_EQ(face[0]->m_randomised, 0) << "the outfit leaves the face";
        Options()->randomiseBody();
        EXPECT_EQ(face[0]->m_randomised, 1) << "hair, by kind";
        EXPECT_EQ(face[1]->m_randomised, 0) << "age is never randomised";
        return 0;
    });
}

// At the top of the column the scroll-up bubble, selected at its limit,
// flashes three times (lit at 0, 0.66 and 1.32 s, back at 0.33, 0.99 and
// 1.65 s); a second selection during the flash starts no second one.
TEST_F(EditArea, TheScrollBubbleAtTheColumnsEndFlashesThreeTimesOnce) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(ToOptions(a));
    ToBody(a);
    ASSERT_TRUE(Until(a, [] {
        BubbleNode2* up = Body()->m_scroll_up_bubble.get();
        return up && up->m_at_limit_action && up->m_tick_limit_check;
    })) << "the scroll bubbles were never armed";
    std::vector<std::pair<double, bool>> changes;  // (time since the start, lit)
    double start = 0;
    a.Do([&] {
        BubbleNode2* up = Body()->m_scroll_up_bubble.get();
        EXPECT_TRUE(up->m_tick_limit_check(up)) << "the column starts at its first option";
        EXPECT_FALSE(Body()->m_scroll_down_bubble->m_tick_limit_check(Body()->m_scroll_down_bubble.get()));
        start = Engine::Time::time();
        up->m_at_limit_action(up);
        changes.emplace_back(0.0, up->icon->color == Body()->m_at_edge_color);
        return 0;
    });
    bool secondTried = false;
    Run(
        [&] {
            return a.Do([&] {
                BubbleNode2* up = Body()->m_scroll_up_bubble.get();
                const double t = Engine::Time::time() - start;
                const bool lit = up->icon->color == Body()->m_at_edge_color;
                if (lit != changes.back().second) changes.emplace_back(t, lit);
                if (!secondTried && t > 0.5) {
                    secondTried = true;
                    up->m_at_limit_action(up);  // selected again while flashing
                }
                return t > 2.5;
            });
        },
        400);
    const double frame = ZorvikTest::RuntimeHarness::kFrame;
    const std::vector<std::pair<double, bool>> expected = {{0, true},    {0.33, false}, {0.66, true},
                                                           {0.99, false}, {1.32, true},  {1.65, false}};
    ASSERT_EQ(changes.size(), expected.size()) << "three flashes, then the normal colour";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(changes[i].second, expected[i].second) << i;
        EXPECT_NEAR(changes[i].first, expected[i].first, 2 * frame) << i;
    }
    a.Do([] {
        EXPECT_FALSE(Body()->m_at_edge_task) << "the flash is over";
        EXPECT_EQ(Body()->m_scroll_up_bubble->icon->color, Body()->m_not_at_edge_color);
        return 0;
    });
}

}  // namespace
