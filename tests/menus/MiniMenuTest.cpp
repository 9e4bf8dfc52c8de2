/*
 * Drives the mini menu in a single runtime, without a relay or other users. One test checks that a
 * second Create is refused, one holds and releases the select button over time, and one feeds
 * gesture lists straight to the cell layout. The rig installs the wheel globals and the catalogue
 * before it creates the menu, then turns the gaze away so that a hold meets nothing. Openings are
 * counted through a log line, which also shows attempts that were refused.
 */
#include <gtest/gtest.h>

#include "foundation/ObjectSync.h"
#include "xr/tracking/HandsTracked.h"
#include "menus/MiniMenu.h"
#include "menus/SelectionWheel.h"
#include "menus/WheelGlobals.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "ui/input/GazeFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "support/RuntimeHarness.h"

namespace {

TEST(MiniMenu, CreateMakesOneWheelKeptAcrossSceneLoads) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::MiniMenu::Create();
    ASSERT_TRUE(Zorvik::MiniMenu::exists());
    Engine::GameObject* go = Zorvik::MiniMenu::instance()->gameObject();
    EXPECT_EQ(go->name(), "MiniMenu");
    EXPECT_EQ(go->scene(), Engine::SceneManager::GetDontDestroyOnLoadScene());

    // The second call logs an error and leaves no further root object behind, so the count in the
    // persistent scene stays at 1.
    Zorvik::MiniMenu::Create();
    h.ExpectLogged("Mini Menu already exists.", Engine::LogType::Error);
    EXPECT_EQ(Engine::SceneManager::GetDontDestroyOnLoadScene().rootCount(), 1);
}

}  // namespace

// The gesture and seat wheel on the app's camera rig and system menu, with
// the avatar catalogue's gestures, driven by a held select button.
namespace {

struct MiniMenuRig {
    GazeTest::Rig r;
    Zorvik::MiniMenu* menu = nullptr;
    MiniMenuRig() {
        WheelTest::InstallShippedGlobals();
        Engine::Object::DontDestroyOnLoad(
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase")));
        Zorvik::MiniMenu::Create();
        // At nothing: turned away from the test menu.
        r.Away();
        r.h.StepFrames(2);
        menu = Zorvik::MiniMenu::instance();
    }
    void Hold(bool held) { r.device.SetButton("Fire1", held); }
    // Counts the log line over the rig's whole life, so the expected values add up: 1, then 2
    // after the second hold, then 3 for the refused one.
    int Shown() { return r.h.LogCount("MiniMenu.updateSelfShow -> (selfOpenDuration > HOLD_TIME) -> going to show "); }
};

TEST(MiniMenu, HoldingSelectOnNothingForASecondOpensTheGestureGridOnceUntilReleased) {
    MiniMenuRig m;
    ASSERT_TRUE(m.menu);
    ASSERT_TRUE(m.menu->selectionWheel) << "made at start from the shipped template";
    m.Hold(true);
    // The two steps sit on either side of the hold time: still closed after 0.9 seconds, open
    // after 1.1.
    m.r.h.StepSeconds(0.9);
    EXPECT_FALSE(Zorvik::MiniMenu::isOpen()) << "not before HOLD_TIME";
    m.r.h.StepSeconds(0.2);
    EXPECT_TRUE(Zorvik::MiniMenu::isOpen());
    EXPECT_EQ(m.menu->menuType, Zorvik::MiniMenu::Gestures);
    m.r.h.ExpectLogged("MiniMenu.Show    - gestureMenu:True", Engine::LogType::Log);
    // Held on, closed meanwhile: no second opening until select is released.
    m.menu->Close();
    // Twice the hold time with the button still down. The count stays at 1 because opening again
    // needs a release first.
    m.r.h.StepSeconds(2);
    EXPECT_EQ(m.Shown(), 1);
    EXPECT_FALSE(Zorvik::MiniMenu::isOpen());
    m.Hold(false);
    m.r.h.StepFrames(2);
    m.Hold(true);
    m.r.h.StepSeconds(1.1);
    EXPECT_EQ(m.Shown(), 2) << "released and held again";
    EXPECT_TRUE(Zorvik::MiniMenu::isOpen());
    m.Hold(false);

    // The grid of the catalogue's gestures: the large first one takes two cells.
    Zorvik::SelectionWheel* wheel = m.menu->selectionWheel.get();
    // The menu counts as open before the wheel has finished opening, so the grid is looked at
    // after the wheel reports Opened.
    ASSERT_TRUE(m.r.h.RunUntil([&] { return wheel->wheelState == Zorvik::SelectionWheel::State::Opened; }, 120));
    ASSERT_TRUE(wheel->grid());
    EXPECT_EQ(m.menu->gestureGridRows, 3);
    ASSERT_FALSE(m.menu->gestures.empty());
    EXPECT_EQ(m.menu->gestures.front()->Label, "Wave");
    EXPECT_TRUE(m.r.h.RunUntil([&] { return wheel->IsSelectable(); }, 10)) << "selectable once select is up";

    // While hand controllers are tracked (the tracking support's fact on the
    // hub) the gesture grid closes and none opens.
    Zorvik::ObjectSync::Publish(std::make_shared<Zorvik::HandsTracked>(true));
    // Checked without stepping a frame: publishing the fact closes the grid right away.
    EXPECT_FALSE(Zorvik::MiniMenu::isOpen());
    m.Hold(true);
    m.r.h.StepSeconds(1.5);
    m.Hold(false);
    EXPECT_FALSE(Zorvik::MiniMenu::isOpen());
    EXPECT_EQ(m.Shown(), 3) << "asked, refused";

    // The hands go: the wheel is offered again.
    Zorvik::ObjectSync::Publish(std::make_shared<Zorvik::HandsTracked>(false));
    m.r.h.StepFrames(2);
    m.Hold(true);
    m.r.h.StepSeconds(1.1);
    EXPECT_TRUE(Zorvik::MiniMenu::isOpen());
    EXPECT_EQ(m.menu->menuType, Zorvik::MiniMenu::Gestures);
    m.Hold(false);
}

TEST(MiniMenu, GestureCellsLeaveTheCellAfterALargeGestureEmpty) {
    using Entry = Zorvik::MiniMenu::GestureEntry;
    struct Case {
        const char* name;
        std::vector<Entry> list;
        std::vector<std::string> cells;  // "" for an empty cell
        int columns;
    };
    const Case cases[] = {
        {"four small", {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}}, {"a", "b", "", "c", "d"}, 2},
        {"large first", {{"W", 0, nullptr, true}, {"b", 1}, {"c", 2}, {"d", 3}}, {"W", "b", "", "c", "", "d"}, 3},
        {"none", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at -1, a value no case expects, so the empty list shows that GestureCells sets 0
        // itself.
        int columns = -1;
        const auto cells = Zorvik::MiniMenu::GestureCells(c.list, 3, columns);
        std::vector<std::string> names;
        // An empty cell is a null entry, written as "" so that the whole layout can be compared as
        // one list.
        for (const auto& cell : cells) names.push_back(cell ? cell->name : "");
        EXPECT_EQ(names, c.cells);
        EXPECT_EQ(columns, c.columns);
    }
}

}  // namespace
