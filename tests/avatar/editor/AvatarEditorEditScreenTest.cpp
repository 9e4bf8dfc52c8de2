// Editing one area of the avatar: the options screen, the edit screen's
// column, its arrows and scroll bubbles, and the body type and skin colour
// sliders, in the shipped editor opened by the system menu's routine in a
// signed-in app on the backend stand-in (a returning user: "EDIT_CURRENT",
// then "BODY"). Fixture sliders added to the shipped screens stand for the
// sliders of other areas.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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
#include "avatar/assembly/catalogue/AvatarCustomizationPackage.h"
#include "avatar/assembly/catalogue/BlendShapeSetGroup.h"
#include "avatar/editor/AvatarCustomizationSliderAge.h"
#include "avatar/editor/AvatarCustomizationSliderCheeks.h"
#include "avatar/editor/AvatarCustomizationSliderEars.h"
#include "avatar/editor/AvatarCustomizationSliderEyebrows.h"
#include "avatar/editor/AvatarCustomizationSliderEyelids.h"
#include "avatar/editor/AvatarCustomizationSliderEyes.h"
#include "avatar/editor/AvatarCustomizationSliderFaceLength.h"
#include "avatar/editor/AvatarCustomizationSliderJaw.h"
#include "avatar/editor/AvatarCustomizationSliderLips.h"
#include "avatar/editor/AvatarCustomizationSliderNose.h"
#include "avatar/editor/AvatarCustomizationSliderSkinColor.h"
#include "avatar/editor/AvatarCustomizationSliderHair.h"
#include "avatar/editor/AvatarCustomizationSliderFacialHair.h"
#include "avatar/editor/AvatarCustomizationSliderHeadwear.h"
#include "avatar/editor/AvatarCustomizationSliderGlasses.h"
#include "avatar/editor/AvatarCustomizationSliderTop.h"
#include "avatar/editor/AvatarCustomizationSliderOvertop.h"
#include "avatar/editor/AvatarCustomizationSliderPants.h"
#include "avatar/editor/AvatarCustomizationSliderFootwear.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "foundation/EventHandlers.h"
#include "xr/input/DragToLook.h"
#include "foundation/DetectedDevice.h"
#include "support/XRScript.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"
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
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/input/InputDevice.h"
#include "platform/ui/RichTextLabel.h"
#include "support/DialogAnswers.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "support/SessionApp.h"
#include "support/StockLook.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/MenuHelp.h"
#include "ui/input/InputHandler.h"
#include "ui/input/Reticule.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/VRSlider.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;
using Kind = AvatarCustomizationSlider::Kind;

namespace {

// A text without an entry comes back empty instead of failing here, so a missing string shows up
// in the comparison that uses it.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// Null while no menu exists. The helpers below pass that null on, so a wait can poll them from
// before the editor opens.
AvatarCustomizationMenu2* Menu() {
    return AvatarCustomizationMenu2::exists() ? AvatarCustomizationMenu2::instance() : nullptr;
}
AvatarCustomizationScreen* Screen() { return Menu() ? Menu()->m_current_screen.get() : nullptr; }
// Empty while the menu is changing screens, so waiting for a name also waits for the change to
// end. Without this a test could tap a bubble on a screen that is still coming in.
std::string ScreenName() { return Screen() && !Menu()->ChangingScreens ? Screen()->gameObject()->name() : std::string(); }
// Null if the menu or the screen is missing or the screen is of another type. The tests that use
// the result without a check rely on ToBody having reached the screen first.
AvatarCustomizationEditScreen* Body() {
    return Menu() ? dynamic_cast<AvatarCustomizationEditScreen*>(Menu()->getScreen("BodyEditScreen")) : nullptr;
}
AvatarCustomizationScreenOptions* Options() {
    return Menu() ? dynamic_cast<AvatarCustomizationScreenOptions*>(Menu()->getScreen("EditOptionsScreen")) : nullptr;
}

// Looks the bubble up by its object's name, so null can mean no such object or an object without a
// bubble. The tests also use it to ask whether a tool such as "STYLE_LEFT" is on show.
BubbleNode2* Named(const std::string& name) {
    Engine::GameObject* go = Engine::GameObject::Find(name);
    return go ? go->GetComponent<BubbleNode2>() : nullptr;
}

// Sends a touch selection straight to the bubble, without aiming at it. It refuses a missing or
// inactive bubble, so a test can't press something that the user would not see, and the result
// says whether the tap was delivered.
bool Tap(BubbleNode2* bubble) {
    if (!bubble || !bubble->gameObject()->activeInHierarchy()) return false;
    bubble->OnSelect(SupportedControls::ScreenTouch);
    return true;
}

// The profile carries the avatar's definition text in Base64, so the look has to be encoded before
// it goes in.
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
    // The colour list of the last randomisation, kept so that a test can check that the sliders of
    // one run were given the same list.
    std::string m_colors;
    Kind kind() const override { return m_kind; }
    void randomizeAvatar(ChangeClothes&, const std::string&, const std::string& colors) override {
        ++m_randomised;
        m_colors = colors;
    }

protected:
    void Wake() override {
        // The base class wakes first and the range is set after it, so that 0 to 4 is what
        // remains.
        AvatarCustomizationSlider::Wake();
        m_min_value_index = 0;
        m_max_value_index = 4;
    }
};

// Adds the slider to the screen's own object, which then owns it, and returns a plain pointer for
// the test to read counts from. It gives null while the menu or the screen is missing, so it has
// to run once the editor exists.
FixtureSlider* AddFixture(const char* screen, Kind kind, const std::string& name) {
    AvatarCustomizationScreen* s = Menu() ? Menu()->getScreen(screen) : nullptr;
    if (!s) return nullptr;
    auto* slider = s->gameObject()->AddComponent<FixtureSlider>();
    slider->m_kind = kind;
    slider->m_slider_name = name;
    return slider;
}

// The path into the editor that the tests share: AddUser makes the app, ToOptions opens the
// editor, ToBody goes on to the edit screen and Expand opens the centred option. They have to run
// in that order, as each waits for a state that the one before leads to. Code that touches the
// app's objects goes through Do.
class EditArea : public ZorvikTest::SessionAppsTest {
protected:
    // The profile already has an avatar and the onboarding marked complete, which makes this a
    // returning user, so the entry screen offers the current avatar for editing.
    SessionApp& AddUser() {
        SessionAppOptions o;
        o.voice = true;
        o.profile = {{"avatar2Spec", Base64Of(ZorvikTest::StockLook(1, "Zorvik", "RD!RD!RD"))},
                     {"completed", {{"onboarding", true}, {"onboard_avatar", true}, {"avatar_2", true}}}};
        o.build = [] {
            // The rig, the reticule, the input handler and the avatar catalogue are made by hand.
            // The last three are kept across scene loads, because the app loads scenes after this
            // runs and the editor needs them later.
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

    // Runs frames until the condition, evaluated inside the app, holds. It returns false when the
    // frame bound is used up, so callers assert on the result.
    bool Until(SessionApp& a, const std::function<bool()>& cond, int frames = 1200) {
        return Run([&] { return a.Do([&] { return cond(); }); }, frames);
    }
    // The condition is never true, so the bound alone ends the run, after n frames.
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
            // The hook runs while the entry screen shows, before the body or outfit screen has
            // appeared, so sliders added here are among those the screen spawns when it first
            // shows.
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
        // Collects the spawn count frame by frame for the test of the spawn rhythm.
        std::vector<int> spawned;
        a.Do([] {
            EXPECT_TRUE(Tap(Options() ? Options()->m_body_bubble.get() : nullptr));
            return 0;
        });
        // EXPECT is used because a function that returns a value can't hold an ASSERT. The
        // condition also does the sampling: it notes the count whenever the body screen is the
        // current one, and is met when the sliders are spawned, the screen change is over, the
        // update delay has run out and an option is active. A caller may therefore tap at once.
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
        // Selecting only starts the expansion. The tools are looked up by the callers after this
        // wait, when the screen has reached its expanded state.
        ASSERT_TRUE(Until(a, [] {
            return Body()->m_slider_state == AvatarCustomizationEditScreen::SliderState::Expanded;
        }));
    }
};

// --- The column's layout and snapping ---

TEST(EditScreenColumn, AlphaScaleAndShiftFollowTheDistanceFromTheCentreSlot) {
    // The slot height is an arbitrary length: the distance passed in is a multiple of it, so the
    // expected values depend on the distance in slots alone.
    const float h = 85;
    struct Row {
        float slots;
        float shift, alpha, scale;
    };
    // Shift grows with the distance and stops at 1. Alpha stays 1 up to half a slot, is 2/3 at one
    // slot and 0 from two on. Scale goes 1, 2/3, 1/2 and then stays at a half. The row at three
    // slots checks that nothing runs on past its limit.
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
    // The track runs from -132.5 to 132.5, a length of 265. For 0 to 10 the pips at 0, 5 and 10
    // fall on -132.5, 0 and 132.5, and the closing pip adds 132.5 again. For 0 to 4 just the first
    // step fits, plus the closing pip. The range 2 to 12 gives the same as 0 to 10, because the
    // offsets count from the minimum.
    const Row rows[] = {{0, 4, {-132.5f, 132.5f}},
                        {0, 10, {-132.5f, 0, 132.5f, 132.5f}},
                        {2, 12, {-132.5f, 0, 132.5f, 132.5f}},
                        {3, 3, {132.5f}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.minimum) + ".." + std::to_string(r.maximum));
        const auto pips = AvatarCustomizationEditScreen::greyPipOffsets(r.minimum, r.maximum);
        ASSERT_EQ(pips.size(), r.pips.size());
        for (std::size_t i = 0; i < pips.size(); ++i) {
            // With one choice, 3 to 3, the range is zero and a position computed as a share of it
            // would be 0 / 0. That row must yield the closing pip alone and no NaN.
            EXPECT_FALSE(std::isnan(pips[i]));
            EXPECT_NEAR(pips[i], r.pips[i], 1e-4);
        }
    }
}

// --- The options screen's rules ---

TEST(OptionsScreen, TheColourListIsEightDecimalsWithTheReplacedBasesNeverDrawn) {
    ZorvikTest::RuntimeHarness h;
    // Eight decimal numbers joined by seven commas, without spaces or a trailing comma.
    const std::regex form("^[0-9]+(,[0-9]+){7}$");
    const std::set<int> brightness = {6, 9, 12, 15, 18};
    // The base colours that fields 2 to 6 must not contain. Fields 1 and 7 are checked against the
    // range alone.
    const std::set<int> replaced = {2, 5, 7};
    std::uint32_t state = 12345;  // a fixed pseudo-random stream
    // Feeds the random generator from a small arithmetic sequence, so the 200 rounds draw the same
    // lists on each run. The product wraps at 32 bits and the top byte is used, as the low bits of
    // such a sequence repeat quickly. The lambda refers to the local state, which lives until the
    // test ends.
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
        // Splits the list at its commas. For the last field find returns npos, so substr takes the
        // rest of the string and the position is set to the end, which stops the loop.
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t comma = list.find(',', at);
            f.push_back(std::stoi(list.substr(at, comma - at)));
            at = comma == std::string::npos ? list.size() : comma + 1;
        }
        EXPECT_TRUE(brightness.count(f[0])) << list;
        for (int i : {2, 3, 4, 5, 6}) EXPECT_FALSE(replaced.count(f[i])) << "field " << i << " of " << list;
        for (int i : {1, 7}) EXPECT_LT(f[i], 8) << list;
        // A 2 in field 7 must come with a 1 in field 4. This is the one dependence between fields
        // that the test pins down.
        if (f[7] == 2) {
            EXPECT_EQ(f[4], 1) << "field 4 follows a replaced glasses colour: " << list;
        }
        glassesSeen.insert(f[7]);
    }
    // Makes sure that the exemption of field 7 was exercised: the 200 lists must have held both a
    // 2 and a 5 there.
    EXPECT_TRUE(glassesSeen.count(2) && glassesSeen.count(5)) << "the glasses colour draws the replaced bases too";
}

