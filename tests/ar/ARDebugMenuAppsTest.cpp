// The AR audio debug menu and the compass check in a signed-in app in AR
// whose account has the Debug feature: the options entry, the six sliders
// over the distance audio's tuning with their labels, one menu at a time,
// closing through the pane stack, the read-out box's tick box (also when an
// earlier menu left the box), and the compass check turning the networked
// objects and putting them back.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ar/ARAudioDebugBox.h"
#include "ar/ARAudioManager.h"
#include "ar/ARCompassHeadingTest.h"
#include "ar/ARDebugMenu.h"
#include "backend/Features.h"
#include "foundation/SceneObjectExt.h"
#include "menus/FourSeatHall.h"
#include "menus/OptionsMenu.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "menus/WheelGlobals.h"
#include "net/objects/NetObjects.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputDevice.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UiReadBack.h"
#include "standin/StandInProfiles.h"
#include "support/RealityScript.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/Notifications.h"
#include "ui/panes/OptionTickbox.h"
#include "ui/panes/UIStack.h"
#include "ui/panes/VRBox.h"
#include "ui/panes/VRSlider.h"
#include "xr/head/Head.h"
#include "xr/view/WorldAlignedTransform.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;
using Names = std::vector<std::string>;

namespace {

class ARDebugMenuAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        // Set before the app is added, so that the account already has the feature when the app
        // signs in and asks for it.
        backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["Debug"]})");
        SessionAppOptions o;
        o.profile = {{"completed", {{"onboarding", true}, {"onboard_avatar", true}, {"avatar_2", true}}}};
        o.build = [] {
            WheelTest::InstallShippedGlobals();
            // Kept across scene loads, because Hall is loaded further down and would otherwise
            // take these objects away with the scene they were made in.
            for (const char* t : {"System/UISFX", "ZorvikGoogleVR", "System/Features"})
                Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(t)));
        };
        a = &AddApp("Ada", std::move(o));
        // The scene file has to be in place before the library is told to load "Hall".
        a->Resources().Write("scenes/Hall.json", ZorvikTest::kFourSeatHall);
        ASSERT_TRUE(AllOnline());
        // Being online does not yet mean the features have arrived, and the options entry depends
        // on Debug, so this is polled.
        ASSERT_TRUE(Run([&] { return a->Do([] { return Features::IsEnabled(Feature::Debug); }); }));
        a->Do([&] {
            EXPECT_TRUE(a->library->Load("Hall"));
            return 0;
        });
        // Load only starts the loading; the tests need the finished scene.
        ASSERT_TRUE(Run([&] { return a->Do([&] { return !a->library->IsLoading(); }); }));
        a->Do([] {
            // Current and target reality are set together, so that no switch between them is left
            // pending.
            ZorvikTest::SetCurrentReality(ZorvikDynamicReality::Reality::Augmented);
            ZorvikTest::SetTargetReality(ZorvikDynamicReality::Reality::Augmented);
            // The tuning is static and these tests change it, so each one starts from fresh
            // defaults, such as 8 and 30 for the distances.
            ARAudioManager::tuning() = ARAudioManager::Tuning(Engine::Runtime::Get());
            return 0;
        });
    }

    void Frames(int n) {
        int i = 0;
        // The predicate turns true on its call number n + 1: for n = 2 the calls count 1, 2, 3 and
        // the third ends the run. The limit of n + 2 leaves room for that last call.
        Run([&] { return ++i > n; }, n + 2);
    }
    // Null when the options are not showing or hold no such item. It reads the app's own
    // singletons, so it is called from inside a->Do.
    static BubbleNode2* Item(const std::string& name) {
        NodeUI* ui = OptionsMenu::instance()->Bubbles();
        if (!ui || !ui->center()) return nullptr;
        for (const auto& child : ui->center()->children)
            if (child && child->gameObject()->name() == name) return child.get();
        return nullptr;
    }
    // The main menu opened and its OPTIONS bubble selected: the item names.
    Names OpenOptions() {
        a->Do([] {
            // A main menu that is already up is used as it is.
            if (!SystemBubbleMenu::ActiveSystemBubbleMenu()) SystemBubbleMenu::ShowMainMenu();
            return 0;
        });
        // The bubble's action is called directly below, so both the bubble and its action must be
        // there first; calling an empty action would fail.
        EXPECT_TRUE(Run([&] {
            return a->Do([] {
                SystemBubbleMenu* main = SystemBubbleMenu::ActiveSystemBubbleMenu();
                return main && main->m_currentOptionsBubble && main->m_currentOptionsBubble->GetAction();
            });
        }));
        a->Do([] {
            BubbleNode2* options = SystemBubbleMenu::ActiveSystemBubbleMenu()->m_currentOptionsBubble.get();
            options->GetAction()(options);
            return 0;
        });
        Frames(2);
        // The names keep the order of the children, which the test of the entry's neighbour relies
        // on.
        return a->Do([] {
            Names names;
            NodeUI* ui = OptionsMenu::instance()->Bubbles();
            if (ui && ui->center())
                for (const auto& child : ui->center()->children)
                    if (child) names.push_back(child->gameObject()->name());
            return names;
        });
    }
    // Gives the menu that is current after the call, which is the earlier one if it was already
    // open. On failure it returns null and turns the app's logged errors into test failures, so
    // the reason shows beside the caller's own assertion.
    ARDebugMenu* OpenMenu() {
        a->Do([] {
            ARDebugMenu::Show();
            return 0;
        });
        Frames(2);
        ARDebugMenu* menu = a->Do([] { return ARDebugMenu::Current(); });
        if (!menu)
            for (const std::string& line : a->h.Messages(Engine::LogType::Error)) ADD_FAILURE() << line;
        return menu;
    }
    // Pops the menu off the pane stack and lets its object go.
    void CloseMenu() {
        a->Do([] {
            UIStack::instance()->Pop();
            return 0;
        });
        // The closed menu's object lasts for half a second. At 60 frames a second, 40 frames are
        // about 0.67 seconds, enough to outlast it.
        Frames(40);
    }
    // Selects the tick box's one option as the gaze would; whether the tick icon then shows.
    bool Tick(ARDebugMenu* menu) {
        // The icon is read in the same call as the action, so the result is what the selection
        // itself set. Both the icon and its background must be on to count as ticked.
        const bool icon = a->Do([&] {
            BubbleNode2* option = menu->m_tickbox->m_optionEntries.front().node.get();
            EXPECT_TRUE(option && option->GetAction());
            option->GetAction()(option);
            return option->icon->gameObject()->activeSelf() && option->iconBG->gameObject()->activeSelf();
        });
        Frames(1);
        return icon;
    }
    // Includes inactive objects, so a hidden box still counts. That is what lets the tests tell a
    // box that was hidden from one that was never made.
    static std::vector<ARAudioDebugBox*> Boxes() { return Engine::Object::FindObjectsOfType<ARAudioDebugBox>(true); }

    SessionApp* a = nullptr;
};

