// The colour wheel on a real bubble menu, driven through the real pointer
// path: the head pose moves the rig, the gaze module casts the view centre
// through the menu's graphic raycaster (and the segments' hit filter), the
// bubble gaze finds the bubble and its dwell selects it.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "avatar/assembly/colour/ColorCode.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "avatar/editor/ColorWheel.h"
#include "ui/input/RaycastMask.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/render/Sprite.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/input/GazeFixture.h"

namespace {

using GazeTest::Rig;
using Zorvik::BubbleNode2;
using Zorvik::ColorCode;
using Zorvik::ColorWheel;
using Zorvik::ColorWheelColorSet;
using Size = ColorWheel::Size;
using Bytes = std::vector<unsigned char>;

// Builds a set with the two ring sizes a test asks for and gives its options distinct colours. The
// loop runs over the options as they stand after setBaseSize, so the size has to be set first.
std::shared_ptr<ColorWheelColorSet> MakeSet(Size base, Size brightness) {
    auto s = std::make_shared<ColorWheelColorSet>();
    s->m_name = "Wheel";
    s->setBaseSize(base);
    s->m_brightness_size = brightness;
    // Red climbs by 0.04 per option, so a colour names its index: option 5 gets 0.24. A segment
    // showing the wrong option therefore fails the colour comparisons below.
    for (std::size_t i = 0; i < s->m_color_options.size(); ++i)
        s->m_color_options[i].m_color = Engine::Color(0.04f * static_cast<float>(i + 1), 0.3f, 0.6f, 1);
    return s;
}

// Counts the wheel's callbacks and keeps the code bytes each one last received. The bytes are
// copies, because the wheel edits the caller's code in place and a reference would show a later
// value.
struct Calls {
    int select = 0, confirm = 0, cancel = 0, close = 0;
    Bytes selected, confirmed, cancelled, closed;
};

// The shipped global sprites and colours (resources/System/SystemGlobals.json),
// served as the global asset holder serves them in the app.
struct ShippedGlobals {
    // Sorts the fields of the file's first component into sprite paths and colours by the shape of
    // their values, then installs lookups over those maps as the globals source.
    ShippedGlobals() {
        // A file that cannot be loaded becomes an empty object, so the maps stay empty and the
        // lookups answer with null or nullopt.
        const auto data = Engine::Resources::LoadJson("System/SystemGlobals").value_or(nlohmann::json::object());
        std::map<std::string, std::string> sprites;
        std::map<std::string, Engine::Color> colours;
        if (data.contains("components"))
            for (const auto& [key, value] : data["components"][0]["fields"].items()) {
                // An object with a "resource" entry counts as an asset path and an array of four
                // numbers as a colour. Fields of other shapes are passed over.
                if (value.is_object() && value.contains("resource")) sprites[key] = value["resource"].get<std::string>();
                if (value.is_array() && value.size() == 4)
                    colours[key] = Engine::Color(value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                                                 value[3].get<float>());
            }
        // Templates are the resource fields whose name starts with "Template"; rfind with position
        // 0 matches at the start of the name only. They stay in the sprite map as well.
        std::map<std::string, std::string> templates;
        for (const auto& [key, path] : sprites)
            if (key.rfind("Template", 0) == 0) templates[key] = path;
        pool = Engine::GameObject::Create("ObjectPool");
        // The lookup holds the pool through a Ref, which turns empty when the object is destroyed,
        // so objectPool then answers null instead of following a stale pointer.
        Engine::Ref<Engine::GameObject> home(pool);
        Zorvik::NodeUI::GlobalsSource source;
        // The lookups capture their maps by value, because they are called long after the
        // constructor's locals are gone.
        source.templateNamed = [templates](const std::string& name) -> std::shared_ptr<Engine::Template> {
            auto it = templates.find(name);
            return it == templates.end() ? nullptr : Engine::Resources::Load<Engine::Template>(it->second);
        };
        source.objectPool = [home]() -> Engine::Transform* { return home ? home->transform() : nullptr; };
        source.spriteNamed = [sprites](const std::string& name) -> std::shared_ptr<Engine::Sprite> {
            auto it = sprites.find(name);
            return it == sprites.end() ? nullptr : Engine::Resources::Load<Engine::Sprite>(it->second);
        };
        source.colourNamed = [colours](const std::string& name) -> std::optional<Engine::Color> {
            auto it = colours.find(name);
            return it == colours.end() ? std::nullopt : std::optional<Engine::Color>(it->second);
        };
        Zorvik::NodeUI::SetGlobalsSource(std::move(source));
    }
    // The source is global to the process, so it is emptied here; otherwise the next test would
    // still be served from this one's maps.
    ~ShippedGlobals() { Zorvik::NodeUI::SetGlobalsSource({}); }
    Engine::GameObject* pool = nullptr;
};

// The member order matters: the globals are set up after the rig and torn down before it, since
// members are destroyed in reverse order.
struct WheelRig {
    Rig r;
    ShippedGlobals globals;
    Calls calls;
    ColorWheel* wheel = nullptr;