TEST(OptionsScreen, BadgesShowTheCountUpTo99AndBodyRandomisingTakesTheFaceByBodyType) {
    // A count of 0 gives an empty badge and counts above 99 stop at "99" with no plus sign. The
    // entries at 99 and 100 sit on either side of the limit.
    const std::map<int, std::string> badges = {{0, ""}, {1, "1"}, {42, "42"}, {99, "99"}, {100, "99"}, {150, "99"}};
    for (const auto& [count, text] : badges) EXPECT_EQ(AvatarCustomizationScreenOptions::BadgeText(count), text) << count;
    struct Row {
        Kind kind;
        bool withBust, withoutBust;
    };
    // The two columns differ for two kinds: eyebrows are randomised with a bust of 0.7 and not
    // with 0, and facial hair the other way round. Hair and jaw are randomised in both cases. The
    // remaining rows must be left alone whatever the bust value is.
    const Row rows[] = {{Kind::Hair, true, true},        {Kind::Eyebrows, true, false}, {Kind::FacialHair, false, true},
                        {Kind::Jaw, true, true},         {Kind::Age, false, false},     {Kind::BodyType, false, false},
                        {Kind::SkinColor, false, false}, {Kind::Eyelids, false, false}, {Kind::Top, false, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(AvatarCustomizationScreenOptions::RandomisesBodyKind(r.kind, 0.7f), r.withBust) << static_cast<int>(r.kind);
        EXPECT_EQ(AvatarCustomizationScreenOptions::RandomisesBodyKind(r.kind, 0), r.withoutBust) << static_cast<int>(r.kind);
    }
}

// --- In the editor ---

// Nineteen options (the fourteen shipped and five fixtures): three at show, then one a frame; the centred option becomes
// active once the column rests, a swipe half a slot off centre snaps back
// (halves go to the even slot) and one and a half slots off goes to slot 2.
TEST_F(EditArea, NineteenOptionsSpawnThreeThenOneAFrameAndASwipeSnapsToTheEvenSlot) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(ToOptions(a, [] {
        // Five fixtures on top of the fourteen shipped sliders make the nineteen that the test
        // counts on. A change in the shipped screen changes the numbers below.
        for (int i = 0; i < 5; ++i) AddFixture("BodyEditScreen", Kind::Other, "Fixture " + std::to_string(i));
    }));
    const std::vector<int> spawned = ToBody(a);
    ASSERT_FALSE(spawned.empty());
    EXPECT_EQ(spawned.front(), 3) << "three at show";
    // The check stops once the count before was 19, since ToBody goes on sampling while the column
    // settles and those later samples repeat the final count.
    for (std::size_t i = 1; i < spawned.size() && spawned[i - 1] < 19; ++i)
        EXPECT_EQ(spawned[i], spawned[i - 1] + 1) << "one a frame";
    a.Do([] {
        AvatarCustomizationEditScreen* body = Body();
        EXPECT_EQ(body->m_all_edit_sliders.size(), 19u);
        EXPECT_EQ(body->m_active_slider_index, 0);
        EXPECT_TRUE(dynamic_cast<AvatarCustomizationSliderBodyType*>(body->m_active_slider.get())) << "body type first";
        // With nineteen options the last one is eighteen slot heights below the first, and the
        // offset is the scroll position at which the first one is centred.
        EXPECT_FLOAT_EQ(body->m_max_scroll, body->m_offset_to_center + 18 * body->m_slider_height);
        // Option 1 sits one slot away, option 2 two slots away (hidden).
        AvatarCustomizationSlider* second = body->m_all_edit_sliders[1].get();
        // The same numbers as the layout table gives for one slot of distance: half size and an
        // alpha of 2/3.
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
    // The second swipe starts from where the first one came to rest, slot 0, so 1.5 slots is
    // measured from the top in both cases.
    for (const Swipe& sw : {Swipe{0.5f, 0}, Swipe{1.5f, 2}}) {
        SCOPED_TRACE(sw.slots);
        a.Do([] {
            Body()->onScrollUp(nullptr);
            return 0;
        });
        Engine::Vector2 at(400, 300);
        device.TouchDown(0, at);
        Frames(1);
        // The scroll position that puts the column the wanted number of slots off its first
        // option.
        const float want = a.Do([&] { return Body()->m_offset_to_center + sw.slots * Body()->m_slider_height; });
        float sign = 1;
        // Steers the finger towards the target with feedback: it measures what is left, moves by
        // that distance divided by the swipe factor and measures again. The first move also finds
        // out which screen direction scrolls the column down. Twelve tries are the bound, and the
        // assertion below reports a column that never arrives.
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
            // The column is held between two slots, so an index here would mean that the screen
            // treats an uncentred option as selectable.
            EXPECT_EQ(Body()->m_active_slider_index, -1) << "between slots no option is active";
            return 0;
        });
        // Lifting the finger starts the snap, and the frames give it time to end. Both swipes let
        // go exactly halfway, where rounding to the even slot decides: 0.5 goes to 0 and 1.5 goes
        // to 2.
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
        // Starts from the first body type, so that one step to the left has to wrap.
        Menu()->m_editable_avatar->m_body_type_index = 0;
        return 0;
    });
    // With a single body type both arrows would land on the same index and the wrap would prove
    // nothing.
    ASSERT_GE(types, 2);
    ASSERT_NO_FATAL_FAILURE(Expand(a));
    a.Do([&] {
        AvatarCustomizationEditScreen* body = Body();
        // The body type has value arrows and no second tool, so expanding goes straight into the
        // arrows and no tool row with a "STYLE" bubble is shown.
        EXPECT_TRUE(body->m_expanded_into_sub_option) << "a single tool opens at once";
        EXPECT_TRUE(Named("STYLE_LEFT") && Named("STYLE_RIGHT"));
        EXPECT_FALSE(Named("STYLE")) << "no tool row";
        EXPECT_EQ(body->m_current_arrows_type, AvatarCustomizationSlider::SingleValueBased);
        EXPECT_EQ(AvatarCustomizationControls::s_open_instance()->m_target_rotation, 60.0f);
        // The lambda returns an int, so it can't use ASSERT. The failure is recorded by hand and
        // the rest is skipped, because the text is read below.
        if (!body->m_edit_option_text) {
            ADD_FAILURE() << "no position text";
            return 0;
        }
        EXPECT_EQ(body->m_edit_option_text->text, "1 / " + std::to_string(types));
        // The three ticks take the index from 0 to the last type, back to 0 and on to 1. The text
        // counts from one, so index 1 reads "2 / " and the number of types.
        body->onArrowMagicTickLeft(body->m_arrows_left.get());
        EXPECT_EQ(Menu()->m_editable_avatar->m_body_type_index, types - 1) << "left of the first is the last";
        EXPECT_EQ(body->m_edit_option_text->text, std::to_string(types) + " / " + std::to_string(types));
        body->onArrowMagicTickRight(body->m_arrows_right.get());
        EXPECT_EQ(Menu()->m_editable_avatar->m_body_type_index, 0) << "right of the last is the first";
        body->onArrowMagicTickRight(body->m_arrows_right.get());
        EXPECT_EQ(body->m_edit_option_text->text, "2 / " + std::to_string(types));
        // Saves at index 1, which differs from the value the option was opened with, so the later
        // check can tell a kept step from a reverted one.
        EXPECT_TRUE(Tap(body->m_save_bubble.get()));
        return 0;
    });
    ASSERT_TRUE(Until(a, [] { return Body()->m_slider_state == AvatarCustomizationEditScreen::SliderState::Collapsed; }));
    // The collapsed state comes before the rest has settled. The extra frames leave time for the
    // arrows to go, the avatar to turn back and the scroll bubbles to return.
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
        // The index is set before the definition is recorded, so that the text describes the look
        // to which each revert has to return.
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
    // No change gives no question. After one step "no" keeps the option open at index 1, and "yes"
    // collapses it back at index 0. In the table an answer of none stands for no question
    // expected.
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
        // The question is found by its text, so another open dialog can't be taken for it.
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
        // The row answered with "no" leaves the option expanded and changed. It has to be closed
        // and reverted here, because the next row begins by expanding a collapsed option at index
        // 0.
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
    // Lets a rebuild caused by the reverts or the expansion finish, so that it isn't counted
    // together with the ten steps.
    Frames(5);
    // The count is read in the same call that makes the ten steps. No frame can run in between, so
    // the steps are still waiting for their rebuild.
    const int rebuilds = a.Do([] {
        for (int i = 0; i < 10; ++i) Body()->onArrowMagicTickRight(nullptr);
        return Menu()->m_editable_avatar->rejigCount();
    });
    Frames(3);
    a.Do([&] {
        // The steps only mark the avatar for a rebuild, and the next frames do the work once. A
        // count of ten more would mean one rebuild per step.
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
        // Skin 1 is set before the entry look is recorded. The later pick is 3, so a failed revert
        // shows in the definition.
        Menu()->m_editable_avatar->m_skin_color_index = 1;
        entry = Menu()->m_editable_avatar->getDefinition();
        // Skin colour is the second option of the column, and one step down brings it to the
        // centre.
        Body()->onScrollDown(nullptr);
        return 0;
    });
    ASSERT_TRUE(Until(a, [] { return Body()->m_active_slider_index == 1; })) << "the skin option never came to the centre";
    ASSERT_NO_FATAL_FAILURE(Expand(a));
    // The wheel may exist before its callbacks are set. Waiting for the select callback keeps the
    // direct call below from meeting an empty function.
    ASSERT_TRUE(Until(a, [] { return Body()->m_open_wheel && Body()->m_open_wheel->m_on_select_color; }));
    a.Do([&] {
        ColorWheel* wheel = Body()->m_open_wheel.get();
        auto* skin = dynamic_cast<AvatarCustomizationSliderSkinColor*>(Body()->m_active_slider.get());
        EXPECT_TRUE(skin);
        if (!skin) return 0;
        EXPECT_EQ(skin->m_color.getBaseCode(), 1) << "the wheel opens on the avatar's skin";
        EXPECT_EQ(skin->m_color.m_code.at(1), ColorCode::k_no_brightness);
        ColorCode pick(skin->m_color.m_color_set, 3, 0);
        // Calls the wheel's callback directly with base 3, which is what a tap on that colour
        // would lead to, without depending on how the wheel lays out its segments.
        wheel->m_on_select_color(pick);
        ChangeClothes* clothes = Menu()->m_editable_avatar.get();
        EXPECT_EQ(clothes->m_skin_color_index, 3);
        // The old index is put back for a moment so that the whole definition can be compared with
        // the entry text. If anything besides the skin had changed, the texts would differ. Then
        // the pick is restored, because the cancel below has to find a changed avatar.
        clothes->m_skin_color_index = 1;
        EXPECT_EQ(clothes->getDefinition(), entry) << "nothing but the skin changed";
        clothes->m_skin_color_index = 3;
        ColorCode none(skin->m_color.m_color_set);
        // Cancelling the wheel does not undo the pick by itself. The wheel is the option's one
        // tool, so closing it leads on to leaving the option, and the change brings up the
        // question without a tap on back.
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
        // Each outfit kind gets two sliders, one with an English name and one with a German name.
        // Selection by display name would reach one of the pair and not the other, which the
        // counts below would show.
        for (const auto& [kind, names] : outfit) {
            english.push_back(AddFixture("OutfitEditScreen", kind, names.first));
            other.push_back(AddFixture("OutfitEditScreen", kind, names.second));
        }
        // Two sliders on the body screen: hair, which body randomising should reach, and age,
        // which it should not. Neither may move when the outfit is randomised.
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
    // A question is expected only when the user has neither been warned nor left the avatar
    // unchanged. The last two rows need the question and differ in the answer: "yes" randomises
    // and "no" does not.
    const Row rows[] = {{true, false, DialogButtons::none, nullptr, true},
                        {false, true, DialogButtons::none, nullptr, true},
                        {true, true, DialogButtons::none, nullptr, true},
                        {false, false, DialogButtons::yes, "outfit", true},
                        {false, false, DialogButtons::no, "outfit", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.warned ? "warned" : "not warned") + (r.unchanged ? ", unchanged" : ", changed"));
        // The count is compared before and after a row, since the slider's counter runs on through
        // the table.
        const int before = english[0]->m_randomised;
        a.Do([&] {
            AvatarCustomizationScreenOptions* options = Options();
            options->m_random_warned = r.warned;
            const std::string now = Menu()->m_editable_avatar->getDefinition();
            // Adding a character to the recorded definition is enough to make the avatar count as
            // changed, without editing it.
            options->m_on_first_entry_avatar_definition = r.unchanged ? now : now + "x";
            EXPECT_TRUE(Tap(options->m_randomize_outfit_bubble.get()));
            return 0;
        });
        Frames(2);
        a.Do([&] {
            DialogBox* warn = ZorvikTest::DialogWithText(outfitWarn);
            // Checks the absence of the question as well. A row that expects none would otherwise
            // pass with a dialog left open, which would then disturb the next row.
            EXPECT_EQ(warn != nullptr, r.dialog != nullptr);
            if (warn) {
                EXPECT_TRUE(ZorvikTest::PressDialog(warn, r.answer));
            }
            return 0;
        });
        Frames(2);
        a.Do([&] {
            EXPECT_EQ(english[0]->m_randomised - before, r.runs ? 1 : 0);
            // Holds after each row, also after "no" and after a run without a question, so the
            // user is asked at most once in a visit.
            EXPECT_TRUE(Options()->m_random_warned) << "warned for the rest of the visit";
            return 0;
        });
    }
    a.Do([&] {
        for (std::size_t i = 0; i < english.size(); ++i) {
            EXPECT_EQ(english[i]->m_randomised, other[i]->m_randomised) << english[i]->m_slider_name << " / " << other[i]->m_slider_name;
            // The list is drawn once per run and handed to each slider, which keeps the colours of
            // an outfit matched. Lists drawn per slider would differ here.
            EXPECT_EQ(english[i]->m_colors, english[0]->m_colors) << "one colour list per randomisation";
        }
        EXPECT_EQ(face[0]->m_randomised, 0) << "the outfit leaves the face";
        // Called directly, so no question comes in the way; what is tested here is just the choice
        // of sliders by kind.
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
    // Records changes of the icon's colour, not one entry per frame, so the list can be compared
    // with the expected sequence entry by entry.
    std::vector<std::pair<double, bool>> changes;  // (time since the start, lit)
    double start = 0;
    a.Do([&] {
        BubbleNode2* up = Body()->m_scroll_up_bubble.get();
        // The column rests on its first option, so the up bubble is at its limit while the down
        // bubble is not. If both said yes, the flash would not show that the end was detected.
        EXPECT_TRUE(up->m_tick_limit_check(up)) << "the column starts at its first option";
        EXPECT_FALSE(Body()->m_scroll_down_bubble->m_tick_limit_check(Body()->m_scroll_down_bubble.get()));
        start = Engine::Time::time();
        up->m_at_limit_action(up);
        // The first flash must be lit by the call itself. It is recorded as the entry at time 0,
        // and the sampling below compares with it.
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
                // Half a second in, the first flash is over and the second has not begun. A second
                // flash task started here would shift or add changes and so break the sequence.
                if (!secondTried && t > 0.5) {
                    secondTried = true;
                    up->m_at_limit_action(up);  // selected again while flashing
                }
                // The last change is due at 1.65 s. Watching until 2.5 s leaves room to catch a
                // fourth flash.
                return t > 2.5;
            });
        },
        400);
    const double frame = ZorvikTest::RuntimeHarness::kFrame;
    // Lit and normal phases of 0.33 s each, three of both: six changes, beginning with the lit one
    // at 0.
    const std::vector<std::pair<double, bool>> expected = {{0, true},    {0.33, false}, {0.66, true},
                                                           {0.99, false}, {1.32, true},  {1.65, false}};
    ASSERT_EQ(changes.size(), expected.size()) << "three flashes, then the normal colour";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(changes[i].second, expected[i].second) << i;
        // A change can only take effect and be seen on a frame, so each time may be off by up to
        // two frames.
        EXPECT_NEAR(changes[i].first, expected[i].first, 2 * frame) << i;
    }
    a.Do([] {
        // The task must be cleared when the flash ends, since that is how the screen knows that a
        // later selection may flash again.
        EXPECT_FALSE(Body()->m_at_edge_task) << "the flash is over";
        EXPECT_EQ(Body()->m_scroll_up_bubble->icon->color, Body()->m_not_at_edge_color);
        return 0;
    });
}