TEST_F(ARDebugMenuAppsTest, TheOptionsEntryShowsOnlyInARAndOpensOneMenu) {
    Names items = OpenOptions();
    auto at = std::find(items.begin(), items.end(), "ARAudioDebug");
    ASSERT_NE(at, items.end()) << "an AR user with Debug has the entry";
    // Guards the step back to the neighbour: at the first item there would be nothing before it.
    ASSERT_NE(at, items.begin());
    EXPECT_EQ(*(at - 1), "DebugMicGain");
    EXPECT_EQ(a->Do([] { return Item("ARAudioDebug")->GetLabelText(); }), "AR Audio Debug");
    a->Do([] {
        BubbleNode2* b = Item("ARAudioDebug");
        b->GetAction()(b);
        return 0;
    });
    Frames(2);
    EXPECT_TRUE(a->Do([] { return ARDebugMenu::IsActive(); }));
    // Being on the pane stack is what allows CloseMenu to end the menu with a Pop.
    EXPECT_TRUE(a->Do([] { return UIStack::instance()->Contains(ARDebugMenu::CurrentObject()); }));
    // Opening again while open leaves the one menu.
    OpenMenu();
    // Inactive menus are counted too, so a hidden duplicate would show up here.
    EXPECT_EQ(a->Do([] { return Engine::Object::FindObjectsOfType<ARDebugMenu>(true).size(); }), 1u);
    CloseMenu();
    // The main menu is closed before the reality changes, so that the options are opened afresh
    // and their items chosen for the new reality.
    a->Do([] {
        SystemBubbleMenu::Close();
        ZorvikTest::SetCurrentReality(ZorvikDynamicReality::Reality::Virtual);
        ZorvikTest::SetTargetReality(ZorvikDynamicReality::Reality::Virtual);
        return 0;
    });
    Frames(40);
    items = OpenOptions();
    EXPECT_EQ(std::count(items.begin(), items.end(), "ARAudioDebug"), 0) << "not out of AR";
}