    // Puts a wheel on the rig's menu and routes its four callbacks into `calls`. The code goes in
    // by reference and is edited by the wheel, so it must live as long as the wheel does.
    ColorWheel* Open(ColorCode& code) {
        wheel = r.menu->object->AddComponent<ColorWheel>();
        wheel->init(r.menu->ui, Engine::Vector2(0, -60), Engine::Vector2(0, 0), code);
        // When init leaves no current colour, as with a refused set, the wheel is handed back
        // before any callback is attached.
        if (!wheel->m_current_color) return wheel;
        wheel->m_on_select_color = [this](ColorCode& c) {
            ++calls.select;
            calls.selected = c.m_code;
        };
        wheel->m_on_confirm_color = [this](ColorCode& c) {
            ++calls.confirm;
            calls.confirmed = c.m_code;
        };
        wheel->m_on_cancel_color = [this](ColorCode& c) {
            ++calls.cancel;
            calls.cancelled = c.m_code;
        };
        wheel->m_on_close_wheel = [this](ColorCode& c) {
            ++calls.close;
            calls.closed = c.m_code;
        };
        return wheel;
    }

    // Slides the menu in its plane until `world` is straight ahead of the eye.
    void Aim(const Engine::Vector3& world) {
        Engine::Transform* eye = r.Eye()->transform();
        const Engine::Vector3 f = eye->forward();
        // The dot product is the depth of the point along the view direction, and `ahead` is the
        // spot on the view axis at that depth. With the eye at the origin looking along z, a point
        // at (1, 2, 5) gives (0, 0, 5), so the menu moves by (-1, -2, 0) and keeps its distance.
        const Engine::Vector3 ahead = eye->position() + f * Engine::Vector3::Dot(world - eye->position(), f);
        Engine::Transform* canvas = r.menu->object->transform();
        canvas->SetPosition(canvas->position() + (ahead - world));
    }
    // A point of a bubble's icon, as fractions of its rectangle from the centre.
    static Engine::Vector3 IconPoint(BubbleNode2* b, float fx, float fy) {
        Engine::Image* icon = b->icon.get();
        // The rectangle's centre is added because it need not be at the icon's origin. Fractions
        // run from -0.5 to 0.5 across the rectangle, so (0, 0) is the middle and (-0.48, 0.48)
        // lies just inside the top left corner.
        const Engine::Rect rect = icon->rectTransform()->rect();
        return icon->transform()->TransformPoint(
            Engine::Vector3(rect.center().x + fx * rect.width, rect.center().y + fy * rect.height, 0));
    }
    // Looks at an empty part of the menu, away from the wheel.
    void LookOff() {
        Aim(r.menu->object->transform()->TransformPoint(Engine::Vector3(400, 300, 0)));
        // The gaze works per frame, so the move counts only once frames have run.
        r.h.StepFrames(2);
    }
    // Looks at the point until `done` holds (false after `seconds`).
    bool LookUntil(const Engine::Vector3& world, const std::function<bool()>& done, double seconds = 4) {
        // The aim is taken once, before the wait, so the bubble must already be at rest. The
        // default of 4 seconds makes 240 frames.
        Aim(world);
        return r.h.RunUntil(done, static_cast<int>(seconds * 60));
    }
    bool Built(std::size_t segments) {
        // Waits up to 120 frames for the segments to exist and then for the menu to settle.
        // Callers aim at fixed points, which would miss segments still in motion.
        return r.h.RunUntil([&] { return wheel && wheel->m_base_segments.size() == segments; }, 120) && r.Settle();
    }
};

TEST(ColorWheel, AMediumSetBuildsSixteenSegmentsAndAPickConfirmsOnce) {
    WheelRig w;
    auto set = MakeSet(Size::Medium, Size::None);
    // The wheel opens on option 2, so the later pick of option 5 is a real change of the code.
    ColorCode code = set->getColor(2);
    w.Open(code);
    ASSERT_TRUE(w.Built(16));
    ColorWheel* wheel = w.wheel;
    // Checked before the comparison, because two missing sprites would compare as equal.
    ASSERT_TRUE(Zorvik::NodeUI::GlobalSprite("ColorWheelBG_16")) << "the shipped segment icon";
    EXPECT_EQ(wheel->m_base_segments[0]->icon->sprite, Zorvik::NodeUI::GlobalSprite("ColorWheelBG_16"));
    EXPECT_EQ(wheel->m_wheel_stage, ColorWheel::Stage::Base);
    ASSERT_TRUE(wheel->m_base_background);
    EXPECT_EQ(wheel->m_base_background->gameObject()->name(), "Base Wheel Background");
    EXPECT_EQ(wheel->m_base_background->rectTransform()->sizeDelta(), Engine::Vector2(120, 120));
    for (int i = 0; i < 16; ++i) {
        BubbleNode2* s = wheel->m_base_segments[static_cast<std::size_t>(i)].get();
        ASSERT_TRUE(s);
        const Engine::Vector2 at = s->GetIsolatedPos();
        // Segments sit at the middle of their slice, hence the half step. Sine for x and cosine
        // for y start at the top and run clockwise: segment 0 is at 11.25 degrees, about (8.78,
        // 44.14) on the radius of 45.
        const float a = (static_cast<float>(i) + 0.5f) / 16.0f * 2 * std::numbers::pi_v<float>;
        EXPECT_NEAR(at.x, 45 * std::sin(a), 1e-3f) << i;
        EXPECT_NEAR(at.y, 45 * std::cos(a), 1e-3f) << i;
        EXPECT_TRUE(s->icon->GetComponent<Zorvik::RaycastMask>()) << i;
        EXPECT_EQ(s->icon->color, set->m_color_options[static_cast<std::size_t>(i)].m_color) << i;
    }
    ASSERT_TRUE(wheel->m_preview_bubble);
    EXPECT_EQ(wheel->m_preview_bubble->gameObject()->name(), "CONFIRM_COLOR");

    // Over the transparent outer corner of segment 7's square: nothing is hit, nothing chosen.
    BubbleNode2* seven = wheel->m_base_segments[7].get();
    w.Aim(WheelRig::IconPoint(seven, -0.48f, 0.48f));
    // These 240 frames equal the default wait of LookUntil, so a point that could be hit would
    // have had the same time to be chosen.
    w.r.h.StepFrames(240);
    EXPECT_EQ(w.calls.select, 0);
    EXPECT_EQ(Zorvik::BubbleGaze::LookingAt(), nullptr);

    // Over the drawn part of segment 5: chosen once, the preview shows it.
    BubbleNode2* five = wheel->m_base_segments[5].get();
    ASSERT_TRUE(w.LookUntil(WheelRig::IconPoint(five, 0, 0), [&] { return w.calls.select > 0; }));
    EXPECT_EQ(w.calls.select, 1);
    EXPECT_EQ(w.calls.selected, (Bytes{47, 254}));
    // Takes the gaze off segment 5 before the results are read and the preview is looked at.
    w.LookOff();
    EXPECT_EQ(code.m_code, (Bytes{47, 254})) << "the caller's code is edited in place";
    EXPECT_EQ(wheel->m_preview_bubble->iconBG->color, set->m_color_options[5].m_color);
    EXPECT_TRUE(wheel->m_brightness_segments.empty()) << "no outer ring for a Medium set";

    // The preview confirms: confirm then close, once each, with the chosen code.
    Engine::Ref<BubbleNode2> preview = wheel->m_preview_bubble;
    // Waiting for close rather than confirm makes sure both callbacks have run before the counts
    // are compared.
    ASSERT_TRUE(w.LookUntil(WheelRig::IconPoint(preview.get(), 0, 0), [&] { return w.calls.close > 0; }));
    EXPECT_EQ(w.calls.confirm, 1);
    EXPECT_EQ(w.calls.close, 1);
    EXPECT_EQ(w.calls.confirmed, (Bytes{47, 254}));
    EXPECT_EQ(w.calls.cancel, 0);
    EXPECT_TRUE(wheel->m_dying);
    // A second request while the wheel is already dying must change nothing; the counts at the end
    // of the test are still one each.
    wheel->destroyWheel();
    // The Ref turns false once the component is destroyed, which the raw pointer could not tell.
    Engine::Ref<ColorWheel> held(wheel);
    // At 60 frames a second this is about 1.67 s, a little past the 1.5 s the wheel lingers.
    w.r.h.StepFrames(100);
    EXPECT_FALSE(held) << "gone 1.5 s after closing";
    EXPECT_EQ(w.calls.confirm, 1);
    EXPECT_EQ(w.calls.close, 1);
}

TEST(ColorWheel, ASmallRingOpensItsBrightnessRingAndCancelPutsTheCodeBack) {
    WheelRig w;
    auto set = MakeSet(Size::Small, Size::Medium);
    ColorCode code = set->getColor(1, 3);
    // A copy of the bytes, since `code` itself changes with the picks below and could not show
    // what cancel has to restore.
    const Bytes opened = code.m_code;
    BubbleNode2* cancel = w.r.Bubble("Cancel", Zorvik::BubbleType::Select, nullptr, Engine::Vector2(200, 0));
    int ownCancels = 0;
    // The bubble gets its own action before the wheel takes it over, so there is something to hand
    // back afterwards.
    cancel->SetAction([&](BubbleNode2*) { ++ownCancels; });
    w.Open(code);
    w.wheel->setCancelBubble(cancel);
    ASSERT_TRUE(w.Built(8));
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(w.wheel->m_base_segments[static_cast<std::size_t>(i)]->GetIsolatedPos().magnitude(), 25, 1e-3f);
    EXPECT_EQ(w.wheel->m_base_background->rectTransform()->sizeDelta(), Engine::Vector2(75, 75));

    // A plain base colour stores 254 and grows the outer ring of 16 steps, step 8 the base itself.
    BubbleNode2* four = w.wheel->m_base_segments[4].get();
    ASSERT_TRUE(w.LookUntil(WheelRig::IconPoint(four, 0, 0), [&] { return w.calls.select > 0; }));
    EXPECT_EQ(code.m_code, (Bytes{38, 254}));
    w.LookOff();
    ASSERT_TRUE(w.r.h.RunUntil([&] { return w.wheel->m_brightness_segments.size() == 16; }, 120));
    EXPECT_EQ(w.wheel->m_wheel_stage, ColorWheel::Stage::Brightness);
    EXPECT_EQ(w.wheel->m_brightness_segments[8]->icon->color, set->m_color_options[4].m_color);
    // The outer segments have only just been made; they must come to rest before one is aimed at.
    ASSERT_TRUE(w.r.Settle());
    BubbleNode2* step = w.wheel->m_brightness_segments[11].get();
    // One selection is already counted from the base ring, so the wait is for the second.
    ASSERT_TRUE(w.LookUntil(WheelRig::IconPoint(step, 0, 0), [&] { return w.calls.select > 1; }));
    // The first byte keeps the base colour, 38, and the second goes from 254 to 42 plus the step,
    // here 53.
    EXPECT_EQ(code.m_code, (Bytes{38, 42 + 11}));
    EXPECT_EQ(w.calls.select, 2);
    w.LookOff();

    // The caller's cancel: the code at opening, to cancel and close, once each; its own action comes back.
    ASSERT_TRUE(w.LookUntil(WheelRig::IconPoint(cancel, 0, 0), [&] { return w.calls.close > 0; }));
    EXPECT_EQ(w.calls.cancel, 1);
    EXPECT_EQ(w.calls.close, 1);
    EXPECT_EQ(w.calls.cancelled, opened);
    EXPECT_EQ(w.calls.closed, opened);
    EXPECT_EQ(code.m_code, opened);
    EXPECT_EQ(w.calls.confirm, 0);
    // While the wheel was open the gaze ran the wheel's action on this bubble, not the caller's.
    EXPECT_EQ(ownCancels, 0);
    // Running the bubble's present action by hand shows that the caller's own one is back in
    // place.
    cancel->GetAction()(cancel);
    EXPECT_EQ(ownCancels, 1);
}

TEST(ColorWheel, AnInvalidSetLogsAndCallsNothing) {
    // Two refused combinations: a Medium base with a Large brightness ring, and a set with no base
    // ring. Each gets a fresh rig, so nothing carries over from the first to the second.
    for (auto set : {MakeSet(Size::Medium, Size::Large), MakeSet(Size::None, Size::None)}) {
        WheelRig w;
        // Emptied so that the exact count of one below concerns this wheel alone.
        w.r.h.ClearLog();
        ColorCode code(set);
        const Bytes before = code.m_code;
        // The Ref follows the component, which is expected to remove itself within the 60 frames
        // stepped below.
        Engine::Ref<ColorWheel> wheel(w.Open(code));
        EXPECT_EQ(w.r.h.LogCount("Color Set invalid!", Engine::LogType::Error), 1);
        w.r.h.StepFrames(60);
        EXPECT_FALSE(wheel);
        EXPECT_EQ(w.calls.select + w.calls.confirm + w.calls.cancel + w.calls.close, 0);
        EXPECT_EQ(code.m_code, before);
        // The `true` includes inactive objects, so a bubble made and then hidden would be found
        // too.
        EXPECT_TRUE(w.r.menu->object->GetComponentsInChildren<BubbleNode2>(true).empty()) << "no bubbles made";
    }
}

}  // namespace