// --- Colour bubbles and the face sliders ---

// A slider of colours alone or with arrows: its mask is set, its colour
// actions record the codes they are given.
class ColourFixture : public AvatarCustomizationSlider {
public:
    std::int32_t m_mask = NoColor;
    bool m_arrows = false;
    std::vector<std::pair<std::size_t, std::string>> m_applied;
    ColorMask getCustomColorMask() override { return static_cast<ColorMask>(m_mask); }
    // With arrows the option has two tools, so the screen shows a tool row. Without them the
    // colour is the one tool and opens at once. The tests switch this flag between expansions.
    Type getSliderType() override { return m_arrows ? SingleValueBased : None; }

protected:
    void Wake() override {
        AvatarCustomizationSlider::Wake();
        m_min_value_index = 0;
        m_max_value_index = 4;
        auto set = AvatarCustomizationDatabase::instance()->getColorSet("HairColor");
        for (std::size_t k = 0; k < 3; ++k) {
            // Slot k starts on base colour k, so the three slots begin with different codes and a
            // colour applied to the wrong slot can be told apart. Current and revert colours start
            // equal, which means no change.
            ColorCode start(set, static_cast<int>(k), 0);
            m_current_colors[k].clone(start);
            m_revert_colors[k].clone(start);
            // Records the slot and the code as text, so later edits of the same code object don't
            // alter what was recorded.
            m_color_actions[k] = [this, k](ColorCode& c) { m_applied.emplace_back(k, c.ToString()); };
        }
    }
};

// The first slider of the wanted type on the body screen, or null if there is none or the screen
// is missing.
template <class S>
S* Find() {
    if (!Body()) return nullptr;
    for (auto& r : Body()->m_all_edit_sliders)
        if (auto* s = dynamic_cast<S*>(r.get())) return s;
    return nullptr;
}

// The position in the column, which is also the slot number that Centre scrolls to; -1 when the
// slider is not on the screen.
int IndexOf(const AvatarCustomizationSlider* s) {
    const auto& all = Body()->m_all_edit_sliders;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == s) return static_cast<int>(i);
    return -1;
}

// The colour bubbles the screen holds.
std::vector<std::string> ColourBubbles() {
    // Lists the bubbles in slot order, so it can be compared directly with the names a mask should
    // give. An empty slot is passed over.
    std::vector<std::string> names;
    for (std::size_t k = 0; k < 3; ++k)
        if (BubbleNode2* b = Body()->colorBubble(k).get()) names.push_back(b->gameObject()->name());
    return names;
}

// The colour slot of the active slider that the open wheel edits (-1: none open).
int WheelSlot() {
    // The wheel edits one of the slider's own colour objects, so comparing addresses tells which
    // slot is open even when two slots hold the same colour. The 99 is for a wheel that edits
    // something else; it matches no expected slot and so fails the comparison.
    ColorWheel* wheel = Body()->m_open_wheel.get();
    AvatarCustomizationSlider* s = Body()->m_active_slider.get();
    if (!wheel || !s) return -1;
    for (int k = 0; k < 3; ++k)
        if (wheel->m_current_color == &s->m_current_colors[static_cast<std::size_t>(k)]) return k;
    return 99;
}

// Adds what the colour tests share: bringing an option to the centre, switching between the magic
// window and stereo, opening the colour tool and collapsing again. The steps wait for the screen
// to come to rest, because a tap during a glide or a fade would meet bubbles that are about to
// change.
class EditColours : public EditArea {
protected:
    // A user on the body screen with a "Colours" test option, added before
    // the screen first shows (`setup` may give it its mask and tools first).
    void ToBodyWithColours(SessionApp& a, ColourFixture*& fixture, int& index,
                           const std::function<void(ColourFixture&)>& setup = {}) {
        // The fixture is added while the entry screen shows, since the column takes its sliders
        // when the body screen first appears. The setup hook runs right after, so mask and arrows
        // are in place by then.
        ASSERT_NO_FATAL_FAILURE(ToOptions(a, [&] {
            fixture = Menu()->getScreen("BodyEditScreen")->gameObject()->AddComponent<ColourFixture>();
            fixture->m_slider_name = "Colours";
            if (setup) setup(*fixture);
        }));
        ToBody(a);
        // The index is looked up after the screen has settled, when the list of sliders is filled.
        index = a.Do([&] { return IndexOf(fixture); });
    }
    // Brings option `index` to the centre slot and waits until it is active at rest.
    void Centre(SessionApp& a, int index) {
        a.Do([&] {
            AvatarCustomizationEditScreen* body = Body();
            // Slot n is centred when the scroll is the centre offset plus n slot heights, the same
            // formula the swipe test uses.
            body->m_target_option_height = body->m_offset_to_center + static_cast<float>(index) * body->m_slider_height;
            body->m_arrow_tick_passed = 0;  // a glide starts, as a scroll bubble's step starts one
            return 0;
        });
        // Being the active option is not enough. The scroll must also be within 0.01 of its target
        // and the screen collapsed, or a following Expand could select while the column still
        // moves.
        ASSERT_TRUE(Until(a, [&] {
            AvatarCustomizationEditScreen* body = Body();
            return body->m_active_slider_index == index &&
                   std::fabs(body->m_current_scroll - body->m_target_option_height) < 0.01f &&
                   body->m_slider_state == AvatarCustomizationEditScreen::SliderState::Collapsed && !Menu()->ChangingScreens;
        })) << "option " << index << " never came to rest in the centre";
    }
    void SetView(SessionApp& a, bool stereo) {
        a.Do([&] {
            // The scripted reality is set before the event is sent, so a handler that asks for the
            // current view finds the new one. The event is what tells the open screens about the
            // change.
            ZorvikTest::SetCurrentReality(ZorvikDynamicReality::Reality::Virtual);
            ZorvikTest::SetStereo(stereo);
            ViewModeChanged e(stereo ? ViewModeChanged::ViewMode::Stereo : ViewModeChanged::ViewMode::Mono);
            EventHandlers::Send(e);
            EXPECT_EQ(ZorvikDynamicReality::isMagicWindow(), !stereo);
            return 0;
        });
        Frames(3);
    }
    // Taps the tool row's COLOR bubble, or waits for the option's own colour
    // tool when it is the only one.
    void ChooseColour(SessionApp& a) {
        a.Do([] {
            // The bubble exists only when the colour is one of several tools. With the colour
            // alone there is nothing to tap, and the wait that follows is all that is needed.
            if (BubbleNode2* tool = Named("COLOR")) Tap(tool);
            return 0;
        });
        WheelReady(a);
    }
    // An open wheel has its base ring (it builds it as it fades in).
    void WheelReady(SessionApp& a) {
        Frames(3);
        // Also ends when no wheel is open, because in stereo a choice of several colours opens
        // none. The result is not asserted, so the callers check through WheelSlot what is open.
        Until(a, [] {
            ColorWheel* wheel = Body()->m_open_wheel.get();
            return !wheel || !wheel->m_base_segments.empty();
        });
    }
    void Collapse(SessionApp& a) {
        a.Do([] {
            // An open wheel is taken down before the option collapses, so the collapse starts
            // without one. The extra frames after the wait let the column come back before the
            // next option is centred.
            if (ColorWheel* wheel = Body()->m_open_wheel.get()) wheel->destroyWheel();
            Body()->onCollapseOption(nullptr);
            return 0;
        });
        ASSERT_TRUE(Until(a, [] { return Body()->m_slider_state == AvatarCustomizationEditScreen::SliderState::Collapsed; }));
        Frames(40);
    }
};

// Which colour bubbles a mask makes and what choosing the colour tool opens,
// with and without other tools, in the magic window and in stereo.
TEST_F(EditColours, TheMaskChoosesTheBubblesAndASingleColourOpensItsWheelAtOnce) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ColourFixture* fixture = nullptr;
    int index = -1;
    ASSERT_NO_FATAL_FAILURE(ToBodyWithColours(a, fixture, index));
    using S = AvatarCustomizationSlider;
    struct Row {
        const char* name;
        std::int32_t mask;
        std::vector<std::string> bubbles;  // made by the colour tool
        // The two columns differ when the mask has several colours: the magic window opens the
        // first one at once, while stereo waits for a choice.
        int mono_wheel;                    // the colour the magic window opens (-1 none)
        int stereo_wheel;                  // the colour stereo opens
    };
    const Row rows[] = {
        {"colour 1", S::Color1, {"COLOR_1"}, 0, 0},
        {"colour 2 only", S::Color2, {"COLOR_2"}, 1, 1},
        {"colours 1 and 3", S::Color1 | S::Color3, {"COLOR_1", "COLOR_3"}, 0, -1},
        {"all three", S::AllColors, {"COLOR_1", "COLOR_2", "COLOR_3"}, 0, -1},
    };
    // Runs through both views, both tool sets and the four masks, sixteen cases on one option.
    // Each ends collapsed, so the next mask is read by a fresh expansion.
    for (const bool stereo : {false, true}) {
        for (const bool arrows : {false, true}) {
            for (const Row& r : rows) {
                SCOPED_TRACE(std::string(r.name) + (arrows ? ", with arrows" : ", colour alone") +
                             (stereo ? ", stereo" : ", magic window"));
                a.Do([&] {
                    // Set while the option is collapsed; the screen asks for the mask and the
                    // tools when it expands.
                    fixture->m_mask = r.mask;
                    fixture->m_arrows = arrows;
                    return 0;
                });
                SetView(a, stereo);
                ASSERT_NO_FATAL_FAILURE(Centre(a, index));
                ASSERT_NO_FATAL_FAILURE(Expand(a));
                // A row of tools first, when there is more than the colour.
                EXPECT_EQ(a.Do([] { return Named("COLOR") != nullptr; }), arrows);
                ChooseColour(a);
                const int expected = stereo ? r.stereo_wheel : r.mono_wheel;
                a.Do([&] {
                    // In stereo "all three" expects -1 here and all three bubbles, whereas in the
                    // magic window the same mask expects wheel 0 next to the bubbles.
                    EXPECT_EQ(WheelSlot(), expected);
                    // Stereo makes room for an open wheel: its bubbles go.
                    const bool room = stereo && expected >= 0;
                    EXPECT_EQ(ColourBubbles(), room ? std::vector<std::string>{} : r.bubbles);
                    return 0;
                });
                // Both masks that open no wheel in stereo include colour 3, so its bubble can
                // stand for a user's choice in either case.
                if (stereo && r.stereo_wheel < 0) {
                    // Choosing a bubble opens its colour.
                    a.Do([] { return Tap(Named("COLOR_3")); });
                    Frames(2);
                    a.Do([] {
                        EXPECT_EQ(WheelSlot(), 2);
                        return 0;
                    });
                }
                ASSERT_NO_FATAL_FAILURE(Collapse(a));
            }
        }
    }
    // Returns to the magic window, so the view set by the last case does not outlive the test.
    SetView(a, false);
}