TEST_F(ARDebugMenuAppsTest, SlidersStoreDistancesAndHundredthsAndTheLabelsFollow) {
    ARDebugMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    using T = ARAudioManager::Tuning;
    // The pointers to members tie each slider to its label, its template text and its tuning
    // value, so one loop can check all six rows and a crossed pair would fail in its own row.
    struct Row {
        Engine::Ref<VRSlider> ARDebugMenu::*slider;
        Engine::Ref<Engine::RichTextLabel> ARDebugMenu::*label;
        std::string ARDebugMenu::*initialText;
        float T::*tuning;
        float initialSlider;  // the default tuning on the slider
        // moveTo is on the slider's scale and stored on the tuning's. Distances go over one to
        // one, 42 to 42, while volumes are hundredths, 37 to 0.37. The text drops trailing zeros,
        // so 90 is stored as 0.9 and shown as "0.9".
        float moveTo;
        float stored;
        const char* shown;
    };
    const Row rows[] = {
        {&ARDebugMenu::m_maxDistance, &ARDebugMenu::m_maxDistanceLabel, &ARDebugMenu::maxDistanceInitialText,
         &T::maxDistance, 30, 42, 42, "42"},
        {&ARDebugMenu::m_minDistance, &ARDebugMenu::m_minDistanceLabel, &ARDebugMenu::minDistanceInitialText,
         &T::minDistance, 8, 3, 3, "3"},
        {&ARDebugMenu::m_maxDistanceSFXVolume, &ARDebugMenu::m_maxDistanceSFXVolumeLabel,
         &ARDebugMenu::maxDistanceSFXVolumeInitialText, &T::maxDistanceSFXVolume, 20, 37, 0.37f, "0.37"},
        {&ARDebugMenu::m_minDistanceSFXVolume, &ARDebugMenu::m_minDistanceSFXVolumeLabel,
         &ARDebugMenu::minDistanceSFXVolumeInitialText, &T::minDistanceSFXVolume, 100, 90, 0.9f, "0.9"},
        {&ARDebugMenu::m_maxDistanceVOIPVolume, &ARDebugMenu::m_maxDistanceVOIPVolumeLabel,
         &ARDebugMenu::maxDistanceVOIPVolumeInitialText, &T::maxDistanceVOIPVolume, 60, 37, 0.37f, "0.37"},
        {&ARDebugMenu::m_minDistanceVOIPVolume, &ARDebugMenu::m_minDistanceVOIPVolumeLabel,
         &ARDebugMenu::minDistanceVOIPVolumeInitialText, &T::minDistanceVOIPVolume, 100, 0, 0, "0"},
    };
    std::vector<std::string> initialTexts;
    a->Do([&] {
        for (const Row& row : rows) {
            VRSlider* s = (menu->*row.slider).get();
            ASSERT_NE(s, nullptr);
            SCOPED_TRACE(s->gameObject()->name());
            // The default tuning turned back into slider units: a far sound volume of 0.2 stands
            // at 20, a distance of 30 at 30.
            EXPECT_NEAR(s->value, row.initialSlider, 1e-4f);
            EXPECT_EQ(s->min, 0);
            EXPECT_EQ(s->max, 100);
            EXPECT_EQ(s->transform()->localScale(), Engine::Vector3(0.5f, 0.5f, 0.5f));
            // The label is the row's text from the template, then the value on its own line.
            const std::string& initial = menu->*row.initialText;
            EXPECT_FALSE(initial.empty()) << "the template's label text was read";
            // Kept for the comparison after the loop, where neighbouring rows must differ; two
            // rows reading the same template label would otherwise pass unnoticed.
            initialTexts.push_back(initial);
            ASSERT_TRUE(menu->*row.label);
            // Read before the slider moves, because the setter called below changes this same
            // tuning value.
            const std::string startValue = ARDebugMenu::ValueText(ARAudioManager::tuning().*row.tuning);
            EXPECT_EQ((menu->*row.label)->text, initial + "\n" + startValue);
            // A move ends as the slider ends it: the value, final.
            s->SetValue(row.moveTo);
            s->valueSetter(s, s->value, true);
            EXPECT_NEAR(ARAudioManager::tuning().*row.tuning, row.stored, 1e-6f);
            EXPECT_EQ((menu->*row.label)->text, initial + "\n" + row.shown);
        }
    });
    // Each row reads its own label.
    for (std::size_t i = 1; i < initialTexts.size(); ++i) EXPECT_NE(initialTexts[i], initialTexts[i - 1]);

    // A slider moved without its setter still counts when the menu closes.
    Engine::Ref<Engine::GameObject> object(a->Do([] { return ARDebugMenu::CurrentObject(); }));
    // The value is written straight into the field, so the tuning still holds the 0.37 from the
    // loop. Closing has to read the slider once more to turn 55 into 0.55.
    a->Do([&] {
        menu->m_maxDistanceSFXVolume->value = 55;
        UIStack::instance()->Pop();
        return 0;
    });
    EXPECT_NEAR(a->Do([] { return ARAudioManager::tuning().maxDistanceSFXVolume; }), 0.55f, 1e-6f);
    // The static record of the open menu is dropped with the Pop and not when the object finally
    // goes, which is why another menu can open during the fade.
    EXPECT_FALSE(a->Do([] { return ARDebugMenu::IsActive(); })) << "forgotten at once";
    // It may open again at once, while the old object still fades.
    ARDebugMenu* second = OpenMenu();
    ASSERT_NE(second, nullptr);
    // The two addresses can be compared because the old menu's object still exists at this point,
    // so its memory cannot have been given to the new one.
    EXPECT_NE(second, menu);
    EXPECT_TRUE(a->Do([&] { return static_cast<bool>(object); })) << "the closed menu's object lasts half a second";
    Frames(40);
    EXPECT_FALSE(a->Do([&] { return static_cast<bool>(object); }));
    // 0.55 comes back onto the slider as 55; the tolerance covers the rounding of the trip through
    // hundredths.
    EXPECT_NEAR(a->Do([&] { return second->m_maxDistanceSFXVolume->value; }), 55, 1e-3f)
        << "the new menu starts from the stored tuning";
}