// The wheel's cancel applies the last pick (or the starting colour without
// one); its close gives each bubble its action back; a single colour as
// the only tool leaves the option when its wheel closes.
TEST_F(EditColours, CancelAppliesTheLastPickAndASingleColourCollapsesWhenItsWheelCloses) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ColourFixture* fixture = nullptr;
    int index = -1;
    ASSERT_NO_FATAL_FAILURE(ToBodyWithColours(a, fixture, index));
    using S = AvatarCustomizationSlider;
    struct Row {
        const char* name;
        int picks;
        bool confirm;
    };
    for (const Row& r : {Row{"cancel after three picks", 3, false}, Row{"cancel without a pick", 0, false},
                         Row{"confirm after two picks", 2, true}}) {
        SCOPED_TRACE(r.name);
        a.Do([&] {
            // Three colours and arrows give a tool row and three bubbles, so closing the wheel
            // leads back to the bubbles and not out of the option.
            fixture->m_mask = S::AllColors;
            fixture->m_arrows = true;
            fixture->m_applied.clear();
            return 0;
        });
        ASSERT_NO_FATAL_FAILURE(Centre(a, index));
        ASSERT_NO_FATAL_FAILURE(Expand(a));
        ChooseColour(a);
        std::string start, last;
        a.Do([&] {
            EXPECT_EQ(WheelSlot(), 0);
            start = fixture->m_current_colors[0].ToString();
            ColorWheel* wheel = Body()->m_open_wheel.get();
            for (int i = 0; i < r.picks; ++i) {
                // Picks segments 3, 4 and 5, wrapped to the size of the ring. The slot started on
                // base 0, so a pick differs from the start and the two can be told apart
                // afterwards.
                EXPECT_TRUE(Tap(wheel->m_base_segments.at(static_cast<std::size_t>(3 + i) % wheel->m_base_segments.size()).get()));
                last = fixture->m_current_colors[0].ToString();
            }
            // While its wheel is open the bubble has no action, so a second tap can't open the
            // same colour again. Closing the wheel has to give the action back, which is checked
            // further down.
            EXPECT_EQ(Named("COLOR_1")->GetAction() == nullptr, true) << "the open colour's bubble is not chosen again";
            // Drops the calls made by the picks themselves, so the list then holds what closing
            // the wheel applies and nothing else.
            fixture->m_applied.clear();
            EXPECT_TRUE(Tap(r.confirm ? Body()->m_save_bubble.get() : Body()->m_back_bubble.get()));
            return 0;
        });
        Frames(3);
        a.Do([&] {
            // Closing applies the colour exactly once. The early return keeps the next lines from
            // reading an empty list.
            EXPECT_EQ(fixture->m_applied.size(), 1u);
            if (fixture->m_applied.size() != 1u) return 0;
            EXPECT_EQ(fixture->m_applied[0].first, 0u);
            // After picks both cancel and confirm apply the last one. Without a pick the colour
            // the wheel opened with is applied again, so the avatar is left as it was.
            EXPECT_EQ(fixture->m_applied[0].second, r.picks > 0 ? last : start);
            EXPECT_FALSE(Body()->m_open_wheel);
            // Each bubble opens its own colour again.
            for (const char* n : {"COLOR_1", "COLOR_2", "COLOR_3"}) {
                BubbleNode2* b = Named(n);
                EXPECT_TRUE(b && b->GetAction()) << n;
            }
            // Opening another colour shows that the restored actions work and lead to the right
            // slot.
            EXPECT_TRUE(Tap(Named("COLOR_2")));
            EXPECT_EQ(WheelSlot(), 1);
            return 0;
        });
        ASSERT_NO_FATAL_FAILURE(Collapse(a));
    }
    // Colour 2 alone, no other tool: once its wheel closes the option collapses.
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirm" : "cancel");
        a.Do([&] {
            fixture->m_mask = S::Color2;
            fixture->m_arrows = false;
            return 0;
        });
        ASSERT_NO_FATAL_FAILURE(Centre(a, index));
        ASSERT_NO_FATAL_FAILURE(Expand(a));
        // There is no "COLOR" bubble to tap here: colour 2 is the option's one tool, so the
        // expansion opens its wheel by itself.
        WheelReady(a);
        a.Do([&] {
            EXPECT_EQ(WheelSlot(), 1);
            return Tap(confirm ? Body()->m_save_bubble.get() : Body()->m_back_bubble.get());
        });
        // No second tap is made. Closing the wheel must be enough to collapse the option, as there
        // is no other tool to go back to.
        ASSERT_TRUE(Until(a, [] {
            return Body()->m_slider_state == AvatarCustomizationEditScreen::SliderState::Collapsed;
        })) << "the option stayed open";
        // Leaves time for a wheel that the collapse might wrongly open again.
        Frames(10);
        a.Do([] {
            EXPECT_FALSE(Body()->m_open_wheel) << "no wheel reopened";
            return 0;
        });
    }
}

// Every face slider's setter, tick, colour callback and the lashes toggle
// write the fields and queue the rebuild bits of the table, nothing else;
// reverting restores the definition text the slider opened with.
TEST_F(EditColours, EachFaceSliderWritesItsFieldsAndQueuesItsBits) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(ToOptions(a));
    ToBody(a);
    using Op = std::function<void(AvatarCustomizationSlider&)>;
    using Copy = std::function<void(ChangeClothes& to, ChangeClothes& from)>;
    // Moves to the next shape and wraps at the end, so the index stays valid and differs from the
    // current one as long as there are two shapes or more.
    auto blendStep = [](AvatarCustomizationSlider& s) { s.setBlendIndex((s.m_blend_index + 1) % static_cast<int>(s.m_blends.size())); };
    // Goes up, or down when already on the last shape, because a tick should change the value and
    // the row's check demands a change.
    auto blendTick = [](AvatarCustomizationSlider& s) {
        s.m_blend_index + 1 < static_cast<int>(s.m_blends.size()) ? s.tickBlendUp() : s.tickBlendDown();
    };
    auto valueTick = [](AvatarCustomizationSlider& s) { s.m_current_index < s.m_max_value_index ? s.tickValueUp() : s.tickValueDown(); };
    auto colour = [](std::size_t k) {
        return Op([k](AvatarCustomizationSlider& s) {
            // Works on a clone, so the slider's colour changes through its action and not behind
            // its back. Adding 2 and taking the rest by 6 never gives the base it started from: 1
            // becomes 3, 5 becomes 1 and 7 becomes 3.
            ColorCode c = s.m_current_colors[k].clone();
            c.setBaseCode((c.getBaseCode() + 2) % 6, true);
            s.m_color_actions[k](c);
        });
    };
    auto patternStep = [](AvatarCustomizationSlider& s) { s.setPatternIndex((s.m_pattern_index + 1) % static_cast<int>(s.m_patterns.size())); };
    // Calls the apply action with the next pattern directly, without setPatternIndex, since the
    // two ways queue different bits: 0x7ffff here and 0x400 there.
    auto patternCallback = [](AvatarCustomizationSlider& s) {
        s.m_apply_pattern_action(*s.m_patterns.at(static_cast<std::size_t>((s.m_pattern_index + 1) % static_cast<int>(s.m_patterns.size()))));
    };
    // Makes the copier for a part whose shape set is its one changing field. The member pointer
    // names the part, so the same few lines serve cheeks, ears, jaw and others.
    auto blend = [](BlendShapeBased ChangeClothes::*part) {
        return Copy([part](ChangeClothes& to, ChangeClothes& from) { (to.*part).m_blend_set = (from.*part).m_blend_set; });
    };
    // The eye rows share one copier for shape and both colours. It lets a row pass if another of
    // these three fields changed too, but not a field outside the eyes.
    const Copy eyes = [](ChangeClothes& to, ChangeClothes& from) {
        to.m_eyes.m_blend_set = from.m_eyes.m_blend_set;
        to.m_eyes.m_color.clone(from.m_eyes.m_color);
        to.m_eyes.m_color2.clone(from.m_eyes.m_color2);
    };
    const Copy lips = [](ChangeClothes& to, ChangeClothes& from) {
        to.m_lips.m_blend_set = from.m_lips.m_blend_set;
        to.m_lips.m_color.clone(from.m_lips.m_color);
    };
    const Copy eyebrows = [](ChangeClothes& to, ChangeClothes& from) {
        to.m_eyebrows.m_patterns = from.m_eyebrows.m_patterns;
        to.m_eyebrows.m_colors.at(0).m_main.clone(from.m_eyebrows.m_colors.at(0).m_main);
    };
    const Copy brows = blend(&ChangeClothes::m_brows);
    const Copy lashes = [](ChangeClothes& to, ChangeClothes& from) { to.m_has_lashes = from.m_has_lashes; };
    const Copy age = [](ChangeClothes& to, ChangeClothes& from) { to.m_age_index = from.m_age_index; };
    const Copy face = [](ChangeClothes& to, ChangeClothes& from) { to.m_face_length.m_preset = from.m_face_length.m_preset; };
    struct Row {
        Kind kind;
        const char* op_name;
        Op op;
        Copy field;
        // The exact rebuild mask that the operation must leave, so a missing bit and an extra one
        // both fail. In the table 0x7ffff has the lowest nineteen bits set, while most rows queue
        // a single bit.
        std::uint32_t bits;
    };
    const Op lashToggle = [](AvatarCustomizationSlider& s) { s.m_optional_action(nullptr); };
    const Row rows[] = {
        {Kind::Cheeks, "set", blendStep, blend(&ChangeClothes::m_cheeks), 0x8000},
        {Kind::Cheeks, "tick", blendTick, blend(&ChangeClothes::m_cheeks), 0x8000},
        {Kind::Ears, "set", blendStep, blend(&ChangeClothes::m_ears), 0x4000},
        {Kind::Ears, "tick", blendTick, blend(&ChangeClothes::m_ears), 0x4000},
        {Kind::Eyelids, "set", blendStep, blend(&ChangeClothes::m_eyelids), 0x800},
        {Kind::Eyelids, "tick", blendTick, blend(&ChangeClothes::m_eyelids), 0x800},
        {Kind::Jaw, "set", blendStep, blend(&ChangeClothes::m_jaw), 0x10000},
        {Kind::Jaw, "tick", blendTick, blend(&ChangeClothes::m_jaw), 0x10000},
        {Kind::Nose, "set", blendStep, blend(&ChangeClothes::m_nose), 0x1000},
        {Kind::Nose, "tick", blendTick, blend(&ChangeClothes::m_nose), 0x1000},
        {Kind::Eyes, "set", blendStep, eyes, 0x800},
        {Kind::Eyes, "tick", blendTick, eyes, 0x800},
        {Kind::Eyes, "colour 1", colour(0), eyes, 0x800},
        {Kind::Eyes, "colour 2", colour(1), eyes, 0x800},
        {Kind::Eyes, "lashes", lashToggle, lashes, 0x800},
        {Kind::Lips, "set", blendStep, lips, 0x2000},
        {Kind::Lips, "tick", blendTick, lips, 0x2000},
        {Kind::Lips, "colour", colour(0), lips, 0x7ffff},
        {Kind::Eyebrows, "set pattern", patternStep, eyebrows, 0x400},
        {Kind::Eyebrows, "set shape", blendStep, brows, 0x400},
        {Kind::Eyebrows, "tick shape", blendTick, brows, 0x400},
        {Kind::Eyebrows, "colour", colour(0), eyebrows, 0x7ffff},
        {Kind::Eyebrows, "pattern callback", patternCallback, eyebrows, 0x7ffff},
        {Kind::Age, "set", [](AvatarCustomizationSlider& s) { s.setValueIndex((s.m_current_index + 1) % (s.m_max_value_index + 1)); }, age, 0x100},
        {Kind::Age, "tick", valueTick, age, 0x100},
        {Kind::FaceLength, "set", [](AvatarCustomizationSlider& s) { s.setValueIndex((s.m_current_index + 2) % 5); }, face, 0x7ffff},
        {Kind::FaceLength, "tick", valueTick, face, 0x7ffff},
    };
    a.Do([&] {
        ChangeClothes* clothes = Menu()->m_editable_avatar.get();
        // A second avatar object to read definitions into, so the fields can be put back there
        // without touching the avatar being edited.
        auto* scratch = Engine::GameObject::Create("Recorded definition")->AddComponent<ChangeClothes>();
        std::vector<std::pair<Kind, std::string>> opened;
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.op_name) + " of slider kind " + std::to_string(static_cast<int>(r.kind)));
            AvatarCustomizationSlider* slider = nullptr;
            for (auto& s : Body()->m_all_edit_sliders)
                if (s && s->kind() == r.kind) slider = s.get();
            EXPECT_TRUE(slider);
            if (!slider) return 0;
            // Opening stores the state that a revert returns to, so it happens once per kind, at
            // its first row. Rows of one kind must therefore stay next to each other in the table,
            // or the slider would be opened again in the middle.
            if (opened.empty() || opened.back().first != r.kind) {
                slider->onOpenSlider();
                opened.emplace_back(r.kind, clothes->getDefinition());
            }
            const std::string before = clothes->getDefinition();
            // Clears what opening or the row before has queued, so the mask read after the
            // operation comes from that operation alone.
            clothes->cancelRejig();
            r.op(*slider);
            EXPECT_EQ(clothes->m_next_rejig_mask, r.bits);
            const std::string after = clothes->getDefinition();
            EXPECT_NE(after, before) << "the field was written";
            // The recorded definition with the row's fields put back is the one before.
            scratch->setDefinition(after, SetDefinitionType::NoRejig, false);
            // The state before the operation is read into an object of its own, which gives the
            // copier complete parts to take the old values from.
            ChangeClothes* was = Engine::GameObject::Create("Before")->AddComponent<ChangeClothes>();
            was->setDefinition(before, SetDefinitionType::NoRejig, false);
            // Undoes the row's own fields in the copy of the new state. If the text then equals
            // the old one, the operation changed nothing else.
            r.field(*scratch, *was);
            EXPECT_EQ(scratch->getDefinition(), before) << "nothing but the row's fields changed";
            Engine::Object::Destroy(was->gameObject());
        }
        // Last opened first: each revert gives back the text its slider opened with.
        for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
            // The order matters because each recorded text contains the changes made by the
            // sliders opened earlier. Undoing from the last one back leads through exactly those
            // states.
            SCOPED_TRACE("revert of slider kind " + std::to_string(static_cast<int>(it->first)));
            for (auto& s : Body()->m_all_edit_sliders)
                if (s && s->kind() == it->first) {
                    EXPECT_TRUE(s->hasChanges());
                    s->onRevertChanges();
                }
            EXPECT_EQ(clothes->getDefinition(), it->second);
        }
        // Throws away the pending rebuild, so the frames after the test don't act on what the
        // table has queued.
        clothes->cancelRejig();
        Engine::Object::Destroy(scratch->gameObject());
        return 0;
    });
}

// Lips: a pick cancelled and backed out of with "yes" is gone; a pick
// confirmed and saved stays. The slider's colour is the avatar's throughout.
TEST_F(EditColours, ALipColourCancelledThenBackedOutIsGoneAndOneConfirmedAndSavedStays) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(ToOptions(a));
    ToBody(a);
    const int index = a.Do([] { return IndexOf(Find<AvatarCustomizationSliderLips>()); });
    ASSERT_GE(index, 0);
    const std::string entry = a.Do([] { return Menu()->m_editable_avatar->getDefinition(); });
    std::string picked;
    // The round that takes its change back comes first, so the second round also starts from the
    // entry look. The kept colour then has nothing after it to disturb.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "pick, confirm, save" : "pick, cancel, back");
        ASSERT_NO_FATAL_FAILURE(Centre(a, index));
        ASSERT_NO_FATAL_FAILURE(Expand(a));
        ChooseColour(a);
        a.Do([&] {
            EXPECT_EQ(WheelSlot(), 0) << "the lips' one colour opens at once";
            ColorWheel* wheel = Body()->m_open_wheel.get();
            // A reference to the avatar's own colour, so it shows the new value as soon as the
            // segment is tapped.
            ColorCode& lips = Menu()->m_editable_avatar->m_lips.m_color;
            // Three segments further on, wrapped to the ring, gives a colour other than the
            // current one as long as the ring doesn't have exactly three segments.
            const int pick = (lips.getBaseCode() + 3) % static_cast<int>(wheel->m_base_segments.size());
            EXPECT_TRUE(Tap(wheel->m_base_segments.at(static_cast<std::size_t>(pick)).get()));
            EXPECT_EQ(lips.getBaseCode(), pick);
            picked = lips.ToString();
            EXPECT_EQ(Find<AvatarCustomizationSliderLips>()->m_current_colors[0].ToString(), picked)
                << "the slider holds the avatar's code";
            // This first tap goes to the open wheel and closes it. The same bubbles act on the
            // option afterwards, which is why a second tap follows.
            return Tap(keep ? Body()->m_save_bubble.get() : Body()->m_back_bubble.get());
        });
        Frames(5);
        a.Do([&] {
            EXPECT_FALSE(Body()->m_open_wheel);
            // Holds for both rounds. Cancelling the wheel keeps the pick, so the way back to the
            // old colour is the question that the second back tap brings up.
            EXPECT_EQ(Menu()->m_editable_avatar->m_lips.m_color.ToString(), picked) << "the wheel's cancel applies the last pick";
            return Tap(keep ? Body()->m_save_bubble.get() : Body()->m_back_bubble.get());
        });
        if (!keep) {
            ASSERT_TRUE(Until(a, [] {
                return ZorvikTest::DialogWithText(Text(LocalizedStrings::AvatarCust_2_0_Msg_Change_Detect)) != nullptr;
            })) << "back sees the applied colour as a change";
            a.Do([] {
                return ZorvikTest::PressDialog(ZorvikTest::DialogWithText(Text(LocalizedStrings::AvatarCust_2_0_Msg_Change_Detect)),
                                               DialogButtons::yes);
            });
        }
        ASSERT_TRUE(Until(a, [] { return Body()->m_slider_state == AvatarCustomizationEditScreen::SliderState::Collapsed; }));
        Frames(30);
        a.Do([&] {
            ChangeClothes* clothes = Menu()->m_editable_avatar.get();
            if (keep) {
                EXPECT_EQ(clothes->m_lips.m_color.ToString(), picked);
                // After saving, the kept colour is the new starting point, so a later back would
                // have nothing to ask about.
                EXPECT_FALSE(Find<AvatarCustomizationSliderLips>()->hasChanges());
            } else {
                // The whole definition is compared and not just the lips, so a leftover from the
                // cancelled pick in another part would show too.
                EXPECT_EQ(clothes->getDefinition(), entry);
            }
            return 0;
        });
    }
}

// The eyebrow prominence arrows: back returns the brows to the last
// confirmed step (not to the shape at opening) and turns the avatar back.
TEST_F(EditColours, BackFromTheProminenceArrowsReturnsToTheLastConfirmedStep) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(ToOptions(a));
    ToBody(a);
    const int index = a.Do([] { return IndexOf(Find<AvatarCustomizationSliderEyebrows>()); });
    ASSERT_NO_FATAL_FAILURE(Centre(a, index));
    ASSERT_NO_FATAL_FAILURE(Expand(a));
    std::shared_ptr<BlendShapeSet> opened, confirmed;
    // One visit to the arrows: opens them from the tool row, steps once to the right and leaves by
    // save or back. Both ways return to the tool row, so it can be called twice in one expansion.
    auto prominence = [&](bool save) {
        a.Do([] { return Tap(Named("OPTIONAL")); });
        Frames(3);
        a.Do([&] {
            // The avatar turns to 60 degrees for the prominence arrows, as for the body type, and
            // the check at the end expects 90 again.
            EXPECT_EQ(AvatarCustomizationControls::s_open_instance()->m_target_rotation, 60.0f);
            Body()->onArrowMagicTickRight(nullptr);
            return Tap(save ? Body()->m_save_bubble.get() : Body()->m_back_bubble.get());
        });
        Frames(5);
    };
    opened = a.Do([] { return Menu()->m_editable_avatar->m_brows.m_blend_set; });
    prominence(true);
    confirmed = a.Do([] { return Menu()->m_editable_avatar->m_brows.m_blend_set; });
    // Compares the shared shape objects by identity, so it says that another catalogue entry is in
    // use. It also makes the later check meaningful: if the first step had changed nothing,
    // returning to it could not be told from returning to the start.
    EXPECT_NE(confirmed, opened) << "the step changed the brows";
    prominence(false);
    a.Do([&] {
        // The second visit stepped on and was left by back. The brows must be at the confirmed
        // shape, neither the one just tried nor the one at opening, and the slider's own current
        // shape must agree with the avatar.
        EXPECT_EQ(Menu()->m_editable_avatar->m_brows.m_blend_set, confirmed);
        EXPECT_EQ(Find<AvatarCustomizationSliderEyebrows>()->m_current_blend, confirmed);
        EXPECT_EQ(AvatarCustomizationControls::s_open_instance()->m_target_rotation, 90.0f);
        EXPECT_TRUE(Named("OPTIONAL")) << "back at the tool row";
        return 0;
    });
}

// Randomising the face: a fixed definition per seed, the lip base by the
// skin index, and a group the catalogue lacks leaves its part as it was.
TEST_F(EditColours, RandomFacesFollowTheSeedTheSkinAndLeaveAnEmptyGroupAlone) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(ToOptions(a));
    ToBody(a);
    a.Do([&] {
        ChangeClothes* clothes = Menu()->m_editable_avatar.get();
        const std::string entry = clothes->getDefinition();
        auto seed = [](std::uint32_t s) {
            // The state is shared with the installed source, so it lives on after this helper
            // returns. Each call begins a new sequence.
            auto state = std::make_shared<std::uint32_t>(s);
            StrongRandom::Current().SetByteSource([state](std::uint8_t* data, std::size_t size) {
                for (std::size_t i = 0; i < size; ++i) {
                    *state = *state * 1664525u + 1013904223u;
                    data[i] = static_cast<std::uint8_t>(*state >> 24);
                }
            });
        };
        auto randomFace = [&](std::uint32_t s) {
            // Returns to the entry look before each run, because a slider may leave parts as they
            // are and the result would otherwise depend on the run before. The seed is set after
            // that, right before the draws.
            clothes->setDefinition(entry, SetDefinitionType::NoRejig, false);
            seed(s);
            for (auto& slider : Body()->m_all_edit_sliders)
                if (slider && slider->kind() != Kind::BodyType && slider->kind() != Kind::SkinColor)
                    slider->randomizeAvatar(*clothes, "", "");
            return clothes->getDefinition();
        };
        const std::string first = randomFace(7);
        EXPECT_EQ(randomFace(7), first) << "one seed, one face";
        EXPECT_NE(randomFace(8), first);
        EXPECT_NE(first, entry);

        struct Range {
            int skin, low, high;
        };
        AvatarCustomizationSliderLips* lips = Find<AvatarCustomizationSliderLips>();
        // The skins on both sides of each boundary: 0 and 5 give lip bases 0 to 5, 6 and 12 give 6
        // to 12, and 13 and 20 give 13 to 15.
        for (const Range& r : {Range{0, 0, 5}, Range{5, 0, 5}, Range{6, 6, 12}, Range{12, 6, 12}, Range{13, 13, 15}, Range{20, 13, 15}}) {
            SCOPED_TRACE("skin " + std::to_string(r.skin));
            clothes->m_skin_color_index = static_cast<std::uint8_t>(r.skin);
            std::set<int> seen;
            // Sixty draws per skin are enough, with this sequence, to meet both ends of the range.
            // The set is ordered, so its first and last elements are the lowest and highest base
            // seen.
            for (int i = 0; i < 60; ++i) {
                lips->randomizeAvatar(*clothes, "", "");
                seen.insert(clothes->m_lips.m_color.getBaseCode());
            }
            EXPECT_EQ(*seen.begin(), r.low);
            EXPECT_EQ(*seen.rbegin(), r.high);
        }

        // A catalogue without noses: the nose stays, one line says why.
        clothes->setDefinition(entry, SetDefinitionType::NoRejig, false);
        // Empties the group in the stock and the additional packages alike, since the lookup by
        // name would still find the noses of either.
        AvatarCustomizationDatabase* db = AvatarCustomizationDatabase::instance();
        for (auto* list : {&db->m_stock_packages, &db->m_additional_packages})
            for (auto& package : *list)
                if (package && package->m_package_info)
                    for (auto& group : package->m_package_info->m_blend_shape_groups)
                        if (group && group->m_name == "Noses") group->m_blend_groups.clear();
        EXPECT_TRUE(db->getAllBlendShapeSets("Noses", false).empty()) << "the fixture catalogue has no noses";
        const auto nose = clothes->m_nose.m_blend_set;
        AvatarCustomizationSliderNose* slider = Find<AvatarCustomizationSliderNose>();
        a.h.ClearLog();
        // Randomises twice on purpose: both calls must leave the nose alone, but the message about
        // the group may come just once, which the count of log lines checks.
        EXPECT_NO_THROW(slider->randomizeAvatar(*clothes, "", ""));
        EXPECT_NO_THROW(slider->randomizeAvatar(*clothes, "", ""));
        EXPECT_EQ(clothes->m_nose.m_blend_set, nose);
        EXPECT_EQ(clothes->getDefinition(), entry);
        int lines = 0;
        for (const std::string& line : a.h.Messages())
            if (line.find("\"Noses\"") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1);
        return 0;
    });
}