// In AR the menu is used on the phone's screen: it lies flat on it, each
// distance row reads its figure there, and a finger held on a row's lower
// arrow brings the figure down, the tuning with it, until the finger lifts.
TEST_F(ARDebugMenuAppsTest, InARTheMenuLiesOnThePhonesScreenWhereAHeldFingerMovesASlider) {
    ARDebugMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The arrows come out of the slider's middle as the menu opens.
    Frames(60);
    // The row's text and the lower arrow, as the screen shows them.
    struct Shown {
        // Both stay empty when nothing on the screen matches, so a missing row or arrow shows as
        // an assertion and not as a touch at a made-up place.
        std::optional<std::string> row;
        std::optional<Engine::Vector2> arrow;
    };
    const auto shown = [&] {
        return a->Do([&] {
            Shown s;
            // A fresh reading of the screen for each call, so the same lambda serves both before
            // and after the slider has moved.
            const Engine::UiReadBack screen = Engine::UiReadBack::OfScreen();
            BubbleNode2* down = menu->m_minDistance->downButton.get();
            for (const auto& item : screen.items()) {
                // Skips what is invisible or smaller than a pixel either way, which a user could
                // neither read nor touch.
                if (!item.visible || item.screenRect.width < 1 || item.screenRect.height < 1) continue;
                // The row is recognised by its template text and the line break after it, so any
                // figure may follow. The first match is kept.
                if (!s.row && item.text.rfind(menu->minDistanceInitialText + "\n", 0) == 0) s.row = item.text;
                // The arrow is found through the bubble its graphic belongs to, and the centre of
                // the graphic's screen rectangle becomes the point to touch.
                if (!s.arrow && item.graphic && item.graphic->gameObject()->GetComponentInParent<BubbleNode2>() == down)
                    s.arrow = item.screenRect.center();
            }
            return s;
        });
    };
    const Shown before = shown();
    // 8 is the default near distance, the figure from which the movement below is counted.
    ASSERT_EQ(before.row, menu->minDistanceInitialText + "\n8") << "the Min distance row on the phone's screen";
    ASSERT_TRUE(before.arrow) << "its lower arrow on the phone's screen";

    Engine::InputDevice* device = a->Do([] { return &Engine::InputDevice::Instance(); });
    a->Do([&] {
        // The finger goes down here and up in a later call, so the frames run in between are the
        // time it is held.
        device->TouchDown(0, *before.arrow);
        return 0;
    });
    // 12 frames at 60 a second are 0.2 seconds. At 20 units a second the figure falls by about 4,
    // from 8 to 4, and the bounds below allow 1 unit either way.
    Frames(12);
    a->Do([&] {
        device->TouchUp(0);
        return 0;
    });
    Frames(5);
    const float held = a->Do([&] { return menu->m_minDistance->value; });
    // 20 a second for a fifth of a second, give or take a frame each end.
    EXPECT_LT(held, 8 - 3.0f);
    EXPECT_GT(held, 8 - 5.0f);
    // A distance is stored as the slider shows it, without the division by 100 that volumes get.
    EXPECT_NEAR(a->Do([] { return ARAudioManager::tuning().minDistance; }), held, 1e-6f);
    EXPECT_EQ(shown().row, menu->minDistanceInitialText + "\n" + ARDebugMenu::ValueText(held));
    // Another half second. If the arrow still counted as held, the figure would fall by up to 10
    // more, so an unchanged value shows that the release was noticed.
    Frames(30);
    EXPECT_EQ(a->Do([&] { return menu->m_minDistance->value; }), held) << "still once the finger is off";
}