// A view change with a wheel open: the magic window brings the option and
// its colour bubbles back beside the wheel, stereo hides them again.
TEST_F(EditColours, AViewChangeWithAWheelOpenBringsTheColourBubblesBackAndHidesThem) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ColourFixture* fixture = nullptr;
    int index = -1;
    ASSERT_NO_FATAL_FAILURE(ToBodyWithColours(a, fixture, index, [](ColourFixture& f) {
        f.m_mask = AvatarCustomizationSlider::AllColors;
        f.m_arrows = true;
    }));
    SetView(a, true);
    ASSERT_NO_FATAL_FAILURE(Centre(a, index));
    ASSERT_NO_FATAL_FAILURE(Expand(a));
    ChooseColour(a);
    a.Do([] { return Tap(Named("COLOR_2")); });
    Frames(40);
    // Reads the scale from the option bubble's transform; 0 means that the option has been shrunk
    // away to make room.
    auto optionScale = [&] { return fixture->m_option_bubble->transform()->localScale().x; };
    // The stereo state before the view changes: wheel 1 open, no colour bubbles and no option
    // bubble. The wheel must stay open through both changes that follow.
    a.Do([&] {
        EXPECT_EQ(WheelSlot(), 1);
        EXPECT_TRUE(ColourBubbles().empty());
        EXPECT_NEAR(optionScale(), 0.0f, 1e-3f) << "the option made room";
        return 0;
    });
    SetView(a, false);
    Frames(5);
    a.Do([&] {
        EXPECT_EQ(WheelSlot(), 1) << "the wheel stays open";
        // All three bubbles are back, the open colour's included, although the wheel was not
        // closed in between.
        EXPECT_EQ(ColourBubbles(), (std::vector<std::string>{"COLOR_1", "COLOR_2", "COLOR_3"}));
        EXPECT_NEAR(optionScale(), 1.0f, 1e-3f);
        return 0;
    });
    SetView(a, true);
    Frames(5);
    a.Do([&] {
        EXPECT_EQ(WheelSlot(), 1);
        EXPECT_TRUE(ColourBubbles().empty());
        EXPECT_NEAR(optionScale(), 0.0f, 1e-3f);
        return 0;
    });
    SetView(a, false);
}


// --- Hair, accessory and clothing sliders ---

AvatarCustomizationEditScreen* EditScreen(const char* name) {
    // Null when the editor is closed, when no screen has this name or when the screen is not an
    // edit screen.
    return Menu() ? dynamic_cast<AvatarCustomizationEditScreen*>(Menu()->getScreen(name)) : nullptr;
}

AvatarCustomizationSlider* OfKind(const char* screen, Kind kind) {
    AvatarCustomizationEditScreen* s = EditScreen(screen);
    if (!s) return nullptr;
    // Searches the components on the screen's object and not its list of spawned options, so a
    // slider is found even when the screen has not been shown yet.
    for (AvatarCustomizationSlider* slider : s->gameObject()->GetComponents<AvatarCustomizationSlider>())
        if (slider->kind() == kind) return slider;
    return nullptr;
}

void Seed(std::uint32_t s) {
    // The state belongs to the installed source, so the sequence goes on after this function
    // returns and until another source is set.
    auto state = std::make_shared<std::uint32_t>(s);
    StrongRandom::Current().SetByteSource([state](std::uint8_t* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            *state = *state * 1664525u + 1013904223u;
            data[i] = static_cast<std::uint8_t>(*state >> 24);
        }
    });
}

// The index of the first list item whose main mesh's pattern group has two patterns or more.
int PatternedItem(AvatarCustomizationSlider& s) {
    // Two patterns are the least that allow a step to a different one. An item without a mesh or
    // with a texture of its own is passed over, as a group pattern would not apply to it. Gives -1
    // if no item qualifies.
    for (std::size_t i = 0; i < s.m_items.size(); ++i)
        if (s.m_items[i] && !s.m_items[i]->m_mesh_list.empty() && !s.m_items[i]->m_mesh_list[0].hasUniqueTexture() &&
            AvatarCustomizationDatabase::instance()->getAllPatterns(s.m_items[i]->m_mesh_list[0].m_pattern_group, false).size() >= 2)
            return static_cast<int>(i);
    return -1;
}

int ItemWithId(AvatarCustomizationSlider& s, const std::string& id) {
    // Items are looked up by id because their position depends on the catalogue; -1 means that it
    // has no such item.
    for (std::size_t i = 0; i < s.m_items.size(); ++i)
        if (s.m_items[i] && s.m_items[i]->m_id == id) return static_cast<int>(i);
    return -1;
}

// A catalogue item's main mesh moved to another pattern group while it lives.
struct AvatarDbFixture {
    std::shared_ptr<AvatarPackageItem> item;
    std::string was;
    // Remembers the old group for the destructor. If the id is not found the item stays null,
    // nothing is changed and the destructor has nothing to put back.
    AvatarDbFixture(const std::string& id, const std::string& group) {
        for (auto type : {AvatarCustomizationDatabase::ItemType::Footwear})
            for (auto& i : AvatarCustomizationDatabase::instance()->getAllCustomizationElements(type))
                if (i && i->m_id == id) item = i;
        if (!item) return;
        was = item->m_mesh_list.at(0).m_pattern_group;
        item->m_mesh_list.at(0).m_pattern_group = group;
    }
    // The catalogue is shared, so the old group is put back when the scope ends, also when a test
    // leaves it early.
    ~AvatarDbFixture() {
        if (item) item->m_mesh_list.at(0).m_pattern_group = was;
    }
};

// Runs tables of slider operations against the avatar for the hair and clothing sliders. A row
// names an operation, the fields it may write and the rebuild bits it must queue; CheckRows
// carries the rows out and the static helpers build the operations. Rows depend on the state that
// earlier rows leave, so their order counts.
class EditParts : public EditColours {
protected:
    void ToOutfit(SessionApp& a) {
        a.Do([] {
            EXPECT_TRUE(Tap(Options() ? Options()->m_outfit_bubble.get() : nullptr));
            return 0;
        });
        ASSERT_TRUE(Until(a, [] {
            AvatarCustomizationEditScreen* outfit = EditScreen("OutfitEditScreen");
            // Waits for the spawning and the screen change to end, so that the sliders have been
            // woken and hold their item lists.
            return outfit && Screen() == outfit && !Menu()->ChangingScreens && outfit->m_active_slider &&
                   outfit->m_spawned_sliders == static_cast<int>(outfit->m_all_edit_sliders.size());
        })) << "the outfit screen never came to rest";
    }

    using Op = std::function<void(AvatarCustomizationSlider&)>;
    using Copy = std::function<void(ChangeClothes& to, ChangeClothes& from)>;
    struct Row {
        Kind kind;
        const char* op_name;
        // Brings the slider to an item the operation needs, for example one with two patterns. Its
        // changes are not part of what the row checks, but the final discard has to undo them as
        // well.
        Op prep;  // run before the definition is recorded
        Op op;
        Copy field;
        std::uint32_t bits;
    };

    // For each row: the op queues exactly the row's bits and writes only the
    // row's fields (the recorded definition with them put back is the one
    // before); then each slider's discard, last opened first, gives back the
    // text it opened with.
    void CheckRows(SessionApp& a, const char* screen, std::span<const Row> rows) {
        a.Do([&] {
            ChangeClothes* clothes = Menu()->m_editable_avatar.get();
            auto* scratch = Engine::GameObject::Create("Recorded definition")->AddComponent<ChangeClothes>();
            auto* was = Engine::GameObject::Create("Before")->AddComponent<ChangeClothes>();
            std::vector<std::pair<Kind, std::string>> opened;
            for (const Row& r : rows) {
                SCOPED_TRACE(std::string(r.op_name) + " of slider kind " + std::to_string(static_cast<int>(r.kind)));
                AvatarCustomizationSlider* slider = OfKind(screen, r.kind);
                EXPECT_TRUE(slider);
                // Without the slider the remaining rows can't run. The break still goes on to the
                // discards and the clean-up below.
                if (!slider) break;
                if (opened.empty() || opened.back().first != r.kind) {
                    slider->onOpenSlider();
                    opened.emplace_back(r.kind, clothes->getDefinition());
                }
                // Runs after the slider is opened and before the text is recorded: the discard
                // covers it, while the comparison of fields and bits doesn't see it.
                if (r.prep) r.prep(*slider);
                const std::string before = clothes->getDefinition();
                clothes->cancelRejig();
                r.op(*slider);
                EXPECT_EQ(clothes->m_next_rejig_mask, r.bits);
                const std::string after = clothes->getDefinition();
                EXPECT_NE(after, before) << "the field was written";
                // Both texts are read into helper avatars and compared after being written out
                // again, so a reader that adjusts a value does so on both sides.
                scratch->setDefinition(after, SetDefinitionType::NoRejig, false);
                was->setDefinition(before, SetDefinitionType::NoRejig, false);
                r.field(*scratch, *was);
                // Both read back the same way (a reader may settle a pattern of another group).
                EXPECT_EQ(scratch->getDefinition(), was->getDefinition()) << "nothing but the row's fields changed";
            }
            // Backwards, as an earlier slider's opening text knows nothing of changes made by
            // those opened after it.
            for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
                SCOPED_TRACE("discard of slider kind " + std::to_string(static_cast<int>(it->first)));
                AvatarCustomizationSlider* slider = OfKind(screen, it->first);
                EXPECT_TRUE(slider->hasChanges());
                slider->onRevertChanges();
                EXPECT_EQ(clothes->getDefinition(), it->second);
            }
            clothes->cancelRejig();
            Engine::Object::Destroy(scratch->gameObject());
            Engine::Object::Destroy(was->gameObject());
            return 0;
        });
    }

    static Op Colour(std::size_t k) {
        return [k](AvatarCustomizationSlider& s) {
            // Clones the colour, so the slider sees the change through its action. The new base, 2
            // further and wrapped at 6, differs from the old one.
            ColorCode c = s.m_current_colors[k].clone();
            c.setBaseCode((c.getBaseCode() + 2) % 6, true);
            s.m_color_actions[k](c);
        };
    }
    static Op ItemStep() {
        // Steps to the next item and wraps to the first after the last, so the index stays valid
        // wherever the row before left it.
        return [](AvatarCustomizationSlider& s) { s.setItemIndex((s.m_item_index + 1) % static_cast<int>(s.m_items.size())); };
    }
    static Op ItemTick() {
        return [](AvatarCustomizationSlider& s) {
            // A tick has to change something to be checked, so on the last item it goes down
            // instead of up.
            s.m_item_index + 1 < static_cast<int>(s.m_items.size()) ? s.tickItemUp() : s.tickItemDown();
        };
    }
    // The item is looked up when the operation runs, not when the table is built, so the position
    // fits the slider's list at that moment.
    static Op ToItem(std::function<int(AvatarCustomizationSlider&)> which) {
        return [which](AvatarCustomizationSlider& s) {
            const int i = which(s);
            // Leaves just this lambda, with the failure recorded and the item unchanged. The index
            // of -1 never reaches setItemIndex.
            ASSERT_GE(i, 0) << "no such item in the catalogue";
            s.setItemIndex(i);
        };
    }
    static Op PatternStep() {
        return [](AvatarCustomizationSlider& s) {
            // With a single pattern the step would land on the same one and the row would fail for
            // the wrong reason.
            ASSERT_GE(s.m_patterns.size(), 2u);
            s.setPatternIndex((s.m_pattern_index + 1) % static_cast<int>(s.m_patterns.size()));
        };
    }
    // The pattern callback with a pattern of another group than the garment's.
    static Op EmptyPattern() {
        return [](AvatarCustomizationSlider& s) {
            // Takes the T-shirt group unless that is the current one, and the trousers group then,
            // so the pattern never belongs to the group of the pattern in use.
            const char* group = s.m_current_pattern && s.m_current_pattern->m_group == "TShirt" ? "Pants" : "TShirt";
            auto patterns = AvatarCustomizationDatabase::instance()->getAllPatterns(group, false);
            ASSERT_FALSE(patterns.empty());
            s.m_apply_pattern_action(*patterns.back());
        };
    }
    template <class P>
    static Copy Part(P ChangeClothes::*part) {
        // Copies a whole part by assignment, which suits operations that may change item, pattern
        // and colours of one garment together.
        return [part](ChangeClothes& to, ChangeClothes& from) { to.*part = from.*part; };
    }
};

TEST_F(EditParts, TheHairAndFacialHairSlidersWriteTheirFieldsAndQueueTheirBits) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(ToOptions(a));
    ToBody(a);
    const Copy hair = Part(&ChangeClothes::m_hair);
    // The hair colour follows to the facial hair and the eyebrows.
    const Copy hairColour = [](ChangeClothes& to, ChangeClothes& from) {
        // A hair colour may write three parts, so all three are put back. Rows that only change
        // the item use the narrower copier and would fail if the colour had spread.
        to.m_hair = from.m_hair;
        to.m_facial_hair.m_colors = from.m_facial_hair.m_colors;
        to.m_eyebrows.m_colors = from.m_eyebrows.m_colors;
    };
    const Copy beard = Part(&ChangeClothes::m_facial_hair);
    const Op stubble = [](AvatarCustomizationSlider& s) { s.m_optional_action(nullptr); };
    // Item changes queue a bit of their own, 0x200 for hair and 0x40000 for facial hair, while the
    // colour and stubble rows queue the full 0x7ffff.
    const Row rows[] = {
        {Kind::Hair, "set", {}, ItemStep(), hair, 0x200},
        {Kind::Hair, "tick", {}, ItemTick(), hair, 0x200},
        {Kind::Hair, "colour", {}, Colour(0), hairColour, 0x7ffff},
        {Kind::FacialHair, "set", {}, ItemStep(), beard, 0x40000},
        {Kind::FacialHair, "tick", {}, ItemTick(), beard, 0x40000},
        {Kind::FacialHair, "colour", {}, Colour(0), beard, 0x7ffff},
        {Kind::FacialHair, "stubble", {}, stubble, beard, 0x7ffff},
    };
    CheckRows(a, "BodyEditScreen", rows);

    // Applying the hair after an item change alone still gives the facial
    // hair and the eyebrows the hair colour.
    a.Do([] {
        ChangeClothes* clothes = Menu()->m_editable_avatar.get();
        auto* hair = dynamic_cast<AvatarCustomizationSliderHair*>(OfKind("BodyEditScreen", Kind::Hair));
        ColorCode other = clothes->m_facial_hair.m_colors.at(0).m_main.clone();
        // Three bases on from the hair colour, wrapped at 8, can't equal it, so facial hair and
        // eyebrows start out visibly different from the hair.
        other.setBaseCode((clothes->m_hair.m_colors.at(0).m_main.getBaseCode() + 3) % 8, true);
        clothes->m_facial_hair.m_colors.at(0).m_main.clone(other);
        clothes->m_eyebrows.m_colors.at(0).m_main.clone(other);
        hair->onOpenSlider();
        hair->setItemIndex((hair->m_item_index + 1) % static_cast<int>(hair->m_items.size()));
        // The colour was not touched in this visit. The match below must come from applying, which
        // copies the hair colour even when just the item changed.
        hair->onApplyChanges();
        EXPECT_EQ(clothes->m_facial_hair.m_colors.at(0).m_main, clothes->m_hair.m_colors.at(0).m_main);
        EXPECT_EQ(clothes->m_eyebrows.m_colors.at(0).m_main, clothes->m_hair.m_colors.at(0).m_main);
        return 0;
    });
}

TEST_F(EditParts, TheOutfitSlidersWriteTheirFieldsAndQueueTheirBits) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(ToOptions(a));
    ASSERT_NO_FATAL_FAILURE(ToOutfit(a));
    // A hat of two meshes offers its addition; the catalogue's beanie gets a second mesh here.
    std::shared_ptr<AvatarPackageItem> beanie;
    a.Do([&] {
        auto* hats = OfKind("OutfitEditScreen", Kind::Headwear);
        const int i = ItemWithId(*hats, "Base_Package_Beanie");
        EXPECT_GE(i, 0);
        // Keeps the catalogue's own item object, so the rows can give it a second mesh and take it
        // away again.
        if (i >= 0) beanie = hats->m_items[static_cast<std::size_t>(i)];
        return 0;
    });
    ASSERT_TRUE(beanie);
    auto item = [](const char* id) { return ToItem([id](AvatarCustomizationSlider& s) { return ItemWithId(s, id); }); };
    const Op patterned = ToItem(PatternedItem);
    const Op addition = [beanie](AvatarCustomizationSlider& s) {
        ASSERT_TRUE(s.m_optional_action) << "a hat of two meshes offers its addition";
        s.m_optional_action(nullptr);
        // The definitions are read back after this operation, and the beanie must look as the
        // catalogue ships it by then; so the second mesh goes as soon as the action has run.
        beanie->m_mesh_list.resize(1);  // the catalogue as shipped again, before the definitions are read back
    };
    const Op twoMeshHat = [beanie](AvatarCustomizationSlider& s) {
        // The second mesh is a copy of the first. The slider then goes to the headband and back,
        // so that the beanie is chosen anew and its addition action is set up for two meshes.
        beanie->m_mesh_list.resize(2, beanie->m_mesh_list[0]);
        s.setItemIndex(ItemWithId(s, "Base_Package_Headband"));
        s.setItemIndex(ItemWithId(s, "Base_Package_Beanie"));
    };
    const Op lens = [](AvatarCustomizationSlider& s) { s.m_optional_action(nullptr); };
    const Row rows[] = {
        {Kind::Headwear, "set", item("Base_Package_Beanie"), ItemStep(), Part(&ChangeClothes::m_headwear), 0x1},
        {Kind::Headwear, "tick", {}, ItemTick(), Part(&ChangeClothes::m_headwear), 0x1},
        {Kind::Headwear, "colour 1", {}, Colour(0), Part(&ChangeClothes::m_headwear), 0x7ffff},
        {Kind::Headwear, "colour 2", {}, Colour(1), Part(&ChangeClothes::m_headwear), 0x7ffff},
        {Kind::Headwear, "pattern callback", {}, EmptyPattern(), Part(&ChangeClothes::m_headwear), 0x7ffff},
        {Kind::Headwear, "addition", twoMeshHat, addition, Part(&ChangeClothes::m_headwear), 0x1},
        {Kind::Glasses, "set", {}, ItemStep(), Part(&ChangeClothes::m_glasses), 0x2},
        {Kind::Glasses, "tick", {}, ItemTick(), Part(&ChangeClothes::m_glasses), 0x2},
        {Kind::Glasses, "colour 1", {}, Colour(0), Part(&ChangeClothes::m_glasses), 0x7ffff},
        {Kind::Glasses, "colour 2", {}, Colour(1), Part(&ChangeClothes::m_glasses), 0x7ffff},
        {Kind::Glasses, "colour 3", {}, Colour(2), Part(&ChangeClothes::m_glasses), 0x7ffff},
        {Kind::Glasses, "lens", item("Base_Package_Glasses_Brains"), lens, Part(&ChangeClothes::m_glasses), 0x2},
        {Kind::Top, "set", patterned, ItemStep(), Part(&ChangeClothes::m_undertop), 0x18},
        {Kind::Top, "tick", {}, ItemTick(), Part(&ChangeClothes::m_undertop), 0x18},
        {Kind::Top, "pattern", patterned, PatternStep(), Part(&ChangeClothes::m_undertop), 0x18},
        {Kind::Top, "pattern callback", {}, EmptyPattern(), Part(&ChangeClothes::m_undertop), 0x18},
        {Kind::Top, "colour 1", {}, Colour(0), Part(&ChangeClothes::m_undertop), 0x18},
        {Kind::Top, "colour 3", {}, Colour(2), Part(&ChangeClothes::m_undertop), 0x18},
        {Kind::Jacket, "set", item("Base_Package_Hoodie"), ItemStep(), Part(&ChangeClothes::m_overtop), 0x4},
        {Kind::Jacket, "tick", {}, ItemTick(), Part(&ChangeClothes::m_overtop), 0x4},
        {Kind::Jacket, "pattern callback", {}, EmptyPattern(), Part(&ChangeClothes::m_overtop), 0x7ffff},
        {Kind::Jacket, "colour 2", {}, Colour(1), Part(&ChangeClothes::m_overtop), 0x7ffff},
        {Kind::Bottoms, "set", {}, ItemStep(), Part(&ChangeClothes::m_bottoms), 0x7ffff},
        {Kind::Bottoms, "tick", {}, ItemTick(), Part(&ChangeClothes::m_bottoms), 0x7ffff},
        {Kind::Bottoms, "pattern", patterned, PatternStep(), Part(&ChangeClothes::m_bottoms), 0x7ffff},
        {Kind::Bottoms, "colour 1", {}, Colour(0), Part(&ChangeClothes::m_bottoms), 0x7ffff},
        {Kind::Footwear, "set", {}, ItemStep(), Part(&ChangeClothes::m_footwear), 0x40},
        {Kind::Footwear, "tick", {}, ItemTick(), Part(&ChangeClothes::m_footwear), 0x40},
        {Kind::Footwear, "colour 1", {}, Colour(0), Part(&ChangeClothes::m_footwear), 0x40},
    };
    // The rows run as one sequence: "addition" needs its preparation directly before it, and the
    // ticks and colours work on whatever item the rows above have left.
    CheckRows(a, "OutfitEditScreen", rows);

    a.Do([&] {
        ChangeClothes* clothes = Menu()->m_editable_avatar.get();
        // For the length of this block the boots count as trousers by pattern, which makes
        // choosing them a change of pattern group.
        AvatarDbFixture boots("Base_Package_Boots", "Pants");
        // Footwear into another pattern group takes that group's first
        // pattern, offers no pattern arrows, and its discard brings the old
        // item back with its own group's first pattern.
        auto* shoes = OfKind("OutfitEditScreen", Kind::Footwear);
        shoes->onOpenSlider();
        const std::string opened = clothes->getDefinition();
        const auto pants = AvatarCustomizationDatabase::instance()->getAllPatterns("Pants", false);
        clothes->cancelRejig();
        shoes->setItemIndex(ItemWithId(*shoes, "Base_Package_Boots"));
        EXPECT_EQ(clothes->m_next_rejig_mask, 0x40u);
        // The old pattern doesn't belong to the new group, so the slider must put in a valid one.
        // The front of the group's list is what it takes.
        EXPECT_TRUE(!clothes->m_footwear.m_patterns.empty() && !pants.empty() &&
                    clothes->m_footwear.m_patterns[0]->isSameAs(*pants.front()))
            << "the group's first pattern";
        EXPECT_TRUE(shoes->m_patterns.empty());
        std::int32_t mask = 0;
        // The call fills the mask with the tools the option offers, and the pattern bit must be
        // missing, because the slider has no patterns to step through.
        shoes->getExpandRequirements(mask);
        EXPECT_EQ(mask & AvatarCustomizationSlider::Pattern, 0) << "no pattern bubble";
        shoes->onRevertChanges();
        EXPECT_EQ(clothes->getDefinition(), opened);

        // Three lens presses come back to the start; item changes keep the state.
        auto* glasses = dynamic_cast<AvatarCustomizationSliderGlasses*>(OfKind("OutfitEditScreen", Kind::Glasses));
        glasses->onOpenSlider();
        glasses->setItemIndex(ItemWithId(*glasses, "Base_Package_Glasses_Brains"));
        const auto start = clothes->m_glasses.m_state;
        std::vector<Glasses::GlassesState> states;
        // Each round presses once, leaves the glasses and comes back. That checks the step, the
        // missing action on the empty item at index 0, and that the state survives the item
        // change.
        for (int i = 0; i < 3; ++i) {
            glasses->m_optional_action(nullptr);
            states.push_back(clothes->m_glasses.m_state);
            glasses->setItemIndex(0);
            EXPECT_FALSE(glasses->m_optional_action) << "no lens bubble without glasses";
            EXPECT_EQ(clothes->m_glasses.m_state, states.back()) << "an item change keeps the lens state";
            glasses->setItemIndex(ItemWithId(*glasses, "Base_Package_Glasses_Brains"));
        }
        // Three different states in three presses, the last equal to the start: the press walks a
        // cycle of three and skips none.
        EXPECT_EQ(std::set<Glasses::GlassesState>(states.begin(), states.end()).size(), 3u);
        EXPECT_EQ(clothes->m_glasses.m_state, start);
        glasses->onRevertChanges();

        // A jacket opened on an avatar without one shows the no-jacket item:
        // index 0, the style arrows alone, no colours.
        auto* jacket = OfKind("OutfitEditScreen", Kind::Jacket);
        clothes->m_overtop.m_item = std::make_shared<AvatarPackageItem>();
        // A wrong index is set beforehand, so the 0 after opening must come from the slider
        // finding the avatar's item and not from an untouched default.
        jacket->m_item_index = 1;
        jacket->onOpenSlider();
        EXPECT_EQ(jacket->m_item_index, 0);
        EXPECT_EQ(jacket->m_current_item, jacket->m_items.at(0));
        // The return value is the number of tools and the mask says which. One tool, the style
        // arrows, means that the option opens straight into them.
        EXPECT_EQ(jacket->getExpandRequirements(mask), 1);
        EXPECT_EQ(mask, AvatarCustomizationSlider::Style);
        EXPECT_EQ(jacket->getCombinedColorMask(), AvatarCustomizationSlider::NoColor);
        clothes->cancelRejig();
        return 0;
    });
}