TEST_F(ARDebugMenuAppsTest, TheTickShowsTheReadOutBoxAndALaterMenuTakesTheBoxOver) {
    ARDebugMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    a->Do([&] {
        ASSERT_TRUE(menu->m_tickbox);
        EXPECT_EQ(menu->m_tickbox->OptionTitle->text, "Toggle Values");
        EXPECT_EQ(menu->m_tickbox->transform()->parent(), menu->m_toggleParent->transform());
        OptionTickbox::OptionItem& item = menu->m_tickbox->m_optionEntries.front();
        EXPECT_FALSE(item.ticked);
        EXPECT_FALSE(item.node->icon->gameObject()->activeSelf());
        // Hidden boxes are included in this search, so empty means that none has been made yet.
        EXPECT_TRUE(Boxes().empty()) << "no box before the first tick";
    });
    EXPECT_TRUE(Tick(menu)) << "the first tick makes the box and shows it";
    a->Do([&] {
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        Engine::GameObject* box = boxes.front()->gameObject();
        EXPECT_TRUE(box->activeSelf());
        EXPECT_EQ(box->name(), SceneObjectExt::CloneName("Box", "DebugBox"));
        // The box sits somewhere below the system menu's NodeUI and not directly on it, so the
        // search goes up through the parents.
        EXPECT_EQ(box->transform()->parent()->gameObject()->GetComponentInParent<NodeUI>(),
                  SystemMenu::instance()->nodeUI.get())
            << "on the system menu's widgets";
        VRBox* vrBox = box->GetComponent<VRBox>();
        ASSERT_TRUE(vrBox && vrBox->box());
        EXPECT_EQ(vrBox->box()->isolatedSize, Engine::Vector2(600, 150));
        EXPECT_EQ(vrBox->box()->isolatedPosition, Engine::Vector2(400, 250));
    });
    EXPECT_FALSE(Tick(menu)) << "the second hides it";
    // The box is switched off and not destroyed: it is still found, but inactive.
    EXPECT_FALSE(a->Do([] { return Boxes().front()->gameObject()->activeSelf(); }));
    EXPECT_TRUE(Tick(menu));
    CloseMenu();
    // The box outlives the menu, still shown; the next menu's tick starts unticked.
    ASSERT_TRUE(a->Do([] { return Boxes().size() == 1 && Boxes().front()->gameObject()->activeSelf(); }));
    ARDebugMenu* next = OpenMenu();
    ASSERT_NE(next, nullptr);
    // The new menu's option starts unticked while the box from the earlier menu is still shown.
    // Selecting it switches the box from shown to hidden, and the icon takes the state of the box,
    // so the result is false. The next selection shows both again.
    EXPECT_FALSE(Tick(next)) << "the tick turns on, but the taken-over box hides, and the icon follows the box";
    EXPECT_EQ(a->Do([] { return Boxes().size(); }), 1u) << "no second box";
    EXPECT_FALSE(a->Do([] { return Boxes().front()->gameObject()->activeSelf(); }));
    EXPECT_TRUE(Tick(next));
    EXPECT_TRUE(a->Do([] { return Boxes().front()->gameObject()->activeSelf(); }));
}