// Random outfits and bodies through the options screen (the edit screens not
// shown yet) follow the seed; grey hair comes with age; a list whose every
// item is barred from random choice ends within the bound.
TEST_F(EditParts, RandomOutfitsFollowTheSeedGreyHairComesWithAgeAndABarredListEnds) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(ToOptions(a));
    a.Do([&] {
        ChangeClothes* clothes = Menu()->m_editable_avatar.get();
        const std::string entry = clothes->getDefinition();
        // Resets the look, then the seed, then randomises outfit and body in that order. Changing
        // the order would give each draw other bytes of the sequence and so another look.
        auto randomOutfit = [&](std::uint32_t s) {
            clothes->setDefinition(entry, SetDefinitionType::NoRejig, false);
            Seed(s);
            Options()->randomiseOutfit(AvatarCustomizationScreenOptions::AllOutfit);
            Options()->randomiseBody();
            return clothes->getDefinition();
        };
        std::set<std::string> looks;
        for (std::uint32_t s : {3u, 4u, 5u, 6u}) {
            const std::string look = randomOutfit(s);
            // Runs the same seed a second time straight away, with the look of the first run still
            // on the avatar, so it also shows that the reset is complete.
            EXPECT_EQ(randomOutfit(s), look) << "seed " << s << ": one seed, one definition";
            looks.insert(look);
        }
        // Four seeds are tried and one coincidence is allowed.
        EXPECT_GE(looks.size(), 3u) << "other seeds, other outfits";
        EXPECT_EQ(looks.count(entry), 0u);

        // Grey (base 6) from age 2 in about 77 of 100 draws; never below it, where 7 comes about 22 times in 100.
        auto* hair = OfKind("BodyEditScreen", Kind::Hair);
        auto* top = OfKind("OutfitEditScreen", Kind::Top);
        EXPECT_TRUE(hair && top);
        if (!hair || !top) return 0;
        // Seeded once for all ages, so the counts below are the same on each run and the margins
        // can't be missed by chance.
        Seed(11);
        for (int age : {0, 1, 2, 3}) {
            SCOPED_TRACE("age " + std::to_string(age));
            clothes->m_age_index = static_cast<std::uint8_t>(age);
            int grey = 0, seven = 0;
            // With 400 draws, 77 in 100 is 308 and the bounds are 280 and 340; 22 in 100 is 88 and
            // the bounds are 60 and 120.
            const int draws = 400;
            for (int i = 0; i < draws; ++i) {
                hair->randomizeAvatar(*clothes, "", "");
                const int base = clothes->m_hair.m_colors.at(0).m_main.getBaseCode();
                grey += base == 6;
                seven += base == 7;
                // Holds for each draw: randomised hair takes the facial hair and the eyebrows
                // along in colour, as a picked colour does.
                EXPECT_EQ(clothes->m_facial_hair.m_colors.at(0).m_main, clothes->m_hair.m_colors.at(0).m_main);
                EXPECT_EQ(clothes->m_eyebrows.m_colors.at(0).m_main, clothes->m_hair.m_colors.at(0).m_main);
            }
            if (age >= 2) {
                EXPECT_GT(grey, draws * 70 / 100);
                EXPECT_LT(grey, draws * 85 / 100);
            } else {
                EXPECT_EQ(grey, 0);
                EXPECT_GT(seven, draws * 15 / 100);
                EXPECT_LT(seven, draws * 30 / 100);
            }
        }

        // Every top barred, then all but one: the draw ends, with the empty
        // item, then with the one left.
        AvatarCustomizationDatabase* db = AvatarCustomizationDatabase::instance();
        auto tops = db->getAllCustomizationElements(AvatarCustomizationDatabase::ItemType::Undertop);
        EXPECT_GE(tops.size(), 2u);
        if (tops.size() < 2) return 0;
        // The flag goes on the first mesh of each top in the shared catalogue, so it has to be
        // taken off again at the end.
        for (auto& t : tops) t->m_mesh_list.at(0).m_flagset.m_flags.push_back("NRAND");
        auto countingSeed = std::make_shared<int>(0);
        auto state = std::make_shared<std::uint32_t>(5);
        StrongRandom::Current().SetByteSource([state, countingSeed](std::uint8_t* data, std::size_t size) {
            // Counts the requests for random bytes, which is how the test measures that the search
            // for a permitted item gives up.
            ++*countingSeed;
            for (std::size_t i = 0; i < size; ++i) {
                *state = *state * 1664525u + 1013904223u;
                data[i] = static_cast<std::uint8_t>(*state >> 24);
            }
        });
        const std::string colours = "10,0,1,2,3,4,5,6";
        // With no item to choose, drawing again until one fits would never end. The slider stops
        // after a limited number of draws and puts on the empty item, whose id is the text "NULL".
        top->randomizeAvatar(*clothes, "", colours);
        EXPECT_EQ(clothes->m_undertop.m_item->m_id, "NULL") << "every item barred: the empty item";
        EXPECT_LE(*countingSeed, 4 * AvatarCustomizationSlider::kMaxRandomDraws) << "a bounded number of draws";
        // Frees the last top. The draws that hit a barred item must then be repeated until this
        // one comes, and it has to be the result all twenty times.
        tops.back()->m_mesh_list.at(0).m_flagset.m_flags.pop_back();
        for (int i = 0; i < 20; ++i) {
            top->randomizeAvatar(*clothes, "", colours);
            EXPECT_EQ(clothes->m_undertop.m_item, tops.back()) << "the one item left without the flag";
        }
        // The last top is left out because its flag is already gone; popping it again would remove
        // another flag or fail.
        for (std::size_t i = 0; i + 1 < tops.size(); ++i) tops[i]->m_mesh_list.at(0).m_flagset.m_flags.pop_back();
        return 0;
    });
}


// The help tips, read back from the tooltip: the column's lines, an expanded
// option's own lines in order with the exact sprite-line markup, the same
// lines whatever the slider's display text says (as in another language),
// the layer dimmed until OK, and help between slots closing at once.
TEST_F(EditParts, HelpTipsFollowTheSituationByKindAndOkRestoresTheLayer) {
    SessionApp& a = AddUser();
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(ToOptions(a));
    ToBody(a);
    using L = LocalizedStrings;
    // This app is a Cardboard without drag-to-look: recentre and the control method come after rotate.
    a.Do([] {
        EXPECT_TRUE(DetectedDevice::isCardboard);
        EXPECT_FALSE(DragToLook::Active());
        return 0;
    });
    // The lines that close each help text, whatever the situation. They are put together from the
    // localised strings, so the test follows a change of wording but not a change of order.
    const std::string common = Text(L::AvatarCust_2_0_TT_Rotate) + Text(L::AvatarCust_2_0_TT_Recenter) +
                               Text(L::AvatarCust_2_0_TT_Control_Method) + Text(L::AvatarCust_2_0_TT_OK_INDENT) +
                               Text(L::AvatarCust_2_0_TT_Back_INDENT);
    // Builds one sprite line: left-aligned, the icon at size 35, the text at size 15 and a line
    // break after it. A leading break is added just for a line that follows plain text.
    auto line = [](int sprite, L id, bool new_line) {
        return std::string(new_line ? "\n" : "") + "<align=left><size=35><sprite=" + std::to_string(sprite) + "><size=15>" + Text(id) +
               "</align>\n";
    };
    int closes = 0;
    // Opens the help through the help bubble's own action; the tooltip's text.
    auto openHelp = [&] {
        std::string text;
        a.Do([&] {
            MenuHelp* help = Body()->m_help_instance.get();
            EXPECT_TRUE(help && help->m_on_open_action);
            if (!help) return 0;
            // Wraps the close action to count the closings and still calls the old one. It is done
            // while nothing has been counted yet, so the action isn't wrapped again on later
            // openings and one closing counts once.
            if (!closes) {
                auto was = help->m_on_close_action;
                help->m_on_close_action = [&closes, was] {
                    ++closes;
                    if (was) was();
                };
            }
            // Forgets the box of the last opening, so a tooltip found afterwards is the one this
            // opening made.
            Body()->mTooltip.reset();
            help->open();
            DialogBox* box = Body()->mTooltip.get();
            text = box && box->m_text ? box->m_text->text : std::string("(no tooltip)");
            if (box && box->m_text) {
                EXPECT_EQ(box->m_text->fontSize, 15);
            }
            return 0;
        });
        return text;
    };
    // Answers through the dialog itself and then lets two frames pass, after which the layer and
    // the swiping are checked.
    auto pressOk = [&] {
        a.Do([] {
            if (DialogBox* box = Body()->mTooltip.get()) box->ButtonPressed(DialogButtons::OK);
            return 0;
        });
        Frames(2);
    };
    closes = 0;
    // The column.
    EXPECT_EQ(openHelp(), Text(L::AvatarCust_2_0_TT_Option_Arrows) + common);
    a.Do([] {
        // While the help is up the layer over the avatar is dimmed and takes no rays, and the
        // column can't be swiped, so input can't reach what lies behind the tooltip. OK must undo
        // all three.
        EXPECT_NEAR(Menu()->m_on_avatar_canvas_group->alpha, 0.33f, 1e-4);
        EXPECT_FALSE(Menu()->m_on_avatar_canvas_group->blocksRaycasts);
        EXPECT_FALSE(Body()->m_can_swipe_options);
        return 0;
    });
    pressOk();
    a.Do([&] {
        EXPECT_FLOAT_EQ(Menu()->m_on_avatar_canvas_group->alpha, 1.0f);
        EXPECT_TRUE(Menu()->m_on_avatar_canvas_group->blocksRaycasts);
        EXPECT_TRUE(Body()->m_can_swipe_options);
        EXPECT_EQ(closes, 1) << "OK closes the help bubble";
        return 0;
    });

    // Expanded hair and facial hair: their own lines, in order, under any display text.
    struct Case {
        Kind kind;
        std::function<std::string(AvatarCustomizationSlider&)> lines;
    };
    const Case cases[] = {
        {Kind::Hair, [&](AvatarCustomizationSlider& s) { return line(s.m_style_icon_UIIndex, L::AvatarCust_2_0_TT_Style_Hair, false) + Text(L::AvatarCust_2_0_TT_Color_Hair); }},
        {Kind::FacialHair, [&](AvatarCustomizationSlider& s) {
             // Read from the avatar when the line is built, since the user's look decides which
             // icon is due.
             const bool stubble = Menu()->m_editable_avatar->m_facial_hair.m_show_stubble;
             return line(s.m_style_icon_UIIndex, L::AvatarCust_2_0_TT_Style_FacialHair, false) + Text(L::AvatarCust_2_0_TT_Color_FacialHair) +
                    line(stubble ? s.m_optional_iconIndex : s.m_optional_iconIndex - 1, L::AvatarCust_2_0_TT_FacialHair_Stubble, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("slider kind " + std::to_string(static_cast<int>(c.kind)));
        AvatarCustomizationSlider* slider = OfKind("BodyEditScreen", c.kind);
        ASSERT_TRUE(slider);
        ASSERT_NO_FATAL_FAILURE(Centre(a, IndexOf(slider)));
        ASSERT_NO_FATAL_FAILURE(Expand(a));
        std::string expected;
        a.Do([&] {
            EXPECT_TRUE(Body()->m_inside_slider);
            std::int32_t mask = 0;
            // Two tools or more keep the option at its tool row. With one it would go straight
            // into that tool and other help lines would apply.
            EXPECT_GE(slider->getExpandRequirements(mask), 2);
            expected = c.lines(*slider) + common;
            return 0;
        });
        EXPECT_EQ(openHelp(), expected);
        pressOk();
        const std::string name = slider->m_slider_name;
        // Another display text must not change the help. If the lines were chosen by name and not
        // by kind, this opening would show different ones.
        slider->m_slider_name = "Anderer Name";
        EXPECT_EQ(openHelp(), expected) << "the same lines under another display text";
        pressOk();
        // The name goes back before the collapse, so the column shows the option as it was.
        slider->m_slider_name = name;
        ASSERT_NO_FATAL_FAILURE(Collapse(a));
    }

    // Help between slots closes at once and shows nothing.
    a.Do([&] {
        // Clearing the active slider puts the screen in the state it has between two slots,
        // without having to hold the column there.
        Body()->m_active_slider.reset();
        const int before = closes;
        Body()->mTooltip.reset();
        Body()->m_help_instance->open();
        EXPECT_FALSE(Body()->mTooltip) << "no tooltip";
        // The bubble closes itself in the same call. The alpha of 1 below shows that the layer was
        // not left dimmed, as there is no OK button to restore it.
        EXPECT_EQ(closes, before + 1);
        EXPECT_FLOAT_EQ(Menu()->m_on_avatar_canvas_group->alpha, 1.0f);
        return 0;
    });
}

}  // namespace