TEST_F(ARDebugMenuAppsTest, TheCompassCheckTurnsTheNetworkedObjectsAndPutsThemBack) {
    // The turning is measured on this root object, and the steps below use it without checking
    // again.
    ASSERT_TRUE(a->Do([] { return Engine::GameObject::Find(NetObjects::kRootName) != nullptr; }));
    // A pose that is neither at the origin nor unturned, so that putting it back can be told from
    // resetting it to zero.
    const Engine::Quaternion startRot = Engine::Quaternion::Euler(0, 25, 0);
    const Engine::Vector3 startPos(1, 0, 2);
    Engine::Ref<ARCompassHeadingTest> test;
    // The ball has to be visible beforehand, or its being hidden later could not be put down to
    // the compass check.
    ASSERT_FALSE(a->Do([] { return SystemMenu::IsHidden(); }));
    a->Do([&] {
        Engine::GameObject::Find(NetObjects::kRootName)->transform()->SetPositionAndRotation(startPos, startRot);
        Head::instance()->MonoCamera()->transform()->SetRotation(Engine::Quaternion::Euler(0, 10, 0));
        // The two headings differ by 5 degrees, far more than the tolerance below, so using 35 in
        // place of the true heading 40 would fail.
        Engine::InputDevice::Instance().SetCompass(35, 40);
        // The shipped developer scene that holds the check.
        Engine::SceneManager::LoadScene("ARCompassCheck", Engine::LoadSceneMode::Additive);
        return 0;
    });
    // The component is looked for after a frame has run, since the additive scene is not relied on
    // to be there in the call that loads it.
    Frames(1);
    a->Do([&] {
        auto* t = Engine::Object::FindObjectOfType<ARCompassHeadingTest>();
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->m_ui);
        // Held in a Ref so that its disappearance after Back can be seen. If the search above
        // failed, this stays empty and the next block stops on it.
        test = Engine::Ref<ARCompassHeadingTest>(t);
    });
    Frames(3);
    a->Do([&] {
        ASSERT_TRUE(test);
        EXPECT_TRUE(SystemMenu::IsHidden()) << "the ball hides";
        EXPECT_TRUE(Notifications::instance()->NotificationsPaused());
        EXPECT_TRUE(BackAndClose::instance()->backBubble);
    });
    auto yaw = [&] {
        return a->Do([] {
            const float y = Engine::GameObject::Find(NetObjects::kRootName)->transform()->eulerAngles().y;
            // Brings the angle into 0 up to 360: -30 stays -30 in the inner fmod, becomes 330 with
            // 360 added, and the outer fmod leaves it there. The expected angle is wrapped the
            // same way, so the two can be compared directly.
            return std::fmod(std::fmod(y, 360.0f) + 360.0f, 360.0f);
        });
    };
    // True heading 40: the objects face the direction from the camera's yaw.
    const float cameraYaw = a->Do([] { return Head::instance()->MonoCamera()->transform()->eulerAngles().y; });
    // With the camera at a yaw of 10 and a heading of 40, north is 10 - 40 = -30, wrapped to 330.
    // South is 150, east 100 and west 240.
    auto expected = [&](float direction) {
        return std::fmod(std::fmod(cameraYaw - 40 + direction, 360.0f) + 360.0f, 360.0f);
    };
    EXPECT_NEAR(yaw(), expected(0), 1e-2f) << "north first";
    struct Step {
        Engine::Ref<BubbleNode2> ARCompassHeadingTest::*bubble;
        const char* name;
        float direction;
    };
    // North is where the check starts, so it comes last: each selection then has to change the
    // angle, and a bubble that does nothing is caught.
    const Step steps[] = {{&ARCompassHeadingTest::m_setSouth, "ARCOMPASS_S", 180},
                          {&ARCompassHeadingTest::m_setEast, "ARCOMPASS_E", 90},
                          {&ARCompassHeadingTest::m_setWest, "ARCOMPASS_W", 270},
                          {&ARCompassHeadingTest::m_setNorth, "ARCOMPASS_N", 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        a->Do([&] {
            // The member pointer picks the step's bubble from the live test object; the name check
            // ties that field to the right compass point.
            BubbleNode2* b = (test.get()->*s.bubble).get();
            ASSERT_TRUE(b && b->GetAction());
            EXPECT_EQ(b->gameObject()->name(), s.name);
            b->GetAction()(b);
        });
        // The turn is read after frames have run, so it need not happen inside the action itself.
        Frames(2);
        EXPECT_NEAR(yaw(), expected(s.direction), 1e-2f);
    }
    // Back: the pose from the start, the test gone, the main menu, notifications and the ball back.
    a->Do([&] {
        // The bubble is fetched again from the shared controls, because it is the action now on it
        // that ends the check.
        BubbleNode2* back = BackAndClose::instance()->backBubble.get();
        ASSERT_TRUE(back && back->GetAction());
        back->GetAction()(back);
    });
    Frames(3);
    a->Do([&] {
        Engine::Transform* root = Engine::GameObject::Find(NetObjects::kRootName)->transform();
        EXPECT_LT((root->position() - startPos).magnitude(), 1e-4f);
        // A quaternion and its negative are the same rotation, so the size of the dot product is
        // compared: near 1 means the same orientation whichever sign comes back.
        EXPECT_GT(std::abs(Engine::Quaternion::Dot(root->rotation(), startRot)), 1 - 1e-5f);
        // The alignment component must have gone with the test, leaving nothing on the root that
        // could turn it again.
        EXPECT_EQ(root->gameObject()->GetComponent<WorldAlignedTransform>(), nullptr);
        EXPECT_FALSE(test);
        EXPECT_NE(SystemBubbleMenu::ActiveSystemBubbleMenu(), nullptr);
        EXPECT_FALSE(Notifications::instance()->NotificationsPaused());
        // The ball stays away while the main menu is open, so the menu is closed here before the
        // ball is looked for, with time for the closing to finish.
        SystemBubbleMenu::Close();
    });
    Frames(40);
    EXPECT_FALSE(a->Do([] { return SystemMenu::IsHidden(); })) << "the ball shows once the main menu closes";
}

}  // namespace
